/*
 * Turns the bytes of a link file into a Link by walking its structures front to back with one
 * running offset. parse does its reading through Reader, which checks bounds before it touches a
 * byte, so a file cut short ends in std::runtime_error and not in a half-filled Link. Offsets
 * inside LinkInfo count from its start, while the parts after it carry no offsets and are found by
 * adding up sizes.
 */
#pragma once
// A small shell link reader of the tests' own, written from the public layout, so that the
// library's writer is checked against an independent parse: header, LinkInfo and string data.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QtEndian>
#include <optional>
#include <stdexcept>

namespace link_reader {

struct Link {
    quint32 flags = 0;
    quint32 showCommand = 0;
    quint32 driveType = 0;
    QString localBasePath;
    QString commonPathSuffix;
    // Unset when the file has no arguments string at all, which is not the same as a string of
    // length zero.
    std::optional<QString> arguments;
    QString target() const { return localBasePath + commonPathSuffix; }
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(need(at, 2)); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(need(at, 4)); }

    // The zero itself must lie before end, so one found in a following structure does not count as
    // the terminator.
    QByteArray zeroTerminated(qsizetype at, qsizetype end) const {
        need(at, 1);
        const qsizetype nul = bytes_.indexOf('\0', at);
        if (nul < 0 || nul >= end) throw std::runtime_error("string runs past its structure");
        return bytes_.mid(at, nul - at);
    }
    QByteArray slice(qsizetype at, qsizetype n) const {
        need(at, n);
        return bytes_.mid(at, n);
    }
    qsizetype size() const { return bytes_.size(); }

private:
    const char* need(qsizetype at, qsizetype n) const {
        if (at < 0 || n < 0 || at + n > bytes_.size()) throw std::runtime_error("read past the end");
        return bytes_.constData() + at;
    }
    // A reference and not a copy: the bytes must outlive the Reader.
    const QByteArray& bytes_;
};

inline QString fromAnsi(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

// Throws std::runtime_error naming what is wrong.
inline Link parse(const QByteArray& bytes) {
    static const QByteArray clsid = QByteArray::fromHex("0114020000000000C000000000000046");
    const Reader r(bytes);
    Link link;
    if (r.u32(0) != 0x4C) throw std::runtime_error("HeaderSize is not 0x4C");
    if (r.slice(4, 16) != clsid) throw std::runtime_error("wrong LinkCLSID");
    link.flags = r.u32(20);
    link.showCommand = r.u32(60);
    qsizetype at = 0x4C;

    // The size field does not count its own two bytes, hence the extra 2.
    if (link.flags & 0x01) at += 2 + r.u16(at); // LinkTargetIDList
    if (!(link.flags & 0x02)) throw std::runtime_error("no LinkInfo");

    const qsizetype info = at;
    const quint32 infoSize = r.u32(info);
    const quint32 infoHeaderSize = r.u32(info + 4);
    const quint32 infoFlags = r.u32(info + 8);
    if (infoSize < infoHeaderSize || info + infoSize > r.size()) throw std::runtime_error("bad LinkInfoSize");
    // A header of 0x24 bytes or more has room for the offsets of the Unicode paths, which this
    // reader leaves unread.
    if (infoHeaderSize != 0x1C && infoHeaderSize < 0x24) throw std::runtime_error("bad LinkInfoHeaderSize");
    if (!(infoFlags & 0x01)) throw std::runtime_error("no VolumeIDAndLocalBasePath");
    const qsizetype infoEnd = info + infoSize;

    const qsizetype volume = info + r.u32(info + 12);
    const quint32 volumeSize = r.u32(volume);
    if (volumeSize <= 0x10 || volume + volumeSize > infoEnd) throw std::runtime_error("bad VolumeIDSize");
    link.driveType = r.u32(volume + 4);
    const quint32 labelOffset = r.u32(volume + 12);
    if (labelOffset != 0x14) r.zeroTerminated(volume + labelOffset, volume + volumeSize);

    link.localBasePath = fromAnsi(r.zeroTerminated(info + r.u32(info + 16), infoEnd));
    link.commonPathSuffix = fromAnsi(r.zeroTerminated(info + r.u32(info + 24), infoEnd));
    at = infoEnd;

    // StringData in its fixed order: name, relative path, working folder, arguments, icon.
    const bool unicode = link.flags & 0x80;
    for (quint32 flag : {0x04u, 0x08u, 0x10u, 0x20u, 0x40u}) {
        if (!(link.flags & flag)) continue;
        const quint16 count = r.u16(at);
        // The count is in characters: 5 of them take 10 bytes in Unicode and 5 in ANSI. Strings
        // that are not kept are still stepped over, because the next one starts right behind them.
        const QByteArray raw = r.slice(at + 2, unicode ? 2 * count : count);
        at += 2 + raw.size();
        QString text;
        if (unicode)
            for (qsizetype i = 0; i < raw.size(); i += 2)
                text += QChar(qFromLittleEndian<quint16>(raw.constData() + i));
        else
            text = fromAnsi(raw);
        if (flag == 0x20) link.arguments = text;
    }

    // ExtraData: blocks of at least 4 bytes, ended by a TerminalBlock of a size below 4.
    for (;;) {
        // Each round moves on by at least 4 bytes and u32 throws past the end, so a missing
        // TerminalBlock cannot keep this loop running.
        const quint32 blockSize = r.u32(at);
        if (blockSize < 4) break;
        at += blockSize;
    }
    if (at + 4 != r.size()) throw std::runtime_error("bytes after the TerminalBlock");
    return link;
}

} // namespace link_reader
