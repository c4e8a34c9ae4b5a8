#pragma once
// The desktop tile program's window for the gallery.

#include "tools/gallery/program_page.h"

#include <vector>

namespace gallery {

std::vector<ProgramPage> tilePages();

} // namespace gallery
