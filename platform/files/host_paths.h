#pragma once
// Host paths asked about directly: where a program was started from, a file's stamp, a lock beside the
// data. Windows paths go through Files.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform::files {

// The last part of a host path: "Vasto2.exe" of "/opt/vasto/Vasto2.exe".
QString hostFileName(const QString& hostPath);
// The absolute folder a host path lies in; relative paths against the process's current folder.
QString hostFolderOf(const QString& hostPath);
// The host path made absolute, without resolving links.
QString absoluteHostPath(const QString& hostPath);
bool isHostFolder(const QString& hostPath);
// The names of the files (not folders, not hidden) in a host folder that match a pattern such as "*.hlp"
// (all when empty), sorted; none when the folder is missing.
QStringList hostFileNames(const QString& hostFolder, const QString& pattern = {});
// A file this user may run (or a folder they may enter), links followed.
bool isHostExecutable(const QString& hostPath);
// The host path in the file system's own encoding, for system calls.
QByteArray hostEncoded(const QString& hostPath);
QString hostDecoded(const char* name);

// The size and time of last change of a host file: a different stamp means a different file.
QString fileStamp(const QString& hostPath);

// A lock held by this process while it lives: a second holder of the same path is refused. A lock left by a
// process that ended is taken over.
class LockFile {
public:
    explicit LockFile(const QString& hostPath);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    // Takes the lock at once, or says another holds it.
    bool tryLock();

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

} // namespace platform::files
