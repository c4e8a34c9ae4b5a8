/*
 * Builds the bytes of a shortcut from a local target path and its arguments, takes such bytes
 * apart again, and loads them from a host file. Encoding joins a header, a LinkInfo block and,
 * when there are any, the arguments. Decoding walks the same layout with one running offset that
 * each block moves forward, and its field reads go through a bounds-checked Reader, so input that
 * is cut short ends in an empty result. The file reader settles kind and size first and hands over
 * just the bytes it really read.
 */
#include "platform/shell_links/link_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::shell_links {

namespace {

constexpr quint32 headerSize = 0x4C;
// 00021401-0000-0000-C000-000000000046, in its on-disk byte order.
constexpr unsigned char linkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// The first seven bits each say that a block is present, and the blocks follow the header in the
// order of these bits. The last bit only sets how the strings are stored: two bytes a character
// instead of one.
constexpr quint32 hasTargetIdList = 0x01;
constexpr quint32 hasLinkInfo = 0x02;
constexpr quint32 hasName = 0x04;
constexpr quint32 hasRelativePath = 0x08;
constexpr quint32 hasWorkingDir = 0x10;
constexpr quint32 hasArguments = 0x20;
constexpr quint32 hasIconLocation = 0x40;
constexpr quint32 isUnicode = 0x80;

constexpr quint32 volumeIdAndLocalBasePath = 0x01;
constexpr quint32 linkInfoHeaderSize = 0x1C;        // no Unicode offsets
constexpr quint32 linkInfoUnicodeHeaderSize = 0x24; // with them
constexpr quint32 volumeIdHeaderSize = 0x10;
constexpr quint32 driveFixed = 3;
constexpr quint32 showNormal = 1;

void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Fails for a character outside the code page and for a zero, which would end the path early in
// the LinkInfo. The error flag is asked only after the encoder has run.
std::optional<QByteArray> ansi(const QString& text) {
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || bytes.contains('\0')) return std::nullopt;
    return bytes;
}

// The limit of 128 is needed because isLetter also accepts letters such as "É". "C:\" passes; "C:"
// and "C:/A" do not.
bool isDrivePath(const QString& path) {
    return path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == QLatin1Char(':') &&
           path[2] == QLatin1Char('\\');
}

// The fields must add up to headerSize, or the next block is not where a reader looks for it: 4 +
// 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 + 10 = 76.
QByteArray header(quint32 flags) {
    QByteArray out;
    put32(out, headerSize);
    out.append(reinterpret_cast<const char*>(linkClsid), sizeof linkClsid);
    put32(out, flags);
    put32(out, 0);            // FileAttributes
    out.append(3 * 8, '\0');  // creation, access and write times: unknown
    put32(out, 0);            // FileSize
    put32(out, 0);            // IconIndex
    put32(out, showNormal);   // ShowCommand
    put16(out, 0);            // HotKey
    out.append(2 + 4 + 4, 0); // reserved
    return out;
}

QByteArray linkInfo(const QByteArray& localBasePath) {
    QByteArray volumeId;
    put32(volumeId, volumeIdHeaderSize + 1); // with an empty label
    put32(volumeId, driveFixed);
    put32(volumeId, 0); // DriveSerialNumber
    put32(volumeId, volumeIdHeaderSize);
    volumeId.append('\0');

    // Offsets count from the start of this block. For the 8 bytes of "C:\A.EXE" the volume ID (16
    // + 1 bytes) starts at 28, the path at 28 + 17 = 45, the suffix at 45 + 8 + 1 = 54, and the
    // size is 55. The parts are appended below in this same order.
    const quint32 volumeIdOffset = linkInfoHeaderSize;
    const quint32 localBasePathOffset = volumeIdOffset + quint32(volumeId.size());
    const quint32 commonPathSuffixOffset = localBasePathOffset + quint32(localBasePath.size()) + 1;
    const quint32 size = commonPathSuffixOffset + 1; // the suffix is empty

    QByteArray out;
    put32(out, size);
    put32(out, linkInfoHeaderSize);
    put32(out, volumeIdAndLocalBasePath);
    put32(out, volumeIdOffset);
    put32(out, localBasePathOffset);
    put32(out, 0); // no CommonNetworkRelativeLink
    put32(out, commonPathSuffixOffset);
    out += volumeId;
    out += localBasePath;
    out.append('\0');
    out.append('\0'); // CommonPathSuffix
    return out;
}

// Reads the little-endian fields of a link, every read checked against the end of the bytes.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    // Positions are 64-bit, so adding a 32-bit offset taken from the file cannot wrap round to a
    // small one.
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at + n <= bytes_.size(); }
    std::optional<quint32> u16(qint64 at) const {
        if (!has(at, 2)) return std::nullopt;
        return qFromLittleEndian<quint16>(bytes_.constData() + at);
    }
    std::optional<quint32> u32(qint64 at) const {
        if (!has(at, 4)) return std::nullopt;
        return qFromLittleEndian<quint32>(bytes_.constData() + at);
    }
    // A string ended by a zero (one byte, or two for UTF-16) before `end`.
    std::optional<QString> terminated(qint64 at, qint64 end, bool utf16) const {
        // UTF-16 is searched a whole unit at a time: "A" is 41 00 00 00, and a bytewise search
        // would take the zero half of the letter for part of the end.
        const qint64 step = utf16 ? 2 : 1;
        for (qint64 i = at; has(i, step) && i + step <= end; i += step) {
            if (utf16 ? qFromLittleEndian<quint16>(bytes_.constData() + i) == 0 : bytes_[i] == '\0')
                return text(at, i - at, utf16);
        }
        return std::nullopt;
    }
    QString text(qint64 at, qint64 n, bool utf16) const {
        const QByteArray raw = bytes_.mid(at, n);
        if (!utf16) return QStringDecoder("windows-1252").decode(raw);
        QString s;
        for (qint64 i = 0; i + 1 < raw.size(); i += 2)
            s += QChar(qFromLittleEndian<quint16>(raw.constData() + i));
        return s;
    }

private:
    // Only a reference, so the bytes must outlive the Reader.
    const QByteArray& bytes_;
};

} // namespace

std::optional<ShellLink> decodeShellLink(const QByteArray& bytes) {
    const Reader r(bytes);
    // An empty optional compares unequal to headerSize, so input of fewer than four bytes is
    // refused here too.
    if (r.u32(0) != headerSize || !r.has(0, headerSize) ||
        bytes.mid(4, sizeof linkClsid) !=
            QByteArray::fromRawData(reinterpret_cast<const char*>(linkClsid), sizeof linkClsid))
        return std::nullopt;
    // The flags follow the size (4 bytes) and the class identifier (16). The whole header is known
    // to be there, so the optional holds a value.
    const quint32 flags = *r.u32(20);
    qint64 at = headerSize;
    if (flags & hasTargetIdList) {
        const auto size = r.u16(at);
        if (!size) return std::nullopt;
        // The size does not count its own two bytes: a list of 20 moves the offset from 76 to 98.
        // An offset past the end needs no check here, as the next read then gives nothing.
        at += 2 + *size;
    }
    if (!(flags & hasLinkInfo)) return std::nullopt;

    // LinkInfo: the local base path and the common path suffix, in Unicode where the header has them.
    const auto infoSize = r.u32(at), infoHeader = r.u32(at + 4), infoFlags = r.u32(at + 8);
    // Without the local path bit the link points elsewhere, for instance to a network share, and
    // has no target to give.
    if (!infoSize || !infoHeader || !infoFlags || *infoSize < *infoHeader || !r.has(at, *infoSize) ||
        !(*infoFlags & volumeIdAndLocalBasePath))
        return std::nullopt;
    const qint64 infoEnd = at + *infoSize;
    // A longer header carries a second pair of offsets, to Unicode copies of both texts, at 28 and
    // 32. The shorter one, which linkInfo writes, has only the ANSI pair at 16 and 24.
    const bool unicodePaths = *infoHeader >= linkInfoUnicodeHeaderSize;
    const auto baseOffset = r.u32(at + (unicodePaths ? 28 : 16));
    const auto suffixOffset = r.u32(at + (unicodePaths ? 32 : 24));
    if (!baseOffset || !suffixOffset) return std::nullopt;
    const auto base = r.terminated(at + *baseOffset, infoEnd, unicodePaths);
    const auto suffix = r.terminated(at + *suffixOffset, infoEnd, unicodePaths);
    if (!base || !suffix) return std::nullopt;
    ShellLink link{*base + *suffix, {}};
    // Moves on by the declared size, not by where the texts ended, since a block may hold more
    // than was read from it.
    at = infoEnd;

    // StringData in its fixed order: name, relative path, working folder, arguments, icon.
    const bool unicode = flags & isUnicode;
    // The strings have no table of offsets, so the unwanted ones must be measured too in order to
    // reach the arguments. The count is in characters: 5 in Unicode take 2 + 10 = 12 bytes.
    for (quint32 flag : {hasName, hasRelativePath, hasWorkingDir, hasArguments, hasIconLocation}) {
        if (!(flags & flag)) continue;
        const auto count = r.u16(at);
        if (!count) return std::nullopt;
        const qint64 n = qint64(*count) * (unicode ? 2 : 1);
        if (!r.has(at + 2, n)) return std::nullopt;
        if (flag == hasArguments) link.arguments = r.text(at + 2, n, unicode);
        at += 2 + n;
    }
    return link;
}

// `fault` must point to a string; it is set on failure and left alone on success.
std::optional<ShellLink> readShellLinkFile(const QString& hostPath, QString* fault) {
    using namespace Qt::StringLiterals;
    const QByteArray path = QFile::encodeName(hostPath);
    auto refuse = [&](const QString& why) {
        *fault = why;
        return std::nullopt;
    };
    // Nothing means a regular file. Both stat calls follow symbolic links, so a link to a regular
    // file counts as one.
    auto kind = [&](const struct stat& info) -> std::optional<QString> {
        if (S_ISREG(info.st_mode)) return std::nullopt;
        if (S_ISDIR(info.st_mode)) return u"is a folder, not a shortcut"_s;
        if (S_ISFIFO(info.st_mode)) return u"is a named pipe, not a shortcut"_s;
        if (S_ISSOCK(info.st_mode)) return u"is a socket, not a shortcut"_s;
        return u"is a device, not a shortcut"_s;
    };
    auto tooLarge = [&](qint64 size) {
        return refuse(
            u"is too large for a shortcut: %1 bytes, where a shortcut has at most %2"_s.arg(size).arg(
                maxShellLinkFileSize));
    };
    auto unreadable = [&](int error) {
        return refuse(u"cannot be read: "_s + QString::fromLocal8Bit(std::strerror(error)));
    };

    // Looked at before it is opened: opening a device may act on it, and opening a pipe waits.
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return unreadable(errno);
    if (const auto what = kind(info)) return refuse(*what);
    if (info.st_size > maxShellLinkFileSize) return tooLarge(info.st_size);

    // Without waiting, and looked at again, in case it was replaced in between.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return unreadable(errno);
    // One byte above the limit, so that a file which grew after its size was taken still shows:
    // reading 262145 bytes proves it too large without reading the rest.
    QByteArray bytes(maxShellLinkFileSize + 1, Qt::Uninitialized);
    qint64 got = 0;
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!kind(info)) {
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR) continue;
            // Kept at once, because close may change errno before the reason is reported.
            if (n < 0) error = errno;
            if (n <= 0) break;
            got += n;
        }
    }
    ::close(fd);
    if (error) return unreadable(error);
    if (const auto what = kind(info)) return refuse(*what);
    // The larger of the two sizes is reported, as the file may have grown since fstat.
    if (got > maxShellLinkFileSize) return tooLarge(qMax<qint64>(info.st_size, got));
    bytes.truncate(got);
    if (auto link = decodeShellLink(bytes)) return link;
    return refuse(u"is not a shortcut, or is damaged"_s);
}

std::optional<QByteArray> encodeShellLink(const QString& target, const QString& arguments) {
    // The argument count is stored in 16 bits, so 65535 UTF-16 units is the most it can express.
    if (!isDrivePath(target) || arguments.size() > 0xFFFF) return std::nullopt;
    const std::optional<QByteArray> path = ansi(target);
    if (!path) return std::nullopt;

    // isUnicode covers the arguments alone; the path in the LinkInfo stays ANSI. "C:\A.EXE" with
    // "/s" gives 76 + 55 + 2 + 4 + 4 = 141 bytes.
    const quint32 flags = hasLinkInfo | isUnicode | (arguments.isEmpty() ? 0 : hasArguments);
    QByteArray out = header(flags);
    out += linkInfo(*path);
    if (!arguments.isEmpty()) {
        put16(out, quint16(arguments.size()));
        for (QChar c : arguments)
            put16(out, c.unicode());
    }
    put32(out, 0); // TerminalBlock: no extra data
    return out;
}

} // namespace platform::shell_links
