// The GIF decoder on arbitrary bytes.

#include "fuzz/picture_fuzz_support.h"
#include "platform/pictures/decoders.h"

VASTO_PICTURE_FUZZER(platform::pictures::decodeGif)
