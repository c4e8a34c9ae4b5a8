#include "platform/pictures/picture_file.h"

#include "platform/core/error.h"
#include "platform/pictures/core/bitmap.h"
#include "platform/pictures/core_bridge.h"
#include "platform/pictures/device_readers.h"
#include "platform/pictures/metafile.h"
#include "platform/pictures/svg_reader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace platform::pictures {

namespace {

[[noreturn]] void fail(int number, const QString& text = {}) {
    throw PlatformError(number, text.isEmpty() ? standardErrorText(number) : text);
}

[[noreturn]] void invalid() {
    fail(err::InvalidPicture);
}

// What a path that is no regular file is, in the words of a refusal.
QString whatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return u"a folder, not a file"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return u"a device, not a file"_s;
    if (S_ISFIFO(mode)) return u"a named pipe, not a file"_s;
    if (S_ISSOCK(mode)) return u"a socket, not a file"_s;
    return u"not a regular file"_s;
}

QString megabytes(qint64 bytes) {
    return QString::number((bytes + (1 << 20) - 1) >> 20) + u" MB"_s;
}

// The first bytes: every header we look at ends well inside them (a bitmap's with its colour table).
constexpr qint64 headBytes = 4096;

// Formats whose files may be far larger than the part we read: a GIF's later frames, an icon's unused
// images are never read.
bool readsOnlyAPart(PictureFormat format) {
    return format == PictureFormat::Gif || format == PictureFormat::Ico || format == PictureFormat::Cur;
}

} // namespace

PictureFile::PictureFile(std::unique_ptr<QIODevice> device, qint64 size, FormatSet formats)
    : device_(std::move(device)), size_(size) {
    head_ = device_->read(headBytes);
    if (head_.size() < std::min(size_, headBytes)) fail(err::PathFileAccess);
    device_->seek(0);
    format_ = detectFormat(head_);
    if (!reads(formats, format_)) refuseFormat(head_);
    const qint64 limit = format_ == PictureFormat::Svg ? maxSvgFileBytes : maxPictureFileBytes;
    if (size_ > limit && !readsOnlyAPart(format_))
        refuseTooLarge(u"%1, and a %2 file is read up to %3"_s.arg(megabytes(size_), formatName(format_),
                                                                   megabytes(limit)));
}

PictureFile::PictureFile(PictureFile&&) noexcept = default;
PictureFile& PictureFile::operator=(PictureFile&&) noexcept = default;
PictureFile::~PictureFile() = default;

PictureFile PictureFile::open(const QString& hostPath, FormatSet formats) {
    if (hostPath.startsWith(u':')) { // one of the programs' own pictures, built into them
        auto resource = std::make_unique<QFile>(hostPath);
        if (!resource->open(QIODevice::ReadOnly)) fail(err::FileNotFound);
        const qint64 size = resource->size();
        return PictureFile(std::move(resource), size, formats);
    }
    const QByteArray path = QFile::encodeName(hostPath);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        fail(errno == ENOENT || errno == ENOTDIR ? err::FileNotFound : err::PathFileAccess);
    if (!S_ISREG(st.st_mode)) fail(err::PathFileAccess, whatItIs(st.st_mode));
    // Never blocks, even if the path has become a pipe since; what was opened is checked again.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fail(errno == ENOENT ? err::FileNotFound : err::PathFileAccess);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        fail(err::PathFileAccess, S_ISREG(st.st_mode) ? QString() : whatItIs(st.st_mode));
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(err::PathFileAccess);
    }
    return PictureFile(std::move(file), qint64(st.st_size), formats);
}

PictureFile PictureFile::standardInput(FormatSet formats) {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0) fail(err::PathFileAccess);
    if (S_ISREG(st.st_mode)) {
        const int fd = ::dup(STDIN_FILENO);
        auto file = std::make_unique<QFile>();
        if (fd < 0 ||
            !file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0) ::close(fd);
            fail(err::PathFileAccess);
        }
        file->seek(0);
        return PictureFile(std::move(file), qint64(st.st_size), formats);
    }
    if (S_ISDIR(st.st_mode)) fail(err::PathFileAccess, whatItIs(st.st_mode));
    // A pipe or a terminal: read as it comes, never past the largest picture file.
    QByteArray bytes;
    for (;;) {
        if (bytes.size() > maxPictureFileBytes)
            refuseTooLarge(u"standard input gives more than %1"_s.arg(megabytes(maxPictureFileBytes)));
        const qsizetype at = bytes.size();
        bytes.resize(at + (1 << 20));
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + at, 1 << 20);
        if (got < 0 && errno == EINTR) {
            bytes.resize(at);
            continue;
        }
        if (got < 0) fail(err::PathFileAccess);
        bytes.resize(at + got);
        if (got == 0) break;
    }
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    const qint64 size = bytes.size();
    return PictureFile(std::move(buffer), size, formats);
}

QByteArray PictureFile::readFromStart(qint64 count) {
    count = std::min(count, size_);
    if (!device_->seek(0)) fail(err::PathFileAccess);
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        const qint64 got = device_->read(bytes.data() + done, count - done);
        if (got < 0) fail(err::PathFileAccess);
        if (got == 0) break; // the file has shrunk since: its decoder finds it cut short
        done += got;
    }
    bytes.truncate(done);
    device_->seek(0);
    return bytes;
}

QByteArray PictureFile::readNeeded() {
    switch (format_) {
    case PictureFormat::Bmp:
    case PictureFormat::Rle:
    case PictureFormat::Dib:
        return readFromStart(bitmapExtent(head_, size_, format_ != PictureFormat::Dib).end);
    case PictureFormat::Ico:
    case PictureFormat::Cur: {
        // Up to the end of its last image.
        const qint64 count = bytesOf(head_).u16OrZero(4), directoryEnd = 6 + 16 * count;
        const QByteArray directory = directoryEnd <= head_.size() ? head_ : readFromStart(directoryEnd);
        qint64 end = directoryEnd;
        for (qint64 i = 0; i < count; ++i)
            end = std::max(end, qint64(bytesOf(directory).u32OrZero(6 + 16 * i + 12)) +
                                    bytesOf(directory).u32OrZero(6 + 16 * i + 8));
        if (end > maxPictureFileBytes)
            refuseTooLarge(u"its images end past %1"_s.arg(megabytes(maxPictureFileBytes)));
        return readFromStart(end);
    }
    case PictureFormat::Gif: {
        // Up to the end of the first frame: its sub-blocks are walked as they are read. The frame's codes
        // take at most two bytes a pixel; a megabyte more holds the colour tables and extensions before it.
        const qint64 limit = std::min<qint64>(
            maxPictureFileBytes,
            2 * qint64(bytesOf(head_).u16OrZero(6)) * bytesOf(head_).u16OrZero(8) + (1 << 20));
        QByteArray bytes;
        auto has = [&](qint64 end) {
            while (bytes.size() < end && bytes.size() < size_) {
                if (bytes.size() >= limit)
                    refuseTooLarge(u"its first frame runs past %1"_s.arg(megabytes(limit)));
                const QByteArray more = device_->read(std::min<qint64>(1 << 16, limit - bytes.size()));
                if (more.isEmpty()) break;
                bytes += more;
            }
            return bytes.size() >= end;
        };
        device_->seek(0);
        const qint64 end = gifFirstFrameEnd(has, [&](qint64 at) { return uchar(bytes[at]); });
        if (end < 0) invalid();
        device_->seek(0);
        return bytes.left(end) + ';'; // the trailer, in place of the frames after it
    }
    default:
        return readFromStart(size_);
    }
}

QSize PictureFile::iconHeaderSize() {
    // The entry decodeIco chooses: the 32 x 32 one of the most colours, else the first; its size is read
    // from the entry's own header (a bitmap's info header, a PNG's IHDR), never by decoding it.
    const qint64 count = bytesOf(head_).u16OrZero(4), directoryEnd = 6 + 16 * count;
    if (bytesOf(head_).u16OrZero(0) != 0 || count == 0) invalid();
    const QByteArray directory = directoryEnd <= head_.size() ? head_ : readFromStart(directoryEnd);
    if (directory.size() < directoryEnd) invalid();
    auto entryHead = [&](qint64 index) {
        const qint64 at = bytesOf(directory).u32OrZero(6 + 16 * index + 12);
        if (at >= size_ || !device_->seek(at)) return QByteArray();
        return device_->read(32);
    };
    auto isPng = [](const QByteArray& h) { return h.startsWith("\x89PNG\r\n\x1a\n"); };
    qint64 chosen = 0;
    int chosenDepth = -1;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 e = 6 + 16 * i;
        if (uchar(directory[e]) != 32 || uchar(directory[e + 1]) != 32) continue;
        const QByteArray h = entryHead(i);
        int depth = 0;
        if (h.size() >= 16) depth = isPng(h) ? 32 : int(bytesOf(h).u16OrZero(14));
        if (depth > chosenDepth) chosen = i, chosenDepth = depth;
    }
    const QByteArray h = entryHead(chosen);
    device_->seek(0);
    if (h.size() < 16) invalid();
    qint64 width = 0, height = 0;
    if (isPng(h)) {
        if (h.size() < 24 || h.mid(12, 4) != "IHDR") invalid();
        width = bytesOf(h).u32be(16), height = bytesOf(h).u32be(20);
    } else {
        // An icon's bitmap holds the image and its mask, one above the other.
        if (bytesOf(h).u32OrZero(0) == 12)
            width = bytesOf(h).u16OrZero(4), height = bytesOf(h).u16OrZero(6) / 2;
        else if (bytesOf(h).u32OrZero(0) >= 16)
            width = qint32(bytesOf(h).u32OrZero(4)), height = qint32(bytesOf(h).u32OrZero(8)) / 2;
        else
            invalid();
    }
    checkPictureSize(width, height);
    return QSize(int(width), int(height));
}

Picture PictureFile::load() {
    switch (format_) {
    case PictureFormat::Png:
    case PictureFormat::Tiff:
    case PictureFormat::Webp:
    case PictureFormat::Heif:
    case PictureFormat::Avif: {
        Picture p = decodeFromDevice(*device_, format_);
        device_->seek(0);
        return p;
    }
    default:
        return loadPictureData(readNeeded(), FormatSet::WithTodays);
    }
}

QSize PictureFile::headerSize() {
    switch (format_) {
    case PictureFormat::Bmp:
    case PictureFormat::Rle:
    case PictureFormat::Dib: {
        const BitmapExtent e = bitmapExtent(head_, size_, format_ != PictureFormat::Dib);
        return QSize(int(e.width), int(e.height));
    }
    case PictureFormat::Gif: {
        // The logical screen, as the decoder makes the first frame.
        const qint64 width = bytesOf(head_).u16OrZero(6), height = bytesOf(head_).u16OrZero(8);
        checkPictureSize(width, height);
        return QSize(int(width), int(height));
    }
    case PictureFormat::Jpeg: {
        const QSize size = jpegHeaderSize(*device_);
        device_->seek(0);
        return size;
    }
    case PictureFormat::Wmf:
        return metafileSize(head_);
    case PictureFormat::Ico:
    case PictureFormat::Cur:
        return iconHeaderSize();
    case PictureFormat::Png:
    case PictureFormat::Tiff:
    case PictureFormat::Webp:
    case PictureFormat::Heif:
    case PictureFormat::Avif: {
        const QSize size = deviceHeaderSize(*device_, format_);
        device_->seek(0);
        return size;
    }
    case PictureFormat::Svg:
        return svgSize(readNeeded());
    case PictureFormat::Unknown:
        break;
    }
    invalid();
}

} // namespace platform::pictures
