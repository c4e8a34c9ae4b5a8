// A real tile in headless Wayland sessions, started as a session starts it (WAYLAND_DISPLAY and DISPLAY
// set, no platform chosen), so that it goes through XWayland. In GNOME (mutter) and KDE Plasma (kwin) it
// shows at its place, frameless, below the other windows (one that showed before it included), out of
// the task bar, on every workspace, as read from outside over X. sway takes none of those hints; asked
// over its IPC, it puts the tile at its place, floating, without a border, on every workspace and without
// the focus, as swaymsg reads it.

#include "platform/files/files.h"
#include "platform/pictures/writers.h"
#include "platform/settings/store.h"
#include "tests/harness/helper.h"
#include "tests/tile/sway_tree.h"
#include "tests/tile/wayland_session.h"
#include "tests/tile/x_session.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace Qt::StringLiterals;
using x_session::waitFor;

constexpr int Patience = 60000; // the compositor and the tile are other processes, on a busy machine

TEST(WaylandDesktop, ATileInAGnomeSessionIsAtItsPlaceBelowTheOthers) {
    wayland_session::runHelper(u"mutter"_s,
                               u"WaylandDesktop.ATileGoesThroughXWaylandToItsPlaceBelowTheOthers"_s);
}

TEST(WaylandDesktop, ATileInAPlasmaSessionIsAtItsPlaceBelowTheOthers) {
    wayland_session::runHelper(u"kwin"_s,
                               u"WaylandDesktop.ATileGoesThroughXWaylandToItsPlaceBelowTheOthers"_s);
}

TEST(WaylandDesktop, ATileInAGnomeSessionLeavesTheFocusWhereItIs) {
    wayland_session::runHelper(u"mutter"_s, u"WaylandDesktop.ATileLeavesTheFocusWhereItIs"_s);
}

TEST(WaylandDesktop, ATileInAPlasmaSessionLeavesTheFocusWhereItIs) {
    wayland_session::runHelper(u"kwin"_s, u"WaylandDesktop.ATileLeavesTheFocusWhereItIs"_s);
}

TEST(WaylandDesktop, ATileInASwaySessionIsPutAtItsPlaceThroughSwaysIpc) {
    wayland_session::runHelper(u"sway"_s, u"WaylandDesktop.SwayPutsATileAtItsPlace"_s,
                               {u"tile/vasto-tile"_s});
}

// --- Inside the session. ---

// Slot 2 installed as the installer leaves it, 160 x 120 pixels at (300, 200), and its program started
// as the desktop's session starts it.
class InstalledTile {
public:
    InstalledTile() : files_(data()) {
        files_.makeFolder(u"C:\\VASTO"_s);
        EXPECT_TRUE(
            QFile::link(wayland_session::builtProgram(u"tile/vasto-tile"_s), install() + u"/Vasto2.exe"_s));
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(qRgb(40, 100, 200));
        platform::pictures::saveBmp(picture, install() + u"/TILE2.VTI"_s);
        for (const auto& [key, value] : {std::pair{u"Image2"_s, u"C:\\VASTO\\TILE2.VTI"_s},
                                         {u"Oper2"_s, u"C:\\VASTO"_s},
                                         {u"Tit2"_s, u"On Wayland"_s},
                                         {u"IFC2"_s, u"16777215"_s},
                                         {u"IBC2"_s, u"255"_s},
                                         {u"X2"_s, u"4500"_s}, // 300 pixels
                                         {u"Y2"_s, u"3000"_s}})
            write(key, value);
    }
    ~InstalledTile() { end(); }

    QString data() const { return home_.filePath(u"data/vasto-tile"_s); }
    QString install() const { return files_.toHost(u"C:\\VASTO"_s); }
    void write(const QString& key, const QString& value) {
        platform::settings::Store(data() + u"/settings.db"_s).write(u"Vasto"_s, u"Vasto.ini"_s, key, value);
    }

    // Started with the session's environment, without the variables named.
    qint64 start(const QStringList& without = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"QT_QPA_PLATFORM"_s);
        for (const QString& name : without)
            env.remove(name);
        env.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
        env.insert(u"XDG_DATA_HOME"_s, home_.filePath(u"data"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, home_.filePath(u"config"_s));
        end();
        tile_ = std::make_unique<QProcess>();
        tile_->setProcessEnvironment(env);
        tile_->setWorkingDirectory(install());
        tile_->setProcessChannelMode(QProcess::ForwardedChannels);
        tile_->start(install() + u"/Vasto2.exe"_s, {});
        EXPECT_TRUE(tile_->waitForStarted(20000));
        return tile_->processId();
    }
    bool running() const { return tile_ && tile_->state() == QProcess::Running; }
    void end() {
        if (!tile_) return;
        tile_->terminate();
        if (!tile_->waitForFinished(10000)) tile_->kill();
        tile_->waitForFinished(10000);
        tile_.reset();
    }

private:
    QTemporaryDir home_;
    platform::files::Files files_;
    std::unique_ptr<QProcess> tile_;
};

VASTO_HELPER(WaylandDesktop, ATileGoesThroughXWaylandToItsPlaceBelowTheOthers) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    x_session::Display x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.connected());
    InstalledTile tile;

    // An ordinary window, there first: a tile that shows after it still lies below it.
    const xcb_window_t over = x.openWindow({250, 150, 400, 300});
    ASSERT_TRUE(waitFor([&] { return x.stacking().contains(over); }, Patience));

    const qint64 pid = tile.start();
    xcb_window_t window = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto ws = x.windowsOf(pid);
            window = ws.size() == 1 && x.viewable(ws[0]) ? ws[0] : 0;
            return window != 0;
        },
        Patience))
        << "the tile shows no window on the X display";
    EXPECT_EQ(x.geometry(window), QRect(300, 200, 160, 120)) << "at its place, its own size, no frame";
    EXPECT_EQ(x.text(window, "_NET_WM_NAME"), u"On Wayland"_s);
    for (const char* s : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_TRUE(x.hasAtom(window, "_NET_WM_STATE", s)) << s;
    EXPECT_EQ(x.values(window, "_NET_WM_DESKTOP"), QVector<quint32>{0xFFFFFFFF}) << "on every workspace";

    // Below the window that was there first, though it showed later.
    const QVector<quint32> order = x.stacking();
    EXPECT_LT(order.indexOf(window), order.indexOf(over));
    EXPECT_TRUE(tile.running()) << "no message ended it";
}

// The user types in a window of their own; a tile that starts, moves and changes leaves the focus there.
VASTO_HELPER(WaylandDesktop, ATileLeavesTheFocusWhereItIs) {
    x_session::Display x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.connected());
    InstalledTile tile;
    const xcb_window_t user = x.openWindow({600, 100, 300, 200});
    ASSERT_TRUE(waitFor([&] { return x.stacking().contains(user); }, Patience));
    x.activate(user);
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == user; }, Patience))
        << "the user's window has no focus";

    const qint64 pid = tile.start();
    xcb_window_t window = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto ws = x.windowsOf(pid);
            window = ws.size() == 1 && x.viewable(ws[0]) ? ws[0] : 0;
            return window != 0 && x.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_BELOW");
        },
        Patience))
        << "the tile shows no window on the X display";
    // Mapped without a user's action: the window manager gives it no focus.
    EXPECT_EQ(x.userTime(window), std::optional<quint32>(0));
    const auto tileFocused = [&] {
        return x.activeWindow() == window || x.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_FOCUSED");
    };
    // What the window manager does with a new window it does at once: a tile that took the focus has it
    // within these seconds, on a busy machine too.
    EXPECT_FALSE(waitFor(tileFocused, 3000)) << "the tile took the focus when it started";

    // Moved and given a new title, as the placement window and Support change it.
    tile.write(u"X2"_s, u"9000"_s);
    tile.write(u"Tit2"_s, u"Moved"_s);
    EXPECT_TRUE(waitFor([&] { return x.text(window, "_NET_WM_NAME") == u"Moved"_s; }, Patience));
    EXPECT_TRUE(waitFor([&] { return x.geometry(window).x() == 600; }, Patience));
    EXPECT_FALSE(waitFor(tileFocused, 3000)) << "the tile took the focus when it changed";
    EXPECT_EQ(x.activeWindow(), user);
    EXPECT_TRUE(tile.running());
}

// The window that sway shows and that is the one wanted, once there is one (nothing after a minute).
std::optional<sway_tree::Window> swayShows(const std::function<bool(const sway_tree::Window&)>& wanted) {
    std::optional<sway_tree::Window> found;
    waitFor([&] { return (found = sway_tree::find(wanted)).has_value(); }, Patience);
    return found;
}

std::string placeOf(const std::optional<sway_tree::Window>& w) {
    return w ? QDebug::toString(w->pixels).toStdString() : "nowhere";
}

VASTO_HELPER(WaylandDesktop, SwayPutsATileAtItsPlace) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("SWAYSOCK"));
    x_session::Display x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.connected());
    InstalledTile tile;
    const QRect place(300, 200, 160, 120);
    const auto tileAt = [](qint64 pid, const QRect& where) {
        return swayShows([&](const sway_tree::Window& w) {
            return w.pid == pid && w.name == u"On Wayland"_s && (where.isNull() || w.pixels == where);
        });
    };

    // An ordinary window the user works in: sway gives it the whole workspace and the focus.
    const xcb_window_t other = x.openWindow({0, 0, 200, 100});
    ASSERT_TRUE(swayShows([&](const sway_tree::Window& w) { return w.xWindow == other && w.focused; }));

    // The first tile there tells once that nothing stays below; it is at its place all the same.
    const qint64 first = tile.start();
    EXPECT_TRUE(swayShows([&](const sway_tree::Window& w) {
        return w.pid == first && w.name == u"VASTO-TILE #2"_s;
    })) << "no message";
    EXPECT_TRUE(tileAt(first, place)) << placeOf(tileAt(first, {}));
    EXPECT_TRUE(QFile::exists(tile.data() + u"/told-wlroots"_s));

    // Every later tile is quiet: at its place, floating, without a border, on every workspace, and the
    // user's window keeps the focus.
    const qint64 pid = tile.start();
    const std::optional<sway_tree::Window> shown = tileAt(pid, place);
    ASSERT_TRUE(shown) << placeOf(tileAt(pid, {}));
    EXPECT_EQ(shown->outer, place) << "no border, no title bar";
    EXPECT_TRUE(shown->floating);
    EXPECT_TRUE(shown->sticky) << "on every workspace";
    EXPECT_FALSE(shown->focused);
    const auto user = sway_tree::find([&](const sway_tree::Window& w) { return w.xWindow == other; });
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->focused);

    // A new place in the settings: the tile follows there.
    tile.write(u"X2"_s, u"9000"_s);
    tile.write(u"Y2"_s, u"1500"_s);
    EXPECT_TRUE(tileAt(pid, {600, 100, 160, 120})) << placeOf(tileAt(pid, {}));
    EXPECT_TRUE(tile.running());

    // Without sway's IPC the tile still shows, where sway puts it: the X hints alone do not place it.
    const qint64 alone = tile.start({u"SWAYSOCK"_s});
    const std::optional<sway_tree::Window> unplaced = tileAt(alone, {});
    ASSERT_TRUE(unplaced) << "the tile does not show";
    EXPECT_EQ(unplaced->pixels.size(), place.size());
    EXPECT_NE(unplaced->pixels.topLeft(), place.topLeft());
    EXPECT_TRUE(tile.running());
}

} // namespace
