/*
 * Makes the gallery pages of the desktop tile, two in all, which differ in title and colours.
 * Building a page makes a run with a settings store of its own, writes a picture and the tile's
 * settings, and starts the program last, so that both are there when it starts. The page then
 * hands back the tile's top-level window.
 */
#include "tools/gallery/tile_pages.h"

#include "platform/pictures/writers.h"
#include "tile/tile_program.h"
#include "tile/tile_window.h"

#include <QImage>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

namespace forms = platform::forms;

// One tile with its own settings and prepared image, started on the gallery's desktop.
struct TileRun : OwnSettings {
    TileRun(forms::Desktop& desktop, platform::files::Files& files, const QString& title, forms::Color text,
            forms::Color back)
        : app(desktop, files, store, 1, u"C:\\VASTO"_s) {
        // Stretched to exactly 150 x 110, as scaled() ignores the aspect ratio unless told
        // otherwise.
        const QImage image = samplePicture().scaled(150, 110).convertToFormat(QImage::Format_RGB32);
        platform::pictures::saveBmp(image, files, u"C:\\VASTO\\GALLERY.VTI"_s);
        const auto set = [&](const QString& key, const QString& value) {
            store.write(tile::SlotApp, tile::SlotSection, key, value);
        };
        set(u"Image1"_s, u"C:\\VASTO\\GALLERY.VTI"_s);
        set(u"Tit1"_s, title);
        set(u"IFC1"_s, QString::number(text));
        set(u"IBC1"_s, QString::number(back));
        set(u"X1"_s, u"0"_s);
        set(u"Y1"_s, u"0"_s);
        app.start();
    }
    // Destroyed before the base's store, which it was given.
    tile::TileProgram app;
};

// The arguments are copied into the page, so the run is made only when the gallery builds it.
ProgramPage page(const QString& name, const QString& title, forms::Color text, forms::Color back) {
    return runPage<TileRun>(
        name, [](TileRun& r) { return r.app.tile().qtWidget()->window(); }, title, text, back);
}

} // namespace

std::vector<ProgramPage> tilePages() {
    return {
        page(u"frmTile"_s, u"Holidays"_s, forms::rgb(255, 255, 255), forms::rgb(255, 0, 0)),
        page(u"frmTile-long-title"_s, u"My Letters Folder"_s, forms::rgb(0, 0, 0), forms::rgb(255, 255, 0)),
    };
}

} // namespace gallery
