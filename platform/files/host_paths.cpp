#include "platform/files/host_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace platform::files {

QString hostFileName(const QString& hostPath) {
    return QFileInfo(hostPath).fileName();
}

QString hostFolderOf(const QString& hostPath) {
    return QFileInfo(hostPath).absolutePath();
}

QString absoluteHostPath(const QString& hostPath) {
    return QFileInfo(hostPath).absoluteFilePath();
}

bool isHostFolder(const QString& hostPath) {
    return QFileInfo(hostPath).isDir();
}

QStringList hostFileNames(const QString& hostFolder, const QString& pattern) {
    return QDir(hostFolder).entryList(pattern.isEmpty() ? QStringList() : QStringList{pattern}, QDir::Files);
}

bool isHostExecutable(const QString& hostPath) {
    return QFileInfo(hostPath).isExecutable();
}

QByteArray hostEncoded(const QString& hostPath) {
    return QFile::encodeName(hostPath);
}

QString hostDecoded(const char* name) {
    return QFile::decodeName(name);
}

QString fileStamp(const QString& hostPath) {
    const QFileInfo info(hostPath);
    return QString::number(info.size()) + QLatin1Char(' ') +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

struct LockFile::Held {
    explicit Held(const QString& path) : lock(path) {}
    QLockFile lock;
};

LockFile::LockFile(const QString& hostPath) : held_(std::make_unique<Held>(hostPath)) {}

LockFile::~LockFile() = default;

bool LockFile::tryLock() {
    return held_->lock.tryLock(0);
}

} // namespace platform::files
