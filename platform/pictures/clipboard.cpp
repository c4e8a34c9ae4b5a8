/*
 * Moves bitmaps to and from Qt's clipboard. Every function reaches it through clipboard(), which
 * throws a PlatformError when there is no application object.
 */
#include "platform/pictures/clipboard.h"

#include "platform/core/error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace platform::pictures {

namespace {

QClipboard& clipboard() {
    QClipboard* board = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!board) throw PlatformError(err::ClipboardUnavailable, u"Can't open Clipboard"_s);
    return *board;
}

} // namespace

void clearClipboard() {
    clipboard().clear();
}

void putBitmapOnClipboard(const QImage& image) {
    // Checked first, so a null image leaves the clipboard's contents as they were.
    if (image.isNull()) throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
    clipboard().setImage(image);
}

bool clipboardHoldsBitmap() {
    const QMimeData* data = clipboard().mimeData();
    return data && data->hasImage();
}

Picture clipboardBitmap() {
    const QImage image = clipboard().image();
    if (image.isNull()) return {};
    // Other programs may supply any pixel format; callers get ARGB32 whatever it was.
    return Picture{image.convertToFormat(QImage::Format_ARGB32), Picture::Kind::Bitmap};
}

} // namespace platform::pictures
