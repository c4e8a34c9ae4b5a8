// The placement window on a real X server: START's snapshot is the whole screen, unscaled, from its
// origin, with what lay on the desktop and without the window itself.

#include "tests/harness/helper.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/programs/real_placement.h"

#include "platform/system/desktop_snapshot.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Waits until the server shows the window's first pixel in the colour: its painting is on the screen.
bool onTheScreen(const QWidget& window, QRgb colour) {
    const QPoint at = window.geometry().topLeft();
    return QTest::qWaitFor(
        [&] {
            const QImage pixel =
                QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
            return !pixel.isNull() && pixel.pixel(0, 0) == colour;
        },
        30000);
}

using real_placement::Marker;
constexpr QRgb Root = qRgb(0, 0, 0); // the server's black root window

// Run only by the test below, on its own X server with no window manager.
VASTO_HELPER(RealScreen, PlaceOnTheDesktop) {
    harness::ensureQtApplication();
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);

    // Another window on the desktop, clear of where the placement window first shows.
    real_placement::MarkerWindow marker(QRect(10, 20, 60, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    marker.repaint();
    ASSERT_TRUE(onTheScreen(marker, Marker));

    real_placement::Installation installation(u"Tile"_s);
    installer::Form6& f = installation.placement();
    const QPoint middle = f.qtWidget()->geometry().center();
    f.Command1.userClick();

    // The screen in the pixels the windows measure in, whatever the device pixel ratio.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QImage shown = f.Picture1.image();
    ASSERT_EQ(shown.size(), screen.size());
    EXPECT_EQ(shown.pixel(10, 20), Marker);
    EXPECT_EQ(shown.pixel(69, 59), Marker);
    EXPECT_EQ(shown.pixel(9, 19), Root);
    EXPECT_EQ(shown.pixel(70, 60), Root);
    EXPECT_EQ(shown.pixel(middle), Root) << "the placement window was gone from the screen";
    EXPECT_EQ(f.qtWidget()->geometry(), screen);
    EXPECT_TRUE(f.qtWidget()->isVisible());
}

// Run only by the test below, on its own X server with nothing on its black root window.
VASTO_HELPER(RealScreen, APlainDesktopIsPicturedAsItIs) {
    harness::ensureQtApplication();
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    const platform::system::Snapshot shot = platform::system::takeDesktopSnapshot();
    EXPECT_EQ(shot.failure, QString()) << "a desktop of one colour is no failure on X11";
    ASSERT_EQ(shot.image.size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(shot.image.pixel(5, 5), Root);
}

// Run only by the test below, on a display of its own. VASTO_DROP ("x,y", in the windows' pixels) is
// where on the snapshot the block is dropped; the real tile of the slot must then show there.
VASTO_HELPER(RealScreen, ABlockDroppedOnTheSnapshotPlacesTheTileThere) {
    harness::ensureQtApplication();
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    const QStringList drop = qEnvironmentVariable("VASTO_DROP").split(u',');
    const QPoint at(drop.value(0).toInt(), drop.value(1).toInt());
    const QRect all = QGuiApplication::primaryScreen()->virtualGeometry();
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();

    // Something on the desktop near the drop, on whichever screen that is.
    real_placement::MarkerWindow marker(QRect(at.x() - 60, at.y() - 40, 30, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    marker.repaint();
    ASSERT_TRUE(onTheScreen(marker, Marker));

    real_placement::Installation installation(u"Dropped"_s);
    const QString install = installation.files.toHost(u"C:\\VASTO"_s);
    platform::settings::Store& store = *installation.store;
    installer::Form6& f = installation.placement();
    f.Command1.userClick();

    // The whole virtual desktop, every screen in its place.
    const QImage shown = f.Picture1.image();
    ASSERT_EQ(shown.size(), all.size());
    EXPECT_EQ(shown.pixel(marker.geometry().topLeft()), Marker);
    EXPECT_EQ(shown.pixel(marker.geometry().bottomRight()), Marker);
    EXPECT_EQ(f.qtWidget()->geometry(), all);

    // Set Image, a drag from the snapshot's corner to the drop, a double click on the block.
    f.Command3.userClick();
    QWidget* picture = f.Picture1.qtWidget();
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(picture, (at + QPoint(10, 10)) / 2);
    QTest::mouseMove(picture, at);
    QTest::mouseRelease(picture, Qt::LeftButton, {}, at);
    QWidget* block = f.block(1).qtWidget();
    EXPECT_EQ(block->mapTo(f.qtWidget(), QPoint(0, 0)), at);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                      QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, QPointF(2, 2), block->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(block, &e);
    }
    EXPECT_EQ(store.read(installer::SlotApp, installer::SlotSection, u"X1"_s, {}),
              QString::number(at.x() * 15));
    EXPECT_EQ(store.read(installer::SlotApp, installer::SlotSection, u"Y1"_s, {}),
              QString::number(at.y() * 15));
    const QRect blockOnScreen(block->mapToGlobal(QPoint(0, 0)) * ratio, block->size() * ratio);

    // The real tile of the slot, on the same display: where the block lay, pixel for pixel.
    ASSERT_TRUE(QFile::link(QStringLiteral(VASTO_BUILD_DIR "/tile/vasto-tile"), install + u"/Vasto1.exe"_s));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, installation.dataHome());
    env.insert(u"XDG_CONFIG_HOME"_s, installation.home.filePath(u"config"_s));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(install);
    program.start(install + u"/Vasto1.exe"_s, {});
    ASSERT_TRUE(program.waitForStarted(20000));
    QRect tileOnScreen;
    const bool appeared = QTest::qWaitFor(
        [&] {
            QProcess info;
            info.start(u"xwininfo"_s, {u"-name"_s, u"Dropped"_s});
            info.waitForFinished(20000);
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            const auto field = [&](const QString& name) {
                const QRegularExpressionMatch m = QRegularExpression(name + u":\\s+(-?\\d+)"_s).match(out);
                return m.hasMatch() ? m.captured(1).toInt() : -1;
            };
            tileOnScreen = QRect(field(u"Absolute upper-left X"_s), field(u"Absolute upper-left Y"_s),
                                 field(u"Width"_s), field(u"Height"_s));
            return out.contains(u"IsViewable"_s);
        },
        60000);
    program.terminate();
    program.waitForFinished(10000);
    ASSERT_TRUE(appeared) << "the tile did not show";
    EXPECT_EQ(tileOnScreen, blockOnScreen);
    EXPECT_EQ(tileOnScreen.topLeft(), at * ratio);
}

// Runs a helper of this program on a display of its own (own_display.py with these options), the
// windows' pixels `scale` times the screen's, and expects it to pass.
void runOnOwnDisplay(const QStringList& display, const char* scale, const QString& helper,
                     const QString& drop = {}) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_SCALE_FACTOR"_s, QString::fromLatin1(scale));
    if (!drop.isEmpty()) env.insert(u"VASTO_DROP"_s, drop);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(
        u"/usr/bin/python3"_s,
        QStringList{QStringLiteral(VASTO_SOURCE_DIR "/tests/programs/own_display.py")} + display +
            QStringList{QCoreApplication::applicationFilePath(), harness::helpers::helperArgument(helper)});
    ASSERT_TRUE(run.waitForFinished(150000)) << "the program on its own display did not finish";
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test."_s)) << out.toStdString();
}

// What is missing to run on a display of its own.
QStringList missing(const QStringList& tools) {
    QStringList out;
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty()) out << tool;
    if (!QFileInfo::exists(u"/usr/bin/python3"_s)) out << u"python3"_s;
    return out;
}

// Also on a screen whose pixels are twice the windows' own.
TEST(RealScreen, TheSnapshotIsTheWholeScreenWithWhatLayOnIt) {
    harness::ensureQtApplication();
    if (const QStringList m = missing({u"Xvfb"_s}); !m.isEmpty())
        GTEST_SKIP() << "needs " << m.join(u", "_s).toStdString();
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(scale);
        runOnOwnDisplay({}, scale, u"RealScreen.PlaceOnTheDesktop"_s);
    }
}

TEST(RealScreen, OnAnX11DesktopAPlainBackgroundIsNoFailure) {
    harness::ensureQtApplication();
    if (const QStringList m = missing({u"Xvfb"_s}); !m.isEmpty())
        GTEST_SKIP() << "needs " << m.join(u", "_s).toStdString();
    runOnOwnDisplay({}, "1", u"RealScreen.APlainDesktopIsPicturedAsItIs"_s);
}

// A screen wider than 2184 pixels, two monitors with the drop on the second, and a 3840 x 2160 screen
// at a scale factor of 2: the snapshot is the whole desktop, and the tile shows where its block lay.
TEST(RealScreen, ATileShowsWhereItsBlockWasDroppedOnAnyScreen) {
    harness::ensureQtApplication();
    if (const QStringList m = missing({u"Xvfb"_s, u"xrandr"_s, u"xwininfo"_s}); !m.isEmpty())
        GTEST_SKIP() << "needs " << m.join(u", "_s).toStdString();
    const struct {
        const char* what;
        QStringList display; // own_display.py's options
        const char* scale;
        const char* drop;
    } cases[] = {
        {"a 2560 pixel screen, right of 2184 pixels", {u"--screen"_s, u"2560x1440"_s}, "1", "2300,700"},
        {"two monitors, on the second",
         {u"--screen"_s, u"2000x800"_s, u"--monitor"_s, u"LEFT"_s, u"1000/260x800/200+0+0"_s, u"--monitor"_s,
          u"RIGHT"_s, u"1000/260x600/200+1000+0"_s},
         "1",
         "1500,300"},
        {"3840 x 2160 at a scale factor of 2", {u"--screen"_s, u"3840x2160"_s}, "2", "1700,900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runOnOwnDisplay(c.display, c.scale, u"RealScreen.ABlockDroppedOnTheSnapshotPlacesTheTileThere"_s,
                        QString::fromLatin1(c.drop));
    }
}

} // namespace
