#pragma once
// The system clipboard as the windows use it: one bitmap at a time. Needs a running QGuiApplication.

#include "platform/pictures/picture.h"

namespace platform::pictures {

void clearClipboard();
void putBitmapOnClipboard(const QImage& image);
bool clipboardHoldsBitmap();
// The clipboard's bitmap; an empty picture when it holds none.
Picture clipboardBitmap();

} // namespace platform::pictures
