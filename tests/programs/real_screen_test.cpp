// The placement window on a real X server: START's snapshot is the whole screen, unscaled, from its
// origin, with what lay on the desktop and without the window itself.

#include "installer/installer.h"
#include "installer/placement_window.h"
#include "platform/forms/qt_desktop.h"
#include "platform/settings/store.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/recording_launcher.h"
#include "tests/harness/data_folder.h"
#include "tests/harness/scripted_desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb Marker = qRgb(200, 10, 30);
constexpr QRgb Root = qRgb(0, 0, 0); // the server's black root window

// Run only by the test below, on its own X server with no window manager.
TEST(RealScreen, DISABLED_PlaceOnTheDesktop) {
    harness::ensureQtApplication();
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);

    // Another window on the desktop, clear of where the placement window first shows.
    QWidget marker;
    marker.setWindowFlag(Qt::FramelessWindowHint);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(Marker));
    marker.setPalette(palette);
    marker.setAutoFillBackground(true);
    marker.setGeometry(10, 20, 60, 40);
    marker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
    marker.repaint();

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

// Also on a screen whose pixels are twice the windows' own.
TEST(RealScreen, TheSnapshotIsTheWholeScreenWithWhatLayOnIt) {
    harness::ensureQtApplication();
    const QString python = u"/usr/bin/python3"_s;
    if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() || !QFileInfo::exists(python))
        GTEST_SKIP() << "needs Xvfb and python3";
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(scale);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_SCALE_FACTOR"_s, QString::fromLatin1(scale));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(python, {QStringLiteral(VASTO_SOURCE_DIR "/tests/programs/own_display.py"),
                           QCoreApplication::applicationFilePath(), u"--gtest_also_run_disabled_tests"_s,
                           u"--gtest_filter=RealScreen.DISABLED_PlaceOnTheDesktop"_s});
        ASSERT_TRUE(run.waitForFinished(150000)) << "the program on its own display did not finish";
        const QString out = QString::fromUtf8(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test."_s)) << out.toStdString();
    }
}

} // namespace
