/*
 * Drives the file picker window, Fsel5, with scripted clicks and keys and checks what it lists,
 * previews, tells the user and answers. The fixture lays out a small C: drive before the program
 * starts; open() then sets app->pickerMode and shows the window. A pick in a list or typed text
 * ends up in txtFileName, and OK turns that into app->pickerResult, while Cancel and Escape empty
 * it. Mode 1 checks that the pick can be read as a picture; mode 2 takes a document unread. A
 * message box needs its answer queued on desktop before the action that raises it.
 */
#include "tests/programs/support_fixture.h"
#include "tests/programs/todays_pictures.h"

#include "platform/core/error.h"
#include "platform/pictures/loader.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;
using support::Fsel5;

// The picker's type list is compared with this one whole and in order. The four fixed types come
// first, so the picker must add those of TodaysPictureTypes after them.
const QStringList FileTypes =
    QStringList{"All Files (*.*)", "Vasto Images (*.VTI)", "Doc Files (*.DOC)", "Text Files (*.TXT)"} +
    TodaysPictureTypes;
const QString PictureText = "You may only pick Images with VASTO-TILE's file extension (VTI)";
const QString TargetText = "Pick a Program\\Folder or Document to open";

class FilePickerTest : public SupportTest {
protected:
    // The colours differ, so a preview tells which file it came from, and BAD.VTI has the right
    // ending but no picture inside.
    void SetUp() override {
        picture("C:\\X\\A.VTI", Qt::red);
        picture("C:\\X\\B.VTI", Qt::green);
        picture("C:\\X\\SKY.BMP", Qt::blue);
        makeFile("C:\\X\\BAD.VTI", "not a picture at all");
        makeFile("C:\\X\\NOTES.TXT", "text");
        makeFile("C:\\X\\REPORT.DOC", "doc");
        picture("C:\\ROOT.VTI", Qt::yellow);
        // C:\X needs a subfolder: clickFolderList() clicks entry 0 when there is one, and the
        // keyboard test goes down to it and opens it with Enter.
        QDir().mkpath(data.hostPath("C:\\X\\SUB"));
        start("2");
    }

    // Opens the picker as the editor does: the mode first, then the window.
    Fsel5& open(int mode) {
        app->pickerMode = mode;
        Fsel5& p = app->picker();
        desktop.show(p);
        return p;
    }
    // A single click in the folder list, on an entry other than the open folder.
    void clickFolderList(Fsel5& p) { user.choose(p.dirDirectory, p.dirDirectory.listCount() > 0 ? 0 : -2); }
    static QRgb shown(const Fsel5& p) { return p.Image1.picture().image.pixel(0, 0); }
};

struct ModeCase {
    const char* name;
    int mode;
    const char* fileType;
    const char* pattern;
    bool pictureText;
};

class PickerModes : public FilePickerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PickerModes, OpenWithTheirFilterAndText) {
    const ModeCase& c = GetParam();
    Fsel5& p = open(c.mode);
    EXPECT_EQ(p.caption(), "Select a file?");
    EXPECT_EQ(p.cboFileType.items(), FileTypes);
    EXPECT_EQ(p.cboFileType.text(), c.fileType);
    EXPECT_EQ(p.filFiles.pattern(), c.pattern);
    EXPECT_EQ(p.Label2.caption(), c.pictureText ? PictureText : TargetText);
    // Every opening starts in the current folder with nothing chosen.
    EXPECT_EQ(p.dirDirectory.path(), "C:\\VASTO");
    EXPECT_EQ(p.filFiles.path(), "C:\\VASTO");
    EXPECT_TRUE(p.txtFileName.text().isEmpty());
    EXPECT_TRUE(p.Image1.picture().isNull());
    EXPECT_FALSE(p.controlBox());
}

// GoogleTest finds this by the argument's type when it prints a parameter, so it must stay in the
// same namespace as ModeCase. Without it the struct would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

// Modes 0 and 3 show that, of the modes tried, 1 alone asks for a picture. The last argument names
// each test after its case, as in OpenWithTheirFilterAndText/picture, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, PickerModes,
                         ::testing::Values(ModeCase{"picture", 1, "Vasto Images (*.VTI)", "*.VTI", true},
                                           ModeCase{"target", 2, "Doc Files (*.DOC)", "*.DOC", false},
                                           ModeCase{"zeroIsTarget", 0, "Doc Files (*.DOC)", "*.DOC", false},
                                           ModeCase{"threeIsTarget", 3, "Doc Files (*.DOC)", "*.DOC", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePickerTest, TheFileTypeDecidesWhatIsListed) {
    Fsel5& p = open(1);
    openFolder(p.dirDirectory, "C:\\X");
    EXPECT_EQ(listed(p.filFiles), QStringList({"A.VTI", "B.VTI", "BAD.VTI"}));
    user.choose(p.cboFileType, "Text Files (*.TXT)");
    EXPECT_EQ(listed(p.filFiles), QStringList({"NOTES.TXT"}));
    user.choose(p.cboFileType, "All Files (*.*)");
    // The six are the three VTI files, SKY.BMP, NOTES.TXT and REPORT.DOC; the subfolder SUB is not
    // counted.
    EXPECT_EQ(listed(p.filFiles).size(), 6);
}

struct FileClickCase {
    const char* name;
    const char* folder;
    const char* file;
    const char* path;
    QRgb preview;
};

class ClickingAFile : public FilePickerTest, public ::testing::WithParamInterface<FileClickCase> {};

// A prepared image is shown; its full path, with one "\" even at a root, is the answer.
TEST_P(ClickingAFile, TakesItsFullPath) {
    const FileClickCase& c = GetParam();
    Fsel5& p = open(1);
    openFolder(p.dirDirectory, c.folder);
    user.choose(p.filFiles, c.file);
    EXPECT_EQ(p.txtFileName.text(), c.path);
    // Fatal on purpose: shown() reads a pixel, which an empty preview does not have.
    ASSERT_FALSE(p.Image1.picture().isNull());
    EXPECT_EQ(shown(p), c.preview);
    user.click(p.cmdOK);
    EXPECT_TRUE(p.closed());
    EXPECT_EQ(app->pickerResult, c.path);
}

void PrintTo(const FileClickCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    , ClickingAFile,
    ::testing::Values(FileClickCase{"folder", "C:\\X", "A.VTI", "C:\\X\\A.VTI", QColor(Qt::red).rgb()},
                      FileClickCase{"root", "C:\\", "ROOT.VTI", "C:\\ROOT.VTI", QColor(Qt::yellow).rgb()}),
    [](const auto& info) { return std::string(info.param.name); });

// SKY.BMP is blue and B.VTI green. After the second pick the name box holds the BMP's path but the
// preview is still green, so a file that is not previewed leaves the earlier preview standing.
TEST_F(FilePickerTest, OnlyPreparedImagesAndTodaysPicturesArePreviewed) {
    Fsel5& p = open(1);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.filFiles, "B.VTI");
    user.choose(p.cboFileType, "All Files (*.*)");
    user.choose(p.filFiles, "SKY.BMP");
    EXPECT_EQ(p.txtFileName.text(), "C:\\X\\SKY.BMP");
    EXPECT_EQ(shown(p), QColor(Qt::green).rgb());
    // A picture mode answer is not checked for its ending.
    user.click(p.cmdOK);
    EXPECT_EQ(app->pickerResult, "C:\\X\\SKY.BMP");
    EXPECT_TRUE(desktop.boxes().empty());
}

// In picture mode whatever is picked is to be a picture: one that is none is told as it is picked, and
// the choice cleared, rather than found blank on the desktop.
TEST_F(FilePickerTest, InPictureModeAFileThatIsNoPictureIsToldAndTheChoiceCleared) {
    // The length 6 is given because the text holds a zero byte, at which a plain C string would
    // end.
    makeFile("C:\\X\\ART.PSD", QByteArray("8BPS\0\x01", 6) + QByteArray(40, '\0'));
    makeFile("C:\\X\\BROKEN.PNG", "\x89PNG\r\n\x1a\n cut short");
    Fsel5& p = open(1);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.cboFileType, "All Files (*.*)");
    user.choose(p.filFiles, "A.VTI");
    for (const char* name : {"NOTES.TXT", "ART.PSD", "BROKEN.PNG"}) {
        SCOPED_TRACE(name);
        // The reply is queued before the pick, because the box comes up while the pick is handled.
        // The text given is the one the box is expected to show.
        desktop.answer(forms::mb::Ok, "This is not a proper\r\nPicture! Select another!");
        const size_t before = desktop.boxes().size();
        user.choose(p.filFiles, name);
        ASSERT_EQ(desktop.boxes().size(), before + 1);
        EXPECT_EQ(desktop.boxes().back().style, 48);
        EXPECT_EQ(desktop.boxes().back().title, "Try again");
        EXPECT_TRUE(p.txtFileName.text().isEmpty());
        EXPECT_TRUE(app->pickerResult.isEmpty());
        // The refused pick empties the name box but not the preview, which keeps the red of A.VTI.
        EXPECT_EQ(shown(p), QColor(Qt::red).rgb());
    }
    desktop.answer(forms::mb::Ok, "You MUST first select a file!");
    user.click(p.cmdOK);
    EXPECT_FALSE(p.closed());
}

// In target mode a document is only taken, as it always was.
TEST_F(FilePickerTest, InTargetModeADocumentIsTakenUnread) {
    Fsel5& p = open(2);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.cboFileType, "Text Files (*.TXT)");
    user.choose(p.filFiles, "NOTES.TXT");
    user.click(p.cmdOK);
    EXPECT_EQ(app->pickerResult, "C:\\X\\NOTES.TXT");
    EXPECT_TRUE(desktop.boxes().empty());
}

// A prepared image with a shape shows it: its clear parts let through what lies under the preview.
TEST_F(FilePickerTest, APreparedImageWithAShapeIsPreviewedWithIt) {
    makeFile("C:\\X\\SHAPE.VTI", alphaBitmap(shapedImage(40, 40)));
    Fsel5& p = open(1);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.filFiles, "SHAPE.VTI");
    ASSERT_TRUE(desktop.boxes().empty());
    // The points are taken from the size of the image as shown, not from the 40 by 40 source: red
    // in the middle, and clear 4 pixels above the bottom edge.
    const QImage preview = p.Image1.shownImage();
    EXPECT_EQ(preview.pixel(preview.width() / 2, preview.height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(preview.pixel(preview.width() / 2, preview.height() - 4)), 0);
}

// Once the loader reads PNG in the windows, a PNG is previewed and taken as a picture.
TEST_F(FilePickerTest, APngIsPreviewedAndTaken) {
    const QByteArray png = pngBytes(shapedImage(20, 20));
    // Asks the loader itself whether it reads PNG. A PlatformError means it does not, and the test
    // is skipped rather than failed; any other exception still fails the test.
    try {
        platform::pictures::loadPictureData(png);
    } catch (const platform::PlatformError&) {
        GTEST_SKIP() << "the windows' loader does not read PNG yet";
    }
    makeFile("C:\\X\\LOGO.PNG", png);
    Fsel5& p = open(1);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.cboFileType, "PNG Files (*.PNG)");
    EXPECT_EQ(listed(p.filFiles), QStringList({"LOGO.PNG"}));
    user.choose(p.filFiles, "LOGO.PNG");
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(p.Image1.picture().image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(p.Image1.picture().image.pixel(10, 19)), 0) << "its clear ground kept";
    user.click(p.cmdOK);
    EXPECT_EQ(app->pickerResult, "C:\\X\\LOGO.PNG");
}

TEST_F(FilePickerTest, AFolderOpenedThenOkAnswersThatFolder) {
    Fsel5& p = open(2);
    openFolder(p.dirDirectory, "C:\\X");
    EXPECT_EQ(p.txtFileName.text(), "C:\\X");
    EXPECT_EQ(p.filFiles.path(), "C:\\X");
    user.click(p.cmdOK);
    EXPECT_TRUE(p.closed());
    EXPECT_EQ(app->pickerResult, "C:\\X");
}

// The last click decides: in the folder list the open folder, in the file list the file.
TEST_F(FilePickerTest, TheLastListClickedDecides) {
    Fsel5& p = open(2);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.filFiles, "REPORT.DOC");
    clickFolderList(p);
    EXPECT_EQ(p.txtFileName.text(), "C:\\X");
    user.click(p.cmdOK);
    EXPECT_EQ(app->pickerResult, "C:\\X");

    // The same two clicks in the other order. The picker is opened again after OK closed it, and
    // begins in C:\VASTO, so C:\X has to be opened once more.
    Fsel5& again = open(2);
    openFolder(again.dirDirectory, "C:\\X");
    clickFolderList(again);
    user.choose(again.filFiles, "REPORT.DOC");
    user.click(again.cmdOK);
    EXPECT_EQ(app->pickerResult, "C:\\X\\REPORT.DOC");
}

struct TypedCase {
    const char* name;
    const char* typed;
    const char* result;
    bool folderClickedLast = false; // a click in the folder list after the file's
};

class TypingAName : public FilePickerTest, public ::testing::WithParamInterface<TypedCase> {};

// Typed text is the answer as it stands; only the chosen file's bare name, typed after a click in the
// file list, stands for its full path.
TEST_P(TypingAName, AfterAClick) {
    const TypedCase& c = GetParam();
    Fsel5& p = open(2);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.filFiles, "REPORT.DOC");
    if (c.folderClickedLast) clickFolderList(p);
    // Ctrl+A marks the path the pick left there, so that the typed text replaces it instead of
    // being added to it.
    user.pressKey(p.txtFileName, Qt::Key_A, Qt::ControlModifier);
    user.type(p.txtFileName, c.typed);
    EXPECT_EQ(p.txtFileName.text(), c.typed);
    user.click(p.cmdOK);
    EXPECT_TRUE(p.closed());
    EXPECT_EQ(app->pickerResult, c.result);
}

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

// The chosen file's name is matched by exact case: REPORT.DOC gives C:\X\REPORT.DOC, but
// report.doc is answered as typed. In the last case the folder click came after the file's, so
// even REPORT.DOC stands only for itself.
INSTANTIATE_TEST_SUITE_P(, TypingAName,
                         ::testing::Values(TypedCase{"otherName", "other.doc", "other.doc"},
                                           TypedCase{"fullPath", "D:\\WORK\\PLAN.DOC", "D:\\WORK\\PLAN.DOC"},
                                           TypedCase{"chosenName", "REPORT.DOC", "C:\\X\\REPORT.DOC"},
                                           TypedCase{"otherCase", "report.doc", "report.doc"},
                                           TypedCase{"chosenNameAfterAFolder", "REPORT.DOC", "REPORT.DOC",
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePickerTest, EnterInTheNameBoxPressesOk) {
    Fsel5& p = open(2);
    user.type(p.txtFileName, "C:\\X\\NOTES.TXT");
    user.pressKey(p.txtFileName, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_TRUE(p.closed());
    EXPECT_EQ(app->pickerResult, "C:\\X\\NOTES.TXT");
}

// From the name box Tab goes through the lists to the buttons; Escape is Cancel.
TEST_F(FilePickerTest, WorksByKeyboard) {
    Fsel5& p = open(2);
    p.txtFileName.setFocus();
    QStringList order;
    // There are seven stops; the eighth round shows that Tab comes back to the name box. The name
    // is noted before each Tab, so the first entry is where the focus was set.
    for (int i = 0; i < 8; ++i) {
        order << (p.activeControl() ? p.activeControl()->name() : u"(none)"_s);
        user.pressKey(p, Qt::Key_Tab);
    }
    EXPECT_EQ(order, QStringList({"txtFileName", "filFiles", "dirDirectory", "drvDrive", "cboFileType",
                                  "cmdOK", "cmdCancel", "txtFileName"}));

    // In the folder list, down to the subfolder, and Enter opens it.
    openFolder(p.dirDirectory, "C:\\X");
    p.dirDirectory.setFocus();
    user.pressKey(p, Qt::Key_Down);
    user.pressKey(p, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(p.dirDirectory.path(), "C:\\X\\SUB");
    EXPECT_EQ(p.txtFileName.text(), "C:\\X\\SUB");
    // A value is planted so that the empty result at the end can only come from Escape clearing
    // it.
    app->pickerResult = "set meanwhile";
    user.pressKey(p, Qt::Key_Escape);
    EXPECT_TRUE(p.closed());
    EXPECT_TRUE(app->pickerResult.isEmpty());
}

TEST_F(FilePickerTest, OkWithNothingChosenIsToldAndStaysOpen) {
    Fsel5& p = open(1);
    desktop.answer(forms::mb::Ok, "You MUST first select a file!");
    user.click(p.cmdOK);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 32);
    EXPECT_EQ(desktop.boxes()[0].title, "Watch it, Pal!");
    EXPECT_FALSE(p.closed());
    // Enter in the empty box asks the same.
    desktop.answer(forms::mb::Ok, "You MUST first select a file!");
    user.pressKey(p.txtFileName, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_FALSE(p.closed());
    EXPECT_EQ(desktop.boxes().size(), 2u);
}

TEST_F(FilePickerTest, CancelAnswersNothingWhateverWasChosen) {
    Fsel5& p = open(1);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.filFiles, "A.VTI");
    app->pickerResult = "set meanwhile";
    user.click(p.cmdCancel);
    EXPECT_TRUE(p.closed());
    EXPECT_TRUE(app->pickerResult.isEmpty());

    // The next opening starts afresh, in the current folder.
    Fsel5& again = open(1);
    EXPECT_EQ(again.dirDirectory.path(), "C:\\VASTO");
    EXPECT_TRUE(again.txtFileName.text().isEmpty());
    EXPECT_TRUE(again.Image1.picture().isNull());
}

TEST_F(FilePickerTest, ADamagedImageIsToldAndTheChoiceCleared) {
    Fsel5& p = open(1);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.filFiles, "A.VTI");
    desktop.answer(forms::mb::Ok, "This is not a proper\r\nPicture! Select another!");
    user.choose(p.filFiles, "BAD.VTI");
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_EQ(desktop.boxes()[0].title, "Try again");
    EXPECT_TRUE(p.txtFileName.text().isEmpty());
    EXPECT_TRUE(app->pickerResult.isEmpty());
    EXPECT_EQ(shown(p), QColor(Qt::red).rgb());
    EXPECT_FALSE(p.closed());
    desktop.answer(forms::mb::Ok, "You MUST first select a file!");
    user.click(p.cmdOK);
    EXPECT_FALSE(p.closed());
}

TEST_F(FilePickerTest, ADoubleClickOnAFileOnlyChoosesIt) {
    Fsel5& p = open(2);
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.filFiles, "REPORT.DOC");
    // A double click must not count as a pick followed by OK: the picker stays open with the
    // file's path in the name box.
    user.dblClick(p.filFiles);
    EXPECT_FALSE(p.closed());
    EXPECT_EQ(p.txtFileName.text(), "C:\\X\\REPORT.DOC");
}

TEST_F(FilePickerTest, ADriveThatIsNotReadyIsToldAndTheListsStayUsable) {
    // Drive d: is a link to a folder that does not exist: it shows up in the drive list but cannot
    // be read. It is made before the picker opens, so that the list includes it.
    ASSERT_TRUE(QFile::link("/nonexistent/vasto-drive", data.path() + "/dosdevices/d:"));
    Fsel5& p = open(2);
    int d = -1;
    for (int i = 0; i < p.drvDrive.listCount(); ++i)
        if (p.drvDrive.list(i).startsWith("d")) d = i;
    ASSERT_GE(d, 0);
    desktop.answer(forms::mb::Ok, "Drive error!");
    user.choose(p.drvDrive, d);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_EQ(desktop.boxes()[0].title, "Error");
    // After the error the drive list goes back to c, in step with the folder list, which is still
    // at C:\VASTO.
    EXPECT_TRUE(p.drvDrive.drive().startsWith("c"));
    EXPECT_EQ(p.dirDirectory.path(), "C:\\VASTO");
    openFolder(p.dirDirectory, "C:\\X");
    user.choose(p.filFiles, "REPORT.DOC");
    EXPECT_EQ(p.txtFileName.text(), "C:\\X\\REPORT.DOC");
}

} // namespace
} // namespace programs_test
