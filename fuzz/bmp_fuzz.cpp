// The BMP decoder (also what DIB, RLE and VTI files hold) on arbitrary bytes.

#include "fuzz/picture_fuzz_support.h"
#include "platform/pictures/decoders.h"

VASTO_PICTURE_FUZZER(platform::pictures::decodeBmp)
