#pragma once
// libheif, loaded when a HEIF or AVIF picture is first read or made: a program that meets none does not
// load it and its codecs as it starts, whose set-up alone would lengthen every start by a tenth.

#include <libheif/heif.h>

namespace platform::pictures {

// The calls of libheif the suite makes, each named as libheif names it.
#define VASTO_HEIF_CALLS(X)                                                                                  \
    X(heif_init)                                                                                             \
    X(heif_context_alloc)                                                                                    \
    X(heif_context_free)                                                                                     \
    X(heif_context_read_from_reader)                                                                         \
    X(heif_context_get_primary_image_handle)                                                                 \
    X(heif_context_get_encoder_for_format)                                                                   \
    X(heif_context_encode_image)                                                                             \
    X(heif_context_write)                                                                                    \
    X(heif_image_handle_release)                                                                             \
    X(heif_image_handle_get_width)                                                                           \
    X(heif_image_handle_get_height)                                                                          \
    X(heif_image_handle_get_ispe_width)                                                                      \
    X(heif_image_handle_get_ispe_height)                                                                     \
    X(heif_image_handle_has_alpha_channel)                                                                   \
    X(heif_image_handle_is_premultiplied_alpha)                                                              \
    X(heif_image_handle_get_nclx_color_profile)                                                              \
    X(heif_image_handle_get_raw_color_profile_size)                                                          \
    X(heif_image_handle_get_raw_color_profile)                                                               \
    X(heif_decode_image)                                                                                     \
    X(heif_image_create)                                                                                     \
    X(heif_image_release)                                                                                    \
    X(heif_image_add_plane)                                                                                  \
    X(heif_image_get_plane)                                                                                  \
    X(heif_image_get_plane_readonly)                                                                         \
    X(heif_image_get_width)                                                                                  \
    X(heif_image_get_height)                                                                                 \
    X(heif_image_set_nclx_color_profile)                                                                     \
    X(heif_image_set_raw_color_profile)                                                                      \
    X(heif_nclx_color_profile_alloc)                                                                         \
    X(heif_nclx_color_profile_free)                                                                          \
    X(heif_encoder_release)                                                                                  \
    X(heif_encoder_set_lossy_quality)                                                                        \
    X(heif_encoder_set_parameter_string)                                                                     \
    X(heif_encoder_set_parameter_integer)                                                                    \
    X(heif_encoding_options_alloc)                                                                           \
    X(heif_encoding_options_free)

struct HeifLibrary {
#define VASTO_HEIF_MEMBER(name) decltype(&::name) name = nullptr;
    VASTO_HEIF_CALLS(VASTO_HEIF_MEMBER)
#undef VASTO_HEIF_MEMBER
};

// libheif, loaded and set up at the first call, from any thread. PlatformError 481 saying that HEIC, HEIF
// and AVIF pictures cannot be read, and why, when it cannot be loaded; asked again, it tells the same.
const HeifLibrary& heifLibrary();

} // namespace platform::pictures
