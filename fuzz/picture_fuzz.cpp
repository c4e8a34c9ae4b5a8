// The content-sniffing loader on arbitrary bytes: any format, chosen by the bytes.

#include "fuzz/picture_fuzz_support.h"
#include "platform/pictures/loader.h"

VASTO_PICTURE_FUZZER(platform::pictures::loadPictureData)
