// The placement window's snapshot in a Wayland session: an X grab there shows nothing, so it comes
// from the desktop portal's Screenshot call. Run under headless sway with PipeWire and the portal's wlr
// and gtk backends (gtk gives the Access interface the call needs); where the windows are is read
// from outside with swaymsg.

#include "tests/harness/helper.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/programs/real_placement.h"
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

using real_placement::Marker;

TEST(WaylandScreen, ThePlacementSnapshotInASwaySessionComesFromThePortal) {
    // The portal's wlr backend takes the snapshot with grim.
    wayland_session::runHelper(u"sway"_s, u"WaylandScreen.TheSnapshotShowsTheDesktopWithoutTheWindow"_s, {},
                               {u"grim"_s});
}

// --- Inside the session. ---

// Where sway shows this X window's pixels; an empty rectangle while it shows none.
QRect placeInSway(const QWidget& window) {
    const auto shown =
        sway_tree::find([&](const sway_tree::Window& w) { return w.xWindow == qint64(window.winId()); });
    return shown ? shown->pixels : QRect();
}

VASTO_HELPER(WaylandScreen, TheSnapshotShowsTheDesktopWithoutTheWindow) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    // Through XWayland, as the programs go in a Wayland session.
    qputenv("QT_QPA_PLATFORM", "xcb");
    harness::ensureQtApplication();
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);

    // Something on the desktop: a window of a fixed size, which sway floats.
    real_placement::MarkerWindow marker(QSize(300, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    QRect at;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (at = placeInSway(marker)).isValid(); }, 30000));

    real_placement::Installation installation(u"Tile"_s);
    installer::Form6& f = installation.placement();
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
