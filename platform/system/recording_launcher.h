#pragma once
// A launcher for tests: it records what would have been started and restarted, and starts nothing.

#include "platform/system/launcher.h"

#include <QStringList>

namespace platform::system {

class RecordingLauncher : public Launcher {
public:
    void startProgram(const QString& hostPath) override { started << hostPath; }
    void restartComputer() override { ++restarts; }

    QStringList started; // host paths, in order
    int restarts = 0;
};

} // namespace platform::system
