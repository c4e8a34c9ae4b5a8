#pragma once
// The Timer control: raises its Timer event once its interval has passed, on the program's own thread.

#include <functional>
#include <memory>

namespace platform::forms {

class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::function<void()> onTimer;

    void setInterval(int ms);
    int interval() const;
    // Once: the timer stops when it has raised its event; else it raises it every interval.
    void setSingleShot(bool once);
    // Starts counting the interval from now, whether it was counting or not.
    void start();
    void stop();
    bool isActive() const;

private:
    struct Clock;
    std::unique_ptr<Clock> clock_;
};

} // namespace platform::forms
