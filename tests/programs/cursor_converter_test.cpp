/*
 * Drives the window that turns a cursor or icon into a 32 x 32 bitmap the way a user would, and
 * checks what it shows, saves, copies and remembers. The fixture writes its own icons first, with
 * colours placed so that cropping, scaling and lost transparency give different pixels. A test
 * then opens the window and chooses folder, file type and file before it converts, because a file
 * can be chosen only from a list that shows it. Results are held against expectedBitmap(), and
 * saved files are read back through QImage. Answers to message boxes are set up before the click
 * that raises them.
 */
#include "converter/cursor_converter.h"
#include "tests/programs/converter_tools_fixture.h"

#include <QtEndian>

namespace programs_test {
namespace {

using converter::Form3;

const QString PaintQuestion = "Are you sure you wish\r\nto open the Paint Program?\r\n\r\nTo close the Paint "
                              "Program,\r\nSelect EXIT for its FILE MENU";

// An icon (or cursor) file of one 32-bit image; pixels with alpha 0 are masked.
QByteArray iconFile(const QImage& picture, bool cursor = false) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // A mask row has one bit per pixel and is padded to 4 bytes: a width of 48 gives (48 + 31) /
    // 32 * 4 = 8 bytes, a width of 16 gives 4.
    const int w = image.width(), h = image.height(), maskStride = (w + 31) / 32 * 4;
    QByteArray bytes;
    const auto put16 = [&](int v) { bytes.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    const auto put32 = [&](quint32 v) { put16(int(v & 0xFFFF)), put16(int(v >> 16)); };
    // Header, pixels and mask together; for a 48 icon 40 + 9216 + 384 = 9640 bytes.
    const quint32 size = 40 + quint32(w * h * 4 + maskStride * h);
    put16(0), put16(cursor ? 2 : 1), put16(1);
    // Width and height have one byte each in the directory entry, so the helper fits pictures of
    // at most 255 pixels a side.
    bytes.append(char(w)).append(char(h)).append('\0').append('\0');
    // In a cursor the first two fields are the hot spot, here 1,1; in an icon they are planes and
    // bits per pixel. The image starts at 22, after the 6-byte file header and one 16-byte entry.
    put16(cursor ? 1 : 1), put16(cursor ? 1 : 32), put32(size), put32(22);
    // The height is doubled because it counts the colour rows and the mask rows together, as the
    // format asks.
    put32(40), put32(quint32(w)), put32(quint32(h * 2)), put16(1), put16(32);
    for (int i = 0; i < 6; ++i)
        put32(0);
    // Rows go bottom up, and put32 writes the low byte first, so a pixel lands as blue, green,
    // red, alpha.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            put32(image.pixel(x, y));
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. A set bit
        // marks the pixel as transparent.
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] = char(row[x / 8] | 0x80 >> x % 8);
        bytes.append(row);
    }
    return bytes;
}

// Red, with a transparent square of 8 at its top-left corner; a 48 one is blue at its right and
// green at its bottom beyond 32.
QImage iconPicture(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, x < 8 && y < 8 ? 0 : x >= 32 ? Blue : y >= 32 ? Green : Red);
    return image;
}

// What a converted icon of iconPicture(size) must give: its top-left 32 x 32 on white.
QImage expectedBitmap(int size) {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, (x < 8 && y < 8) || x >= size || y >= size ? White : Red);
    return image;
}

// Holds the files and the steps the tests share. The parameterised suites below derive from it, so
// they start with the same folder.
class CursorConverterTest : public ToolsTest {
protected:
    void SetUp() override {
        QFile arrow(VASTO_SOURCE_DIR "/tests/data/pic_arrow.cur");
        // A fatal failure here ends SetUp and keeps the test body from running, so a missing
        // sample is not mistaken for a converter error.
        ASSERT_TRUE(arrow.open(QIODevice::ReadOnly));
        makeFile("C:\\CURSORS\\ARROW.CUR", arrow.readAll());
        makeFile("C:\\CURSORS\\BIG.ICO", iconFile(iconPicture(48)));
        makeFile("C:\\CURSORS\\SMALL.ICO", iconFile(iconPicture(16)));
        makeFile("C:\\CURSORS\\HAND.CUR", iconFile(iconPicture(32), true));
        QDir().mkpath(data.hostPath("C:\\CURSORS\\SUB"));
        ToolsTest::SetUp();
    }
    Form3& open() {
        Form3& w = app->form3();
        desktop.show(w);
        return w;
    }
    // The window at C:\CURSORS with the file chosen and converted.
    Form3& converted(const QString& file) {
        Form3& w = open();
        w.Dir2.setPath("C:\\CURSORS");
        // The list opens with *.CUR, which would hide the .ICO files, so the filter is widened
        // before the file is looked for.
        user.choose(w.Combo2, "All Files (*.*)");
        user.choose(w.File1, file);
        user.click(w.SSCommand1);
        return w;
    }
    // Replaces whatever the name box held, so it can be called again after a refused save.
    void save(Form3& w, const QString& name) {
        w.Text3.setText(name);
        user.click(w.SSCommand4);
    }
    // The saved file as an independent reader sees it.
    QImage savedFile(const QString& name) { return QImage(data.hostPath("C:\\Converted_Cursors\\" + name)); }
};

TEST_F(CursorConverterTest, OpensIdleWithItsFileTypesAndWithoutPaint) {
    Form3& w = open();
    EXPECT_EQ(w.caption(), "Tobrin's Cursor or Icon Converter");
    EXPECT_FALSE(w.controlBox());
    EXPECT_EQ(w.Combo2.items(),
              QStringList({"Cursor Files (*.CUR)", "Icon files (*.ICO)", "All Files (*.*)"}));
    EXPECT_EQ(w.File1.pattern(), "*.CUR");
    EXPECT_FALSE(w.SSCommand1.enabled());
    EXPECT_FALSE(w.SSCommand6.visible()) << "no Paint program";
    // These controls belong to a finished conversion or a finished save and must stay hidden until
    // then.
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{
             &w.Label3, &w.SSCommand5, &w.Label1, &w.Text3, &w.SSCommand4, &w.Label2, &w.Picture3})
        EXPECT_FALSE(c->visible()) << c->name().toStdString();
    EXPECT_TRUE(w.Label4.visible());
    EXPECT_EQ(w.Label4.caption(),
              "This section of Picsmith is used exclusively to make  exsisting Cursors or Icons "
              "into a BMP formatted file   ");
    // Its every line fits its box, the last word too.
    QWidget* notice = w.Label4.qtWidget();
    // The text is wrapped at the label's real width in a box 10000 high, so the height that comes
    // back is what the text needs and is not cut by the label.
    const QRect needed = notice->fontMetrics().boundingRect(
        QRect(0, 0, notice->width(), 10000), Qt::TextWordWrap | Qt::AlignHCenter, w.Label4.caption());
    EXPECT_LE(needed.height(), notice->height()) << "the notice needs " << needed.height() << " pixels";
    EXPECT_TRUE(QRect(w.Shape1.left(), w.Shape1.top(), w.Shape1.width(), w.Shape1.height())
                    .contains(QRect(w.Label4.left(), w.Label4.top(), w.Label4.width(), w.Label4.height())))
        << "inside its orange frame";
    EXPECT_EQ(w.SSCheck1.value(), 0);
    EXPECT_EQ(w.Dir2.path(), "C:\\VASTO");
    // The inside of the bitmap's box is the bitmap: 32 x 32.
    EXPECT_EQ(w.Picture3.image().size(), QSize(32, 32));
}

// The same window with PBRUSH.EXE present: the button is now visible, but stays disabled until a
// bitmap exists.
TEST_F(CursorConverterTest, WithPaintItsButtonWaitsForAConversionAndStartsIt) {
    // Must exist before the window opens, because the test above shows that the button is hidden
    // without it.
    makeFile("C:\\WINDOWS\\PBRUSH.EXE", "paint");
    Form3& w = open();
    EXPECT_TRUE(w.SSCommand6.visible());
    EXPECT_FALSE(w.SSCommand6.enabled());
    w.Dir2.setPath("C:\\CURSORS");
    user.choose(w.File1, "ARROW.CUR");
    user.click(w.SSCommand1);
    ASSERT_TRUE(w.SSCommand6.enabled());

    // With No nothing may start, and the button must still work for the second try with Yes.
    desktop.answer(forms::mb::No, PaintQuestion);
    user.click(w.SSCommand6);
    EXPECT_TRUE(desktop.startedPrograms().isEmpty());
    desktop.answer(forms::mb::Yes, PaintQuestion);
    user.click(w.SSCommand6);
    EXPECT_EQ(desktop.boxes().back().style, 4);
    EXPECT_EQ(desktop.boxes().back().title, "Pay attention!");
    EXPECT_EQ(desktop.startedPrograms(), QStringList{data.hostPath("C:\\WINDOWS\\PBRUSH.EXE")});
}

TEST_F(CursorConverterTest, ACursorBecomesA32By32BitmapWhiteWhereItWasTransparent) {
    Form3& w = open();
    w.Dir2.setPath("C:\\CURSORS");
    // Choosing the file already loads the picture and takes the notice and its frame away; the
    // bitmap comes with the button.
    user.choose(w.File1, "ARROW.CUR");
    EXPECT_EQ(w.Text2.text(), "ARROW.CUR");
    EXPECT_FALSE(w.Label4.visible());
    EXPECT_FALSE(w.Shape1.visible());
    EXPECT_EQ(app->imageLoaded, 1);
    EXPECT_TRUE(w.SSCommand1.enabled());
    user.click(w.SSCommand1);
    const QImage bitmap = w.Picture3.image();
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    const QImage cursor = w.Picture1.picture().image;
    ASSERT_EQ(cursor.size(), QSize(32, 32));
    // Makes sure the sample really has a transparent pixel; without one the rule for white would
    // go untested.
    ASSERT_EQ(qAlpha(cursor.pixel(20, 20)), 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = cursor.pixel(x, y);
            ASSERT_EQ(bitmap.pixel(x, y), qAlpha(p) == 0 ? White : p) << x << "," << y;
        }
    // A fixed point of known colour, so that the loop above cannot pass on a picture that is
    // transparent throughout.
    EXPECT_EQ(bitmap.pixel(4, 4), Red);
    for (const forms::Control* c : std::initializer_list<const forms::Control*>{
             &w.Picture3, &w.SSCommand4, &w.Text3, &w.Label1, &w.SSCommand5, &w.Label3})
        EXPECT_TRUE(c->visible()) << c->name().toStdString();
    EXPECT_EQ(w.Label1.caption(), "C:\\Converted_Cursors");
}

// One file with the side of its square picture; name becomes the last part of the test's name.
struct IconCase {
    const char* name;
    const char* file;
    int size;
};

class IconSizes : public CursorConverterTest, public ::testing::WithParamInterface<IconCase> {};

// The bitmap holds the top-left 32 x 32 of the icon; a smaller one leaves white at right and bottom.
TEST_P(IconSizes, GiveTheirTopLeft32By32OnWhite) {
    Form3& w = converted(GetParam().file);
    // The loaded picture keeps its full size, 48 for BIG.ICO; the cut to 32 is made for the bitmap
    // alone.
    EXPECT_EQ(w.Picture1.picture().width(), GetParam().size);
    EXPECT_EQ(w.Picture3.image(), expectedBitmap(GetParam().size));
}

INSTANTIATE_TEST_SUITE_P(, IconSizes,
                         ::testing::Values(IconCase{"large", "BIG.ICO", 48},
                                           IconCase{"small", "SMALL.ICO", 16},
                                           IconCase{"cursor", "HAND.CUR", 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name as typed, and the file name that must result from it, letter case included.
struct NameCase {
    const char* typed;
    const char* saved;
};

class SavedNames : public CursorConverterTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SavedNames, GoIntoTheFixedFolderWithBmpAddedWhenMissing) {
    Form3& w = converted("BIG.ICO");
    save(w, GetParam().typed);
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(w.Text3.text(), GetParam().saved);
    const QImage file = savedFile(GetParam().saved);
    EXPECT_EQ(file.size(), QSize(32, 32));
    EXPECT_EQ(file.convertToFormat(QImage::Format_RGB32), expectedBitmap(48));
    // The folder must hold exactly this one file, so a second copy under another spelling would be
    // noticed.
    EXPECT_EQ(QDir(data.hostPath("C:\\Converted_Cursors")).entryList(QDir::Files),
              QStringList{GetParam().saved});
    // Saved: the saving controls go, the clipboard button stays.
    EXPECT_TRUE(w.Label2.visible());
    EXPECT_FALSE(w.SSCommand4.visible());
    EXPECT_FALSE(w.Text3.visible());
    EXPECT_FALSE(w.Label1.visible());
    EXPECT_FALSE(w.SSCommand1.enabled());
    EXPECT_FALSE(w.SSCommand6.enabled());
    EXPECT_TRUE(w.SSCommand5.visible());
}

// Test names may not hold a dot, so the character at index 5 is replaced: arrow.bmp gives
// arrow_bmp. This works because the stems here have five letters; a case with another length needs
// a different rule.
INSTANTIATE_TEST_SUITE_P(, SavedNames,
                         ::testing::Values(NameCase{"arrow", "arrow.bmp"}, NameCase{"ARROW.BMP", "ARROW.BMP"},
                                           NameCase{"arrow.Bmp", "arrow.Bmp"}),
                         [](const auto& info) { return std::string(info.param.saved).replace(5, 1, "_"); });

TEST_F(CursorConverterTest, AnExistingFileIsOverwrittenOnlyAfterTheQuestion) {
    Form3& w = converted("BIG.ICO");
    save(w, "arrow");
    // A save puts the saving controls away, so another file has to be converted before the name
    // box can be used again. SMALL.ICO has a white border that BIG.ICO lacks, which tells whose
    // bitmap is in the file.
    user.choose(w.File1, "SMALL.ICO");
    user.click(w.SSCommand1);

    const QString question = "Do you wish to overwrite\r\n  C:\\Converted_Cursors\\arrow.bmp";
    desktop.answer(forms::mb::No, question);
    save(w, "arrow");
    EXPECT_EQ(desktop.boxes().back().style, 36);
    EXPECT_EQ(desktop.boxes().back().title, "Cannot be undone");
    // No empties the name box and leaves the old file as it was, so the name is given again for
    // the second try.
    EXPECT_TRUE(w.Text3.text().isEmpty());
    EXPECT_FALSE(w.Label2.visible());
    EXPECT_EQ(savedFile("arrow.bmp").convertToFormat(QImage::Format_RGB32), expectedBitmap(48));

    desktop.answer(forms::mb::Yes, question);
    save(w, "arrow");
    EXPECT_EQ(savedFile("arrow.bmp").convertToFormat(QImage::Format_RGB32), expectedBitmap(16));
    EXPECT_TRUE(w.Label2.visible());
}

TEST_F(CursorConverterTest, EnterInTheNameBoxSavesAndAnEmptyNameIsAskedFor) {
    Form3& w = converted("BIG.ICO");
    desktop.answer(forms::mb::Ok, "Enter the name of your NEW BMP");
    // Enter in the box does the work of the save button. The box is still empty here, so the name
    // is asked for and nothing is saved.
    user.pressKey(w.Text3, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(desktop.boxes().back().title, "PLEASE");
    EXPECT_TRUE(data.files().folderExists("C:\\Converted_Cursors")) << "made before the name is looked at";
    EXPECT_FALSE(w.Label2.visible());

    user.type(w.Text3, "pointer");
    user.pressKey(w.Text3, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(savedFile("pointer.bmp").size(), QSize(32, 32));
    EXPECT_TRUE(w.Label2.visible());
}

TEST_F(CursorConverterTest, AFolderThatCannotBeMadeOrANameWithAFolderSavesNothingAndSaysSo) {
    // A plain file takes the folder's name, so making the folder must fail.
    makeFile("C:\\Converted_Cursors", "a file where the folder should be");
    Form3& w = converted("BIG.ICO");
    desktop.answer(forms::mb::Ok);
    save(w, "arrow");
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_TRUE(desktop.boxes()[0].text.contains("C:\\Converted_Cursors"))
        << desktop.boxes()[0].text.toStdString();
    EXPECT_EQ(desktop.boxes()[0].style, 48);
    EXPECT_FALSE(w.Label2.visible());
    // The failed save leaves its button in place, so the user can try again without a new
    // conversion.
    EXPECT_TRUE(w.SSCommand4.visible());

    // With the obstacle gone the next save gets past the folder and is stopped by the name itself.
    // Joined to the folder, ..\escape would end up as C:\escape.bmp.
    QFile::remove(data.hostPath("C:\\Converted_Cursors"));
    desktop.answer(forms::mb::Ok);
    save(w, "..\\escape");
    EXPECT_TRUE(desktop.boxes()[1].text.startsWith("A bitmap file cannot be named"));
    EXPECT_FALSE(data.files().fileExists("C:\\escape.bmp"));
    EXPECT_TRUE(w.Text3.text().isEmpty());
    EXPECT_FALSE(w.Label2.visible());
}

TEST_F(CursorConverterTest, PutOnClipboardHandsTheBitmapOverWithABeep) {
    Form3& w = converted("BIG.ICO");
    // Puts a different picture on the clipboard first, so the check below passes only if the
    // button replaces it.
    desktop.clipboardSetImage(patterned(3, 3));
    user.click(w.SSCommand5);
    EXPECT_EQ(desktop.clipboardImage().convertToFormat(QImage::Format_RGB32), expectedBitmap(48));
    EXPECT_EQ(desktop.beeps(), 1);
    EXPECT_TRUE(w.SSCommand5.visible());
}

TEST_F(CursorConverterTest, ResetAndATooBigFileGoBackToIdle) {
    // The content is no cursor either, yet the message expected below is the one about size.
    makeFile("C:\\CURSORS\\HUGE.CUR", QByteArray(350001, 'x'));
    Form3& w = converted("BIG.ICO");
    // Reset drops the picture and the bitmap but keeps the chosen name in its box.
    user.click(w.SSCommand2);
    EXPECT_FALSE(w.Picture3.visible());
    EXPECT_FALSE(w.SSCommand5.visible());
    EXPECT_FALSE(w.SSCommand1.enabled());
    EXPECT_TRUE(w.Picture1.picture().isNull());
    EXPECT_EQ(w.Text2.text(), "BIG.ICO") << "the chosen name stays";

    desktop.answer(forms::mb::Ok, TooBigFile);
    user.choose(w.File1, "HUGE.CUR");
    EXPECT_EQ(desktop.boxes().back().title, "Try another size");
    EXPECT_TRUE(w.Picture1.picture().isNull());
    EXPECT_FALSE(w.Picture3.visible());
    EXPECT_FALSE(w.SSCommand1.enabled());
}

TEST_F(CursorConverterTest, ADriveOrFolderChangeTakesTheSavedNoticeAway) {
    Form3& w = converted("BIG.ICO");
    save(w, "arrow");
    ASSERT_TRUE(w.Label2.visible());
    // Moving the folder list also moves the file list, and the notice about the last save goes
    // with it.
    w.Dir2.setPath("C:\\CURSORS\\SUB");
    EXPECT_FALSE(w.Label2.visible());
    EXPECT_EQ(w.File1.path(), "C:\\CURSORS\\SUB");
}

// The check box decides what Return does: checked, the open folder is stored; unchecked, the whole
// settings file is emptied.
TEST_F(CursorConverterTest, ReturnRemembersTheFolderOrForgetsEveryValue) {
    Form3& w = open();
    w.Dir2.setPath("C:\\CURSORS");
    user.click(w.SSCheck1);
    user.click(w.SSCommand3);
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(setting(converter::CursorFolderSetting), "C:\\CURSORS");

    Form3& again = open();
    EXPECT_EQ(again.Dir2.path(), "C:\\CURSORS");
    EXPECT_EQ(again.SSCheck1.value(), 1);
    // A value that has nothing to do with this window, planted to show that it is forgotten along
    // with the folder.
    store.write("Picsmth3.INI", "Other", "Key", "value");
    user.click(again.SSCheck1);
    user.pressKey(again, Qt::Key_Escape); // Return
    EXPECT_TRUE(again.closed());
    EXPECT_EQ(setting(converter::CursorFolderSetting), "absent");
    EXPECT_EQ(store.read("Picsmth3.INI", "Other", "Key", "absent"), "absent");

    Form3& third = open();
    EXPECT_EQ(third.Dir2.path(), "C:\\VASTO");
    EXPECT_EQ(third.SSCheck1.value(), 0);
}

TEST_F(CursorConverterTest, ARememberedFolderThatIsGoneLeavesTheListAtTheCurrentFolder) {
    // This folder is never made. The box still opens checked, because a folder is stored, and the
    // list falls back without a message.
    setSetting(converter::CursorFolderSetting, "C:\\GONE");
    Form3& w = open();
    EXPECT_EQ(w.Dir2.path(), "C:\\VASTO");
    EXPECT_EQ(w.SSCheck1.value(), 1);
    EXPECT_TRUE(desktop.boxes().empty());
}

TEST_F(CursorConverterTest, ForceFolderOpensTheTypedFolder) {
    Form3& w = open();
    // Slips are put right while typing: the semicolon becomes a colon and the slash a backslash.
    user.type(w.Text1, "c;/cursors");
    EXPECT_EQ(w.Text1.text(), "c:\\cursors");
    user.pressKey(w.Text1, Qt::Key_Return, Qt::NoModifier, "\r");
    // The path may keep the case in which it was typed, so it is compared in capitals.
    EXPECT_EQ(w.Dir2.path().toUpper(), "C:\\CURSORS");
    // The filter is still *.CUR, so ARROW.CUR and HAND.CUR count and the two icons do not.
    EXPECT_EQ(w.File1.listCount(), 2) << "the two cursors";
    EXPECT_TRUE(w.Text1.text().isEmpty());
}

} // namespace
} // namespace programs_test
