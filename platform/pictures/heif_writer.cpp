/*
 * Encodes a QImage as a HEIC or AVIF file in memory. The pixels are converted by hand to 8-bit
 * YCbCr planes with quarter-size chroma, labelled with a matching nclx profile, then passed to the
 * encoder libheif has for the format. The finished file is collected through a write callback, and
 * a failure that is checked gives an empty array.
 */
#include "platform/pictures/heif_writer.h"

#include "platform/pictures/heif_library.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace platform::pictures {

QByteArray encodeHeif(const QImage& source, heif_compression_format format, const HeifLook& look) {
    const HeifLibrary& lib = heifLibrary();
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    // Asked of the source, because the ARGB32 copy has an alpha channel even when the source is
    // opaque.
    const bool alpha = source.hasAlphaChannel();
    heif_image* raw = nullptr;
    if (lib.heif_image_create(w, h, heif_colorspace_YCbCr, heif_chroma_420, &raw).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> picture(raw, lib.heif_image_release);
    lib.heif_image_add_plane(raw, heif_channel_Y, w, h, 8);
    // Chroma sides are rounded up so that an odd last column or row still has a sample: a 5 x 3
    // picture gets 3 x 2 planes.
    lib.heif_image_add_plane(raw, heif_channel_Cb, (w + 1) / 2, (h + 1) / 2, 8);
    lib.heif_image_add_plane(raw, heif_channel_Cr, (w + 1) / 2, (h + 1) / 2, 8);
    if (alpha) lib.heif_image_add_plane(raw, heif_channel_Alpha, w, h, 8);
    int sy = 0, scb = 0, scr = 0, sa = 0;
    uint8_t* y = lib.heif_image_get_plane(raw, heif_channel_Y, &sy);
    uint8_t* cb = lib.heif_image_get_plane(raw, heif_channel_Cb, &scb);
    uint8_t* cr = lib.heif_image_get_plane(raw, heif_channel_Cr, &scr);
    uint8_t* a = alpha ? lib.heif_image_get_plane(raw, heif_channel_Alpha, &sa) : nullptr;
    // Rounds to nearest, then limits: pure blue gives Cb 128 + 127.5 = 255.5, which rounds to 256
    // and is stored as 255.
    auto clamp = [](double v) { return uint8_t(std::clamp(int(v + 0.5), 0, 255)); };
    // Full-range BT.601, as the nclx box below says.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const QRgb p = image.pixel(i, j);
            // Rows are found by the plane's stride, which may be larger than the width.
            y[j * sy + i] = clamp(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p));
            if (a) a[j * sa + i] = uint8_t(qAlpha(p));
        }
    for (int j = 0; j < (h + 1) / 2; ++j)
        for (int i = 0; i < (w + 1) / 2; ++i) {
            // The top-left pixel of each 2 x 2 block stands for the block, with no averaging: in a
            // picture 5 wide, sample 2 reads column 4.
            const QRgb p = image.pixel(std::min(2 * i, w - 1), std::min(2 * j, h - 1));
            cb[j * scb + i] = clamp(128 - 0.168736 * qRed(p) - 0.331264 * qGreen(p) + 0.5 * qBlue(p));
            cr[j * scr + i] = clamp(128 + 0.5 * qRed(p) - 0.418688 * qGreen(p) - 0.081312 * qBlue(p));
        }
    // Must describe the formulas above, or readers would turn the planes back into wrong colours.
    // The encoding options point at it too, so it is freed only after the encode.
    heif_color_profile_nclx* nclx = lib.heif_nclx_color_profile_alloc();
    nclx->color_primaries = look.primaries;
    nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    lib.heif_image_set_nclx_color_profile(raw, nclx);
    if (!look.icc.isEmpty())
        lib.heif_image_set_raw_color_profile(raw, "prof", look.icc.constData(), size_t(look.icc.size()));

    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(lib.heif_context_alloc(),
                                                                              lib.heif_context_free);
    heif_encoder* encoder = nullptr;
    if (lib.heif_context_get_encoder_for_format(context.get(), format, &encoder).code != heif_error_Ok)
        return {};
    lib.heif_encoder_set_lossy_quality(encoder, look.quality);
    // The speed setting has a different name and type in the HEVC and AV1 encoders.
    if (look.quickly) {
        if (format == heif_compression_HEVC)
            lib.heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
        else
            lib.heif_encoder_set_parameter_integer(encoder, "speed", 8);
    }
    heif_encoding_options* options = lib.heif_encoding_options_alloc();
    // The pixels are stored unturned; the orientation is only recorded for the reader to apply.
    options->image_orientation = look.orientation;
    options->output_nclx_profile = nclx;
    options->macOS_compatibility_workaround_no_nclx_profile = 0; // the colr box written as set
    // The result is held back so that the options, encoder and profile are freed whether or not
    // the encode worked.
    const heif_error made = lib.heif_context_encode_image(context.get(), raw, encoder, options, nullptr);
    lib.heif_encoding_options_free(options);
    lib.heif_encoder_release(encoder);
    lib.heif_nclx_color_profile_free(nclx);
    if (made.code != heif_error_Ok) return {};
    QByteArray bytes;
    // A lambda without captures can serve as the C callback; the target array comes in through
    // `userdata`. It appends, so the file may arrive in several pieces.
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* userdata) {
                           static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data),
                                                                      qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    if (lib.heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok) return {};
    return bytes;
}

} // namespace platform::pictures
