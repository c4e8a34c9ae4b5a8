/*
 * Drives the installer's file browser with simulated clicks and checks both what it shows and what
 * it hands back. A mode number set before the window opens decides its behaviour: 0 picks a
 * picture, 2 a target to be opened, 3 a folder and name to save under. The answer travels in two
 * fields shared through the app object, browsePath and browseIsTarget, which are filled while the
 * user clicks and not only at OK; Cancel empties the path again. The fixture lays out a folder of
 * good, broken and oddly named files, and the last test runs the assignment window and the browser
 * together.
 */
#include "installer/assignment_window.h"
#include "installer/file_browser.h"
#include "installer/main_window.h"
#include "platform/core/error.h"
#include "platform/pictures/loader.h"
#include "tests/programs/program_fixture.h"
#include "tests/programs/todays_pictures.h"

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::frmBrowse;

// Modes 2 and 3 both load this list. They differ in where they start, *.* against *.DOC, and in
// that mode 3 hides the filter box.
const QStringList TargetFilters = {"All Files (*.*)", "Doc Files (*.DOC)", "Text files (*.TXT)"};

class FileBrowserTest : public InstallerTest {
protected:
    void SetUp() override {
        start();
        picture("C:\\PICS\\ONE.BMP", Qt::red);
        picture("C:\\PICS\\lower.bmp", Qt::green);
        picture("C:\\PICS\\ICON.VTI", Qt::blue);
        // There is no dot in this name, yet its last three letters are BMP. It counts as a picture
        // by name, while the *.BMP filter does not list it.
        picture("C:\\PICS\\XBMP", Qt::yellow);
        photo("C:\\PICS\\PHOTO.JPEG");
        makeFile("C:\\PICS\\BAD.BMP", "not a picture at all");
        // Only the six bytes of a GIF signature, so the type is recognisable but there is no image
        // to decode.
        makeFile("C:\\PICS\\B.GIF", "GIF89a");
        makeFile("C:\\PICS\\NOTES.TXT", "text");
        // The length 6 is needed because the text holds a zero byte: without it QByteArray would
        // stop after 8BPS and lose the last two bytes.
        makeFile("C:\\PICS\\ART.PSD", QByteArray("8BPS\0\x01", 6) + QByteArray(40, '\0'));
        makeFile("C:\\PICS\\REPORT.DOC", "doc");
        QDir().mkpath(data.hostPath("C:\\PICS\\SUB"));
        QDir().mkpath(data.hostPath("C:\\DATA"));
    }

    // A real JPEG, whatever the name's ending.
    void photo(const QString& path) {
        // The format is named in the call to save, so the content is a JPEG whatever the path
        // says. A failed ASSERT leaves only this helper, not SetUp, and is still reported as a
        // failure.
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        makeFile(path, "");
        ASSERT_TRUE(img.save(data.hostPath(path), "JPEG"));
    }

    // Opens the browser as its callers do: the mode first, then the window.
    frmBrowse& open(int mode) {
        // The mode has to be set first because the browser picks its filters, captions and visible
        // boxes from it as it opens.
        app->browseMode = qint16(mode);
        frmBrowse& b = app->browse();
        desktop.show(b);
        return b;
    }

    // This overload hides the one in ProgramTest, so the base name must be spelled out; otherwise
    // the call would find only this function, with the wrong argument types.
    void openFolder(frmBrowse& b, const QString& path) { ProgramTest::openFolder(b.Dir1, path); }
    // A single click on an entry of the folder list other than the open folder.
    void clickFolderList(frmBrowse& b) { b.Dir1.userHighlight(b.Dir1.listCount() > 0 ? 0 : -2); }

    static QStringList listed(const frmBrowse& b) { return ProgramTest::listed(b.File1); }

    void clickFile(frmBrowse& b, const QString& name) {
        // The name must match the listed one exactly, case included, and must pass the current
        // filter. A failed ASSERT ends only this helper, so the calling test goes on without the
        // click.
        const int i = int(listed(b).indexOf(name));
        ASSERT_GE(i, 0) << name.toStdString() << " is not listed";
        b.File1.userChoose(i);
    }
};

TEST_F(FileBrowserTest, EachModeOpensWithItsFilters) {
    // Both answers get leftover values before the opening, so that the checks below can tell an
    // untouched field from one that was reset.
    app->browsePath = "left by an earlier opening";
    app->browseIsTarget = 1;
    frmBrowse& pictures = open(0);
    EXPECT_EQ(pictures.caption(), "Select File");
    EXPECT_EQ(pictures.Combo1.items(),
              QStringList({"All Files (*.*)", "BitMap Files (*.BMP)", "Vasto-Tile Image (*.VTI)",
                           "JPG Files (*.JPG)", "GIF Files (*.GIF)", "MetaFiles (*.WMF)", "DIB files (*.DIB)",
                           "RLE Files (*.RLE)", "JIF Files (*.JIF)"}) +
                  TodaysPictureTypes);
    EXPECT_EQ(pictures.Combo1.text(), "BitMap Files (*.BMP)");
    EXPECT_EQ(pictures.File1.pattern(), "*.BMP");
    EXPECT_TRUE(pictures.Combo1.visible());
    EXPECT_FALSE(pictures.Text1.visible());
    EXPECT_EQ(pictures.Label1.caption(), "Select the Folder/Program or Text document");
    EXPECT_EQ(pictures.Label2.caption(), "Select file");
    // The browser clears neither answer when it opens.
    EXPECT_EQ(app->browsePath, "left by an earlier opening");
    EXPECT_EQ(app->browseIsTarget, 1);
    // Each opening is closed before the next, so the following mode is checked on a fresh opening
    // and not on a window already shown.
    user.click(pictures.SSCommand1);

    // A second opening has the filters of its own mode.
    frmBrowse& targets = open(2);
    EXPECT_EQ(targets.Combo1.items(), TargetFilters);
    EXPECT_EQ(targets.Combo1.text(), "All Files (*.*)");
    EXPECT_EQ(targets.File1.pattern(), "*.*");
    user.click(targets.SSCommand1);

    frmBrowse& save = open(3);
    EXPECT_EQ(save.Combo1.items(), TargetFilters);
    EXPECT_EQ(save.File1.pattern(), "*.DOC");
    EXPECT_FALSE(save.Combo1.visible());
    EXPECT_TRUE(save.Text1.visible());
    EXPECT_EQ(save.Label2.caption(), "Write name of file:");
    EXPECT_EQ(save.Label1.caption(), "Find where you wish to save file?");
}

TEST_F(FileBrowserTest, TheFileListShowsWhatTheChosenFilterMatches) {
    frmBrowse& b = open(0);
    openFolder(b, "C:\\PICS");
    // The order ignores case, with lower.bmp between BAD.BMP and ONE.BMP. XBMP is missing because
    // the pattern needs the dot, although its name counts as a picture.
    EXPECT_EQ(listed(b), QStringList({"BAD.BMP", "lower.bmp", "ONE.BMP"}));
    user.choose(b.Combo1, "GIF Files (*.GIF)");
    EXPECT_EQ(listed(b), QStringList({"B.GIF"}));
    user.choose(b.Combo1, "Vasto-Tile Image (*.VTI)");
    EXPECT_EQ(listed(b), QStringList({"ICON.VTI"}));
}

// A name may be a picture, a target or neither, but no row here claims both.
struct NameClass {
    const char* name;
    bool picture;
    bool target;
};

// Case and dots play no part, so XBMP and a bare TXT both count. PHOTO.JPEG fails because its last
// three letters are PEG, and names shorter than three letters are neither. DIB and RLE are neither
// as well, although the browser offers filters for them.
TEST(FileBrowserClasses, TheLastThreeLettersDecide) {
    const NameClass cases[] = {
        {"ONE.BMP", true, false},  {"lower.bmp", true, false},   {"XBMP", true, false},
        {"ICON.VTI", true, false}, {"a.jpg", true, false},       {"b.GIF", true, false},
        {"c.wmf", true, false},    {"PHOTO.JPEG", false, false}, {"x.DIB", false, false},
        {"y.rle", false, false},   {"NOTES.TXT", false, true},   {"run.Exe", false, true},
        {"a.doc", false, true},    {"vasto.hlp", false, true},   {"TXT", false, true},
        {"ab", false, false},      {"", false, false},
    };
    for (const NameClass& c : cases) {
        EXPECT_EQ(frmBrowse::isPictureName(c.name), c.picture) << c.name;
        EXPECT_EQ(frmBrowse::isTargetName(c.name), c.target) << c.name;
    }
}

// Today's pictures, by their own endings of three or four letters, no dot looked for.
TEST(FileBrowserClasses, TodaysPicturesAreKnownByTheirEndings) {
    // The near misses matter most: EBP is only the tail of WEBP, so a four-letter ending must
    // match in full, and webm differs from webp in its last letter alone.
    const std::pair<const char*, bool> cases[] = {
        {"shot.png", true}, {"XPNG", true},     {"web.WEBP", true}, {"IMG_1.HEIC", true},
        {"i.heif", true},   {"a.avif", true},   {"scan.tif", true}, {"scan.TIFF", true},
        {"logo.svg", true}, {"art.psd", false}, {"x.webm", false},  {"EBP", false},
    };
    for (const auto& [name, picture] : cases) {
        EXPECT_EQ(frmBrowse::isPictureName(name), picture) << name;
        EXPECT_FALSE(frmBrowse::isTargetName(name)) << name;
    }
}

// Choosing a file fills browsePath at once but does not enable OK; only moving to another folder
// does. The picture is put in C:\VASTO because the browser opens there and a file has to be
// clicked before any move.
TEST_F(FileBrowserTest, OkWaitsForAChangeOfTheOpenFolder) {
    picture("C:\\VASTO\\START.BMP", Qt::white);
    frmBrowse& b = open(0);
    EXPECT_EQ(b.Dir1.path(), "C:\\VASTO");
    EXPECT_FALSE(b.SSCommand2.enabled());
    clickFile(b, "START.BMP");
    EXPECT_EQ(app->browsePath, "C:\\VASTO\\START.BMP");
    EXPECT_FALSE(b.SSCommand2.enabled());
    openFolder(b, "C:\\PICS");
    EXPECT_TRUE(b.SSCommand2.enabled());
    EXPECT_EQ(b.File1.path(), "C:\\PICS");
}

TEST_F(FileBrowserTest, PicturesArePreviewedAndOtherFilesOnlyTaken) {
    frmBrowse& b = open(0);
    openFolder(b, "C:\\PICS");
    // The opening filter *.BMP would hide ICON.VTI, PHOTO.JPEG and XBMP, and clickFile can click
    // only what is listed.
    user.choose(b.Combo1, "All Files (*.*)");

    clickFile(b, "ICON.VTI");
    ASSERT_FALSE(b.Image1.picture().isNull());
    EXPECT_EQ(b.Image1.picture().image.pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(b.label3.text(), "C:\\PICS\\ICON.VTI");
    EXPECT_EQ(app->browsePath, "C:\\PICS\\ICON.VTI");

    // A picture without a picture ending: taken, not previewed.
    clickFile(b, "PHOTO.JPEG");
    // Blue is still the preview of ICON.VTI. The path has moved on to PHOTO.JPEG while the picture
    // has not, which is how a file that is taken without a preview shows itself.
    EXPECT_EQ(b.Image1.picture().image.pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(b.label3.text(), "C:\\PICS\\PHOTO.JPEG");
    EXPECT_EQ(app->browsePath, "C:\\PICS\\PHOTO.JPEG");

    clickFile(b, "XBMP");
    EXPECT_EQ(b.Image1.picture().image.pixel(0, 0), QColor(Qt::yellow).rgb());
    EXPECT_TRUE(desktop.boxes().empty());
}

// Whatever is picked as a picture and is none is told as it is picked, and not taken: the box and the
// answer keep the last good choice, and OK hands that on, not the file that is no picture.
TEST_F(FileBrowserTest, APickedFileThatIsNoPictureIsToldAndNotTaken) {
    frmBrowse& b = open(0);
    openFolder(b, "C:\\PICS");
    user.choose(b.Combo1, "All Files (*.*)");
    // A good choice comes first, so that the yellow preview, the path box and browsePath all have
    // something to keep when the later picks are refused.
    clickFile(b, "XBMP");
    for (const char* name : {"BAD.BMP", "NOTES.TXT", "ART.PSD", "B.GIF"}) {
        SCOPED_TRACE(name);
        desktop.answer(forms::mb::Ok, "Not a valid Picture?");
        const size_t before = desktop.boxes().size();
        clickFile(b, name);
        ASSERT_EQ(desktop.boxes().size(), before + 1);
        EXPECT_EQ(desktop.boxes().back().style, 16);
        EXPECT_EQ(desktop.boxes().back().title, "Try again");
        EXPECT_EQ(b.Image1.picture().image.pixel(0, 0), QColor(Qt::yellow).rgb());
        EXPECT_EQ(b.label3.text(), "C:\\PICS\\XBMP");
        EXPECT_EQ(app->browsePath, "C:\\PICS\\XBMP");
        // In target mode a click on NOTES.TXT sets this to 1. A refused pick in picture mode must
        // leave it at 0.
        EXPECT_EQ(app->browseIsTarget, 0);
    }
    user.click(b.SSCommand2);
    EXPECT_TRUE(b.closed());
    EXPECT_EQ(app->browsePath, "C:\\PICS\\XBMP");
}

// In target mode a file is not picked as a picture: a document is taken as it always was, and only a
// file with a picture ending is read.
TEST_F(FileBrowserTest, InTargetModeOnlyPictureEndingsAreRead) {
    frmBrowse& b = open(2);
    openFolder(b, "C:\\PICS");
    clickFile(b, "ART.PSD");
    EXPECT_EQ(b.label3.text(), "C:\\PICS\\ART.PSD");
    EXPECT_TRUE(desktop.boxes().empty());
    // The answer is queued only now, after ART.PSD has been taken without a box, so the single box
    // counted below belongs to BAD.BMP.
    desktop.answer(forms::mb::Ok, "Not a valid Picture?");
    clickFile(b, "BAD.BMP");
    EXPECT_EQ(desktop.boxes().size(), 1u);
}

// A picture with a shape is previewed with it: what lies under its clear parts shows through.
TEST_F(FileBrowserTest, ThePreviewKeepsThePicturesTransparency) {
    makeFile("C:\\PICS\\SHAPE.BMP", alphaBitmap(shapedImage(40, 40)));
    frmBrowse& b = open(0);
    openFolder(b, "C:\\PICS");
    clickFile(b, "SHAPE.BMP");
    ASSERT_TRUE(desktop.boxes().empty());
    const QImage shown = b.Image1.shownImage();
    // Both points are worked out from the size of the shown image, not from the 40 by 40 original,
    // so they hold if the preview is scaled. The second lies on the middle column, six rows above
    // the bottom edge, outside the shape.
    const QPoint middle(shown.width() / 2, shown.height() / 2), ground(shown.width() / 2, shown.height() - 6);
    EXPECT_EQ(shown.pixel(middle), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(shown.pixel(ground)), 0);
}

// Once the loader reads PNG in the windows, a PNG is a picture here like any other.
TEST_F(FileBrowserTest, APngIsPreviewedAndTaken) {
    const QByteArray png = pngBytes(shapedImage(20, 20));
    // The loader is tried on the very bytes the test will write, so the test is skipped only if it
    // refuses this PNG. An exception of another type is not caught and fails the test.
    try {
        platform::pictures::loadPictureData(png);
    } catch (const platform::PlatformError&) {
        GTEST_SKIP() << "the windows' loader does not read PNG yet";
    }
    makeFile("C:\\PICS\\LOGO.PNG", png);
    frmBrowse& b = open(0);
    openFolder(b, "C:\\PICS");
    user.choose(b.Combo1, "PNG Files (*.PNG)");
    EXPECT_EQ(listed(b), QStringList({"LOGO.PNG"}));
    clickFile(b, "LOGO.PNG");
    EXPECT_TRUE(desktop.boxes().empty());
    ASSERT_FALSE(b.Image1.picture().isNull());
    EXPECT_EQ(b.Image1.picture().image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(b.label3.text(), "C:\\PICS\\LOGO.PNG");
}

// A click alone already stores the path and marks it as a target; OK then asks before closing.
// Answering No keeps the window open with both values intact, so a second OK can go through
// without a new pick.
TEST_F(FileBrowserTest, ATargetFileIsConfirmedBeforeOkCloses) {
    frmBrowse& b = open(2);
    openFolder(b, "C:\\PICS");
    clickFile(b, "NOTES.TXT");
    EXPECT_EQ(b.Label2.caption(), "Folder selected?");
    EXPECT_EQ(b.label3.text(), "C:\\PICS\\NOTES.TXT");
    EXPECT_EQ(app->browseIsTarget, 1);

    const QString question = "You HAVE select a folder or a Drive\r\nto be opened with this Icon?";
    desktop.answer(forms::mb::No, question);
    user.click(b.SSCommand2);
    EXPECT_FALSE(b.closed());
    EXPECT_EQ(app->browsePath, "C:\\PICS\\NOTES.TXT");
    EXPECT_EQ(app->browseIsTarget, 1);
    desktop.answer(forms::mb::Yes, question);
    user.click(b.SSCommand2);
    EXPECT_TRUE(b.closed());
    EXPECT_EQ(app->browsePath, "C:\\PICS\\NOTES.TXT");
    ASSERT_EQ(desktop.boxes().size(), 2u);
    // 36 is 32 for the question icon plus 4 for the Yes and No buttons.
    EXPECT_EQ(desktop.boxes()[0].style, 36);
    EXPECT_EQ(desktop.boxes()[0].title, "Just checking?");
}

// The click lands on SUB, yet the path taken is C:\PICS: a single click only highlights an entry,
// and the open folder is what counts.
TEST_F(FileBrowserTest, AFolderClickInTargetModeTakesTheOpenFolder) {
    frmBrowse& b = open(2);
    openFolder(b, "C:\\PICS");
    clickFolderList(b);
    EXPECT_EQ(app->browsePath, "C:\\PICS");
    EXPECT_EQ(b.label3.text(), "C:\\PICS");
    EXPECT_EQ(b.Label2.caption(), "Folder selected?");
    EXPECT_EQ(app->browseIsTarget, 1);
}

// A folder opened (double click, or Enter on it) is the one taken, not the folder it was opened from.
TEST_F(FileBrowserTest, AFolderOpenedIsTheFolderSelected) {
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "Enter" : "double click");
        frmBrowse& b = open(2);
        const auto openEntry = [&](const QString& folder) {
            std::optional<int> entry;
            // The search runs over parents and subfolders alike: -2 to -8 reach up to seven levels
            // above the open folder, and 0 onwards go through its subfolders. -1 is left out
            // because it is the open folder itself.
            for (int i = -8; i < b.Dir1.listCount() && !entry; ++i)
                if (i != -1 && b.Dir1.list(i).compare(folder, Qt::CaseInsensitive) == 0) entry = i;
            ASSERT_TRUE(entry) << folder.toStdString();
            b.Dir1.userHighlight(*entry);
            if (byKeys)
                user.pressKey(b.Dir1, Qt::Key_Return);
            else
                user.dblClick(b.Dir1);
        };
        // C:\PICS is not below C:\VASTO, so the root is opened first and the folder is then found
        // among its entries.
        openEntry("C:\\");
        EXPECT_EQ(b.label3.text(), "C:\\");
        openEntry("C:\\PICS");
        EXPECT_EQ(b.Dir1.path(), "C:\\PICS");
        EXPECT_EQ(app->browsePath, "C:\\PICS");
        EXPECT_EQ(b.label3.text(), "C:\\PICS") << "the opened folder, not its parent";
        EXPECT_EQ(b.Label2.caption(), "Folder selected?");
        EXPECT_EQ(app->browseIsTarget, 1);
        desktop.answer(forms::mb::Yes, "You HAVE select a folder or a Drive\r\nto be opened with this Icon?");
        user.click(b.SSCommand2);
        EXPECT_TRUE(b.closed());
        EXPECT_EQ(app->browsePath, "C:\\PICS") << "what OK hands back";
        // The browser does not clear this on opening, so a value left from the double-click pass
        // could make the Enter pass succeed without doing anything.
        app->browsePath.clear();
    }
}

struct SaveCase {
    const char* name;
    const char* folder;
    const char* typed;
    bool clickAFile; // a file clicked after the folder
    const char* result;
};

class SaveMode : public FileBrowserTest, public ::testing::WithParamInterface<SaveCase> {};

// The result is folder, backslash, typed name and .txt. OLD.DOC is listed without choosing a
// filter because this mode opens on *.DOC.
TEST_P(SaveMode, OkJoinsTheFolderAndTheTypedName) {
    const SaveCase& c = GetParam();
    makeFile("C:\\DATA\\OLD.DOC", "doc");
    frmBrowse& b = open(3);
    openFolder(b, c.folder);
    clickFolderList(b);
    EXPECT_EQ(b.Text1.text(), c.folder);
    if (c.clickAFile) clickFile(b, "OLD.DOC");
    // The name is typed into label3, the box that shows the chosen path in the other modes. Typing
    // comes last, after any file click, so the typed text is what OK finds there.
    user.type(b.label3, c.typed);
    user.click(b.SSCommand2);
    EXPECT_TRUE(b.closed());
    EXPECT_EQ(app->browsePath, c.result);
}

// GoogleTest finds this by argument type and prints the case's name on a failure, instead of the
// raw bytes of the struct.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

// The root case checks that no second backslash is added after C:\, and noName that an empty name
// still gets its ending, as C:\DATA\.txt. Clicking OLD.DOC must not change the result, so
// fileClicked expects the same path as folder. The names become part of the test names, so they
// must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    , SaveMode,
    ::testing::Values(SaveCase{"folder", "C:\\DATA", "backup", false, "C:\\DATA\\backup.txt"},
                      SaveCase{"root", "C:\\", "backup", false, "C:\\backup.txt"},
                      SaveCase{"noName", "C:\\DATA", "", false, "C:\\DATA\\.txt"},
                      SaveCase{"fileClicked", "C:\\DATA", "backup", true, "C:\\DATA\\backup.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileBrowserTest, CancelAfterAFileClickAnswersNothing) {
    frmBrowse& b = open(0);
    openFolder(b, "C:\\PICS");
    clickFile(b, "ONE.BMP");
    // The path has to be set before Cancel, or finding it empty afterwards would prove nothing.
    ASSERT_EQ(app->browsePath, "C:\\PICS\\ONE.BMP");
    user.click(b.SSCommand1);
    EXPECT_TRUE(b.closed());
    EXPECT_TRUE(app->browsePath.isEmpty());
}

TEST_F(FileBrowserTest, ADriveThatIsNotReadyIsToldAndTheListsStayUsable) {
    // The link points to a place that does not exist, so drive d is offered in the list but cannot
    // be read when it is chosen.
    ASSERT_TRUE(QFile::link("/nonexistent/vasto-drive", data.path() + "/dosdevices/d:"));
    frmBrowse& b = open(2);
    int d = -1;
    for (int i = 0; i < b.Drive1.listCount(); ++i)
        if (b.Drive1.list(i).startsWith("d")) d = i;
    ASSERT_GE(d, 0);
    desktop.answer(forms::mb::Ok, "Drive error!");
    b.Drive1.userChoose(d);
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_EQ(desktop.boxes()[0].title, "Error");
    // After the error the drive box returns to c and the folder stays where it was, so the two
    // lists agree again and the user can carry on from there.
    EXPECT_TRUE(b.Drive1.drive().startsWith("c"));
    EXPECT_EQ(b.Dir1.path(), "C:\\VASTO");
    openFolder(b, "C:\\PICS");
    EXPECT_TRUE(listed(b).contains("NOTES.TXT"));
}

// The assignment and the browser together, as a user goes through one slot.
TEST_F(FileBrowserTest, TheAssignmentTakesWhatTheBrowserChose) {
    user.choose(app->form1().Combo1, "1");
    user.click(app->form1().Command2);
    installer::Form2& assign = app->form2();

    // The browser runs modally inside the click on Command1, which does not return until the
    // window closes. The steps must therefore be registered first, and they must end with OK.
    desktop.onModal("frmBrowse", [&](forms::Form& f) {
        auto& b = static_cast<frmBrowse&>(f);
        openFolder(b, "C:\\PICS");
        clickFile(b, "ONE.BMP");
        user.click(b.SSCommand2);
    });
    user.click(assign.Command1);
    // This Yes is for the question that OK asks about a target. The picture in the first round
    // raises no such question.
    desktop.answer(forms::mb::Yes);
    desktop.onModal("frmBrowse", [&](forms::Form& f) {
        auto& b = static_cast<frmBrowse&>(f);
        openFolder(b, "C:\\PICS");
        clickFile(b, "NOTES.TXT");
        user.click(b.SSCommand2);
    });
    user.click(assign.Command2);
    user.click(assign.Command10);

    // These are read from the saved slot and not from the windows, so they show that the choices
    // went from the browser through the assignment window into what the installer stores.
    EXPECT_EQ(slot("Image1"), "C:\\PICS\\ONE.BMP");
    EXPECT_EQ(slot("Oper1"), "C:\\PICS\\NOTES.TXT");
    EXPECT_EQ(desktop.modalForms(), QStringList({"frmBrowse", "frmBrowse"}));
    EXPECT_FALSE(app->browse.loaded());
}

} // namespace
} // namespace programs_test
