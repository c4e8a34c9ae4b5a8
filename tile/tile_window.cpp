#include "tile/tile_window.h"

#include "common/file_choice.h"
#include "platform/core/error.h"
#include "platform/forms/window_hints.h"
#include "tile/targets.h"

namespace tile {

namespace {

// The strip's height and its place: its top this far above the picture's foot, as on the
// placement window's blocks.
constexpr int StripTwips = 250;
// Classic key codes of the menu keys.
constexpr int AppsKey = 93, F10 = 121;

const QString Advice = u"Right-click the VASTO-TILE and choose \"Change this VASTO-TILE...\" to give it "
                       "a folder, program or document to open."_s;

bool noTarget(const QString& target) {
    return target.trimmed().isEmpty() || target == Absent || target == u"0"_s;
}

} // namespace

frmTile::frmTile(TileProgram& app) : Form(app.desktop, u"frmTile"_s), app(app) {
    setBorderStyle(forms::BorderStyle::None);
    setShowInTaskbar(false);
    setDesktopWidget(true);
    setCaption(app.tileName());

    Picture1.setBorderStyle(0);
    Picture1.setAutoSize(true);
    Picture1.move(0, 0);
    // The tile takes the keyboard when clicked; the form sees its keys first.
    Picture1.qtWidget()->setFocusPolicy(Qt::ClickFocus);
    setKeyPreview(true);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setBackColor(forms::rgb(192, 192, 192));
    Label1.setForeColor(forms::rgb(255, 255, 255));
    // A reader names the tile by its title strip, or by the tile's own name while it has no title.
    Picture1.setLabelledBy({&Label1});
    Picture1.setAccessibleName(app.tileName());
    mnuTile.setVisible(false);

    onLoad = [this] { Form_Load(); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    // Files dropped on a tile that starts a program are handed to that program.
    setOLEDropMode(forms::oleDrop::Manual);
    onOLEDragOver = [this](const QStringList& files, int& effect) { Form_OLEDragOver(files, effect); };
    onOLEDragDrop = [this](const QStringList& files) { Form_OLEDragDrop(files); };
    Picture1.onDblClick = [this] { Picture1_DblClick(); };
    Label1.onDblClick = [this] { Picture1_DblClick(); };
    Picture1.onMouseUp = [this](int button, int, double, double) { Picture1_MouseUp(button); };
    Label1.onMouseUp = Picture1.onMouseUp;
    mnuOpen.onClick = [this] { mnuOpen_Click(); };
    mnuChange.onClick = [this] { mnuChange_Click(); };
    mnuClose.onClick = [this] { mnuClose_Click(); };
}

void frmTile::Form_Load() {
    SlotReading r = app.readSlot();
    // A slot that is not installed (its settings deleted, its shortcut kept) has nothing to show and
    // nothing to tell at every log-on: it ends quietly, as it does when the slot goes while it shows.
    if (!r.installed) desktop().endProgram();
    if (!r.tile) {
        desktop().msgBox(app.tileName() + u" cannot be shown.\r\n"_s + r.problem +
                             u"\r\n\r\nRun VastoInstall to set it up again."_s,
                         forms::mb::Critical, app.tileName());
        desktop().endProgram();
    }
    showTile(*r.tile);
}

void frmTile::readSettingsAgain() {
    SlotReading r = app.readSlot(&shown_);
    if (!r.installed) desktop().endProgram(); // its settings were deleted: the tile goes
    // Settings half-way through a change keep the tile as it was until they are whole again; a
    // picture that cannot be loaded keeps the one shown, and the other settings are followed.
    if (r.tile) showTile(*r.tile);
}

void frmTile::showTile(const TileSettings& t) {
    const bool samePicture = t.picturePath == shown_.picturePath && t.pictureStamp == shown_.pictureStamp &&
                             !Picture1.picture().isNull();
    if (!samePicture) Picture1.setPicture(t.picture);
    const int width = Picture1.width(), height = Picture1.height();
    // Its place, or the nearest screen's edge while no screen shows that place; the keys stay.
    const QPoint place = placeOnScreens({t.x, t.y}, {width, height}, desktop().screensTwips());
    if (samePicture && t.title == shown_.title && t.textColor == shown_.textColor &&
        t.backColor == shown_.backColor && place == place_)
        return;
    Label1.setBounds(0, height - StripTwips, width, StripTwips);
    // The desktop shows through the picture's transparent parts; the title strip stays solid.
    setShape(forms::opaqueRegion(
        t.picture.image, QRect(0, toPixels(height - StripTwips), toPixels(width), toPixels(StripTwips))));
    Label1.setCaption(t.title);
    Label1.setForeColor(t.textColor);
    Label1.setBackColor(t.backColor);
    setCaption(t.title.isEmpty() ? app.tileName() : t.title);
    setBounds(place.x(), place.y(), width, height);
    shown_ = t;
    place_ = place;
}

void frmTile::Form_KeyDown(int& keyCode, int shift) {
    if (keyCode == forms::key::Return) {
        keyCode = 0;
        openTarget();
    } else if (keyCode == AppsKey || (keyCode == F10 && shift == forms::shift::Shift)) {
        keyCode = 0;
        showMenu();
    }
}

// A folder or document takes no files: the pointer shows that nothing will happen.
void frmTile::Form_OLEDragOver(const QStringList& files, int& effect) {
    if (!launchForDrop(app.files, app.readKey(u"Oper"_s), files)) effect = forms::oleDrop::EffectNone;
}

void frmTile::Form_OLEDragDrop(const QStringList& files) {
    // What it starts now: Support may have changed it since the drag began.
    const QString target = app.readKey(u"Oper"_s);
    const std::optional<DropLaunch> launch = launchForDrop(app.files, target, files);
    if (!launch) return;
    try {
        desktop().startProgram(launch->hostPath, launch->arguments);
    } catch (const platform::PlatformError& e) {
        tell(u"This VASTO-TILE could not start\r\n"_s + target + u"\r\n"_s + e.text());
    }
}

void frmTile::Picture1_DblClick() {
    openTarget();
}

void frmTile::Picture1_MouseUp(int button) {
    if (button == forms::mouse::Right) showMenu();
}

void frmTile::mnuOpen_Click() {
    openTarget();
}

void frmTile::mnuChange_Click() {
    const QString support = common::inFolder(app.installFolder, u"Support.exe"_s);
    if (!app.files.fileExists(support)) {
        tell(
            u"This VASTO-TILE cannot be changed here: Support.exe, the program that changes it, is not in "_s +
            app.installFolder + QLatin1Char('.'));
        return;
    }
    try {
        desktop().startProgram(app.files.toHost(support), {QString::number(app.slot)});
    } catch (const platform::PlatformError& e) {
        tell(u"Support.exe could not be started:\r\n"_s + e.text());
    }
}

void frmTile::mnuClose_Click() {
    desktop().endProgram();
}

void frmTile::showMenu() {
    popupMenu(mnuTile, forms::popup::RightButton, &mnuOpen);
}

void frmTile::openTarget() {
    // What it opens now: Support may have changed it since the tile appeared.
    const QString target = app.readKey(u"Oper"_s);
    if (noTarget(target)) {
        tell(u"This VASTO-TILE has nothing to open yet.\r\n"_s + Advice);
        return;
    }
    const Target t = findTarget(app.files, target);
    try {
        switch (t.kind) {
        case Target::Kind::Missing:
            tell(u"This VASTO-TILE opens\r\n"_s + target + u"\r\nwhich is not there any more.\r\n"_s +
                 Advice);
            return;
        case Target::Kind::Program:
            desktop().startProgram(t.hostPath);
            return;
        case Target::Kind::Help:
            desktop().showHelp(t.hostPath, forms::HelpCommand::Contents);
            return;
        case Target::Kind::Folder:
        case Target::Kind::Document:
            desktop().openDocument(t.hostPath);
            return;
        }
    } catch (const platform::PlatformError& e) {
        tell(u"This VASTO-TILE could not open\r\n"_s + target + u"\r\n"_s + e.text());
    }
}

void frmTile::tell(const QString& text) {
    desktop().msgBox(text, forms::mb::Exclamation, app.tileName());
}

} // namespace tile
