/*
 * Turns the primary picture of a HEIF or AVIF stream into an sRGB picture, or tells only its size.
 * Both entry points build an `Opened` and hand it to openPrimary, which rewinds the device, lets
 * libheif read through the Reader callbacks and checks the sizes. Decoding goes on from there to
 * interleaved pixels, an ARGB32 copy and the colour profile. libheif is called through the table
 * heifLibrary() returns, and its failures leave as exceptions.
 */
#include "platform/pictures/heif_reader.h"

#include "platform/core/error.h"
#include "platform/pictures/colour.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/heif_library.h"

#include <QColorSpace>
#include <QPointF>

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace platform::pictures {

namespace {

[[noreturn]] void invalid() {
    throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

void check(const heif_error& error) {
    if (error.code == heif_error_Ok) return;
    if (error.code == heif_error_Memory_allocation_error) refuseForMemory();
    invalid();
}

// libheif reads through the device: every read is bounded by the file's own size.
struct Reader {
    // Borrowed: the device must outlive the libheif context that reads through it.
    QIODevice& device;

    static int64_t position(void* self) { return static_cast<Reader*>(self)->device.pos(); }
    static int read(void* data, size_t size, void* self) {
        QIODevice& d = static_cast<Reader*>(self)->device;
        auto* out = static_cast<char*>(data);
        qint64 done = 0;
        // A device may hand over fewer bytes than asked, so reading goes on until the whole block
        // is there. If 100 bytes are wanted and the file ends after 60, the next read gives 0 and
        // the call fails.
        while (done < qint64(size)) {
            const qint64 got = d.read(out + done, qint64(size) - done);
            if (got <= 0) return 1;
            done += got;
        }
        return 0;
    }
    static int seek(int64_t position, void* self) {
        return static_cast<Reader*>(self)->device.seek(position) ? 0 : 1;
    }
    // The file is complete, so there is no waiting for more: of 5000 bytes, a request to reach
    // 5000 is met and one to reach 5001 is beyond the end.
    static heif_reader_grow_status grow(int64_t size, void* self) {
        return size <= static_cast<Reader*>(self)->device.size() ? heif_reader_grow_status_size_reached
                                                                 : heif_reader_grow_status_size_beyond_eof;
    }
};

const heif_reader readerCalls{1, Reader::position, Reader::read, Reader::seek, Reader::grow};

using Context = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Handle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;
using Image = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// Members are destroyed in reverse order: the handle goes before its context, and the reader
// outlives both. libheif keeps the address of `reader`, so an Opened must stay where it is once
// openPrimary has run.
struct Opened {
    Reader reader;
    const HeifLibrary& heif = heifLibrary();
    Context context{nullptr, heif.heif_context_free};
    Handle handle{nullptr, heif.heif_image_handle_release};
};

void openPrimary(Opened& o) {
    const HeifLibrary& h = o.heif;
    if (!o.reader.device.seek(0)) invalid();
    o.context.reset(h.heif_context_alloc());
    if (!o.context) refuseForMemory();
    check(h.heif_context_read_from_reader(o.context.get(), &readerCalls, &o.reader, nullptr));
    heif_image_handle* handle = nullptr;
    check(h.heif_context_get_primary_image_handle(o.context.get(), &handle));
    // Owned before the size checks, so that a refusal there still releases the handle.
    o.handle.reset(handle);
    // Both the stored size and the size shown must be within the limits before anything is decoded.
    checkPictureSize(h.heif_image_handle_get_ispe_width(handle), h.heif_image_handle_get_ispe_height(handle));
    // A crop box can make the shown size much smaller than the stored one, so neither check stands
    // in for the other.
    checkPictureSize(h.heif_image_handle_get_width(handle), h.heif_image_handle_get_height(handle));
}

// The colour space an nclx box describes, where it is not sRGB's primaries.
QColorSpace nclxSpace(const HeifLibrary& h, const heif_image_handle* handle) {
    heif_color_profile_nclx* nclx = nullptr;
    if (h.heif_image_handle_get_nclx_color_profile(handle, &nclx).code != heif_error_Ok || !nclx) return {};
    // Frees the profile on every return below.
    const std::unique_ptr<heif_color_profile_nclx, decltype(&heif_nclx_color_profile_free)> owned(
        nclx, h.heif_nclx_color_profile_free);
    if (nclx->color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
        nclx->color_primaries == heif_color_primaries_unspecified)
        return {};
    const QColorSpace::TransferFunction transfer =
        nclx->transfer_characteristics == heif_transfer_characteristic_linear
            ? QColorSpace::TransferFunction::Linear
            : QColorSpace::TransferFunction::SRgb;
    return QColorSpace(QPointF(nclx->color_primary_white_x, nclx->color_primary_white_y),
                       QPointF(nclx->color_primary_red_x, nclx->color_primary_red_y),
                       QPointF(nclx->color_primary_green_x, nclx->color_primary_green_y),
                       QPointF(nclx->color_primary_blue_x, nclx->color_primary_blue_y), transfer);
}

} // namespace

QSize heifSize(QIODevice& device) {
    Opened o{Reader{device}};
    openPrimary(o);
    const QSize size(o.heif.heif_image_handle_get_width(o.handle.get()),
                     o.heif.heif_image_handle_get_height(o.handle.get()));
    // Leaves the device at its start for whoever reads it next.
    device.seek(0);
    return size;
}

Picture decodeHeif(QIODevice& device) {
    Opened o{Reader{device}};
    openPrimary(o);
    const HeifLibrary& h = o.heif;
    const heif_image_handle* handle = o.handle.get();
    // Decides both the chroma asked of libheif and the QImage format below; the two must agree on
    // 3 or 4 bytes a pixel.
    const bool alpha = h.heif_image_handle_has_alpha_channel(handle);
    heif_image* decoded = nullptr;
    // libheif applies the rotation, mirror and crop boxes.
    check(h.heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr));
    // Owns the pixels that `view` only borrows, so it must live until the conversion is done.
    const Image image(decoded, h.heif_image_release);
    int stride = 0;
    const uint8_t* pixels = h.heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = h.heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = h.heif_image_get_height(decoded, heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) invalid();
    // The decoded image reports its own size, which has not been held against the limits yet.
    checkPictureSize(width, height);
    const QImage::Format format = !alpha ? QImage::Format_RGB888
                                  : h.heif_image_handle_is_premultiplied_alpha(handle)
                                      ? QImage::Format_RGBA8888_Premultiplied
                                      : QImage::Format_RGBA8888;
    // A view of libheif's pixels, copied once as it is converted.
    const QImage view(pixels, width, height, stride, format);
    // None of the three source formats is ARGB32, so this makes a real copy that stays valid after
    // libheif's image is released.
    QImage out = view.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull()) refuseForMemory();

    QByteArray profile;
    // A profile that is absent or of 16 MiB (16,777,216 bytes) or more is passed over, and the
    // nclx description is tried instead.
    if (const size_t size = h.heif_image_handle_get_raw_color_profile_size(handle);
        size > 0 && size < (16u << 20)) {
        profile.resize(qsizetype(size));
        if (h.heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
            profile.clear();
    }
    // An embedded profile wins over the nclx box, which counts only when no profile could be read.
    if (profile.isEmpty()) {
        const QColorSpace space = nclxSpace(h, handle);
        if (space.isValid()) out.setColorSpace(space);
    }
    return bitmapPicture(inSrgb(std::move(out), profile));
}

} // namespace platform::pictures
