#pragma once
// The desktop tile program's window for the gallery.

#include "tools/gallery/installer_pages.h"

namespace gallery {

std::vector<ProgramPage> tilePages();

} // namespace gallery
