#pragma once
// The desktop tile program: one VASTO-TILE on the desktop. It is installed under the names
// Vasto1.exe .. Vasto4.exe, the digit naming its icon slot, and started by path without arguments;
// it shows what the slot settings and the prepared image hold, and follows their changes.

#include "common/slot_settings.h"
#include "platform/files/file_watch.h"
#include "platform/files/files.h"
#include "platform/forms/control.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"
#include "platform/pictures/picture.h"
#include "platform/settings/store.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tile {

using namespace Qt::StringLiterals;

namespace forms = platform::forms;

class frmTile;

using common::SlotApp;
using common::SlotSection;
// What a slot key reads as when it is absent.
inline const QString Absent = u"Z"_s;

// The icon slot of a program file name: the digit of "Vasto1.exe" .. "Vasto4.exe" in any case, else 0.
int slotOfProgramName(const QString& fileName);

// Where a tile of this size shows, in twips: at its place (its top-left corner) when that lies on a screen; a
// place on no screen (one that was unplugged) moves onto the nearest screen, as far in as the tile's size
// needs.
QPoint placeOnScreens(QPoint corner, QSize size, const std::vector<QRect>& screens);

// What the slot settings say about one VASTO-TILE, checked and ready to show.
struct TileSettings {
    QString picturePath; // the prepared image, as the settings name it
    platform::pictures::Picture picture;
    QString pictureStamp; // size and time of the file the picture was loaded from
    QString title;
    forms::Color textColor = 0;
    forms::Color backColor = 0;
    int x = 0; // the top-left corner on the desktop, in twips
    int y = 0;
};

struct SlotReading {
    bool installed = false;           // the slot has its place on the desktop
    std::optional<TileSettings> tile; // when everything can be shown
    QString problem;                  // else why not, in one sentence; also why the picture shown is kept
};

class TileProgram {
public:
    // installFolder: the Windows path of the folder the program was started from; Support lies there.
    TileProgram(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store,
                int slot, QString installFolder);
    ~TileProgram();
    TileProgram(const TileProgram&) = delete;
    TileProgram& operator=(const TileProgram&) = delete;

    // Shows the tile, or tells in one message why it cannot and ends. Returns at once.
    void start();

    forms::Desktop& desktop;
    platform::files::Files& files;
    platform::settings::Store& store;
    const int slot;
    const QString installFolder;
    // Whether the shown tile follows its settings, its picture's file and the screens as they change
    // (the real program); else it reads them again only when asked.
    bool follow = false;
    // Whether a reading is due: from a change until the settings have had time to settle. A tile
    // that follows and sees no change has none due, and no timer running.
    bool readingDue() const;

    // A key of this slot ("Tit" reads "Tit2" for slot 2), with the default "Z".
    QString readKey(const QString& name) const;
    // The slot's settings; the picture of `shown` is kept when its file has not changed, or when the
    // picture the settings name now cannot be loaded.
    SlotReading readSlot(const TileSettings* shown = nullptr) const;
    // "VASTO-TILE #2": the title of the tile's messages.
    QString tileName() const;

    // The tile's window: made (and loaded) on first touch by calling the slot (`tile()`).
    forms::FormSlot<frmTile> tile;

private:
    void tellOnceWhereNothingStaysBelow();
    void startFollowing();
    void somethingChanged();
    void readAgain();
    void watchWhatIsShown();

    std::unique_ptr<platform::files::FileWatch> watch_;
    // After a change: a reading soon, and one more once the changes have stopped (a write is seen
    // as it starts, and another program's transaction may commit a little later).
    forms::Timer soon_, settled_;
};

} // namespace tile
