/*
 * Finds a picture's format from its leading bytes and sends it to the matching decoder.
 * loadPictureData detects the format, asks reads() whether the caller's set allows it, and then
 * decodes or refuses. Refusal detects again to put a name in the error, falling back on a second
 * table of signatures for formats that have no decoder here. Loading by path goes through
 * PictureFile, with a Windows path first turned into a host path.
 */
#include "platform/pictures/loader.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/pictures/core/bitmap.h"
#include "platform/pictures/core_bridge.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/device_readers.h"
#include "platform/pictures/metafile.h"
#include "platform/pictures/picture_file.h"
#include "platform/pictures/svg_reader.h"

#include <QBuffer>
#include <QList>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace platform::pictures {

namespace {

// The sizes a DIB header can declare for itself, from the 12-byte core header to the 124-byte V5
// header.
bool isInfoHeaderSize(uint32_t size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

// An ISO media file names its kind in the brands of the "ftyp" box that starts it: HEIF or AVIF, the
// still-picture brands shared by both decided by the brands listed beside them.
PictureFormat isoMediaFormat(const QByteArray& bytes) {
    if (bytes.mid(4, 4) != "ftyp") return PictureFormat::Unknown;
    const QByteArray major = bytes.mid(8, 4);
    QList<QByteArray> brands{major};
    // The box length is cut to the bytes at hand, since only the head of a file may have been
    // passed in.
    const qsizetype boxEnd = std::min<qsizetype>(bytesOf(bytes).u32beOrZero(0), bytes.size());
    // Bytes 12 to 15 hold the minor version, so the compatible brands start at 16. A box of 28
    // bytes lists three, at 16, 20 and 24.
    for (qsizetype at = 16; at + 4 <= boxEnd; at += 4)
        brands << bytes.mid(at, 4);
    static const QList<QByteArray> heif{"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs"};
    if (major == "avif" || major == "avis") return PictureFormat::Avif;
    if (heif.contains(major)) return PictureFormat::Heif;
    // Only these two shared brands need the list: major "mif1" with "avif" among the others is
    // AVIF, and without it HEIF. Any other major brand, such as a video's, is not a picture.
    if (major != "mif1" && major != "msf1") return PictureFormat::Unknown;
    for (const QByteArray& b : brands)
        if (b == "avif" || b == "avis") return PictureFormat::Avif;
    return PictureFormat::Heif;
}

// An SVG document: after a byte order mark, the XML declaration, comments and a document type, its first
// element is <svg>.
bool isSvg(const QByteArray& bytes) {
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // Moves past the next `end`. When it is missing, `at` goes to the end of the bytes, which ends
    // the loop with false.
    auto skipTo = [&](const char* end) {
        const qsizetype found = bytes.indexOf(end, at);
        at = found < 0 ? bytes.size() : found + qsizetype(std::strlen(end));
    };
    while (at < bytes.size()) {
        const char c = bytes[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (bytes.mid(at, 2) == "<?") {
            skipTo("?>");
        } else if (bytes.mid(at, 4) == "<!--") {
            skipTo("-->");
        } else if (bytes.mid(at, 9) == "<!DOCTYPE") {
            // A document type may hold declarations in brackets that contain '>' themselves, as in
            // <!DOCTYPE svg [<!ENTITY a "b">]>. If '[' comes before the first '>', the closing
            // bracket is skipped to first, so the entity's '>' is not taken for the end.
            const qsizetype close = bytes.indexOf('>', at), open = bytes.indexOf('[', at);
            if (open >= 0 && (close < 0 || open < close)) skipTo("]");
            skipTo(">");
        } else {
            // The byte after the name must end it, so <svgx> is refused, and so are bytes that
            // stop right after "<svg".
            if (bytes.mid(at, 4) != "<svg" || at + 4 >= bytes.size()) return false;
            const char next = bytes[at + 4];
            return next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '>' || next == '/';
        }
    }
    return false;
}

} // namespace

// A format not listed here counts as one of the suite's own, so a newer format added to the enum
// must be added to these cases too.
bool reads(FormatSet formats, PictureFormat format) {
    switch (format) {
    case PictureFormat::Unknown:
        return false;
    case PictureFormat::Png:
    case PictureFormat::Tiff:
    case PictureFormat::Webp:
    case PictureFormat::Heif:
    case PictureFormat::Avif:
    case PictureFormat::Svg:
        return formats == FormatSet::WithTodays;
    default:
        return true;
    }
}

// The order matters: distinctive signatures are tried first, then the DIB test, which rests on a
// plausible header size alone, and last the SVG test, which has to scan text.
PictureFormat detectFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
    // The lengths are given because the signatures contain zero bytes, at which a plain literal
    // would be cut.
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return PictureFormat::Tiff;
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return PictureFormat::Webp;
    if (const PictureFormat iso = isoMediaFormat(bytes); iso != PictureFormat::Unknown) return iso;
    if (bytes.startsWith("BM") && bytes.size() >= 18) {
        const core::Bytes b = bytesOf(bytes);
        const uint32_t header = b.u32OrZero(14);
        // The info header starts at byte 14 and its compression field 16 bytes later, at 30. A
        // header shorter than 20 bytes has no such field; values 1 and 2 are the run-length
        // encodings.
        const uint32_t compression = header >= 20 ? b.u32OrZero(30) : 0;
        return compression == 1 || compression == 2 ? PictureFormat::Rle : PictureFormat::Bmp;
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return PictureFormat::Gif;
    if (bytes.startsWith("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (bytes.startsWith(QByteArray("\0\0\1\0", 4))) return PictureFormat::Ico;
    if (bytes.startsWith(QByteArray("\0\0\2\0", 4))) return PictureFormat::Cur;
    if (isPlaceableMetafile(bytes)) return PictureFormat::Wmf;
    if (bytes.size() >= 16 && isInfoHeaderSize(bytesOf(bytes).u32OrZero(0))) return PictureFormat::Dib;
    if (isSvg(bytes)) return PictureFormat::Svg;
    return PictureFormat::Unknown;
}

QString formatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Bmp:
        return u"BMP"_s;
    case PictureFormat::Rle:
        return u"RLE"_s;
    case PictureFormat::Dib:
        return u"DIB"_s;
    case PictureFormat::Gif:
        return u"GIF"_s;
    case PictureFormat::Jpeg:
        return u"JPEG"_s;
    case PictureFormat::Ico:
        return u"ICO"_s;
    case PictureFormat::Cur:
        return u"CUR"_s;
    case PictureFormat::Wmf:
        return u"WMF"_s;
    case PictureFormat::Png:
        return u"PNG"_s;
    case PictureFormat::Tiff:
        return u"TIFF"_s;
    case PictureFormat::Webp:
        return u"WebP"_s;
    case PictureFormat::Heif:
        return u"HEIF"_s;
    case PictureFormat::Avif:
        return u"AVIF"_s;
    case PictureFormat::Svg:
        return u"SVG"_s;
    case PictureFormat::Unknown:
        break;
    }
    return u"unknown"_s;
}

QString otherFormatName(const QByteArray& bytes) {
    // ISO media files name their kind in the "ftyp" box that starts them.
    if (bytes.mid(4, 4) == "ftyp") {
        const QByteArray brand = bytes.mid(8, 4);
        if (brand == "jp2 " || brand == "jpx ") return u"JPEG 2000"_s;
        // Another brand gets no name, so the refusal has the plain invalid-picture text.
        return {};
    }
    // `at` is where the signature lies in the file: 0 for nearly all, 40 for EMF, whose mark is
    // inside its header.
    struct Signature {
        qsizetype at;
        QByteArray bytes;
        const char* name;
    };
    static const Signature signatures[] = {
        {0, QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12), "JPEG 2000"},
        {0, QByteArray("\xff\x4f\xff\x51", 4), "JPEG 2000"},
        {0, QByteArray("\0\0\0\x0cJXL \r\n\x87\n", 12), "JPEG XL"},
        {0, QByteArray("\xff\x0a", 2), "JPEG XL"},
        {0, "8BPS", "PSD"},
        {0, "%PDF-", "PDF"},
        {0, "qoif", "QOI"},
        {0, "icns", "ICNS"},
        {0, "gimp xcf", "XCF"},
        {0, QByteArray("\x76\x2f\x31\x01", 4), "OpenEXR"},
        {0, "DDS ", "DDS"},
        {0, QByteArray("\x8aMNG\r\n\x1a\n", 8), "MNG"},
        {0, QByteArray("II+\0", 4), "BigTIFF"},
        {0, QByteArray("MM\0+", 4), "BigTIFF"},
        {40, " EMF", "EMF"},
        // A metafile without the placeable header that gives its size.
        {0, QByteArray("\x01\0\x09\0\0\x03", 6), "WMF without a placeable header"},
        {0, QByteArray("\x02\0\x09\0\0\x03", 6), "WMF without a placeable header"},
    };
    // Bytes that end too early give a shorter slice, which cannot equal the signature.
    for (const Signature& s : signatures)
        if (bytes.mid(s.at, s.bytes.size()) == s.bytes) return QString::fromLatin1(s.name);
    return {};
}

Picture loadPictureData(const QByteArray& bytes, FormatSet formats) {
    const PictureFormat format = detectFormat(bytes);
    if (!reads(formats, format)) refuseFormat(bytes);
    switch (format) {
    case PictureFormat::Bmp:
    case PictureFormat::Rle:
        return decodeBmp(bytes);
    case PictureFormat::Dib:
        return decodeDib(bytes);
    case PictureFormat::Gif:
        return decodeGif(bytes);
    case PictureFormat::Jpeg:
        return decodeJpeg(bytes);
    case PictureFormat::Ico:
    case PictureFormat::Cur:
        return decodeIco(bytes);
    case PictureFormat::Wmf:
        return loadMetafile(bytes);
    case PictureFormat::Png:
    case PictureFormat::Tiff:
    case PictureFormat::Webp:
    case PictureFormat::Heif:
    case PictureFormat::Avif: {
        // These decoders read from a device, so bytes in memory are wrapped in one.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return decodeFromDevice(buffer, format);
    }
    case PictureFormat::Svg:
        return decodeSvg(bytes);
    case PictureFormat::Unknown:
        break;
    }
    // Unknown was already refused by reads(); this keeps every path of the function from ending
    // without a result.
    refuseFormat(bytes);
}

void refuseFormat(const QByteArray& head) {
    const PictureFormat format = detectFormat(head);
    // A recognised format can still arrive here when the set excludes it, so a PNG refused under
    // FormatSet::Suite is named by formatName, while a PSD gets its name from otherFormatName.
    const QString name = format != PictureFormat::Unknown ? formatName(format) : otherFormatName(head);
    if (name.isEmpty()) throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
    throw PlatformError(err::InvalidPicture, u"unsupported format (%1)"_s.arg(name));
}

Picture loadPicture(const QString& hostPath, FormatSet formats) {
    return PictureFile::open(hostPath, formats).load();
}

Picture loadPicture(const files::Files& files, const QString& windowsPath, FormatSet formats) {
    return loadPicture(files.toHost(windowsPath), formats);
}

} // namespace platform::pictures
