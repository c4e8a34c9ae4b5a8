#include "platform/files/host_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// The lock is the system's, on the open file: it goes with the process however the process ends, and
// taking it writes nothing (a lock file that holds its owner must be synced, a wait for the disk at every
// start).
struct LockFile::Held {
    explicit Held(const QString& path) : path(QFile::encodeName(path)) {}
    ~Held() {
        if (fd >= 0) ::close(fd);
    }
    QByteArray path;
    int fd = -1;
};

LockFile::LockFile(const QString& hostPath) : held_(std::make_unique<Held>(hostPath)) {}

LockFile::~LockFile() = default;

bool LockFile::tryLock() {
    if (held_->fd >= 0) return true;
    const int fd = ::open(held_->path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    held_->fd = fd;
    return true;
}

} // namespace platform::files
