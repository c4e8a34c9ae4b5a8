/*
 * Maps Windows-style paths onto the host's file system and does the file work on the result. Drive
 * letters are symbolic links in the data folder's dosdevices folder. A Windows path goes through
 * resolve, which joins it to the current drive and folder, matches names without regard to case
 * and gives the host path; locate goes the other way, from a host path to a drive and its parts.
 * The current drive and one current folder per drive are the shared state, changed by chDrive and
 * chDir. Failures are thrown as PlatformError with the classic numbers, while the yes-or-no
 * questions about paths answer false instead.
 */
#include "platform/files/files.h"

#include "platform/core/error.h"
#include "platform/files/file_error.h"
#include "platform/files/host/atomic_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform::files {

namespace {

// Thrown by resolve for a drive prefix that is not an ASCII letter, or a component that
// isWindowsName refuses, before the disk is looked at.
constexpr int BadFileName = 52;

// No second slash after the host root: "/" and "etc" give "/etc". With an empty name the folder
// gains a closing slash, which locate uses as a prefix.
QString joinHost(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// exists() follows a link, so a link whose target is gone would count as missing. Here it counts
// as there: makeFolder refuses its name and removeFile can remove it.
bool present(const QFileInfo& info) {
    return info.exists() || info.isSymLink();
}

// The canonical form of a host path that may not exist yet: its longest existing ancestor resolved,
// the rest appended as given.
QString canonicalHost(const QString& hostPath) {
    // cleanPath drops ".." by text, before links are resolved, so the loop below meets plain names
    // alone.
    QString path = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    QStringList rest;
    for (;;) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // An empty canonical path means the entry does not exist, so the loop climbs one folder.
        // The test for "/" makes sure it ends.
        if (!canonical.isEmpty() || path == QLatin1String("/")) {
            QString result = canonical.isEmpty() ? path : canonical;
            for (const QString& name : rest)
                result = joinHost(result, name);
            return result;
        }
        const QFileInfo info(path);
        // Prepended because the climb meets the last name first: for /srv/x/y with nothing below
        // /srv, rest becomes x, y and the result is /srv/x/y.
        rest.prepend(info.fileName());
        path = info.absolutePath();
    }
}

// Wildcard match of already case-folded strings: '*' any run, '?' any one character.
bool globMatch(const QString& name, const QString& pattern) {
    // starP is the last '*' passed and starN the place in the name where its run ends for now. On
    // a mismatch the run grows by one character and matching restarts after the star. For "abcb"
    // and "*b" the first b is tried, fails at c, and the run grows until the last b ends the name.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names equal but for case are ordered by their exact text; without that, "A" and "a"
        // would compare as equal and std::sort could leave them in either order.
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

// A file at that path gives 76 as well, just as a missing entry does.
QFileInfo existingFolder(const QString& host) {
    QFileInfo info(host);
    if (!info.isDir()) throw fileError(err::PathNotFound);
    return info;
}

// The names of a folder's entries of the given kinds that a list shows and that match, sorted.
QStringList matchingNames(const QFileInfo& folder, QDir::Filters kinds, const QString& patterns) {
    QStringList names;
    for (const QString& name : QDir(folder.filePath()).entryList(kinds)) {
        // Names that resolve would refuse, such as one holding a ':', are left out, so a listed
        // name can be put into a Windows path again.
        if (!name.startsWith(QLatin1Char('.')) && Files::isWindowsName(name) &&
            Files::matchesPattern(name, patterns))
            names << name;
    }
    sortNames(names);
    return names;
}

} // namespace

// The data folder is made absolute because followCurrent can change the process's folder later,
// and a relative path would then lead elsewhere.
Files::Files(const QString& dataFolder, bool followProcess)
    : dataFolder_(QDir(dataFolder).absolutePath()), followProcess_(followProcess) {
    const QDir data(dataFolder_);
    const QString devices = data.filePath(u"dosdevices"_s);
    // An entry of that name, even a broken link, skips the set-up, so drives that were changed
    // since stay as they are. The c: link is relative and still holds when the data folder is
    // moved as a whole; z: is the host's root.
    if (!present(QFileInfo(devices))) {
        // Cleared so that a value from some earlier call is not reported. If it is still 0 after a
        // failure, the classic text stands in.
        errno = 0;
        if (!data.mkpath(u"drive_c/WINDOWS/Start Menu/Programs/StartUp"_s) || !data.mkpath(u"dosdevices"_s) ||
            ::symlink("../drive_c", QFile::encodeName(devices + u"/c:"_s).constData()) != 0 ||
            ::symlink("/", QFile::encodeName(devices + u"/z:"_s).constData()) != 0) {
            // Kept before the message is built, since the calls that build it may change errno.
            const int error = errno;
            throw PlatformError(err::PathFileAccess, u"Cannot make the data folder %1: %2"_s.arg(
                                                         QDir::toNativeSeparators(dataFolder_),
                                                         error ? QString::fromLocal8Bit(std::strerror(error))
                                                               : standardErrorText(err::PathFileAccess)));
        }
    }
    if (followProcess_) {
        QChar drive;
        QStringList parts;
        // Needs the drive links made above. When no drive holds the process's folder, the initial
        // drive and its root stay current.
        if (locate(QDir::currentPath(), &drive, &parts)) {
            curDrive_ = drive;
            curFolders_[drive] = parts;
        }
    }
}

QString Files::defaultDataFolder(const QString& name) {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and the home folder's
    // .local/share is used.
    const QString base =
        !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + u"/.local/share"_s;
    return base + QLatin1Char('/') + name;
}

QString Files::dataFolder() const {
    return dataFolder_;
}

QString Files::driveRoot(QChar drive) const {
    const QString link = dataFolder_ + u"/dosdevices/"_s + drive.toLower() + QLatin1Char(':');
    // Resolved afresh on each call, so a link pointed elsewhere counts at once. A missing link, a
    // dead one and one that leads to a file all give 68.
    const QString root = QFileInfo(link).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) throw fileError(err::DeviceUnavailable);
    return root;
}

// Works in two stages: the path is first reduced to a drive and a list of names, then the names
// are looked up on disk. With WINDOWS current on c:, "c:temp\..\a.txt" gathers WINDOWS, temp,
// loses temp and ends as WINDOWS, a.txt.
Files::Resolved Files::resolve(const QString& windowsPath) const {
    QString path = windowsPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    Resolved r{curDrive_, {}, {}};
    if (path.size() >= 2 && path[1] == QLatin1Char(':')) {
        if (path[0].unicode() > 127 || !path[0].isLetter())
            throw PlatformError(BadFileName, u"Bad file name or number"_s);
        r.drive = path[0].toLower();
        path = path.mid(2);
    }
    // Without a leading backslash the path starts in the current folder of its own drive, which
    // need not be the current drive: "d:x" starts where d: was left. With one, it starts at the
    // root.
    if (!path.startsWith(QLatin1Char('\\'))) {
        const auto it = curFolders_.find(r.drive);
        if (it != curFolders_.end()) r.parts = it->second;
    }
    // Empty parts are skipped, so doubled separators count as one and "\\server\share" means
    // server\share on the current drive.
    for (const QString& part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            // At the root there is nothing to take back, so "c:\..\x" is "c:\x".
            if (!r.parts.isEmpty()) r.parts.removeLast();
            continue;
        }
        if (!isWindowsName(part)) throw PlatformError(BadFileName, u"Bad file name or number"_s);
        r.parts << part;
    }

    // Exact name first, then the first name that differs only in case; below a component that
    // does not exist, the rest keeps the case it was given.
    r.host = driveRoot(r.drive);
    bool exists = true;
    // By reference, so a name found in another case replaces the given one in r.parts; chDir
    // stores those parts and curDir then shows the disk's spelling.
    for (QString& part : r.parts) {
        if (exists && !present(QFileInfo(joinHost(r.host, part)))) {
            // Hidden and System bring in dot names and broken links, which a path may name
            // although the lists leave dot names out.
            const QStringList names = QDir(r.host).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            const auto match = std::find_if(names.begin(), names.end(), [&](const QString& name) {
                return name.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (match != names.end())
                part = *match;
            else
                exists = false;
        }
        r.host = joinHost(r.host, part);
    }
    return r;
}

QString Files::toHost(const QString& windowsPath) const {
    return resolve(windowsPath).host;
}

// Picks the drive with the longest root that holds the path. z: on "/" holds everything, so a file
// below drive_c is given to c:, whose root is longer. On false, the outputs are untouched.
bool Files::locate(const QString& hostPath, QChar* drive, QStringList* parts) const {
    const QString path = canonicalHost(hostPath);
    qsizetype best = -1;
    for (const Drive& d : drives()) {
        // driveRoot would throw for a drive that is not ready and end the search.
        if (!d.ready) continue;
        const QString root = driveRoot(d.letter);
        // The closing slash keeps a root /data/c from claiming /data/c2.
        const bool inside = path == root || path.startsWith(joinHost(root, QString()));
        if (inside && root.size() > best) {
            best = root.size();
            *drive = d.letter;
            *parts = path.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        }
    }
    return best >= 0;
}

QString Files::toWindows(const QString& hostPath) const {
    QChar drive;
    QStringList parts;
    if (!locate(hostPath, &drive, &parts)) throw fileError(err::PathNotFound);
    // A drive's root has no parts and gives "C:\".
    return drive.toUpper() + u":\\"_s + parts.join(QLatin1Char('\\'));
}

QString Files::curDir() const {
    return curDir(curDrive_);
}

QString Files::curDir(QChar drive) const {
    const QChar d = drive.toLower();
    const auto it = curFolders_.find(d);
    // A drive with no folder set yet stands at its root. The disk is not asked, so the folder may
    // be gone by now.
    const QString below = it == curFolders_.end() ? QString() : it->second.join(QLatin1Char('\\'));
    return d.toUpper() + u":\\"_s + below;
}

QChar Files::curDrive() const {
    return curDrive_;
}

// Sets the folder of the path's own drive and leaves the current drive alone, so chDir("d:\x")
// with c: current shows once chDrive goes to d:. A failure throws before anything changes.
void Files::chDir(const QString& windowsPath) {
    const Resolved r = resolve(windowsPath);
    existingFolder(r.host);
    curFolders_[r.drive] = r.parts;
    if (r.drive == curDrive_) followCurrent();
}

void Files::chDrive(QChar drive) {
    const QChar d = drive.toLower();
    // Called for its error alone: a drive that is not ready throws 68 while the old one is still
    // current.
    driveRoot(d);
    curDrive_ = d;
    followCurrent();
}

void Files::followCurrent() const {
    if (!followProcess_) return;
    try {
        QDir::setCurrent(resolve(curDir()).host);
    } catch (const PlatformError&) {
        // The process keeps its folder; the Files object still knows the current one.
    }
}

std::vector<Drive> Files::drives() const {
    const QStringList names =
        QDir(dataFolder_ + u"/dosdevices"_s)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    std::vector<Drive> result;
    for (const QString& name : names) {
        if (name.size() != 2 || name[1] != QLatin1Char(':') || name[0].unicode() > 127 || !name[0].isLetter())
            continue;
        const QChar letter = name[0].toLower();
        const QString root = QFileInfo(dataFolder_ + u"/dosdevices/"_s + name).canonicalFilePath();
        const bool ready = !root.isEmpty() && QFileInfo(root).isDir();
        result.push_back({letter, root == QLatin1String("/") ? u"root"_s : QString(), ready});
    }
    std::sort(result.begin(), result.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return result;
}

bool Files::fileExists(const QString& path) const {
    // resolve drops a closing separator, so "a.txt\" would otherwise pass as the file a.txt.
    if (path.isEmpty() || path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) return false;
    try {
        const Resolved r = resolve(path);
        if (!QFileInfo(r.host).isFile()) return false;
        QFile file(r.host);
        // Opened as the test, so a file that cannot be read counts as not there.
        return file.open(QIODevice::ReadOnly);
    } catch (const PlatformError&) {
        return false;
    }
}

bool Files::folderExists(const QString& path) const {
    // An empty path would resolve to the current folder and answer true.
    if (path.isEmpty()) return false;
    try {
        return QFileInfo(resolve(path).host).isDir();
    } catch (const PlatformError&) {
        return false;
    }
}

// The trip to the host and back gives a full path in the disk's spelling, with links resolved. The
// letter can change: a z: path that leads into drive_c comes back as a C: path.
QString Files::folderPath(const QString& windowsPath) const {
    const QString host = toHost(windowsPath);
    existingFolder(host);
    return toWindows(host);
}

bool Files::isHostProgram(const QString& path) const {
    try {
        const QString host = resolve(path).host;
        const QFileInfo info(host);
        if (!info.isFile() || !info.isExecutable()) return false;
        QFile file(host);
        if (!file.open(QIODevice::ReadOnly)) return false;
        // A file shorter than four bytes just fails the comparison, though "#!" needs only two.
        const QByteArray start = file.read(4);
        return start == QByteArray::fromHex("7f454c46") /* ELF */ || start.startsWith("#!");
    } catch (const PlatformError&) {
        return false;
    }
}

// The source is read whole into memory first, so a source that is missing or longer than maxBytes
// leaves the target untouched.
void Files::copyFile(const QString& from, const QString& to, qint64 maxBytes) {
    const QByteArray data = readAll(from, maxBytes);
    writeAtomic(to, data);
}

// Makes one level: a missing parent gives 76 and a name already taken gives 75. If another process
// takes the name after the checks, mkdir fails and its errno gives the number.
void Files::makeFolder(const QString& path) {
    const Resolved r = resolve(path);
    const QFileInfo info(r.host);
    if (!QFileInfo(info.absolutePath()).isDir()) throw fileError(err::PathNotFound);
    if (present(info)) throw fileError(err::PathFileAccess);
    if (::mkdir(QFile::encodeName(r.host).constData(), 0777) != 0)
        throw fileError(errorNumberForErrno(errno));
}

void Files::removeFolder(const QString& path) {
    const Resolved r = resolve(path);
    existingFolder(r.host);
    // A folder that is not empty, or a drive's root, fails with 75.
    if (::rmdir(QFile::encodeName(r.host).constData()) != 0) throw fileError(errorNumberForErrno(errno));
}

void Files::removeFile(const QString& path) {
    const Resolved r = resolve(path);
    const QFileInfo info(r.host);
    // A folder is reported as a missing file, 53, and so is a link to one, as isDir follows links.
    // For a link to a file, unlink removes the link and leaves its target.
    if (info.isDir()) throw fileError(err::FileNotFound);
    if (!present(info)) throw fileError(errorNumberForPath(r.host));
    if (::unlink(QFile::encodeName(r.host).constData()) != 0) throw fileError(errorNumberForErrno(errno));
}

qint64 Files::fileLength(const QString& path) const {
    const Resolved r = resolve(path);
    const QFileInfo info(r.host);
    // A folder gives 53 here too, as in removeFile.
    if (!info.isFile()) throw fileError(info.isDir() ? err::FileNotFound : errorNumberForPath(r.host));
    return info.size();
}

QStringList Files::listFiles(const QString& folder, const QString& patterns) const {
    return matchingNames(existingFolder(resolve(folder).host), QDir::Files, patterns);
}

QStringList Files::listEntries(const QString& folder, const QString& patterns) const {
    return matchingNames(existingFolder(resolve(folder).host),
                         QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, patterns);
}

QStringList Files::listFolders(const QString& folder) const {
    const QFileInfo info = existingFolder(resolve(folder).host);
    QStringList names;
    for (const QString& name : QDir(info.filePath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!name.startsWith(QLatin1Char('.')) && isWindowsName(name)) names << name;
    }
    sortNames(names);
    return names;
}

QByteArray Files::readAll(const QString& path, qint64 maxBytes) const {
    const Resolved r = resolve(path);
    QFile file(r.host);
    if (!QFileInfo(r.host).isFile() || !file.open(QIODevice::ReadOnly))
        throw fileError(errorNumberForPath(r.host));
    // The length of the file opened, then no more than the bound even if it grows meanwhile.
    if (file.size() > maxBytes) throw fileError(err::PathFileAccess);
    QByteArray data = maxBytes == anyLength ? file.readAll() : file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) throw fileError(err::PathFileAccess);
    // One byte past the bound shows a file that grew after the size check: with a bound of 10 and
    // a file now 12 long, ten bytes are read, the eleventh is found and the call fails with 75
    // instead of returning a cut-off file.
    if (maxBytes != anyLength && !file.atEnd() && !file.read(1).isEmpty())
        throw fileError(err::PathFileAccess);
    return data;
}

void Files::writeAtomic(const QString& path, const QByteArray& data) {
    const Resolved r = resolve(path);
    const QFileInfo info(r.host);
    if (!QFileInfo(info.absolutePath()).isDir()) throw fileError(err::PathNotFound);
    // A file that exists must be writable itself; a new name passes and is left to the write
    // below.
    if (info.isDir() || (info.exists() && !info.isWritable())) throw fileError(err::PathFileAccess);
    const host::Written written =
        host::writeAtomically(QFile::encodeName(r.host).toStdString(), data.constData(),
                              std::size_t(data.size()), host::Replace::Yes, host::Sync::Now);
    if (written) return;
    // Either the kind of entry in the way or the host's own reason is added to the classic text,
    // so the user sees more than the number 75 tells.
    const std::string reason = written.outcome == host::Written::Outcome::NotRegular
                                   ? "it is " + host::kindOf(QFile::encodeName(r.host).toStdString())
                                   : host::reasonOf(written.error);
    throw PlatformError(err::PathFileAccess,
                        standardErrorText(err::PathFileAccess) + u": "_s + QString::fromStdString(reason));
}

bool Files::markOnce(const QString& name) {
    QFile marker(joinHost(dataFolder_, name));
    // NewOnly makes the test and the creation one step, so of two processes asking at once just
    // one gets true. A marker that cannot be created also answers false.
    return marker.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// Patterns are parted by semicolons with blanks around them ignored, as in "*.txt; *.ini". A blank
// list matches each name, but ";" alone holds no pattern and matches none.
bool Files::matchesPattern(const QString& name, const QString& patterns) {
    if (patterns.trimmed().isEmpty()) return true;
    const QString folded = name.toCaseFolded();
    for (const QString& raw : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = raw.trimmed().toCaseFolded();
        if (pattern.isEmpty()) continue;
        // Both sides are case-folded by now, as globMatch compares characters exactly. For
        // "README" and "*.*" this fails for want of a dot, and the second try with "readme."
        // succeeds.
        if (globMatch(folded, pattern)) return true;
        // "*.*" and "NAME.*" also match a name without an extension, as the classic lists do.
        if (pattern.endsWith(QLatin1String(".*")) && !folded.contains(QLatin1Char('.')) &&
            globMatch(folded + QLatin1Char('.'), pattern))
            return true;
    }
    return false;
}

// Refusing ':' keeps a drive prefix to the start of a path: "c:\a:b" fails in resolve with 52.
// Device names such as CON pass here; isDeviceName is the test for them.
bool Files::isWindowsName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.unicode() < 32 || QStringView(u"\\/:*?\"<>|").contains(c); });
}

// An extension or blanks after the name do not change the answer: "nul.txt" and "COM1 .log" match,
// "COM10" and "CONSOLE" do not.
bool Files::isDeviceName(const QString& name) {
    static const QRegularExpression device(u"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]) *(\\..*)?$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

} // namespace platform::files
