#pragma once
// A launcher for tests: it records what would have been started, opened and restarted, and starts
// nothing.

#include "platform/system/launcher.h"

#include <QList>
#include <QStringList>

namespace platform::system {

class RecordingLauncher : public Launcher {
public:
    void startProgram(const QString& hostPath, const QStringList& arguments = {}) override {
        started << hostPath;
        startedArguments << arguments;
    }
    void openDocument(const QString& hostPath) override { opened << hostPath; }
    void restartComputer() override { ++restarts; }

    QStringList started;                 // host paths, in order
    QList<QStringList> startedArguments; // the arguments of each, in the same order
    QStringList opened;                  // host paths handed to the desktop's opener, in order
    int restarts = 0;
};

} // namespace platform::system
