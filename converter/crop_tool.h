#pragma once
// The crop tool: a rectangle dragged over a picture (or a square from one click) is cut out pixel
// for pixel and handed to the main window through the clipboard.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/picture_box.h"

namespace converter {

using namespace Qt::StringLiterals;

class Form1 : public forms::Form {
public:
    explicit Form1(Converter& app);

    // The picture being chopped first, so that every other control lies above a large picture.
    forms::PictureBox Picture1{this, u"Picture1"_s};
    // The file-selection group.
    forms::Label Label6{this, u"Label6"_s};
    forms::TextBox Text2{this, u"Text2"_s};
    forms::FileList File1;
    forms::Label Label5{this, u"Label5"_s};
    forms::TextBox Text1{this, u"Text1"_s};
    forms::FolderList Dir2;
    forms::ComboBox Combo2{this, u"Combo2"_s, -1, forms::ComboStyle::DropDownList};
    forms::DriveList Drive2;
    // The result, shown where the file-selection group stood.
    forms::PictureBox Picture3{this, u"Picture3"_s};
    forms::ComboBox Combo1{this, u"Combo1"_s};
    forms::Label Label2{this, u"Label2"_s};
    forms::Label Label4{this, u"Label4"_s};
    forms::Label Label1{this, u"Label1"_s};
    forms::CommandButton SSCommand4{this, u"SSCommand4"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};
    forms::CommandButton SSCommand2{this, u"SSCommand2"_s};
    forms::CommandButton SSCommand3{this, u"SSCommand3"_s};
    forms::Label Label3{this, u"Label3"_s};
    forms::Shape Shape1{this, u"Shape1"_s};
    // Hidden: the clean copy and the clipboard's previous picture.
    forms::PictureBox Picture2{this, u"Picture2"_s};
    forms::PictureBox Picture4{this, u"Picture4"_s};

    forms::Menu mnuMM{this, u"mnuMM"_s, u"MM"_s};
    forms::Menu mnuShow{&mnuMM, u"mnuShow"_s, u"Show Control"_s};
    forms::Menu mnuHide{&mnuMM, u"mnuHide"_s, u"Hide Control"_s};

    // The routines of the window.
    void Drawline(double X1, double Y1, double X2, double Y2);
    void MakePix(double XX1, double XXY1, double ZZX2, double ZZy2);
    void ClearX();
    void ResetX();
    // Starts again with the picture on the clipboard: "Reset", then "Paste from Clipboard".
    void startAgainFromClipboard();

    // Where the mouse was pressed and the moving corner.
    double anchorX = 0, anchorY = 0, cornerX = 0, cornerY = 0;
    bool boxMode = false; // Drawline draws a box, else a plain line
    qint16 cleanCopySaved = 0;

private:
    Converter& app;

    // The handlers, by control and event.
    void Form_Load();
    void Form_KeyDown(int& keyCode, int shift);
    void SSCommand2_Click();
    void SSCommand4_Click();
    void Drive2_Change();
    void Dir2_Change();
    void Combo2_Click();
    void Text1_KeyPress(int& ascii);
    void File1_Click();
    void Picture1_MouseDown(int button, int shift, double x, double y);
    void Picture1_MouseMove(int button, int shift, double x, double y);
    void Picture1_MouseUp(int button, int shift, double x, double y);
    void Picture1_DblClick();
    void SSCommand1_Click();
    void SSCommand3_Click();
    void SSCommand3_MouseDown(int button, int shift, double x, double y);
    void mnuShow_Click();
    void mnuHide_Click();

    // A move lets pending events run before it draws, and a later move or the release may be among them.
    int movesLettingEventsRun = 0;
    int movesHandled = 0;
    int releasesHandled = 0;

    void showFileGroup(bool on);
    // The figure to the corner (x, y): the one shown drawn again, which inverts it back, then the new.
    void moveCorner(double x, double y);
    // The picture of the last chosen file into the picture and the result.
    void loadChosenFile();
    // Shows the picture being chopped again, without the selection: after a refused selection and
    // after Cancel in the chopped-image window.
    void restorePicture();
};

} // namespace converter
