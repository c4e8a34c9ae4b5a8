#pragma once
// Starting programs and restarting the computer. The windows get one through their program
// object, so tests put a recording one in its place.

#include <QString>

namespace platform::system {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the host file itself, with no arguments and no shell, and does not wait for it.
    virtual void startProgram(const QString& hostPath) = 0;
    virtual void restartComputer() = 0;
};

} // namespace platform::system
