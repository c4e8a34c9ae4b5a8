#pragma once
// The placement window on a real display, for the tests that run on a display of their own: a one-slot
// installation ready for START, and a window of one colour on the desktop for the snapshot to show.

#include "installer/installer.h"
#include "installer/placement_window.h"
#include "platform/files/files.h"
#include "platform/forms/qt_desktop.h"
#include "platform/settings/store.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/recording_launcher.h"

#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace real_placement {

using namespace Qt::StringLiterals;

inline constexpr QRgb Marker = qRgb(200, 10, 30);

// A window of the marker's colour, shown: without a frame at `geometry`, or, given only a size, where
// the window manager puts it.
class MarkerWindow : public QWidget {
public:
    explicit MarkerWindow(const QRect& geometry) {
        paint();
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(geometry);
        show();
    }
    explicit MarkerWindow(const QSize& size) {
        paint();
        setFixedSize(size);
        show();
    }

private:
    void paint() {
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(Marker));
        setPalette(palette);
        setAutoFillBackground(true);
    }
};

// Slot 1 of a one-slot installation with its prepared image (white, 40 x 30 pixels), title and colours,
// in a data folder "vasto-tile" of dataHome(), where a real tile of the slot finds it too.
class Installation {
public:
    explicit Installation(const QString& title) : files(home.filePath(u"data/vasto-tile"_s)) {
        files.makeFolder(u"C:\\VASTO"_s);
        store = std::make_unique<platform::settings::Store>(files.dataFolder() + u"/settings.db"_s);
        links = std::make_unique<platform::shell_links::ShellLinks>(files);
        desktop.setEndAction([] {});
        app = std::make_unique<installer::Installer>(desktop, files, *store, *links);
        QImage tile(40, 30, QImage::Format_RGB32);
        tile.fill(Qt::white);
        EXPECT_TRUE(tile.save(files.toHost(u"C:\\VASTO\\TILE.VTI"_s), "BMP"));
        for (const auto& [key, value] : {std::pair{u"Image1"_s, u"C:\\VASTO\\TILE.VTI"_s},
                                         {u"Oper1"_s, u"C:\\VASTO"_s},
                                         {u"Tit1"_s, title},
                                         {u"IFC1"_s, u"0"_s},
                                         {u"IBC1"_s, u"16777215"_s}})
            store->write(installer::SlotApp, installer::SlotSection, key, value);
        app->slotCount = 1;
    }

    QString dataHome() const { return home.filePath(u"data"_s); }
    // The placement window, shown on the display.
    installer::Form6& placement() {
        installer::Form6& f = app->form6();
        desktop.show(f);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.qtWidget()));
        return f;
    }

    QTemporaryDir home;
    platform::files::Files files;
    std::unique_ptr<platform::settings::Store> store;
    std::unique_ptr<platform::shell_links::ShellLinks> links;
    platform::system::RecordingLauncher launcher;
    platform::forms::QtDesktop desktop{u"VastoInstall"_s, launcher};
    std::unique_ptr<installer::Installer> app;
};

} // namespace real_placement
