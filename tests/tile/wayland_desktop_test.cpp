// A real tile in the Wayland sessions of GNOME (mutter) and KDE Plasma (kwin), headless: started as a
// session starts it (WAYLAND_DISPLAY and DISPLAY set, no platform chosen), it goes through XWayland
// and shows at its place, frameless, below the other windows (one that showed before it included), out of the
// task bar, on every workspace. What the compositor made of it is read from outside with xwininfo and xprop.

#include "platform/files/files.h"
#include "platform/pictures/writers.h"
#include "platform/settings/store.h"
#include "tests/harness/scripted_desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using namespace Qt::StringLiterals;

const QString TileProgram = QStringLiteral(VASTO_BUILD_DIR "/tile/vasto-tile");

// What is missing to run the compositor's session; empty when nothing is.
QStringList missingFor(const QString& compositor) {
    QStringList missing;
    for (const QString& tool : {compositor, u"Xwayland"_s, u"dbus-run-session"_s, u"xprop"_s, u"xwininfo"_s})
        if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
    if (!QFile::exists(u"/usr/bin/python3"_s)) missing << u"python3"_s;
    return missing;
}

// Runs the helper test of this program in a headless session of the compositor.
void runInSession(const char* kind, const QString& compositor) {
    harness::ensureQtApplication(); // for the program's own path
    const QStringList missing = missingFor(compositor);
    if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.join(u", "_s).toStdString();
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(u"/usr/bin/python3"_s,
              {QStringLiteral(VASTO_SOURCE_DIR "/tests/tile/wayland_session.py"), QString::fromLatin1(kind),
               QCoreApplication::applicationFilePath(), u"--gtest_also_run_disabled_tests"_s,
               u"--gtest_filter=WaylandDesktop.DISABLED_ATileGoesThroughXWaylandToItsPlaceBelowTheOthers"_s});
    ASSERT_TRUE(run.waitForFinished(300000)) << "the session did not end";
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test."_s)) << out.toStdString();
}

TEST(WaylandDesktop, ATileInAGnomeSessionIsAtItsPlaceBelowTheOthers) {
    runInSession("mutter", u"mutter"_s);
}

TEST(WaylandDesktop, ATileInAPlasmaSessionIsAtItsPlaceBelowTheOthers) {
    runInSession("kwin", u"kwin_wayland"_s);
}

// --- Inside the session. ---

// Polls until the condition holds, at most 60 s: the compositor and the tile are other processes.
bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 3000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One property of a window, as xprop prints it after its name.
QString property(const QString& window, const QString& name) {
    const QString out = run(u"xprop"_s, {u"-id"_s, window, name});
    return out.section(u" = "_s, 1).trimmed();
}

// The window's absolute place and size, and whether it shows, as xwininfo tells them.
struct WindowInfo {
    QRect geometry;
    bool viewable = false;
};
WindowInfo windowInfo(const QString& window) {
    const QString out = run(u"xwininfo"_s, {u"-id"_s, window});
    const auto field = [&](const QString& name) {
        const QRegularExpressionMatch m = QRegularExpression(name + u":\\s+(-?\\d+)"_s).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {QRect(field(u"Absolute upper-left X"_s), field(u"Absolute upper-left Y"_s), field(u"Width"_s),
                  field(u"Height"_s)),
            out.contains(u"Map State: IsViewable"_s)};
}

QStringList clientList(const QString& name) {
    const QString out = run(u"xprop"_s, {u"-root"_s, name});
    static const QRegularExpression id(u"0x[0-9a-f]+"_s);
    QStringList ids;
    for (const QRegularExpressionMatch& m : id.globalMatch(out.section(u"#"_s, 1)))
        ids << m.captured(0);
    return ids;
}

// An ordinary window of the test's own.
class OtherClient {
public:
    OtherClient() : c_(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(c_); }
    bool connected() const { return !xcb_connection_has_error(c_); }
    xcb_window_t open(QRect r) {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root(), int16_t(r.x()), int16_t(r.y()),
                          uint16_t(r.width()), uint16_t(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c_, w);
        xcb_flush(c_);
        return w;
    }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }
    xcb_connection_t* c_;
};

TEST(WaylandDesktop, DISABLED_ATileGoesThroughXWaylandToItsPlaceBelowTheOthers) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
    QTemporaryDir home;
    const QString data = home.filePath(u"data/vasto-tile"_s);
    platform::files::Files files(data);
    files.makeFolder(u"C:\\VASTO"_s);
    const QString install = files.toHost(u"C:\\VASTO"_s);
    ASSERT_TRUE(QFile::link(TileProgram, install + u"/Vasto2.exe"_s));
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(40, 100, 200));
    platform::pictures::saveBmp(picture, install + u"/TILE2.VTI"_s);
    {
        platform::settings::Store store(data + u"/settings.db"_s);
        for (const auto& [key, value] : {std::pair{u"Image2"_s, u"C:\\VASTO\\TILE2.VTI"_s},
                                         {u"Oper2"_s, u"C:\\VASTO"_s},
                                         {u"Tit2"_s, u"On Wayland"_s},
                                         {u"IFC2"_s, u"16777215"_s},
                                         {u"IBC2"_s, u"255"_s},
                                         {u"X2"_s, u"4500"_s}, // 300 pixels
                                         {u"Y2"_s, u"3000"_s}})
            store.write(u"Vasto"_s, u"Vasto.ini"_s, key, value);
    }

    // An ordinary window, there first: a tile that shows after it still lies below it.
    OtherClient other;
    ASSERT_TRUE(other.connected());
    const QString over = u"0x%1"_s.arg(other.open({250, 150, 400, 300}), 0, 16);
    ASSERT_TRUE(waitFor([&] { return clientList(u"_NET_CLIENT_LIST_STACKING"_s).contains(over); }));

    // Started as the desktop's session starts it: a Wayland session, no platform chosen.
    QProcess tile;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    tile.setProcessEnvironment(env);
    tile.setWorkingDirectory(install);
    tile.setProcessChannelMode(QProcess::ForwardedChannels);
    tile.start(install + u"/Vasto2.exe"_s, {});
    ASSERT_TRUE(tile.waitForStarted(20000));

    // Its window on the X display: a window of the tile's process that the compositor shows.
    QString window;
    const bool shown = waitFor([&] {
        for (const QString& w : clientList(u"_NET_CLIENT_LIST"_s))
            if (property(w, u"_NET_WM_PID"_s) == QString::number(tile.processId()) &&
                windowInfo(w).viewable) {
                window = w;
                return true;
            }
        return false;
    });
    ASSERT_TRUE(shown) << "the tile shows no window on the X display";
    EXPECT_EQ(windowInfo(window).geometry, QRect(300, 200, 160, 120))
        << "at its place, its own size, no frame";
    EXPECT_EQ(property(window, u"_NET_WM_NAME"_s), u"\"On Wayland\""_s);
    const QString state = property(window, u"_NET_WM_STATE"_s);
    for (const QString& s :
         {u"_NET_WM_STATE_BELOW"_s, u"_NET_WM_STATE_SKIP_TASKBAR"_s, u"_NET_WM_STATE_SKIP_PAGER"_s})
        EXPECT_TRUE(state.contains(s)) << s.toStdString() << " in " << state.toStdString();
    EXPECT_EQ(property(window, u"_NET_WM_DESKTOP"_s), u"4294967295"_s) << "on every workspace";

    // Below the window that was there first, though it showed later.
    const QStringList order = clientList(u"_NET_CLIENT_LIST_STACKING"_s);
    EXPECT_LT(order.indexOf(window), order.indexOf(over)) << order.join(u" "_s).toStdString();
    EXPECT_EQ(tile.state(), QProcess::Running) << "no message ended it";

    tile.terminate();
    tile.waitForFinished(10000);
}

} // namespace
