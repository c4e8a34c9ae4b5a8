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

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

constexpr QRgb Marker = qRgb(200, 10, 30);

TEST(WaylandScreen, ThePlacementSnapshotInASwaySessionComesFromThePortal) {
    harness::ensureQtApplication(); // for the program's own path
    QStringList missing;
    for (const QString& tool : {u"sway"_s, u"Xwayland"_s, u"pipewire"_s, u"wireplumber"_s, u"dbus-daemon"_s,
                                u"dbus-send"_s, u"swaymsg"_s, u"xprop"_s})
        if (QStandardPaths::findExecutable(tool).isEmpty()) missing << tool;
    for (const char* portal : {"", "-wlr", "-gtk"})
        if (!QFile::exists(u"/usr/libexec/xdg-desktop-portal"_s + QLatin1String(portal)))
            missing << u"xdg-desktop-portal"_s + QLatin1String(portal);
    if (!QFile::exists(u"/usr/bin/python3"_s)) missing << u"python3"_s;
    // sway runs only as a user who is not root.
    const bool root = ::geteuid() == 0;
    if (root && QStandardPaths::findExecutable(u"setpriv"_s).isEmpty()) missing << u"setpriv"_s;
    if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.join(u", "_s).toStdString();

    QStringList command = {
        u"/usr/bin/python3"_s,
        QStringLiteral(VASTO_SOURCE_DIR "/tests/tile/wayland_session.py"),
        u"sway"_s,
        QCoreApplication::applicationFilePath(),
        u"--gtest_also_run_disabled_tests"_s,
        u"--gtest_filter=WaylandScreen.DISABLED_TheSnapshotShowsTheDesktopWithoutTheWindow"_s};
    if (root)
        command = QStringList{u"setpriv"_s, u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s,
                              u"--"_s} +
                  command;
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(command.takeFirst(), command);
    ASSERT_TRUE(run.waitForFinished(300000)) << "the session did not end";
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test."_s)) << out.toStdString();
}

// --- Inside the session. ---

// The place sway gave this X window, as swaymsg tells it.
QRect placeInSway(const QWidget& window) {
    const qint64 id = qint64(window.winId());
    QProcess p;
    p.start(u"swaymsg"_s, {u"-t"_s, u"get_tree"_s});
    p.waitForFinished(30000);
    std::function<QRect(const QJsonObject&)> find = [&](const QJsonObject& node) -> QRect {
        if (qint64(node.value(u"window"_s).toDouble()) == id) {
            const QJsonObject r = node.value(u"rect"_s).toObject();
            return QRect(r.value(u"x"_s).toInt(), r.value(u"y"_s).toInt(), r.value(u"width"_s).toInt(),
                         r.value(u"height"_s).toInt());
        }
        for (const char* children : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
                if (const QRect r = find(child.toObject()); r.isValid()) return r;
        return {};
    };
    return find(QJsonDocument::fromJson(p.readAllStandardOutput()).object());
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
