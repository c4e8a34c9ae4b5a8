#pragma once
// A tile program on a temporary data folder, driven by the scripted user on the scripted desktop, and
// the slot settings and prepared image of an installed VASTO-TILE.

#include "platform/pictures/writers.h"
#include "platform/settings/store.h"
#include "tests/harness/data_folder.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/harness/scripted_user.h"
#include "tile/tile_program.h"
#include "tile/tile_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tile_test {

using namespace Qt::StringLiterals;

class TileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    // A prepared image of this size in the install folder; its name in the settings form.
    QString prepareImage(const QString& name, int width, int height, QRgb colour = qRgb(0, 128, 255)) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        platform::pictures::saveBmp(image, data.hostPath(u"C:\\VASTO\\"_s + name));
        return u"C:\\VASTO\\"_s + name;
    }
    // Every key of an installed slot, as the installer leaves them.
    void install(int slot, int width = 120, int height = 90) {
        const QString n = QString::number(slot);
        setSlot(u"Image"_s + n, prepareImage(u"TILE%1.VTI"_s.arg(slot), width, height));
        setSlot(u"Oper"_s + n, u"C:\\VASTO"_s);
        setSlot(u"TiT"_s + n, u"My Tile"_s);
        setSlot(u"IFC"_s + n, u"255"_s);      // red text
        setSlot(u"IBC"_s + n, u"16777215"_s); // on white
        setSlot(u"X"_s + n, u"1500"_s);       // 100 pixels
        setSlot(u"Y"_s + n, u"750"_s);        // 50 pixels
    }
    void setSlot(const QString& key, const QString& value) {
        store.write(u"Vasto"_s, u"Vasto.ini"_s, key, value);
    }
    void removeSlot(const QString& key) { store.deleteKey(u"Vasto"_s, u"Vasto.ini"_s, key); }

    // Starts the tile of the slot; its form, when it showed. A tile that follows reads its settings
    // again as they change, as the program does; else only when a test asks.
    tile::frmTile* start(int slot, bool follow = false) {
        app = std::make_unique<tile::TileProgram>(desktop, data.files(), store, slot, u"C:\\VASTO"_s);
        app->follow = follow;
        app->start();
        return desktop.ended() ? nullptr : &app->tile();
    }

    // Runs the event loop until the condition holds, at most 30 seconds; whether it holds.
    static bool waitUntil(const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(30000);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        return true;
    }

    harness::TempDataFolder data;
    harness::ScriptedDesktop desktop{u"VASTO-TILE"_s};
    harness::ScriptedUser user;
    platform::settings::Store store{data.settingsPath()};
    std::unique_ptr<tile::TileProgram> app;
};

} // namespace tile_test
