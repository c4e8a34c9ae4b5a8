/*
 * Hints, places and shapes windows by talking to the X server over Qt's own connection and to sway
 * over its IPC. The X functions start from xConnection and do nothing, or return an empty or false
 * answer, when it is null; the sway ones do the same with the socket from swayOf. xcb only queues
 * requests, so the functions that change a window through it end with a flush. A region from
 * opaqueRegion fits shapeWindow, which asks desktopComposites whether to cut the window's outline
 * or only its input.
 */
#include "platform/forms/window_hints.h"

#include "platform/system/sway_ipc.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QVector>
#include <QWidget>
#include <QWindow>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

// Waits for the server's answer, so each call costs a round trip. The 0 lets the server create a
// name it does not know yet; XCB_ATOM_NONE therefore means that the request failed. Replies from
// xcb are the caller's to release with free.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Null before the application object exists and on platforms other than X11. Qt owns the
// connection, so it must not be closed here.
xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// sway names an X window by its id; with the process's id too, a window that later gets the same id
// is not taken for it.
QString swayCriteria(QWindow* window) {
    // winId creates the native window if there is none yet, so the id can be used in rules before
    // the window is mapped.
    return u"[id=%1 pid=%2]"_s.arg(window->winId()).arg(QCoreApplication::applicationPid());
}

// The place in the X display's pixels, which sway's layout measures in too.
QPoint displayPixels(QWindow* window, QPoint place) {
    // Only the distance from the screen's corner is scaled, since Qt leaves the corner itself in
    // display pixels. With the corner at (1920, 0) and a ratio of 2, the place (2020, 50) becomes
    // (2120, 100).
    const QScreen* screen = window->screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    return origin + (place - origin) * window->devicePixelRatio();
}

// sway's socket for an X window of a sway session; empty elsewhere.
QString swayOf(QWindow* window) {
    return window && xConnection() ? platform::system::swaySocket() : QString();
}

QString moveCommand(QWindow* window, QPoint place) {
    const QPoint at = displayPixels(window, place);
    return u"move absolute position %1 %2"_s.arg(at.x()).arg(at.y());
}

} // namespace

// The properties are written directly, which a window manager reads as the window is mapped; for a
// mapped window the standard asks for messages to the root window instead.
void hintDesktopWidget(QWindow* window) {
    xcb_connection_t* c = xConnection();
    if (!window || !c) return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE) return;

    // The window's states so far (Qt writes its own before mapping and keeps what it finds), and ours.
    QVector<xcb_atom_t> atoms;
    // Reads at most 64 atoms and leaves the property in place. A window without the property gives
    // a reply of format 0, so the list then starts empty.
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            // The length is in bytes, and each atom takes four. The values lie inside the reply,
            // so they are copied before it is freed.
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms = QVector<xcb_atom_t>(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (const char* name :
         {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW"}) {
        const xcb_atom_t atom = internAtom(c, name);
        if (atom != XCB_ATOM_NONE && !atoms.contains(atom)) atoms << atom;
    }
    // Replacing writes the whole list, so the states read above must be in it or they would be
    // lost.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.constData());
    // On every workspace.
    const xcb_atom_t desktop = internAtom(c, "_NET_WM_DESKTOP");
    const uint32_t all = 0xFFFFFFFF;
    if (desktop != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &all);
    xcb_flush(c);
}

void hintDesktopWidgetToSway(QWindow* window, QPoint place) {
    const QString sway = swayOf(window);
    if (sway.isEmpty()) return;
    // Rules that sway applies when the window maps, so that it shows nowhere else first. The commands
    // are quoted: unquoted, sway would run all but the first at once, on the window that has the focus.
    platform::system::runSwayCommand(sway,
                                     u"no_focus %1; for_window %1 \"floating enable, border none, sticky "
                                     "enable, %2\""_s.arg(swayCriteria(window), moveCommand(window, place)));
}

bool placeDesktopWidgetInSway(QWindow* window, QPoint place) {
    const QString sway = swayOf(window);
    if (sway.isEmpty()) return false;
    // The criteria in front bind the command to this window rather than to the focused one. An
    // empty answer counts as success.
    return platform::system::runSwayCommand(sway, swayCriteria(window) + u' ' + moveCommand(window, place))
        .isEmpty();
}

// Collects each row's stretches of pixels with alpha 128 or more as rectangles one pixel high.
// Alphas 0, 200, 255, 90 in row 3 give one rectangle at x 1, y 3, two pixels wide.
QRegion opaqueRegion(const QImage& picture, const QRect& solid) {
    if (!picture.hasAlphaChannel()) return {};
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRect> runs;
    bool transparent = false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width();) {
            if (qAlpha(row[x]) < 128) {
                transparent = true;
                ++x;
                continue;
            }
            const int start = x;
            while (x < argb.width() && qAlpha(row[x]) >= 128)
                ++x;
            runs.emplace_back(start, y, x - start, 1);
        }
    }
    // Empty stands for the whole picture, and shapeWindow likewise takes an empty region as the
    // whole window.
    if (!transparent) return {};
    QRegion region;
    // setRects needs rectangles sorted by row, then from left to right, without overlap or
    // touching neighbours in a row. The scan keeps to this, because at least one transparent pixel
    // parts two runs.
    region.setRects(runs.data(), int(runs.size()));
    // Clipped to the picture, so that the region never reaches outside it.
    return region.united(solid.intersected(argb.rect()));
}

void shapeWindow(QWindow* window, const QRegion& region) {
    xcb_connection_t* c = xConnection();
    if (!window || !c) return;
    // This reply is cached by the connection and belongs to it, so unlike the others it is not
    // freed.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present) return;
    const auto id = xcb_window_t(window->winId());
    const qreal scale = window->devicePixelRatio();
    // Corners are cut to whole pixels and sizes rounded up: at a scale of 1.5, rows 2 and 3 start
    // at 3 and 4, each two pixels high. Rows can thus overlap, and the rectangles are sent as
    // unsorted.
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region)
        rects.push_back({int16_t(r.x() * scale), int16_t(r.y() * scale),
                         uint16_t(std::ceil(r.width() * scale)), uint16_t(std::ceil(r.height() * scale))});
    // Blended by the compositor, the window's own alpha is its look: a bounding shape would cut off the
    // soft edges that are less than half opaque.
    const bool soft = window->format().hasAlpha() && desktopComposites();
    for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        // A mask of XCB_NONE removes the shape, including one set by an earlier call, and gives
        // that kind its default rectangle back.
        if (region.isEmpty() || (soft && kind == XCB_SHAPE_SK_BOUNDING))
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_NONE);
        else
            xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                                 uint32_t(rects.size()), rects.data());
    }
    xcb_flush(c);
}

// Asks the server afresh on each call, so a compositor that starts or stops while the program runs
// is noticed.
bool desktopComposites() {
    xcb_connection_t* c = xConnection();
    if (!c) return false;
    char* host = nullptr;
    int display = 0, screen = 0;
    // With no name given, xcb parses DISPLAY: ":0.1" gives screen 1 and so the selection
    // _NET_WM_CM_S1. If parsing fails, screen 0 is used.
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    const xcb_atom_t selection = internAtom(c, ("_NET_WM_CM_S" + QByteArray::number(screen)).constData());
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

QString windowManagerName() {
    xcb_connection_t* c = xConnection();
    if (!c) return {};
    const auto read = [&](xcb_window_t w, const char* name) {
        // The length counts units of four bytes, so up to 1024 bytes are read. A failed request
        // leaves the value empty.
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(c, 0, w, internAtom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        QByteArray value;
        if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply)); // in bytes, whatever the format
            std::free(reply);
        }
        return value;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The root's property holds the id of a window that the window manager keeps, and that window
    // carries the name.
    const QByteArray check = read(root, "_NET_SUPPORTING_WM_CHECK");
    // A window id is exactly four bytes; any other size means that no window manager has announced
    // itself this way.
    if (check.size() != 4) return {};
    xcb_window_t wm = 0;
    std::memcpy(&wm, check.constData(), 4);
    return QString::fromUtf8(read(wm, "_NET_WM_NAME"));
}

void activateOwner(QWidget* owner) {
    // Qt counts a minimized window as visible, so that is tested separately and such a window
    // stays minimized.
    if (!owner || !owner->isVisible() || owner->isMinimized()) return;
    owner->raise();
    owner->activateWindow();
}

} // namespace platform::forms
