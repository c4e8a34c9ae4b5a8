// The placement window's snapshot in a Wayland session: an X grab there shows nothing, so it comes
// from the desktop portal's Screenshot call. Run under headless sway with PipeWire and the portal's wlr
// and gtk backends (gtk gives the Access interface the call needs); where the windows are is read
// from outside with swaymsg.

#include "installer/installer.h"
#include "installer/placement_window.h"
#include "platform/forms/qt_desktop.h"
#include "platform/settings/store.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/recording_launcher.h"
#include "tests/harness/data_folder.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/tile/sway_tree.h"
#include "tests/tile/wayland_session.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

constexpr QRgb Marker = qRgb(200, 10, 30);

TEST(WaylandScreen, ThePlacementSnapshotInASwaySessionComesFromThePortal) {
    wayland_session::runHelper(u"sway"_s,
                               u"WaylandScreen.DISABLED_TheSnapshotShowsTheDesktopWithoutTheWindow"_s);
}

// --- Inside the session. ---

// Where sway shows this X window's pixels; an empty rectangle while it shows none.
QRect placeInSway(const QWidget& window) {
    const auto shown =
        sway_tree::find([&](const sway_tree::Window& w) { return w.xWindow == qint64(window.winId()); });
    return shown ? shown->pixels : QRect();
}

TEST(WaylandScreen, DISABLED_TheSnapshotShowsTheDesktopWithoutTheWindow) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    // Through XWayland, as the programs go in a Wayland session.
    qputenv("QT_QPA_PLATFORM", "xcb");
    harness::ensureQtApplication();
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);

    // Something on the desktop: a window of a fixed size, which sway floats.
    QWidget marker;
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(Marker));
    marker.setPalette(palette);
    marker.setAutoFillBackground(true);
    marker.setFixedSize(300, 200);
    marker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    QRect at;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (at = placeInSway(marker)).isValid(); }, 30000));

    platform::system::RecordingLauncher launcher;
    platform::forms::QtDesktop desktop(u"VastoInstall"_s, launcher);
    desktop.setEndAction([] {});
    harness::TempDataFolder data;
    platform::settings::Store store(data.settingsPath());
    platform::shell_links::ShellLinks links(data.files());
    installer::Installer app(desktop, data.files(), store, links);
    QImage tile(40, 30, QImage::Format_RGB32);
    tile.fill(Qt::white);
    ASSERT_TRUE(tile.save(data.hostPath(u"C:\\VASTO\\TILE.VTI"_s), "BMP"));
    for (const auto& [key, value] : {std::pair{u"Image1"_s, u"C:\\VASTO\\TILE.VTI"_s},
                                     {u"Tit1"_s, u"Tile"_s},
                                     {u"IFC1"_s, u"0"_s},
                                     {u"IBC1"_s, u"16777215"_s}})
        store.write(installer::SlotApp, installer::SlotSection, key, value);
    app.slotCount = 1;
    installer::Form6& f = app.form6();
    desktop.show(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.qtWidget()));
    // The window fills the rest of the workspace before START (sway tiles it).
    QRect before;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (before = placeInSway(*f.qtWidget())).isValid(); }, 30000));

    // A message that the snapshot failed is read and closed, so that the test goes on to say why.
    QString told;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->close();
        }
    });
    closer.start(100);
    f.Command1.userClick();
    closer.stop();
    EXPECT_EQ(told, QString()) << "the snapshot failed";

    const QImage shown = f.Picture1.image();
    ASSERT_EQ(shown.size(), QSize(1280, 800));
    EXPECT_EQ(shown.pixel(at.center()), Marker);
    EXPECT_EQ(shown.pixel(at.topLeft()), Marker);
    EXPECT_EQ(shown.pixel(at.bottomRight()), Marker);
    EXPECT_NE(shown.pixel(at.topLeft() - QPoint(1, 1)), Marker) << "pixel for pixel";
    EXPECT_NE(shown.pixel(at.bottomRight() + QPoint(1, 1)), Marker);
    // Where the placement window lay, the desktop shows, not the window.
    const QPoint corner = before.topLeft() + QPoint(5, 5);
    EXPECT_NE(shown.pixel(corner), qRgb(192, 192, 192)) << "the placement window was gone from the screen";
}

} // namespace
