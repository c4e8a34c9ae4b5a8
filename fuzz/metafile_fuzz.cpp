// The metafile player on arbitrary bytes.

#include "fuzz/picture_fuzz_support.h"
#include "platform/pictures/metafile.h"

VASTO_PICTURE_FUZZER(platform::pictures::loadMetafile)
