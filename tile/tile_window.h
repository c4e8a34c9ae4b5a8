#pragma once
// The VASTO-TILE on the desktop: the prepared image at its own size with the title strip across its
// foot, as the placement window showed the slot's block, at the place the user gave it.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/picture_box.h"
#include "tile/tile_program.h"

namespace tile {

class frmTile : public forms::Form {
public:
    explicit frmTile(TileProgram& app);

    forms::PictureBox Picture1{this, u"Picture1"_s};
    forms::Label Label1{&Picture1, u"Label1"_s}; // the title strip
    forms::Menu mnuTile{this, u"mnuTile"_s, u"VASTO-TILE"_s};
    forms::Menu mnuOpen{&mnuTile, u"mnuOpen"_s, u"&Open"_s};
    forms::Menu mnuChange{&mnuTile, u"mnuChange"_s, u"&Change this VASTO-TILE..."_s};
    forms::Menu mnuBar{&mnuTile, u"mnuBar"_s, u"-"_s};
    forms::Menu mnuClose{&mnuTile, u"mnuClose"_s, u"C&lose"_s};

    // Reads the settings again and shows what changed; ends the program when the slot is no longer
    // installed. Run after the settings, the picture's file or the screens changed while the tile shows.
    void readSettingsAgain();
    const TileSettings& shown() const { return shown_; }

private:
    TileProgram& app;
    TileSettings shown_;
    QPoint place_; // where it was put, in twips

    void Form_Load();
    void Form_KeyDown(int& keyCode, int shift);
    void Form_OLEDragOver(const QStringList& files, int& effect);
    void Form_OLEDragDrop(const QStringList& files);
    void Picture1_DblClick();
    void Picture1_MouseUp(int button);
    void mnuOpen_Click();
    void mnuChange_Click();
    void mnuClose_Click();

    void showTile(const TileSettings& t);
    void openTarget();
    void showMenu();
    void tell(const QString& text);
};

} // namespace tile
