#pragma once
// Windows drives and paths over the host file system, mapped the way Wine maps them: the data folder
// holds dosdevices/, one symbolic link per drive. Every argument is a Windows path ("C:\VASTO\x.bmp",
// "x.bmp", "\WINDOWS"); host paths come only from toHost and go back through toWindows.
// Failures throw PlatformError with the classic numbers (53, 68, 75, 76).

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <limits>
#include <map>
#include <vector>

namespace platform::files {

struct Drive {
    QChar letter; // lower case, as 'c'
    QString label;
    bool ready;
};

class Files {
public:
    // dataFolder: host folder; on first use made with dosdevices/c: -> ../drive_c, dosdevices/z: -> /,
    // and drive_c/WINDOWS/Start Menu/Programs/StartUp. followProcess: chDir/chDrive also change the
    // process's current directory, and the starting folder is the process's (the real program).
    explicit Files(const QString& dataFolder, bool followProcess = false);

    static QString defaultDataFolder(const QString& name); // $XDG_DATA_HOME/name, else ~/.local/share/name
    QString dataFolder() const;

    QString toHost(const QString& windowsPath) const; // relative paths against the current folder
    QString toWindows(const QString& hostPath) const; // by the longest drive prefix

    QString curDir() const; // current drive's current folder: "C:\VASTO"; "C:\" at a root
    QString curDir(QChar drive) const;
    QChar curDrive() const;                 // lower case
    void chDir(const QString& windowsPath); // that drive's current folder, not the current drive
    void chDrive(QChar drive);

    std::vector<Drive> drives() const; // letters in order

    bool fileExists(const QString& path) const; // a readable file; false on any failure
    bool folderExists(const QString& path) const;
    // The folder as the drives name it on disk ("C:\VASTO\Data"); 68 for a drive that is not ready, 76
    // where there is no folder.
    QString folderPath(const QString& windowsPath) const;
    // A file this user may run that the host starts as a program (a binary or a script); false on any
    // failure. A document that merely carries the permission, as every file of a FAT drive does, is none.
    bool isHostProgram(const QString& path) const;
    // No bound on what is read: for files the suite made itself.
    static constexpr qint64 anyLength = std::numeric_limits<qint64>::max();
    // Replaces a regular file; 75 when `from` is longer than maxBytes, before anything is read.
    void copyFile(const QString& from, const QString& to, qint64 maxBytes = anyLength);
    void makeFolder(const QString& path);
    void removeFolder(const QString& path);
    void removeFile(const QString& path);
    qint64 fileLength(const QString& path) const;
    QStringList listFiles(const QString& folder, const QString& patterns) const; // names, sorted
    QStringList listFolders(const QString& folder) const;                        // names, sorted
    // Every entry whose name matches, whatever it is: files, folders, links, pipes and devices.
    QStringList listEntries(const QString& folder, const QString& patterns) const;
    // 75 when the file is longer than maxBytes, before anything is read.
    QByteArray readAll(const QString& path, qint64 maxBytes = anyLength) const;
    // Whole or not at all, synced, through the one atomic writer (platform/files/host/atomic_write.h); only
    // a regular file is replaced. A failure's text adds the system's reason to the classic one.
    void writeAtomic(const QString& path, const QByteArray& data);
    // Makes the empty marker `name` in the data folder itself, on no drive: true only for the one
    // caller that made it, however many try at once; false once it is there, or when it cannot be made.
    bool markOnce(const QString& name);

    // The classic file-list match: '*' and '?', several patterns split by ';', case ignored.
    static bool matchesPattern(const QString& name, const QString& patterns);
    // A name that a Windows folder can hold (no \ / : * ? " < > | or control characters).
    static bool isWindowsName(const QString& name);
    // A name that Windows keeps for a device (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9), also with an
    // extension: no file can have it.
    static bool isDeviceName(const QString& name);

private:
    struct Resolved {
        QChar drive;       // lower case
        QStringList parts; // components below the root, on-disk case where they exist
        QString host;
    };

    Resolved resolve(const QString& windowsPath) const;
    QString driveRoot(QChar drive) const; // host folder of a ready drive; throws 68 otherwise
    bool locate(const QString& hostPath, QChar* drive, QStringList* parts) const;
    void followCurrent() const;

    QString dataFolder_;
    bool followProcess_;
    QChar curDrive_ = QLatin1Char('c');
    std::map<QChar, QStringList> curFolders_; // each drive's current folder below its root
};

} // namespace platform::files
