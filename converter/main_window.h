#pragma once
// The converter's main window: browse to a picture, look at it, build a 32 x 32 icon from it and save
// the icon.

#include "converter/converter.h"
#include "platform/forms/controls.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/image_control.h"
#include "platform/forms/picture_box.h"
#include "platform/pictures/image_list.h"

#include <optional>
#include <vector>

namespace converter {

using namespace Qt::StringLiterals;

// The caption of the design, set again by "Clear Image".
inline const QString VersionCaption = u"Tobrin's Magic Converter   PicSmith Ver 2.7"_s;

class Form2 : public forms::Form {
public:
    explicit Form2(Converter& app);

    // The view and its stand-ins.
    forms::Label Label4{this, u"Label4"_s};
    forms::PictureBox Picture1{this, u"Picture1"_s};
    forms::Image Image1{this, u"Image1"_s};
    forms::PictureBox Picture3{this, u"Picture3"_s};
    // Scaling and the tools.
    forms::Frame SSFrame2{this, u"SSFrame2"_s};
    forms::OptionButton Option1{&SSFrame2, u"Option1"_s};
    forms::OptionButton Option2{&SSFrame2, u"Option2"_s};
    forms::CommandButton SSCommand7{this, u"SSCommand7"_s};
    forms::Label Label7{this, u"Label7"_s};
    forms::CommandButton SSCommand8{this, u"SSCommand8"_s};
    forms::CommandButton SSCommand9{this, u"SSCommand9"_s};
    forms::CommandButton SSCommand12{this, u"SSCommand12"_s};
    forms::CommandButton SSCommand6{this, u"SSCommand6"_s};
    forms::CommandButton Command1{this, u"Command1"_s};
    forms::CommandButton SSCommand13{this, u"SSCommand13"_s};
    // Building the icon.
    forms::Frame SSFrame1{this, u"SSFrame1"_s};
    forms::Label Label1{&SSFrame1, u"Label1"_s};
    forms::CommandButton SSCommand3{&SSFrame1, u"SSCommand3"_s};
    forms::CommandButton SSCommand11{&SSFrame1, u"SSCommand11"_s};
    forms::PictureBox Picture2{this, u"Picture2"_s};
    // Choosing the picture.
    forms::Label Label3{this, u"Label3"_s};
    forms::TextBox Text1{this, u"Text1"_s};
    forms::FileList File1;
    forms::CheckBox SSCheck1{this, u"SSCheck1"_s};
    forms::ComboBox Combo1{this, u"Combo1"_s};
    forms::Label Label5{this, u"Label5"_s};
    forms::TextBox Text3{this, u"Text3"_s};
    forms::FolderList Dir1;
    forms::DriveList Drive1;
    forms::CommandButton SSCommand5{this, u"SSCommand5"_s};
    // Saving.
    forms::Label Label2{this, u"Label2"_s};
    forms::TextBox Text2{this, u"Text2"_s};
    forms::CommandButton SSCommand2{this, u"SSCommand2"_s};
    forms::CommandButton SSCommand14{this, u"SSCommand14"_s};
    forms::CommandButton SSCommand10{this, u"SSCommand10"_s};
    forms::CommandButton SSCommand4{this, u"SSCommand4"_s};
    forms::CommandButton SSCommand1{this, u"SSCommand1"_s};

    platform::pictures::ImageList ImageList1;

    // The routines of the window.
    void ResizON();
    void ResizOFF();
    void FullRes();
    void SaveIconFile();
    void ResetAfterSave();
    // What "Clear Image" and the reset after a save both do: the name box, the view, the preview, the
    // work picture and the fit-mode view emptied, the lists refreshed, the build and save buttons
    // disabled, fit mode and Full Res off, the image list's mask colour 0 and no unsaved icon.
    void resetViews();
    // The view emptied, at 230 x 211 and shown.
    void emptyView();

    // The full path of the icon file being saved.
    QString iconPath;

private:
    Converter& app;

    // The handlers, by control and event.
    void Form_Load();
    void Form_QueryUnload(int& cancel, int unloadMode);
    void Form_KeyDown(int& keyCode, int shift);
    void Drive1_Change();
    void Dir1_Change();
    void Combo1_Click();
    void Text3_KeyPress(int& ascii);
    void File1_Click();
    void Form_OLEDragOver(const QStringList& files, int& effect);
    void Form_OLEDragDrop(const QStringList& files);
    void File1_KeyDown(int& keyCode, int shift);
    void File1_KeyPress(int& ascii);
    void Option1_Click();
    void Option2_Click();
    void SSCommand7_Click();
    void SSCommand6_Click();
    void SSCommand5_Click();
    void SSCommand4_Click();
    void SSCommand1_Click();
    void SSCommand3_Click();
    void SSCommand11_Click();
    void SSCommand2_Click();
    void SSCommand14_Click();
    void Text2_KeyPress(int& ascii);
    // The clipboard and the tools.
    void SSCommand8_Click();
    void Command1_Click();
    void SSCommand13_Click();
    void Picture1_Click();
    void SSCommand9_Click();
    void SSCommand12_Click();

    // Clears a picture box: its picture and its drawing.
    static void clearBox(forms::PictureBox& box);
    // Whether the preview holds what a build made (an icon, or a Full Res reduction): only that is
    // saved.
    bool previewBuilt = false;

    // The error rule of the two builds: an invalid picture is told; every error goes on to the next
    // step. True when the picture was invalid.
    template <typename Step> bool buildStep(Step&& step, bool hideMask);
    // A view that holds no picture (one that could not be loaded) is an invalid picture to build
    // from, except for the silent first build of the start-up.
    void refuseEmptyView() const;
    // The view's drawing area, for a build: what shows, with the picture's own transparency.
    platform::pictures::Picture viewPicture() const;
    // The icon of every size, made from the picture itself at its full resolution (drawn afresh at each
    // size where it can be), with its transparency and the colour of "Invisible Mask" where that was used.
    std::vector<QImage> everySizeImages() const;

    // The picture as the loader gave it, at its full resolution, while the view shows all of it.
    platform::pictures::Picture loadedPicture;
    // "Contain" cut the view to a part of the picture.
    bool viewCut = false;
    // The colour that "Invisible Mask" made transparent in the image list, until a load or a reset.
    std::optional<quint32> invisibleMask;
    // Writes iconPath through `write` (given its host path); a failure is told and changes nothing.
    template <typename Write> bool writeIconFile(Write&& write);
};

} // namespace converter
