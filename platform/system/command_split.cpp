#include "platform/system/command_split.h"

#include <QProcess>

namespace platform::system {

QStringList splitCommandLine(const QString& arguments) {
    return QProcess::splitCommand(arguments);
}

} // namespace platform::system
