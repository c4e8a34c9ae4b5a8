// Real tiles on a display of their own with a window manager: where they show, how large, what the
// window manager was asked to do with them, how they follow their settings, and how the Startup
// folder's autostart entry brings them back.

#include "common/suite_files.h"
#include "installer/finishing_window.h"
#include "installer/installer.h"
#include "platform/files/files.h"
#include "platform/forms/qt_desktop.h"
#include "platform/pictures/writers.h"
#include "platform/settings/store.h"
#include "platform/shell_links/link_file.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/host_launcher.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/shell_links/desktop_entry.h"
#include "tests/tile/alpha_bitmap.h"
#include "tests/tile/x_session.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using x_session::Session;
using x_session::waitFor;

const QString TileProgram = QStringLiteral(VASTO_BUILD_DIR "/tile/vasto-tile");
const QString StartupRunner = QStringLiteral(VASTO_BUILD_DIR "/tile/vasto-startup");

class RealTiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    void SetUp() override {
        if (!Session::available()) GTEST_SKIP() << "needs Xvfb and openbox";
        x = std::make_unique<Session>();
        ASSERT_TRUE(x->ready()) << "the X server or the window manager did not start";
        files = std::make_unique<platform::files::Files>(dataFolder());
        files->makeFolder("C:\\VASTO");
        store = std::make_unique<platform::settings::Store>(dataFolder() + "/settings.db");
        for (int n = 1; n <= 4; ++n)
            ASSERT_TRUE(QFile::link(TileProgram, installFolder() + u"/Vasto%1.exe"_s.arg(n)));
    }
    void TearDown() override {
        for (auto& [slot, p] : tiles) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    QString dataFolder() const { return home.filePath("data/vasto-tile"); }
    QString installFolder() const { return files->toHost("C:\\VASTO"); }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x->display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.path());
        return env;
    }

    void setSlot(int slot, const QString& key, const QString& value) {
        store->write("Vasto", "Vasto.ini", key + QString::number(slot), value);
    }
    // The keys and prepared image of an installed slot, as the installer leaves them.
    void install(int slot, QPoint pixels, QSize size, const QString& title) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(40 * slot, 100, 200));
        const QString name = u"TILE%1.VTI"_s.arg(slot);
        platform::pictures::saveBmp(image, installFolder() + "/" + name);
        setSlot(slot, "Image", "C:\\VASTO\\" + name);
        setSlot(slot, "Oper", "C:\\VASTO");
        setSlot(slot, "TiT", title);
        setSlot(slot, "IFC", "16777215");
        setSlot(slot, "IBC", "255");
        setSlot(slot, "X", QString::number(pixels.x() * 15));
        setSlot(slot, "Y", QString::number(pixels.y() * 15));
    }

    // The shown windows by their titles, once there are `count` of them (tiles that the test did not
    // start itself).
    std::map<QString, QRect> shownWindows(std::size_t count) {
        std::map<QString, QRect> shown;
        EXPECT_TRUE(waitFor([&] {
            shown.clear();
            for (quint32 w : x->values(x->root(), "_NET_CLIENT_LIST"))
                if (x->viewable(w)) shown[x->text(w, "_NET_WM_NAME")] = x->geometry(w);
            return shown.size() == count;
        })) << shown.size()
            << " windows";
        return shown;
    }
    // Ends the tiles that the test did not start itself, by their windows' process ids.
    void endShownTiles() {
        for (quint32 w : x->values(x->root(), "_NET_CLIENT_LIST")) {
            const QVector<quint32> pid = x->values(w, "_NET_WM_PID");
            if (!pid.isEmpty()) ::kill(pid_t(pid[0]), SIGTERM);
        }
    }

    // Starts the slot's program by path, without arguments, as the installer does.
    QProcess& startTile(int slot) {
        auto& p = tiles[slot];
        p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment());
        p->setWorkingDirectory(installFolder());
        p->start(installFolder() + u"/Vasto%1.exe"_s.arg(slot), {});
        EXPECT_TRUE(p->waitForStarted(20000));
        return *p;
    }
    // The one shown window of the process, once the window manager has it.
    xcb_window_t windowOf(qint64 pid) {
        xcb_window_t found = 0;
        EXPECT_TRUE(waitFor([&] {
            const auto ws = x->windowsOf(pid);
            found = ws.size() == 1 && x->viewable(ws[0]) ? ws[0] : 0;
            return found != 0;
        })) << "no window of process "
            << pid;
        return found;
    }

    QTemporaryDir home;
    std::unique_ptr<Session> x;
    std::unique_ptr<platform::files::Files> files;
    std::unique_ptr<platform::settings::Store> store;
    std::map<int, std::unique_ptr<QProcess>> tiles;
};

TEST_F(RealTiles, ATileShowsAtItsPlaceAndSizeAsADesktopWidget) {
    install(1, {100, 50}, {160, 120}, "Letters");
    install(3, {400, 300}, {90, 200}, "Games");
    const xcb_window_t one = windowOf(startTile(1).processId());
    const xcb_window_t three = windowOf(startTile(3).processId());
    ASSERT_NE(one, 0u);
    ASSERT_NE(three, 0u);

    EXPECT_EQ(x->geometry(one), QRect(100, 50, 160, 120));
    EXPECT_EQ(x->geometry(three), QRect(400, 300, 90, 200));
    EXPECT_EQ(x->text(one, "_NET_WM_NAME"), "Letters");
    EXPECT_EQ(x->text(three, "_NET_WM_NAME"), "Games");
    for (const char* state :
         {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW"})
        EXPECT_TRUE(x->hasAtom(one, "_NET_WM_STATE", state)) << state;
    EXPECT_TRUE(x->hasAtom(one, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"));
    EXPECT_EQ(x->values(one, "_NET_WM_DESKTOP"), QVector<quint32>{0xFFFFFFFF}) << "on every workspace";
    EXPECT_EQ(x->values(one, "_NET_FRAME_EXTENTS"), (QVector<quint32>{0, 0, 0, 0})) << "no frame";

    // An ordinary window over it, then the tile activated: the tile stays below.
    const xcb_window_t other = x->openWindow({80, 40, 300, 200});
    ASSERT_TRUE(waitFor([&] { return x->stacking().contains(other); }));
    x->activate(one);
    ASSERT_TRUE(waitFor([&] { return x->windowProperty(x->root(), "_NET_ACTIVE_WINDOW") == one; }));
    const QVector<quint32> order = x->stacking();
    EXPECT_LT(order.indexOf(one), order.indexOf(other));
}

TEST_F(RealTiles, ATileLeavesTheFocusWithTheWindowTheUserTypesIn) {
    install(1, {100, 50}, {160, 120}, "Quiet");
    const xcb_window_t user = x->openWindow({300, 300, 300, 200});
    ASSERT_TRUE(waitFor([&] { return x->stacking().contains(user); }));
    x->activate(user);
    ASSERT_TRUE(waitFor([&] { return x->activeWindow() == user; }));

    const xcb_window_t tile = windowOf(startTile(1).processId());
    ASSERT_NE(tile, 0u);
    EXPECT_EQ(x->userTime(tile), std::optional<quint32>(0)) << "mapped without a user's action";
    // A window manager gives a new window the focus at once: a tile that took it has it by then.
    EXPECT_FALSE(waitFor([&] { return x->activeWindow() == tile; }, 3000));
    setSlot(1, "X", "3000");
    EXPECT_TRUE(waitFor([&] { return x->geometry(tile).topLeft() == QPoint(200, 50); }));
    EXPECT_FALSE(waitFor([&] { return x->activeWindow() == tile; }, 3000)) << "moved, it takes no focus";
    EXPECT_EQ(x->activeWindow(), user);
}

TEST_F(RealTiles, ATileShowsTheDesktopThroughItsPicturesHoleAndClicksThereGoBelow) {
    install(1, {100, 50}, {160, 120}, "Hole");
    ASSERT_TRUE(tile_test::writeAlphaBitmap(tile_test::pictureWithHole({160, 120}, {60, 30, 40, 30}),
                                            installFolder() + "/TILE1.VTI"));
    const xcb_window_t tile = windowOf(startTile(1).processId());
    ASSERT_NE(tile, 0u);
    for (const xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT}) {
        SCOPED_TRACE(kind == XCB_SHAPE_SK_BOUNDING ? "bounding shape" : "input shape");
        const QRegion shape = x->shape(tile, kind);
        EXPECT_EQ(shape.boundingRect(), QRect(0, 0, 160, 120));
        EXPECT_FALSE(shape.intersects(QRect(60, 30, 40, 30)));
        EXPECT_EQ(shape, QRegion(0, 0, 160, 120).subtracted(QRegion(60, 30, 40, 30)));
    }
    // A click in the hole reaches what lies below; one beside it, the tile.
    EXPECT_NE(x->windowAt({100 + 80, 50 + 45}), tile);
    EXPECT_EQ(x->windowAt({100 + 20, 50 + 45}), tile);

    // A picture without transparency: the whole rectangle again.
    QImage plain(160, 120, QImage::Format_RGB32);
    plain.fill(qRgb(10, 200, 10));
    platform::pictures::saveBmp(plain, installFolder() + "/TILE1.VTI");
    EXPECT_TRUE(waitFor([&] { return x->shape(tile, XCB_SHAPE_SK_BOUNDING) == QRegion(0, 0, 160, 120); }));
    EXPECT_EQ(x->shape(tile, XCB_SHAPE_SK_INPUT), QRegion(0, 0, 160, 120));
    EXPECT_EQ(x->windowAt({100 + 80, 50 + 45}), tile);
}

// A tile whose picture fades out to its right edge, on a white desktop: first hard-edged with no
// compositor, then, started again once one runs, blended softly with the desktop.
TEST_F(RealTiles, ATilesSoftEdgeBlendsWithTheDesktopWhereItComposites) {
    if (!Session::compositorAvailable()) GTEST_SKIP() << "needs picom";
    const QRgb blue = qRgb(40, 100, 200), white = qRgb(255, 255, 255), red = qRgb(255, 0, 0);
    x->setBackground(white);
    install(1, {100, 50}, {160, 120}, "Fade");
    // Opaque up to column 95; from there alpha falls by 4 a column, below half from column 128.
    const auto alphaAt = [](int px) { return px < 96 ? 255 : 255 - (px - 96) * 4; };
    QImage fade(160, 120, QImage::Format_ARGB32);
    for (int py = 0; py < 120; ++py)
        for (int px = 0; px < 160; ++px)
            fade.setPixel(px, py, qRgba(qRed(blue), qGreen(blue), qBlue(blue), alphaAt(px)));
    ASSERT_TRUE(tile_test::writeAlphaBitmap(fade, installFolder() + "/TILE1.VTI"));
    const QRegion halfOrMore = QRegion(0, 0, 128, 120).united(QRect(0, 103, 160, 17)); // and the strip
    const auto blend = [&](int px) {
        const double a = alphaAt(px) / 255.0;
        return QColor::fromRgbF(float(qRed(blue) / 255.0 * a + (1 - a)),
                                float(qGreen(blue) / 255.0 * a + (1 - a)),
                                float(qBlue(blue) / 255.0 * a + (1 - a)));
    };
    const auto near = [](QRgb seen, QColor want) {
        return std::abs(qRed(seen) - want.red()) <= 6 && std::abs(qGreen(seen) - want.green()) <= 6 &&
               std::abs(qBlue(seen) - want.blue()) <= 6;
    };
    const auto seen = [&](int px, int py) { return x->pixelAt({100 + px, 50 + py}); };
    const int columns[] = {20, 110, 120, 140, 150}; // opaque, then alpha 199, 159, 79, 39

    {
        SCOPED_TRACE("no compositor: hard edges");
        const xcb_window_t tile = windowOf(startTile(1).processId());
        ASSERT_NE(tile, 0u);
        EXPECT_EQ(x->shape(tile, XCB_SHAPE_SK_BOUNDING), halfOrMore);
        EXPECT_EQ(x->shape(tile, XCB_SHAPE_SK_INPUT), halfOrMore);
        ASSERT_TRUE(waitFor([&] { return seen(20, 40) == blue; }))
            << QColor(seen(20, 40)).name().toStdString();
        for (const int px : columns) {
            SCOPED_TRACE(px);
            // The box's colour under the picture, or the desktop: never a blend of the picture and the
            // desktop.
            const QRgb c = seen(px, 40);
            if (px < 128)
                EXPECT_NE(c, white);
            else
                EXPECT_EQ(c, white);
            if (px >= 96) EXPECT_FALSE(near(c, blend(px))) << QColor(c).name().toStdString();
        }
        EXPECT_EQ(seen(150, 112), red) << "the strip is solid";
        tiles[1]->kill();
        tiles[1]->waitForFinished(5000);
        ASSERT_TRUE(waitFor([&] { return seen(20, 40) == white; }));
    }
    {
        SCOPED_TRACE("picom composites: soft edges");
        ASSERT_TRUE(x->startCompositor()) << "picom did not start on the test's display";
        const xcb_window_t tile = windowOf(startTile(1).processId());
        ASSERT_NE(tile, 0u);
        EXPECT_EQ(x->shape(tile, XCB_SHAPE_SK_BOUNDING), QRegion(0, 0, 160, 120)) << "its alpha is its look";
        EXPECT_EQ(x->shape(tile, XCB_SHAPE_SK_INPUT), halfOrMore);
        // Once the compositor has drawn the tile.
        ASSERT_TRUE(waitFor([&] { return seen(20, 40) == blue && near(seen(150, 40), blend(150)); }))
            << QColor(seen(150, 40)).name().toStdString() << " for " << blend(150).name().toStdString();
        for (const int px : columns) {
            SCOPED_TRACE(px);
            EXPECT_TRUE(near(seen(px, 40), blend(px)))
                << QColor(seen(px, 40)).name().toStdString() << " for " << blend(px).name().toStdString();
        }
        EXPECT_EQ(seen(150, 112), red) << "the strip is solid";
        // A click where the picture is less than half opaque still goes below.
        EXPECT_NE(x->windowAt({100 + 150, 50 + 40}), tile);
        EXPECT_EQ(x->windowAt({100 + 20, 50 + 40}), tile);
    }
}

// A second program drags files as a file manager does and drops them at a place of the screen; whether
// the window there took them.
class Dragging : public RealTiles {
protected:
    int dragTo(QPoint at, const QStringList& files) {
        QProcess drag;
        QProcessEnvironment env = environment();
        drag.setProcessEnvironment(env);
        drag.start(QStringLiteral(VASTO_BUILD_DIR "/tests/tile/drag_source"),
                   QStringList{QString::number(at.x()), QString::number(at.y())} + files);
        EXPECT_TRUE(drag.waitForFinished(60000)) << "the drag did not end";
        return drag.exitCode();
    }
    // A program that writes each of its arguments on a line of its own into NAME.counted.
    QString countingProgram(const QString& name) {
        const QString path = installFolder() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.counted\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QStringList counted(const QString& program) {
        QStringList lines;
        waitFor([&] {
            QFile f(program + ".counted");
            if (!f.open(QIODevice::ReadOnly)) return false;
            lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            return true;
        });
        return lines;
    }
    // A window of a suite program started by path on the display, once it shows.
    xcb_window_t startProgram(QProcess& p, const QString& program, const QStringList& arguments) {
        p.setProcessEnvironment(environment());
        p.setWorkingDirectory(installFolder());
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForStarted(20000));
        return windowOf(p.processId());
    }
    void end(QProcess& p) {
        p.kill();
        p.waitForFinished(5000);
    }
};

TEST_F(Dragging, FilesDroppedOnATileStartItsProgramWithThemAndAFolderTakesNone) {
    const QString one = countingProgram("count1"), two = countingProgram("count2");
    const QStringList dropped = {installFolder() + "/a picture.bmp", home.filePath("notes.txt")};
    install(1, {100, 50}, {160, 120}, "Direct");
    setSlot(1, "Oper", "C:\\VASTO\\count1");
    install(2, {400, 50}, {160, 120}, "By link");
    files->writeAtomic("C:\\VASTO\\Count.lnk",
                       *platform::shell_links::encodeShellLink("C:\\VASTO\\count2", "--from \"the link\""));
    setSlot(2, "Oper", "C:\\VASTO\\Count.lnk");
    install(3, {100, 300}, {160, 120}, "Folder");
    for (int slot : {1, 2, 3})
        ASSERT_NE(windowOf(startTile(slot).processId()), 0u);

    EXPECT_EQ(dragTo({180, 100}, dropped), 0) << "the tile took the files";
    EXPECT_EQ(counted(one), dropped) << "exactly the dropped paths, each its own argument";
    EXPECT_EQ(dragTo({480, 100}, dropped), 0);
    EXPECT_EQ(counted(two), QStringList({"--from", "the link"}) + dropped)
        << "the shortcut's arguments first";
    EXPECT_EQ(dragTo({180, 350}, dropped), 3) << "a folder takes no files";
    EXPECT_EQ(store->read("Vasto", "Vasto.ini", "Oper1", {}), "C:\\VASTO\\count1") << "nothing changed";
}

TEST_F(Dragging, APictureDroppedOnPicsmithLoadsAndItsFolderIsRemembered) {
    files->makeFolder("C:\\PICS");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(200, 0, 0));
    platform::pictures::saveBmp(picture, files->toHost("C:\\PICS\\flower.bmp"));
    store->write("Picsmth4.INI", "Picsmith4_files", "Dir4", "NONE");    // no notice
    store->write("Picsmth.INI", "Picsmith_files", "Dir1", "C:\\VASTO"); // "Save this File Location"
    QProcess picsmith;
    const xcb_window_t w = startProgram(picsmith, QStringLiteral(VASTO_BUILD_DIR "/converter/Picsmith"), {});
    ASSERT_NE(w, 0u);
    const QRect shown = x->geometry(w);
    EXPECT_EQ(dragTo(shown.center(), {files->toHost("C:\\PICS\\flower.bmp")}), 0);
    // Loaded as a choice in the file list: the caption says so and the folder is remembered.
    EXPECT_TRUE(waitFor([&] { return x->text(w, "_NET_WM_NAME") == "Tobrin's Magic Converter"; }));
    EXPECT_TRUE(waitFor([&] {
        return store->read("Picsmth.INI", "Picsmith_files", "Dir1", {}) == "C:\\PICS";
    })) << store->read("Picsmth.INI", "Picsmith_files", "Dir1", {}).toStdString();
    end(picsmith);
}

TEST_F(Dragging, APictureDroppedOnSupportsPictureBoxIsSavedWithSaveInfo) {
    install(2, {400, 50}, {160, 120}, "Edited");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 200));
    platform::pictures::saveBmp(picture, installFolder() + "/NEW.VTI");
    QProcess support;
    const xcb_window_t w = startProgram(support, QStringLiteral(VASTO_BUILD_DIR "/support/Support"), {"2"});
    ASSERT_NE(w, 0u);
    const QPoint client = x->geometry(w).topLeft();
    // Onto the picture's box (disabled: only its Browse fills it), then "Save Info".
    EXPECT_EQ(
        dragTo(client + QPoint((120 + 4920 / 2) / 15, (900 + 315 / 2) / 15), {installFolder() + "/NEW.VTI"}),
        0);
    x->click(client + QPoint((120 + 1935 / 2) / 15, (2940 + 435 / 2) / 15));
    EXPECT_TRUE(waitFor([&] {
        return store->read("Vasto", "Vasto.ini", "image2", {}) == "C:\\VASTO\\NEW.VTI";
    })) << store->read("Vasto", "Vasto.ini", "image2", {}).toStdString();
    end(support);
}

TEST_F(RealTiles, ATileFollowsItsSettingsAndShowsOnce) {
    install(2, {10, 20}, {100, 100}, "Before");
    QProcess& tile = startTile(2);
    const xcb_window_t w = windowOf(tile.processId());
    ASSERT_NE(w, 0u);

    // As Support writes a new title, and the placement a new place.
    store->write("Vasto", "Vasto.ini", "tit2", "After");
    setSlot(2, "X", "3000");
    EXPECT_TRUE(waitFor([&] { return x->text(w, "_NET_WM_NAME") == "After"; }));
    EXPECT_TRUE(waitFor([&] { return x->geometry(w).topLeft() == QPoint(200, 20); })) << x->geometry(w).x();

    // A second start while it shows ends at once and leaves the one window.
    QProcess again;
    again.setProcessEnvironment(environment());
    again.start(installFolder() + "/Vasto2.exe", {});
    ASSERT_TRUE(again.waitForFinished(30000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_EQ(x->windowsOf(tile.processId()).size(), 1);
    EXPECT_TRUE(x->windowsOf(again.processId()).isEmpty());

    // "Delete all Settings": the tile goes.
    store->deleteSection("Vasto", "Vasto.ini");
    EXPECT_TRUE(tile.waitForFinished(30000));
    EXPECT_EQ(tile.exitCode(), 0);
}

TEST_F(RealTiles, ShowMeStartsTheTilesOfTheInstallation) {
    install(1, {20, 30}, {120, 80}, "First");
    install(2, {300, 30}, {70, 90}, "Second");
    store->write("Vasto", "Vasto.ini", "Address", "C:\\VASTO");
    // The shortcuts that the installer's first start leaves in the install folder.
    for (int n : {1, 2})
        files->writeAtomic(u"C:\\VASTO\\Vasto%1.exe.lnk"_s.arg(n),
                           *platform::shell_links::encodeShellLink(u"C:\\VASTO\\Vasto%1.exe"_s.arg(n), {}));
    // The installer's finishing window with the real launcher; what it starts gets this display.
    const QProcessEnvironment env = environment();
    std::map<QString, QByteArray> saved;
    for (const char* name :
         {"DISPLAY", "QT_QPA_PLATFORM", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
        saved[name] = qgetenv(name);
        qputenv(name, env.value(name).toLocal8Bit());
    }
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"VastoInstall"_s, launcher);
    desktop.setEndAction([] {});
    platform::shell_links::ShellLinks links(*files);
    installer::Installer app(desktop, *files, *store, links);
    app.slotCount = 2;
    app.currentSlot = 1;
    desktop.dispatch([&] {
        installer::Form3& finishing = app.form3();
        desktop.show(finishing);
        finishing.Command1.userClick();
    });
    for (const auto& [name, value] : saved)
        value.isNull() ? qunsetenv(name.toLatin1().constData()) : qputenv(name.toLatin1().constData(), value);
    EXPECT_TRUE(desktop.ended());

    std::map<QString, QRect> shown = shownWindows(2);
    EXPECT_EQ(shown["First"], QRect(20, 30, 120, 80));
    EXPECT_EQ(shown["Second"], QRect(300, 30, 70, 90));
    endShownTiles();
}

TEST_F(RealTiles, TheAutostartEntryBringsTheTilesBack) {
    install(1, {30, 40}, {64, 64}, "One");
    install(4, {500, 40}, {80, 50}, "Four");
    // The finishing step's shortcuts in the Startup folder; the bridge makes the entry.
    const QString autostart = home.filePath("config/autostart");
    platform::shell_links::ShellLinks links(
        *files, platform::shell_links::StartupBridge(common::startupEntry(), autostart, StartupRunner));
    for (int n : {1, 4})
        ASSERT_NE(links.fCreateShellLink("startup", u"Vasto%1.exe"_s.arg(n),
                                         u"C:\\VASTO\\Vasto%1.exe"_s.arg(n), ""),
                  0);

    // Run by hand as the desktop runs it at log-on: its command line, without a shell.
    const auto entry = desktop_entry::read(autostart + "/vasto-tile-startup.desktop");
    const QStringList command = desktop_entry::execArguments(entry["Exec"]);
    ASSERT_EQ(command.value(0), StartupRunner);
    QProcess runner;
    runner.setProcessEnvironment(environment());
    runner.start(command[0], command.mid(1));
    ASSERT_TRUE(runner.waitForFinished(30000));
    EXPECT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();

    // The tiles are the runner's children's windows: found by their titles.
    std::map<QString, QRect> shown = shownWindows(2);
    EXPECT_EQ(shown["One"], QRect(30, 40, 64, 64));
    EXPECT_EQ(shown["Four"], QRect(500, 40, 80, 50));
    endShownTiles();
}

} // namespace
