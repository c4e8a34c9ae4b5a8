/*
 * Lets the user pick one colour of a picture as the transparent one. A press on the picture stores
 * the colour in the window and in the shared app.maskColor, and only then can the preview be asked
 * for. The preview puts the picture into an image list, masks it with that colour and shows the
 * result where the instructions stood. OK marks the choice as made and reveals a button of the
 * main window; Cancel sets the shared colour back to 0. Both buttons end by closing the window.
 */
#include "converter/mask_selector.h"

#include "common/center_form.h"
#include "converter/main_window.h"

using namespace Qt::StringLiterals;

namespace converter {

namespace {

// A yellow hand with a grey cuff, pointing left at the picture.
const char* const Hand[] = {
    "39 24 7 1",
    "  c None",
    "k c #000000",
    "y c #FFE040",
    "o c #C89B00",
    "w c #FFFFFF",
    "g c #B0B0B0",
    "d c #707070",
    "                                       ",
    "                                       ",
    "                                       ",
    "                              kkkkkkkk ",
    "                              kwgggddk ",
    "                 kkkkkkkkkkkkkkwgggddk ",
    "   kkkkkkkkkkkkkkyyyyyyyyyyoyykwgggddk ",
    "  kwwwyyyyyyyyyyyyyyyyyyyyyoyykwgggddk ",
    " kywwwyyyyyyyyyyyyyyyyyyyyyoyykwgggddk ",
    " kyyyyyyyyyyyyyyyyyyyyyyyyyoyykwgggddk ",
    "  kyyyyyyyyyyyyyyyyyyyyyyyyoyykwgggddk ",
    "   kkkkkkkkkkkkkkykkkkkkkkyoyykwgggddk ",
    "                kokoooooooooyykwgggddk ",
    "                kykyyyyyyyyoyykwgggddk ",
    "                kyyyyyyyyyyoyykwgggddk ",
    "                koooooooooooyykwgggddk ",
    "                kyyyyyyyyyyoyykwgggddk ",
    "                kyyyyyyyyyyoyykwgggddk ",
    "                koooooooooooyykwgggddk ",
    "                 kkkkkkkkkkkkkkwgggddk ",
    "                              kwgggddk ",
    "                              kkkkkkkk ",
    "                                       ",
    "                                       ",
};

} // namespace

// QImage reads the text rows above as an XPM picture: the first string promises 39 columns, 24
// rows, 7 colours and one character for each pixel. A change to the drawing must keep these counts
// true, and the 39 x 24 bounds of Picture2 repeat the size.
QImage Form22::handPicture() {
    return QImage(Hand);
}

// Lays out the picture on the left and the explanation on the right, then ties the events to the
// private handlers.
Form22::Form22(Converter& app) : Form(app.desktop, u"Form22"_s), app(app) {
    setCaption(u"Masked Color Selector"_s);
    setBorderStyle(forms::BorderStyle::FixedToolWindow);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setScaleMode(forms::ScaleMode::Pixels);
    setClientSize(460, 302);
    // The form must see keys before the focused control does, or Form_KeyDown would miss the help
    // key.
    setKeyPreview(true);

    Picture1.setBounds(8, 8, 171, 179);
    Picture1.setScaleMode(forms::ScaleMode::Pixels);
    Picture1.setMousePointer(forms::pointer::Arrow);
    Picture1.setAutoRedraw(true);
    // The keyboard's way to pick: the arrows move the pointer over the picture, Enter picks there.
    Picture1.setKeyboardPointer(true);
    Picture1.setAccessibleName(u"Picture"_s);
    // Label1 shows a colour and has no caption, so a reader needs the words of Label3 to name it.
    Label1.setLabelledBy({&Label3});
    Picture2.setBounds(188, 8, 39, 24);
    Picture2.setAccessibleName(u"Pointing hand"_s);
    Picture2.setBorderStyle(0);
    Picture2.setAutoSize(true);
    Picture2.setPicture(handPicture());
    Label2.setBounds(188, 38, 264, 224);
    Label2.setFontSize(9.75);
    Label2.setWordWrap(true);
    // The preview lies over the hand and the text: both start at x 188, and the text ends at y 38
    // + 224 = 262, just as the preview does at 8 + 254. It therefore starts hidden, and
    // Command3_Click swaps them.
    Picture3.setBounds(188, 8, 264, 254);
    Picture3.setAccessibleName(u"Preview"_s);
    Picture3.setScaleMode(forms::ScaleMode::Pixels);
    Picture3.setAutoRedraw(true);
    Picture3.setVisible(false);

    Label3.setBounds(8, 200, 86, 16);
    Label3.setCaption(u"Selected Color"_s);
    Label1.setBounds(96, 195, 83, 26);
    Label1.setBorderStyle(1);
    Command3.setBounds(208, 268, 76, 28);
    Command3.setCaption(u"Preview"_s);
    // There is nothing to mask until a colour is picked; Picture1_MouseDown enables the button.
    Command3.setEnabled(false);
    Command1.setBounds(292, 268, 76, 28);
    Command1.setCaption(u"OK"_s);
    Command2.setBounds(376, 268, 76, 28);
    Command2.setCaption(u"Cancel"_s);
    Command1.setDefault(true);
    Command2.setCancel(true);

    // Tab order follows the work: pick, preview, accept, cancel.
    int tab = 0;
    for (forms::Control* c :
         std::initializer_list<forms::Control*>{&Picture1, &Command3, &Command1, &Command2})
        c->setTabIndex(tab++);

    onLoad = [this] { Form_Load(); };
    onKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    Picture1.onMouseDown = [this](int button, int shift, double x, double y) {
        Picture1_MouseDown(button, shift, x, y);
    };
    Command3.onClick = [this] { Command3_Click(); };
    Command1.onClick = [this] { Command1_Click(); };
    Command2.onClick = [this] { Command2_Click(); };
}

void Form22::Form_Load() {
    common::CenterForm(*this, common::CenterVariant::Converter);
    Znotes();
}

void Form22::Znotes() {
    const QString crLf = u"\r\n"_s;
    Label2.setCaption(
        u"Select, with the mouse pointer, the color "_s + u"you wish to be invisible in the picture. If "_s +
        u"successful the selected color will display "_s + u"on the square below the picture."_s + crLf +
        crLf + u"The picture is cropped to this size for space "_s +
        u"considerations only. The original image is not "_s + u"effected by the cropping."_s + crLf + crLf +
        u"When selection is complete, select the OK "_s +
        u"button. To cancel any selection, use the CANCEL "_s + u"button."_s);
}

// The key goes on to the application's shared help handling, with "mask" as this window's topic.
void Form22::Form_KeyDown(int& keyCode, int) {
    app.helpKey(keyCode, u"mask"_s);
}

// Takes the colour under the pointer on a left press; a later press replaces the earlier choice.
void Form22::Picture1_MouseDown(int button, int, double x, double y) {
    if (button != forms::mouse::Left) return;
    const forms::Color colour = Picture1.point(x, y);
    if (colour == forms::OutsideColor) return; // the border, not the picture
    pickedColor = colour;
    Label1.setBackColor(colour);
    // The shared colour changes at once, before OK, because Command3_Click masks with
    // app.maskColor and not with pickedColor. Command2_Click has to undo this.
    app.maskColor = pickedColor;
    Command3.setEnabled(true);
}

void Form22::Command3_Click() {
    Picture2.setVisible(false);
    Label2.setVisible(false);
    Picture3.setVisible(true);
    ImageList1.add(platform::pictures::Picture{Picture1.image(), platform::pictures::Picture::Kind::Bitmap});
    // The mask colour must be set before the icon is extracted below, since the extraction is what
    // leaves that colour out.
    ImageList1.setMaskColor(quint32(app.maskColor));
    // The first image, at the size of the first drawing added, over the preview's own background.
    Picture3.setPicture(ImageList1.extractIcon(1));
    Picture1.setAutoSize(true);
}

// Accepts the choice. The window's own pickedColor is read before close(), which must stay last.
void Form22::Command1_Click() {
    app.maskChosen = 1;
    app.maskColor = pickedColor;
    app.form2().SSCommand14.setVisible(true);
    close();
}

// Withdraws a colour that a press has already put into app.maskColor; maskChosen is left as it
// was.
void Form22::Command2_Click() {
    app.maskColor = 0;
    close();
}

} // namespace converter
