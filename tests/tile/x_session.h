#pragma once
// A connection to an X display to read what its window manager made of the clients' windows, and a
// display of a test's own: Xvfb with openbox as its window manager.

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegion>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <QVector>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace x_session {

// Waits until the condition holds, at most `ms`; whether it holds. It polls: the condition is
// something another process makes true.
inline bool waitFor(const std::function<bool()>& condition, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QThread::msleep(20);
    }
    return true;
}

// A client of an X display that reads, from outside, what the window manager made of the windows.
class Display {
public:
    // Connects to the display of that name ("" for DISPLAY's); connected() tells whether it could.
    explicit Display(const QString& name) { connect(name); }
    ~Display() {
        if (c_) xcb_disconnect(c_);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool connected() const { return c_ && !xcb_connection_has_error(c_); }
    xcb_connection_t* connection() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) const {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    // A property of 32-bit values (atoms, windows, cardinals); empty when the window has none.
    QVector<quint32> values(xcb_window_t w, const char* name) const {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        QVector<quint32> out;
        if (r && r->format == 32) {
            const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));
            out = QVector<quint32>(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }
    std::optional<xcb_window_t> windowProperty(xcb_window_t w, const char* name) const {
        const QVector<quint32> v = values(w, name);
        return v.isEmpty() ? std::nullopt : std::optional<xcb_window_t>(v[0]);
    }
    QString text(xcb_window_t w, const char* name) const {
        auto* r = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        QString out;
        if (r && r->format == 8)
            out = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                    xcb_get_property_value_length(r));
        std::free(r);
        return out;
    }
    bool hasAtom(xcb_window_t w, const char* property, const char* value) const {
        return values(w, property).contains(atom(value));
    }

    // The managed windows, bottom to top.
    QVector<quint32> stacking() const { return values(root_, "_NET_CLIENT_LIST_STACKING"); }
    // The managed windows of a process.
    QVector<xcb_window_t> windowsOf(qint64 pid) const {
        QVector<xcb_window_t> out;
        for (quint32 w : values(root_, "_NET_CLIENT_LIST"))
            if (values(w, "_NET_WM_PID").value(0) == quint32(pid)) out << w;
        return out;
    }
    // The window's place on the screen and its size, as it shows.
    QRect geometry(xcb_window_t w) const {
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
        const QRect r = g && t ? QRect(t->dst_x, t->dst_y, g->width, g->height) : QRect();
        std::free(g);
        std::free(t);
        return r;
    }
    bool viewable(xcb_window_t w) const {
        auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        const bool shown = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return shown;
    }

    // An ordinary window of the test's own, mapped. It is painted white: a Wayland compositor shows
    // an XWayland window only once it has something to show.
    xcb_window_t openWindow(QRect r) {
        const xcb_window_t w = xcb_generate_id(c_);
        const uint32_t white = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->white_pixel;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, int16_t(r.x()), int16_t(r.y()),
                          uint16_t(r.width()), uint16_t(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &white);
        xcb_map_window(c_, w);
        xcb_flush(c_);
        return w;
    }
    void closeWindow(xcb_window_t w) {
        xcb_destroy_window(c_, w);
        xcb_flush(c_);
    }
    // Asks the window manager to activate the window, as a pager does.
    void activate(xcb_window_t w) {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = atom("_NET_ACTIVE_WINDOW");
        e.data.data32[0] = 2;
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c_);
    }

    // The window the window manager says has the focus; 0 when none.
    xcb_window_t activeWindow() const { return windowProperty(root_, "_NET_ACTIVE_WINDOW").value_or(0); }
    // The time of the last user action in the window that the window manager reads it from (Qt keeps
    // it on a window of its own, named in _NET_WM_USER_TIME_WINDOW); nothing when there is none.
    std::optional<quint32> userTime(xcb_window_t w) const {
        const xcb_window_t holder = windowProperty(w, "_NET_WM_USER_TIME_WINDOW").value_or(w);
        const QVector<quint32> v = values(holder, "_NET_WM_USER_TIME");
        return v.isEmpty() ? std::nullopt : std::optional<quint32>(v[0]);
    }

    // The window's shape of that kind (XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT), in its own pixels.
    QRegion shape(xcb_window_t w, xcb_shape_kind_t kind) const {
        auto* r = xcb_shape_get_rectangles_reply(c_, xcb_shape_get_rectangles(c_, w, kind), nullptr);
        QRegion out;
        if (r) {
            const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r);
            for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r); ++i)
                out += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
        }
        std::free(r);
        return out;
    }
    // Moves the pointer there and answers the innermost window under it, the one a click there goes to.
    xcb_window_t windowAt(QPoint p) const {
        xcb_warp_pointer(c_, XCB_NONE, root_, 0, 0, 0, 0, int16_t(p.x()), int16_t(p.y()));
        xcb_window_t w = root_;
        for (;;) {
            auto* r = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, w), nullptr);
            const xcb_window_t child = r ? r->child : xcb_window_t(XCB_NONE);
            std::free(r);
            if (child == XCB_NONE) return w;
            w = child;
        }
    }

    // The desktop's background of one colour, as a desktop sets it: the root window's and the pixmap
    // that compositors draw below the windows (_XROOTPMAP_ID).
    void setBackground(QRgb colour) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        const xcb_pixmap_t pixmap = xcb_generate_id(c_);
        xcb_create_pixmap(c_, screen->root_depth, pixmap, root_, screen->width_in_pixels,
                          screen->height_in_pixels);
        const xcb_gcontext_t gc = xcb_generate_id(c_);
        const uint32_t pixel = colour & 0xFFFFFF; // a TrueColor visual of 24 bits
        xcb_create_gc(c_, gc, pixmap, XCB_GC_FOREGROUND, &pixel);
        const xcb_rectangle_t all{0, 0, screen->width_in_pixels, screen->height_in_pixels};
        xcb_poly_fill_rectangle(c_, pixmap, gc, 1, &all);
        xcb_free_gc(c_, gc);
        xcb_change_window_attributes(c_, root_, XCB_CW_BACK_PIXMAP, &pixmap);
        for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"})
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom(name), XCB_ATOM_PIXMAP, 32, 1,
                                &pixmap);
        xcb_clear_area(c_, 0, root_, 0, 0, 0, 0);
        xcb_flush(c_);
    }
    // The colour the screen shows there, as a screenshot reads it.
    QRgb pixelAt(QPoint p) const {
        auto* r = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, int16_t(p.x()), int16_t(p.y()), 1, 1, ~0u),
            nullptr);
        QRgb colour = 0;
        if (r && xcb_get_image_data_length(r) >= 4) {
            const uint8_t* d = xcb_get_image_data(r); // B G R X
            colour = qRgb(d[2], d[1], d[0]);
        }
        std::free(r);
        return colour;
    }
    // Whether a compositing manager draws the screen.
    bool composited() const {
        auto* r =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom("_NET_WM_CM_S0")), nullptr);
        const bool owned = r && r->owner != XCB_NONE;
        std::free(r);
        return owned;
    }

    // A click of the left button there, as the user's hand makes it.
    void click(QPoint p) {
        xcb_warp_pointer(c_, XCB_NONE, root_, 0, 0, 0, 0, int16_t(p.x()), int16_t(p.y()));
        for (const uint8_t type : {uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE)})
            xcb_test_fake_input(c_, type, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_flush(c_);
    }

protected:
    Display() = default;
    void connect(const QString& name) {
        c_ = xcb_connect(name.isEmpty() ? nullptr : name.toLatin1().constData(), nullptr);
        if (connected()) root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};

class Session : public Display {
public:
    // Whether the programs a session needs are installed.
    static bool available() {
        return !QStandardPaths::findExecutable("Xvfb").isEmpty() &&
               !QStandardPaths::findExecutable("openbox").isEmpty();
    }

    // Starts the X server and the window manager; ready() tells whether both came up.
    Session() {
        xvfb_.setProgram(QStandardPaths::findExecutable("Xvfb"));
        xvfb_.setArguments({"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        xvfb_.start();
        if (!xvfb_.waitForStarted(20000)) return;
        QByteArray number;
        waitFor([&] {
            xvfb_.waitForReadyRead(100);
            number += xvfb_.readAllStandardOutput();
            return number.contains('\n') || xvfb_.state() == QProcess::NotRunning;
        });
        if (!number.contains('\n')) return;
        display_ = ":" + QString::fromLatin1(number.trimmed());
        connect(display_);
        if (!connected()) return;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        wm_.setProcessEnvironment(env);
        wm_.setProgram(QStandardPaths::findExecutable("openbox"));
        wm_.setArguments({"--sm-disable"});
        wm_.start();
        ready_ = wm_.waitForStarted(20000) &&
                 waitFor([&] { return windowProperty(root(), "_NET_SUPPORTING_WM_CHECK").has_value(); }) &&
                 managesWindows();
    }
    // Whether the compositor of the test's desktops is installed.
    static bool compositorAvailable() { return !QStandardPaths::findExecutable("picom").isEmpty(); }
    // Starts it, drawing without OpenGL, with none of its own effects; whether it draws the screen.
    bool startCompositor() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        compositor_.setProcessEnvironment(env);
        compositor_.setProgram(QStandardPaths::findExecutable("picom"));
        compositor_.setArguments({"--backend", "xrender", "--config", "/dev/null"});
        compositor_.start();
        return compositor_.waitForStarted(20000) &&
               waitFor([&] { return composited() || compositor_.state() == QProcess::NotRunning; }) &&
               composited();
    }
    ~Session() {
        for (QProcess* p : {&compositor_, &wm_, &xvfb_}) {
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished(5000);
        }
    }

    bool ready() const { return ready_; }

    // Whether the window manager takes new windows yet: openbox names itself on the root window before it
    // is through its start, and a window mapped then may stay unmanaged; a fresh window is asked again.
    bool managesWindows() {
        for (int attempt = 0; attempt < 15; ++attempt) {
            const xcb_window_t probe = openWindow({0, 0, 8, 8});
            const bool managed = waitFor([&] { return stacking().contains(probe); }, 2000);
            closeWindow(probe);
            if (managed) return waitFor([&] { return !stacking().contains(probe); });
        }
        return false;
    }
    QString display() const { return display_; }

private:
    QProcess xvfb_, wm_, compositor_;
    QString display_;
    bool ready_ = false;
};

} // namespace x_session
