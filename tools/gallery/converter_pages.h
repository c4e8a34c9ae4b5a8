#pragma once
// The converter's windows for the gallery, each in one of its main states.

#include "tools/gallery/program_page.h"

#include <vector>

namespace gallery {

std::vector<ProgramPage> converterPages();

} // namespace gallery
