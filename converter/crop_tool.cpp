/*
 * Cuts a dragged rectangle, or a square of a chosen size, out of a picture and offers the result
 * for the clipboard. Picture1 shows the picture and carries the selection figure, Picture2 keeps a
 * copy without the figure, and Picture3 receives the cut. A picture comes from the clipboard or
 * the file lists and sets app.imageLoaded, without which the mouse handlers select nothing. Press,
 * move and release then share the anchor and the moving corner; the release cuts from the clean
 * copy, so the press must have taken it first. Flags in app carry the outcome between this window
 * and the chopped-image window.
 */
#include "converter/crop_tool.h"

#include "common/center_form.h"
#include "common/file_choice.h"
#include "converter/chopped_image.h"
#include "converter/tool_files.h"
#include "platform/core/error.h"

using namespace Qt::StringLiterals;

namespace converter {

namespace {

// Form_Load selects entry 0, so the order decides that *.BMP is the filter at the start. The
// entries of todaysPictureTypes() follow "All Files".
const QStringList FileTypes =
    QStringList{u"BitMap Files (*.BMP)"_s, u"Icon Files (*.ICO)"_s, u"MetaFiles (*.WMF)"_s,
                u"DIB files (*.DIB)"_s,    u"GIF Files (*.GIF)"_s,  u"RLE Files (*.RLE)"_s,
                u"JIF Files (*.JIF)"_s,    u"JPG Files (*.JPG)"_s,  u"All Files (*.*)"_s} +
    common::todaysPictureTypes();

// The largest selection the main window takes in, and the largest picture beside which the result
// still has room; a larger picture shows its result in the chopped-image window.
constexpr int MaxChopWidth = 301, MaxChopHeight = 280;
// Compared with the size of Picture1 itself, not of the selection: a small cut from a picture 400
// pixels wide still goes to the chopped-image window.
constexpr int MaxSmallWidth = 362, MaxSmallHeight = 300;

// The square size: a number greater than 0, else 0 (the dragged rectangle counts).
double squareSize(const QString& text) {
    bool ok = false;
    // " 32 " gives 32 and "48.5" gives 48.5; an empty box or "abc" fails the conversion, and "0"
    // or "-5" fails the test for n > 0, so these all give 0.
    const double n = text.trimmed().toDouble(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

// The three file lists are built here because they need app.files; the other controls are built by
// their initialisers in the class. The handlers are connected at the end and capture this, so they
// work on the app member and not on the parameter of the same name.
Form1::Form1(Converter& app)
    : Form(app.desktop, u"Form1"_s), File1(this, u"File1"_s, app.files), Dir2(this, u"Dir2"_s, app.files),
      Drive2(this, u"Drive2"_s, app.files), app(app) {
    setCaption(u"Tobrin's Hack and Chop Shop"_s);
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setScaleMode(forms::ScaleMode::Pixels);
    setClientSize(700, 440);
    setKeyPreview(true);

    Picture1.setBounds(8, 8, 254, 222);
    Picture1.setScaleMode(forms::ScaleMode::Pixels);
    Picture1.setAutoSize(true);
    // The keyboard's way to drag a rectangle: Space presses at the pointer, the arrows drag, Enter lets
    // go (alone, Enter clicks: with a square size that is the square at the pointer).
    Picture1.setKeyboardPointer(true);

    Label6.setBounds(376, 8, 120, 16);
    Label6.setCaption(u"File Name:"_s);
    Text2.setBounds(376, 24, 316, 21);
    File1.setBounds(376, 52, 150, 164);
    Label5.setBounds(534, 52, 158, 16);
    Label5.setCaption(u"Force Folder:"_s);
    Text1.setBounds(534, 68, 158, 21);
    Dir2.setBounds(534, 94, 158, 122);
    Combo2.setBounds(376, 222, 150, 21);
    Drive2.setBounds(534, 222, 158, 21);
    Picture1.setAccessibleName(u"Picture to chop"_s);
    nameFileGroup(Label6, Text2, File1, Label5, Text1, Dir2, Combo2, Drive2);

    // Lies over the file-selection group, which is why ClearX hides that group before a result can
    // appear. The size is four pixels more each way than the largest accepted selection, 301 x
    // 280; each release sizes the box anew.
    Picture3.setBounds(376, 8, 305, 284);
    Picture3.setScaleMode(forms::ScaleMode::Pixels);
    Picture3.setAutoRedraw(true);
    Picture3.setVisible(false);
    Picture3.setAccessibleName(u"Chopped picture"_s);

    Combo1.setBounds(8, 316, 64, 21);
    Label2.setBounds(78, 319, 100, 16);
    Label2.setCaption(u"< Square Meter"_s);
    Combo1.setLabelledBy({&Label2});
    Label4.setBounds(184, 316, 278, 21);
    Label4.setCaption(u"To see image, select \"Paste from Clipboard\""_s);
    Label4.setBackColor(forms::rgb(255, 255, 255));
    Label4.setBorderStyle(1);
    Label4.setAlignment(forms::Alignment::Center);
    Label1.setBounds(470, 319, 222, 16);
    Label1.setForeColor(forms::rgb(255, 0, 0));
    Label1.setFontBold(true);
    Label1.setVisible(false);

    SSCommand4.setBounds(8, 346, 140, 28);
    SSCommand4.setCaption(u"Paste from Clipboard"_s);
    SSCommand1.setBounds(156, 346, 120, 28);
    SSCommand1.setCaption(u"Put on Clipboard"_s);
    SSCommand1.setVisible(false);
    // Pasting a picture makes the button visible but leaves it disabled; Picture1_MouseUp enables
    // it once there is a cut to put on the clipboard.
    SSCommand1.setEnabled(false);
    SSCommand2.setBounds(284, 346, 84, 28);
    SSCommand2.setCaption(u"Reset"_s);
    SSCommand3.setBounds(376, 346, 84, 28);
    SSCommand3.setCaption(u"Return"_s);
    SSCommand3.setCancel(true);

    Label3.setBounds(16, 386, 668, 44);
    Label3.setCaption(u"To bring the chopped image into the main form, you must select \"Put on Clipboard\" "
                      "button above."_s);
    Label3.setFontSize(12);
    Label3.setBackColor(forms::rgb(255, 255, 255));
    Label3.setAlignment(forms::Alignment::Center);
    Label3.setWordWrap(true);
    Label3.setVisible(false);
    Shape1.setBounds(8, 380, 684, 56);
    Shape1.setShape(forms::ShapeKind::RoundedRectangle);
    Shape1.setBorderColor(forms::rgb(255, 0, 0));
    Shape1.setBorderWidth(2);
    Shape1.setVisible(false);

    for (forms::PictureBox* hidden : {&Picture2, &Picture4}) {
        hidden->setScaleMode(forms::ScaleMode::Pixels);
        hidden->setAutoRedraw(true);
        hidden->setAutoSize(true);
        hidden->setVisible(false);
    }
    // Kept out of sight as an ordinary menu; SSCommand3_MouseDown pops it up over the Return
    // button.
    mnuMM.setVisible(false);

    onLoad = [this] { Form_Load(); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    SSCommand2.onClick = [this] { SSCommand2_Click(); };
    SSCommand4.onClick = [this] { SSCommand4_Click(); };
    Drive2.onChange = [this] { Drive2_Change(); };
    Dir2.onChange = [this] { Dir2_Change(); };
    Combo2.onClick = [this] { Combo2_Click(); };
    Text1.onKeyPress = [this](int& ascii) { Text1_KeyPress(ascii); };
    File1.onClick = [this] { File1_Click(); };
    Picture1.onMouseDown = [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); };
    Picture1.onMouseMove = [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); };
    Picture1.onMouseUp = [this](int b, int s, double x, double y) { Picture1_MouseUp(b, s, x, y); };
    Picture1.onDblClick = [this] { Picture1_DblClick(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
    SSCommand3.onClick = [this] { SSCommand3_Click(); };
    SSCommand3.onMouseDown = [this](int b, int s, double x, double y) { SSCommand3_MouseDown(b, s, x, y); };
    mnuShow.onClick = [this] { mnuShow_Click(); };
    mnuHide.onClick = [this] { mnuHide_Click(); };
}

void Form1::Form_Load() {
    common::CenterForm(*this, common::CenterVariant::Converter);
    for (const QString& entry : FileTypes)
        Combo2.addItem(entry);
    Combo2.setListIndex(0);
    app.chopPending = 0;
    // Offers 0, 32, 64, 96, 128, 160 and 192; the next step, 224, is past the limit. The 0
    // selected below means that the dragged rectangle counts.
    for (int n = 0; n <= 200; n += 32)
        Combo1.addItem(QString::number(n));
    Combo1.setListIndex(0);
    // The reset must come before the paste further down, since it empties Picture1 and sets
    // app.imageLoaded to 0.
    SSCommand2_Click();
    // A remembered folder that is gone leaves the list at the current folder.
    if (isRemembered(app.pictureFolder)) skipOnError([&] { Dir2.setPath(app.pictureFolder); });
    if (app.pasteIntoChop == 1) {
        // The request is used up before the paste, so the next load of the window does not paste
        // again unless asked to.
        app.pasteIntoChop = 0;
        SSCommand4_Click();
    }
}

void Form1::Form_KeyDown(int& keyCode, int) {
    app.helpKey(keyCode, u"crop"_s);
}

void Form1::ClearX() {
    showFileGroup(false);
}

void Form1::ResetX() {
    showFileGroup(true);
}

void Form1::showFileGroup(bool on) {
    showControls({&Label6, &Text2, &File1, &Label5, &Text1, &Dir2, &Combo2, &Drive2}, on);
}

// Brings the window back to having no picture. With app.imageLoaded at 0 a press shows the message
// and moves and releases are ignored; with cleanCopySaved at 0 the next press does not bring back
// an old copy.
void Form1::SSCommand2_Click() {
    Picture1.setPicture(Picture2.picture());
    Picture2.clearPicture();
    anchorX = anchorY = cornerX = cornerY = 0;
    Picture3.setVisible(false);
    boxMode = false;
    Picture1.setDrawStyle(forms::DrawStyle::Solid);
    ResetX();
    // AutoSize is off while the box is emptied and given its starting size of 254 x 222 by hand,
    // then on again so that the box follows the next picture.
    Picture1.setAutoSize(false);
    Picture1.clearPicture();
    Picture1.setWidth(254);
    Picture1.setHeight(222);
    Picture1.setAutoSize(true);
    app.imageLoaded = 0;
    cleanCopySaved = 0;
    SSCommand1.setVisible(false);
    Label1.setVisible(false);
    Combo1.setListIndex(0);
    SSCommand4.setVisible(true);
}

// The order cannot be turned round, as the reset would throw the pasted picture away. If the
// clipboard holds no picture, the window stays in its reset state.
void Form1::startAgainFromClipboard() {
    SSCommand2_Click();
    SSCommand4_Click();
}

void Form1::SSCommand4_Click() {
    // Without a picture on the clipboard nothing changes: a picture already loaded and its flags
    // stay as they are.
    if (!clipboardHoldsPicture(desktop())) return;
    Label4.setVisible(false);
    Picture1.setAutoSize(true);
    Picture1.setPicture(desktop().clipboardImage());
    SSCommand4.setVisible(false);
    app.imageLoaded = 1;
    // A new picture has no cut yet, so Return must not ask about one.
    app.chopPending = 0;
    SSCommand1.setVisible(true);
    ClearX();
}

void Form1::Drive2_Change() {
    common::followDrive(Drive2, Dir2, app.files);
}

void Form1::Dir2_Change() {
    File1.setPath(Dir2.path());
}

void Form1::Combo2_Click() {
    common::applyFilter(File1, Combo2.text());
}

void Form1::Text1_KeyPress(int& ascii) {
    forceFolderKeyPress(Text1, Dir2, ascii);
}

void Form1::File1_Click() {
    Text2.setText(File1.fileName());
    app.chopFilePath = chosenFile(File1, Text2.text());
    if (refuseTooBigFile(app, app.chopFilePath)) return;
    loadChosenFile();
    if (!Text2.text().isEmpty()) app.imageLoaded = 1;
}

void Form1::loadChosenFile() {
    // Loaded before anything is cleared, so an exception from the loading would leave the old
    // picture standing. Both boxes get the same picture from one reading of the file.
    const platform::pictures::Picture picture = loadToolPicture(app, app.chopFilePath);
    Picture1.clearPicture();
    Picture1.setAutoSize(true);
    Picture1.setPicture(picture);
    Picture3.setPicture(picture);
}

void Form1::restorePicture() {
    Picture1.setAutoSize(true);
    Picture1.setPicture(Picture2.picture());
}

// Starts a selection. The order is the point: the old figure goes first, and then the copy is
// taken, before the new figure is drawn. A copy taken earlier would carry the old rectangle into
// the next cut.
void Form1::Picture1_MouseDown(int, int, double x, double y) {
    if (app.imageLoaded == 0) {
        desktop().msgBox(
            u"You must input an image to use CHOP\r\nEither from the System Clipboard\r\nor the file "
            "selector"_s);
        return;
    }
    ClearX();
    // The clean copy takes the rectangle of the last selection away.
    if (cleanCopySaved == 1) Picture1.setPicture(Picture2.picture());
    // The corner starts on the anchor, so a click without a move has a defined selection, which
    // the square size can then enlarge.
    anchorX = cornerX = x;
    anchorY = cornerY = y;
    boxMode = true;
    Picture2.setPicture(Picture1.picture());
    cleanCopySaved = 1;
    Picture1.setDrawStyle(forms::DrawStyle::DashDotDot);
}

// Draws the figure while a button is held. The event loop runs inside the handler, so other moves
// and the release can be handled in the middle of this call; the two counters noted beforehand
// show afterwards whether that happened. For example, move 5 waits, move 6 arrives and draws, and
// move 5 then finds movesHandled at 6 and gives up.
void Form1::Picture1_MouseMove(int button, int, double x, double y) {
    if (button == 0 || app.imageLoaded != 1) return;
    const int releasesBefore = releasesHandled;
    const int move = ++movesHandled;
    // Counts the moves now waiting in doEvents, nested ones included. Picture1_MouseUp reads it to
    // learn that it was called from inside a move. It is taken down again before the early return
    // below, so it stays balanced.
    ++movesLettingEventsRun;
    desktop().doEvents();
    --movesLettingEventsRun;
    // Let go meanwhile: the release has taken the figure to where the button was released. Moved on
    // meanwhile: the later move has drawn the figure where the pointer went, and this older place would
    // take it back.
    if (releasesHandled != releasesBefore || movesHandled != move) return;
    moveCorner(x, y);
}

// Keeps cornerX and cornerY equal to the figure on the screen. The first call must repeat exactly
// what was drawn last, so the corner is changed only after both drawings; otherwise remains of the
// old figure would stay on the picture.
void Form1::moveCorner(double x, double y) {
    Drawline(anchorX, anchorY, cornerX, cornerY);
    Drawline(anchorX, anchorY, x, y);
    cornerX = x;
    cornerY = y;
}

void Form1::Drawline(double X1, double Y1, double X2, double Y2) {
    const forms::DrawMode saved = Picture1.drawMode();
    // Inverting the same pixels twice gives back what was there, which lets moveCorner erase
    // without repainting the picture. The former mode is put back afterwards for other drawing.
    Picture1.setDrawMode(forms::DrawMode::Invert);
    Picture1.line(X1, Y1, X2, Y2, {}, boxMode ? forms::LineKind::Box : forms::LineKind::Line);
    Picture1.setDrawMode(saved);
}

void Form1::Picture1_DblClick() {
    Picture1.setPicture(Picture2.picture());
    // Picture1 now shows the picture without a figure, so the next press can take it as the new
    // clean copy directly.
    cleanCopySaved = 0;
    SSCommand1.setVisible(false);
    anchorX = anchorY = cornerX = cornerY = 0;
    boxMode = true;
    Picture1.setDrawStyle(forms::DrawStyle::Solid);
}

// Finishes the selection, cuts it and shows the result in this window or the chopped-image window.
// Moves still waiting in doEvents see the raised releasesHandled and draw nothing more.
void Form1::Picture1_MouseUp(int, int, double x, double y) {
    if (app.imageLoaded != 1) return;
    ++releasesHandled;
    // Released before the move to this place was drawn: the figure and the corner go here, as that move
    // would take them, so the selection is the rectangle shown where the button was let go.
    if (movesLettingEventsRun > 0 && (x != cornerX || y != cornerY)) moveCorner(x, y);
    const double square = squareSize(Combo1.text());
    if (square > 0) {
        // The square replaces whatever was dragged and runs right and down from the anchor: a
        // press at (10, 20) with size 64 puts the corner at (74, 84).
        cornerX = anchorX + square;
        cornerY = anchorY + square;
    }
    // Dragged up or to the left, the selection is still the rectangle between the two corners.
    const double left = qMin(anchorX, cornerX), top = qMin(anchorY, cornerY);
    // A drag from (100, 80) back to (40, 30) gives left 40, top 30, width 60 and height 50.
    const int width = qRound(qAbs(cornerX - anchorX)), height = qRound(qAbs(cornerY - anchorY));

    // The result's inside, what goes to the clipboard, is exactly the selection; its border lies around it.
    Picture3.setVisible(false);
    Picture3.clearPicture();
    // Outer width less inside width is what the border takes. With 305 outside and 301 inside that
    // is 4, so a selection 60 wide needs a box of 64. The size must be set before MakePix draws
    // into the box.
    Picture3.setWidth(width + Picture3.width() - qRound(Picture3.insideWidth()));
    Picture3.setHeight(height + Picture3.height() - qRound(Picture3.insideHeight()));
    MakePix(left, top, left + width, top + height);

    desktop().doEvents();
    SSCommand1.setVisible(true);
    SSCommand1.setEnabled(true);
    SSCommand4.setVisible(false);
    // From here Return asks before closing, until the cut is put on the clipboard or another
    // picture is pasted.
    app.chopPending = 1;
    Label3.setVisible(true);
    Shape1.setVisible(true);

    // A selection of exactly 301 x 280 is accepted; 302 wide or 281 high is refused, and the
    // picture is shown again without its rectangle.
    if (width > MaxChopWidth || height > MaxChopHeight) {
        desktop().msgBox(u"You have selected too large\r\nan area...\r\nTry selecting a smaller area"_s,
                         forms::mb::Question, u"Picsmith\u00a9"_s);
        restorePicture();
        anchorX = anchorY = cornerX = cornerY = 0;
        SSCommand3.bringToFront();
        // The button's own menu may have hidden it, so it is shown again here.
        SSCommand3.setVisible(true);
        return;
    }
    if (Picture1.width() > MaxSmallWidth || Picture1.height() > MaxSmallHeight) {
        // The chopped-image window shows the result from the clipboard, which gets its picture back
        // on Cancel.
        if (desktop().clipboardHasImage())
            Picture4.setPicture(desktop().clipboardImage());
        else
            Picture4.clearPicture();
        putOnClipboard(desktop(), Picture3.image());
        Form5& chopped = app.form5();
        chopped.Picture1.setAutoSize(true);
        chopped.Picture1.setPicture(desktop().clipboardImage());
        chopped.Picture1.setVisible(true);
        desktop().showModal(chopped);
        // Read after the modal window has returned. The clipboard is emptied, and a picture it
        // held before is put back from Picture4.
        if (app.chopCancelled == 1) {
            desktop().clipboardClear();
            if (!Picture4.picture().isNull()) desktop().clipboardSetImage(Picture4.picture().image);
            restorePicture();
            app.chopCancelled = 0;
        }
    } else {
        Picture3.setVisible(true);
    }
    if (app.chopAccepted == 1) {
        // Cleared before the calls below so that one acceptance acts once. SSCommand1_Click also
        // clears app.chopPending, so Return closes without its question.
        app.chopAccepted = 0;
        SSCommand1_Click();
        SSCommand3_Click();
    }
}

void Form1::MakePix(double XX1, double XXY1, double ZZX2, double ZZy2) {
    // Copies from Picture2, so the selection figure drawn on Picture1 never gets into the result.
    // The second corner lies just outside: (40, 30) to (100, 80) copies 60 x 50 pixels, the last
    // from column 99 and row 79.
    Picture3.bitBlt(0, 0, qRound(ZZX2 - XX1), qRound(ZZy2 - XXY1), Picture2, qRound(XX1), qRound(XXY1));
}

void Form1::SSCommand1_Click() {
    putOnClipboard(desktop(), Picture3.image());
    app.chopOnClipboard = 1;
    Label1.setCaption(u"Graphic on clipboard"_s);
    Label1.setVisible(true);
    // Must come before SSCommand3_Click, which would otherwise ask whether to put on the clipboard
    // what is already there.
    app.chopPending = 0;
    Label3.setVisible(false);
    Shape1.setVisible(false);
    desktop().doEvents();
    SSCommand3_Click();
    close();
}

// Yes keeps the window open with the cut still pending; any other answer closes it, and the next
// Form_Load sets app.chopPending back to 0.
void Form1::SSCommand3_Click() {
    if (app.chopPending == 1) {
        const int answer = desktop().msgBox(u"Do you wish to put your chopped\r\nimage on the System "
                                            "Clipboard?\r\nBefore exiting to main Program?"_s,
                                            forms::mb::YesNo, u"0"_s);
        if (answer == forms::mb::Yes) {
            desktop().msgBox(u"Then select the \"Paste to Clipboard\"Button below"_s);
            return;
        }
    }
    close();
}

void Form1::SSCommand3_MouseDown(int button, int, double, double) {
    // The left button presses Return as on any button; the others open its menu.
    if (button == forms::mouse::Left) return;
    popupMenu(mnuMM, forms::popup::RightButton, &mnuShow);
}

void Form1::mnuShow_Click() {
    SSCommand3.setVisible(true);
}

// Hides the Return button that carries this menu; a selection refused as too large shows it again.
void Form1::mnuHide_Click() {
    SSCommand3.setVisible(false);
}

} // namespace converter
