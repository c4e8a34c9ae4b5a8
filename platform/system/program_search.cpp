/*
 * Looks programs up by name and checks that a host file can be run, asking the system afresh at
 * each call.
 */
#include "platform/system/program_search.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::system {

QString findProgram(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

bool isRunnable(const QString& hostPath) {
    const QByteArray name = QFile::encodeName(hostPath);
    struct stat info {};
    // S_ISREG keeps out folders, whose execute bit only means they may be entered; stat follows
    // links, so a link to a program passes.
    return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(name.constData(), X_OK) == 0;
}

} // namespace platform::system
