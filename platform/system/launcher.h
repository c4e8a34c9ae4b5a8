#pragma once
// Starting programs, opening documents and restarting the computer. The windows get one through
// their program object, so tests put a recording one in its place.

#include <QString>
#include <QStringList>

namespace platform::system {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the host file itself with these arguments, each handed over as it is (no shell), and
    // does not wait for it.
    virtual void startProgram(const QString& hostPath, const QStringList& arguments = {}) = 0;
    // Opens a host file or folder with the desktop's own program for it (a folder in the file
    // manager, a document in its program), and does not wait.
    virtual void openDocument(const QString& hostPath) = 0;
    virtual void restartComputer() = 0;
};

} // namespace platform::system
