#include "platform/shell_links/link_file.h"

#include <QStringEncoder>
#include <QtEndian>

namespace platform::shell_links {

namespace {

constexpr quint32 headerSize = 0x4C;
// 00021401-0000-0000-C000-000000000046, in its on-disk byte order.
constexpr unsigned char linkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

constexpr quint32 hasLinkInfo = 0x02;
constexpr quint32 hasArguments = 0x20;
constexpr quint32 isUnicode = 0x80;

constexpr quint32 volumeIdAndLocalBasePath = 0x01;
constexpr quint32 linkInfoHeaderSize = 0x1C; // no Unicode offsets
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

std::optional<QByteArray> ansi(const QString& text) {
    QStringEncoder encoder("windows-1252");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || bytes.contains('\0')) return std::nullopt;
    return bytes;
}

bool isDrivePath(const QString& path) {
    return path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == QLatin1Char(':') &&
           path[2] == QLatin1Char('\\');
}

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

} // namespace

std::optional<QByteArray> encodeShellLink(const QString& target, const QString& arguments) {
    if (!isDrivePath(target) || arguments.size() > 0xFFFF) return std::nullopt;
    const std::optional<QByteArray> path = ansi(target);
    if (!path) return std::nullopt;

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
