#pragma once
// Icons from PNG files (the style's own: the menu bar's, the message boxes') are read by Qt's built-in
// PNG reader alone. Qt's icons otherwise ask every picture format's plugin whether it reads the file, and
// so load all of them, with their libraries, at a program's start; here a plugin loads only when a
// picture of its format is read.

namespace platform::forms {

// From now on; before the first window. Once is enough, more change nothing.
void readPngIconsAlone();

} // namespace platform::forms
