/*
 * Runs a QTimer inside Clock, which keeps Qt out of the header; each timeout calls whatever
 * onTimer holds at that moment.
 */
#include "platform/forms/timer.h"

#include <QTimer>

namespace platform::forms {

struct Timer::Clock {
    QTimer timer;
};

Timer::Timer() : clock_(std::make_unique<Clock>()) {
    // The lambda keeps this, so the Timer must stay at its address.
    QObject::connect(&clock_->timer, &QTimer::timeout, [this] {
        if (onTimer) onTimer();
    });
}

// Here Clock is complete, as unique_ptr needs to delete it.
Timer::~Timer() = default;

void Timer::setInterval(int ms) {
    clock_->timer.setInterval(ms);
}

int Timer::interval() const {
    return clock_->timer.interval();
}

void Timer::setSingleShot(bool once) {
    clock_->timer.setSingleShot(once);
}

void Timer::start() {
    clock_->timer.start();
}

void Timer::stop() {
    clock_->timer.stop();
}

bool Timer::isActive() const {
    return clock_->timer.isActive();
}

} // namespace platform::forms
