/*
 * Lets the user give up to four slots a picture and a target, by browsing, dropping a file or
 * typing a path, and stores them on OK. Browse and drop both leave their answer in app.browsePath
 * and app.browseIsTarget, which pictureChosen or targetChosen checks before accept moves the path
 * into the box. Typed text is judged by refusalOf instead. As boxes change, boxChanged decides
 * which Browse buttons open and whether OK is enabled.
 */
#include "installer/assignment_window.h"

#include "common/center_form.h"
#include "installer/file_browser.h"
#include "installer/image_sizing_window.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace installer {

namespace {
const QString TryAgain = u"Try again"_s;
const QString AlreadyChosen = u"You already have a file by that name!. Try another"_s;
const QString OnlyImages = u"You cannot put anything but an Image here!"_s;
const QString OnlyTargets = u"You Cannot put an Image here! Only folders/Programs or Documents!"_s;
} // namespace

// The control numbers follow no single pattern: row 1 has Text1 for the picture and Text2 for the
// target, while rows 2 to 4 give the picture the higher number, as Text4 and Text3 in row 2. The
// click handlers wired at the end depend on this pairing.
Form2::Form2(Installer& app)
    : Form(app.desktop, u"Form2"_s), app(app), rows_{Row{&Label2, &Text1, &Command1, &Text2, &Command2},
                                                     Row{&Label6, &Text4, &Command4, &Text3, &Command3},
                                                     Row{&Label7, &Text6, &Command6, &Text5, &Command5},
                                                     Row{&Label8, &Text8, &Command8, &Text7, &Command7}} {
    setCaption(u"Assignment of preferences"_s);
    app.giveHelp(*this, u"assign"_s);
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMaxButton(false);
    setWidth(9480);
    setHeight(6810);

    Label1.setBounds(240, 120, 8880, 615);
    Label1.setCaption(u"You must now assign both the Picture and what Program/Folder you wish "
                      "to open with your VASTO-TILE"_s);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setWordWrap(true);
    Label1.setFontBold(true);
    Label3.setBounds(120, 840, 1335, 255);
    Label3.setCaption(u"VASTOTILE No."_s);
    Label4.setBounds(1560, 840, 3375, 255);
    Label4.setCaption(u"Picture"_s);
    Label4.setAlignment(forms::Alignment::Center);
    Label5.setBounds(5280, 840, 3735, 255);
    Label5.setCaption(u"Program/Folder to open"_s);
    Label5.setAlignment(forms::Alignment::Center);

    for (int r = 1; r <= 4; ++r) {
        const Row& x = row(r);
        // Rows lie 1080 apart, so row 4 starts at 1200 + 3 * 1080 = 4440. Its Browse buttons end
        // at 4440 + 435 + 375 = 5250, above the OK and CANCEL buttons at 5520.
        const int top = 1200 + (r - 1) * 1080;
        x.label->setBounds(240, top, 1215, 615);
        x.label->setCaption(QString::number(r) + u" = "_s);
        x.label->setFontSize(24);
        x.label->setFontBold(true);
        x.picture->setBounds(1560, top + 60, 3375, 315);
        x.pictureBrowse->setBounds(2700, top + 435, 1095, 375);
        x.target->setBounds(5280, top + 60, 3735, 315);
        x.targetBrowse->setBounds(6600, top + 435, 1095, 375);
        for (forms::CommandButton* b : {x.pictureBrowse, x.targetBrowse}) {
            b->setCaption(u"Browse"_s);
            b->setEnabled(false);
        }
        // Each box is named by its row and its column; its Browse button by the box it fills.
        x.picture->setLabelledBy({x.label, &Label4});
        x.target->setLabelledBy({x.label, &Label5});
        x.pictureBrowse->setAccessibleDetail(x.picture->accessibleName());
        x.targetBrowse->setAccessibleDetail(x.target->accessibleName());
        x.setVisible(false);
        x.picture->setOLEDropMode(forms::oleDrop::Manual);
        x.target->setOLEDropMode(forms::oleDrop::Manual);
        x.picture->onOLEDragOver = [this, r](const QStringList& f, int& e) { Picture_OLEDragOver(r, f, e); };
        x.picture->onOLEDragDrop = [this, r](const QStringList& f) { Picture_OLEDragDrop(r, f); };
        x.target->onOLEDragOver = [this, r](const QStringList& f, int& e) { Target_OLEDragOver(r, f, e); };
        x.target->onOLEDragDrop = [this, r](const QStringList& f) { Target_OLEDragDrop(r, f); };
        x.picture->onChange = [this, r] { boxChanged(r, true); };
        x.target->onChange = [this, r] { boxChanged(r, false); };
        x.picture->onKeyPress = [this, r](int& ascii) { boxEnter(r, true, ascii); };
        x.target->onKeyPress = [this, r](int& ascii) { boxEnter(r, false, ascii); };
    }
    Command1.setEnabled(true);

    List1.setBounds(120, 5520, 1215, 495);
    List1.setVisible(false);
    List1.setAccessibleName(u"Paths chosen"_s);
    Command10.setBounds(2640, 5520, 1575, 495);
    Command10.setCaption(u"OK"_s);
    Command10.setEnabled(false);
    Command10.setDefault(true);
    Command9.setBounds(5280, 5520, 1575, 495);
    Command9.setCaption(u"CANCEL"_s);

    onLoad = [this] { Form_Load(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command4.onClick = [this] { Command4_Click(); };
    Command6.onClick = [this] { Command6_Click(); };
    Command8.onClick = [this] { Command8_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
    Command3.onClick = [this] { Command3_Click(); };
    Command5.onClick = [this] { Command5_Click(); };
    Command7.onClick = [this] { Command7_Click(); };
    Command10.onClick = [this] { Command10_Click(); };
    Command9.onClick = [this] { Command9_Click(); };
}

// A non-zero single-slot code takes precedence over the count: code 30 means row 3 alone, whereas
// code 0 with a count of 3 means rows 1 to 3.
int Form2::rowsInPlay() const {
    return app.singleSlotCode != 0 ? app.singleSlotCode : app.slotCount;
}

void Form2::Form_Load() {
    common::CenterForm(*this);
    rowsShownFor_ = rowsInPlay();
    ShowSlotRows(rowsShownFor_);
    if (app.singleSlotCode == 0) app.currentSlot = 1;
    List1.clear();
}

void Form2::ShowSlotRows(int n) {
    if (n >= 1 && n <= 4) {
        for (int r = 1; r <= n; ++r)
            row(r).setVisible(true);
    } else if (n == 10 || n == 20 || n == 30 || n == 40) {
        // No earlier row leads up to a lone row, so both its buttons are enabled here. Other
        // values, such as 0 or 25, change nothing.
        const Row& x = row(n / 10);
        x.setVisible(true);
        x.picture->setText(QString());
        x.target->setText(QString());
        x.pictureBrowse->setEnabled(true);
        x.targetBrowse->setEnabled(true);
    }
}

bool Form2::IsPathChosen(const QString& path) const {
    return List1.items().contains(path, Qt::CaseSensitive);
}

void Form2::pictureBrowse(int r) {
    // Set before the browser is shown, since its load picks filters and captions by the mode.
    app.browseMode = PictureMode;
    frmBrowse& browser = app.browse();
    browser.Label1.setCaption(u"Find the Picture you wish to use.."_s);
    desktop().showModal(browser);
    pictureChosen(r);
}

void Form2::pictureChosen(int r) {
    if (app.browsePath.isEmpty()) return;
    if (app.browseIsTarget > 0) {
        desktop().msgBox(u"You cannot put anything but an Image here!"_s, forms::mb::Exclamation,
                         u"Try again!"_s);
        // The refused path is not handed on: a later opening closed without a pick must not find it.
        app.browseIsTarget = 0;
        app.browsePath.clear();
        return;
    }
    // Row 1's picture is exempt from the duplicate check. In the other rows a path already in
    // List1 is refused, whether it was taken as a picture or as a target.
    if (r > 1 && IsPathChosen(app.browsePath)) {
        desktop().msgBox(AlreadyChosen, forms::mb::Exclamation, TryAgain);
        app.browsePath.clear();
        return;
    }
    const Row& x = row(r);
    accept(*x.picture);
    x.targetBrowse->setEnabled(true);
    x.targetBrowse->setFocus();
}

void Form2::targetBrowse(int r) {
    app.browseMode = TargetMode;
    desktop().showModal(app.browse());
    targetChosen(r);
}

// Mirrors pictureChosen with the flag read the other way: 0 marks a picture, or a file the browser
// did not recognise as a target. No row is exempt from the duplicate check.
void Form2::targetChosen(int r) {
    if (app.browsePath.isEmpty()) return;
    if (app.browseIsTarget == 0) {
        desktop().msgBox(u"You Cannot put an Image here! Only folders/Programs or Documents!"_s,
                         forms::mb::Exclamation, TryAgain);
        app.browsePath.clear();
        return;
    }
    if (IsPathChosen(app.browsePath)) {
        desktop().msgBox(AlreadyChosen, forms::mb::Exclamation, TryAgain);
        app.browsePath.clear();
        return;
    }
    accept(*row(r).target); // OK follows once every row in play holds its paths
    // The sequence ends at the last row in use, at once for a single slot, and at row 4 whatever
    // the count, as row(5) would throw. With a count of 2, finishing row 1 opens row 2's picture
    // and finishing row 2 leads to OK.
    if (r == app.slotCount || app.singleSlotCode != 0 || r == 4) {
        if (Command10.enabled()) Command10.setFocus();
    } else {
        const Row& next = row(r + 1);
        next.pictureBrowse->setEnabled(true);
        next.pictureBrowse->setFocus();
    }
}

// A box holds one path; it takes a drop once the user may browse for it.
void Form2::Picture_OLEDragOver(int r, const QStringList& files, int& effect) {
    if (files.size() != 1 || !row(r).pictureBrowse->enabled()) effect = forms::oleDrop::EffectNone;
}

void Form2::Target_OLEDragOver(int r, const QStringList& files, int& effect) {
    if (files.size() != 1 || !row(r).targetBrowse->enabled()) effect = forms::oleDrop::EffectNone;
}

// The browser's checks: a folder or a file that is no picture is not one, a picture that cannot be
// read is told as the browser tells it.
void Form2::Picture_OLEDragDrop(int r, const QStringList& files) {
    // first() needs a non-empty list; drag-over turns away lists that do not hold exactly one
    // file. The Windows form of the path is stored and split at its backslashes, while the picture
    // is loaded from the path as dropped.
    const QString path = app.files.toWindows(files.first());
    const QString name = path.section(QLatin1Char('\\'), -1);
    const bool picture = !app.files.folderExists(path) && frmBrowse::isPictureName(name);
    if (picture) {
        try {
            platform::pictures::loadPicture(files.first());
        } catch (const platform::PlatformError&) {
            desktop().msgBox(u"Not a valid Picture?"_s, forms::mb::Critical, u"Try again"_s);
            return;
        }
    }
    // From here on the drop looks like a browser answer: flag 1 makes pictureChosen refuse it with
    // its usual message. An unreadable picture has already returned, leaving browsePath as it was.
    app.browsePath = path;
    app.browseIsTarget = picture ? 0 : 1;
    pictureChosen(r);
}

// A folder or any file is a target.
void Form2::Target_OLEDragDrop(int r, const QStringList& files) {
    app.browsePath = app.files.toWindows(files.first());
    app.browseIsTarget = 1;
    targetChosen(r);
}

// The browser's answer goes into the box and the list of accepted paths.
void Form2::accept(forms::TextBox& box) {
    // Recorded before the text is set, so that a change handler run by setText finds text and
    // record equal and takes the path as chosen.
    browsed_[&box] = app.browsePath;
    box.setText(app.browsePath);
    List1.addItem(app.browsePath);
    app.browsePath.clear();
}

// Gives the rows that ShowSlotRows shows: 2 gives rows 1 and 2, 20 gives row 2. Other numbers give
// an empty list, with which boxChanged keeps OK disabled.
std::vector<int> Form2::rowNumbers() const {
    const int n = rowsInPlay();
    std::vector<int> rows;
    if (n >= 1 && n <= 4)
        for (int r = 1; r <= n; ++r)
            rows.push_back(r);
    else if (n == 10 || n == 20 || n == 30 || n == 40)
        rows.push_back(n / 10);
    return rows;
}

QString Form2::refusalOf(int r, bool picture) const {
    const Row& x = row(r);
    const QString path = (picture ? x.picture : x.target)->text();
    // A single space means refused with nothing to tell: it is not empty, so boxChosen rejects a
    // blank box, and boxEnter returns before it could be shown.
    if (path.trimmed().isEmpty()) return u" "_s;
    const bool folder = app.files.folderExists(path), file = !folder && app.files.fileExists(path);
    if (!folder && !file)
        return (picture ? u"This picture cannot be used:\r\n"_s : u"This cannot be opened:\r\n"_s) + path +
               u"\r\nFile not found"_s;
    if (picture && !(file && frmBrowse::isPictureName(path))) return OnlyImages;
    if (!picture && !(folder || frmBrowse::isTargetName(path))) return OnlyTargets;
    // Taken once, as by Browse: only row 1's picture may be a path chosen elsewhere.
    if (picture && r == 1) return {};
    // Compares, case-sensitively, with the other boxes in play. With two rows, row 2's picture is
    // held against row 1's picture and target and its own row's target.
    for (int other : rowNumbers())
        for (const bool p : {true, false}) {
            if (other == r && p == picture) continue;
            if ((p ? row(other).picture : row(other).target)->text() == path) return AlreadyChosen;
        }
    return {};
}

// Text still equal to what was browsed or dropped counts without another check, so a dropped
// target whose ending isTargetName does not know stays accepted. Once edited, the path has to pass
// refusalOf.
bool Form2::boxChosen(int r, bool picture) const {
    const forms::TextBox* box = picture ? row(r).picture : row(r).target;
    if (box->text().isEmpty()) return false;
    const auto b = browsed_.find(box);
    if (b != browsed_.end() && b->second == box->text()) return true;
    return refusalOf(r, picture).isEmpty();
}

void Form2::boxChanged(int r, bool picture) {
    if (!boxChosen(r, picture)) {
        Command10.setEnabled(false);
        return;
    }
    if (picture) {
        row(r).targetBrowse->setEnabled(true);
    } else if (app.singleSlotCode == 0 && r < 4 && r < app.slotCount) {
        row(r + 1).pictureBrowse->setEnabled(true);
    }
    // The other boxes are judged again too, because a text typed here may duplicate a typed path
    // elsewhere and make that one unfit. The empty test is needed as all_of is true for an empty
    // range.
    const std::vector<int> rows = rowNumbers();
    const bool all = !rows.empty() && std::all_of(rows.begin(), rows.end(), [this](int n) {
        return boxChosen(n, true) && boxChosen(n, false);
    });
    Command10.setEnabled(all);
}

void Form2::boxEnter(int r, bool picture, int& ascii) {
    if (ascii != forms::key::Return) return;
    ascii = 0;
    const Row& x = row(r);
    if ((picture ? x.picture : x.target)->text().trimmed().isEmpty()) return;
    if (!boxChosen(r, picture)) {
        const QString refusal = refusalOf(r, picture);
        desktop().msgBox(refusal, forms::mb::Exclamation, refusal == OnlyImages ? u"Try again!"_s : TryAgain);
        return;
    }
    // Focus goes to OK if everything is filled, otherwise from a picture to its row's target, and
    // from a target to the next row's picture. After the last row's target, with a gap elsewhere,
    // it stays put.
    if (Command10.enabled())
        Command10.setFocus();
    else if (picture)
        x.target->setFocus();
    else if (app.singleSlotCode == 0 && r < 4 && r < app.slotCount)
        row(r + 1).picture->setFocus();
}

// Stores the texts as they stand in the boxes; row 3 goes to Image3 and Oper3.
void Form2::saveRow(int n) {
    app.writeSlot(u"Image%1"_s.arg(n), row(n).picture->text());
    app.writeSlot(u"Oper%1"_s.arg(n), row(n).target->text());
}

// With singleSlot at 0 or less, the rows are written from slotCount down to 1. From 1 to 4, that
// row alone is written and the other slots' entries are left alone; above 4 nothing is written.
void Form2::Command10_Click() {
    List1.clear();
    if (app.singleSlot <= 0) {
        if (app.slotCount >= 1 && app.slotCount <= 4)
            for (int n = app.slotCount; n >= 1; --n)
                saveRow(n);
    } else if (app.singleSlot <= 4) {
        saveRow(app.singleSlot);
    }
    // An open sizing window would show the slot as it was: it opens the slot again.
    const bool open = app.form4.loaded() && app.form4().visible();
    if (open)
        app.form4().showForSlot();
    else
        desktop().show(app.form4());
}

// Ends the whole program rather than just this window, without calling saveRow.
void Form2::Command9_Click() {
    desktop().endProgram();
}

} // namespace installer
