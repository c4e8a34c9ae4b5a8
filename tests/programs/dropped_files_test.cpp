// Files dragged from a file manager onto Picsmith's main window, the installer's assignment window
// and Support's editor: each fills or loads as its Browse or file list does.

#include "installer/assignment_window.h"
#include "installer/main_window.h"
#include "support/preference_editor.h"
#include "tests/programs/converter_fixture.h"
#include "tests/programs/support_fixture.h"

#include <QMimeData>

namespace programs_test {
namespace {

// --- Picsmith

class DroppedOnPicsmith : public ConverterTest {
protected:
    QString host(const QString& windowsPath) const { return data.hostPath(windowsPath); }
};

// The drop lands on a label and later on the form itself, neither of which is the file list or the
// picture box, so the whole window has to accept files and pass them to the same load.
TEST_F(DroppedOnPicsmith, APictureLoadsAsIfChosenInTheFileListWhichFollowsIt) {
    // A DIB in another folder: the BMP filter does not show it, so every file is shown.
    makeBmp("C:\\PICS\\Summer\\flower.dib", plainImage(40, 30, Green, Red, 4));
    start();
    converter::Form2& w = main();
    // This guards the premise: if the list already showed every file, the later check for *.*
    // would not prove that the drop changed the filter.
    ASSERT_EQ(w.File1.pattern(), "*.BMP");
    EXPECT_TRUE(user.dropFiles(w.Label4, {host("C:\\PICS\\Summer\\flower.dib")}));
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(w.Dir1.path(), "C:\\PICS\\Summer");
    EXPECT_EQ(w.File1.pattern(), "*.*");
    EXPECT_EQ(w.File1.fileName(), "flower.dib");
    EXPECT_EQ(w.Text1.text(), "flower.dib");
    EXPECT_EQ(w.Picture1.picture().image.size(), QSize(40, 30));
    // The colour of the corner pixel shows that the file's own content was decoded, which the size
    // and the name alone would not.
    EXPECT_EQ(w.Picture1.point(0, 0), forms::rgb(255, 0, 0));
    EXPECT_TRUE(w.SSCommand3.enabled()) << "ready to convert";

    // The same file again, already chosen: it loads again.
    w.SSCommand6.userClick(); // Clear Image
    // The list still has this name chosen after the clear, so code that reacted only to a change
    // of selection would leave the picture empty here.
    EXPECT_TRUE(user.dropFiles(w, {host("C:\\PICS\\Summer\\flower.dib")}));
    EXPECT_EQ(w.Picture1.picture().image.size(), QSize(40, 30));
}

TEST_F(DroppedOnPicsmith, ABigPictureAsksTheTooBigQuestion) {
    makeBmp("C:\\PICS\\big.bmp", plainImage(300, 240, Blue));
    start();
    // The box opens and is answered inside the dropFiles call, so its answer has to be waiting
    // beforehand.
    desktop.answer(forms::mb::Cancel);
    // True means that the window took the drop, not that a picture was loaded: here it is true
    // although the load is then cancelled.
    EXPECT_TRUE(user.dropFiles(main().Picture1, {host("C:\\PICS\\big.bmp")}));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].title, "What is your pleasure?");
    EXPECT_TRUE(main().Picture1.picture().isNull()) << "cancelled as a load is";
}

// The two pictures differ in size, 20 by 10 against 30 by 30, so the size check at the end tells
// which of them was loaded, apart from what the list and the box say.
TEST_F(DroppedOnPicsmith, OfSeveralFilesTheFirstLoadsAndTheBoxSaysSo) {
    makeBmp("C:\\PICS\\first.bmp", plainImage(20, 10, Red));
    makeBmp("C:\\PICS\\second.bmp", plainImage(30, 30, Green));
    start();
    desktop.answer(forms::mb::Ok);
    EXPECT_TRUE(user.dropFiles(main().File1, {host("C:\\PICS\\first.bmp"), host("C:\\PICS\\second.bmp")}));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    // The message is built from the drop: the count is that of the files dropped, 2, and the last
    // line is the bare name of the first file, without its folder.
    EXPECT_EQ(desktop.boxes()[0].text,
              "Only one picture can be loaded at a time: of the 2 files dropped, the "
              "first one is loaded:\r\nfirst.bmp");
    EXPECT_EQ(desktop.boxes()[0].style, forms::mb::Information);
    EXPECT_EQ(main().File1.fileName(), "first.bmp");
    EXPECT_EQ(main().Picture1.picture().image.size(), QSize(20, 10));
}

// Each of the three fails for its own reason: a folder that does exist, a URL that is not a local
// file, and a path that travels as plain text instead of as a URL. None may open a box or move the
// folder list.
TEST_F(DroppedOnPicsmith, FoldersAndDragsWithoutAFileAreRefusedSilently) {
    data.files().makeFolder("C:\\PICS");
    start();
    converter::Form2& w = main();
    const QString before = w.Dir1.path();
    QMimeData web;
    web.setData("text/uri-list", "https://example.org/flower.png\r\n");
    QMimeData text;
    text.setText("C:\\PICS\\flower.bmp");
    EXPECT_FALSE(user.dropFiles(w, {host("C:\\PICS")}));
    EXPECT_FALSE(user.drop(w, web));
    EXPECT_FALSE(user.drop(w, text));
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(w.Dir1.path(), before);
    EXPECT_TRUE(w.Text1.text().isEmpty());
}

// --- The installer's assignment window

class DroppedOnAssignment : public InstallerTest {
protected:
    // The assignment window is reached through the main window, as a user reaches it. Choosing 2
    // gives two rows, each with a picture and a target, which is why a full assignment lists four
    // paths.
    void SetUp() override {
        start();
        user.choose(app->form1().Combo1, u"2"_s);
        user.click(app->form1().Command2);
        data.files().makeFolder("C:\\PICS");
        makeBmp("C:\\PICS\\ONE.BMP");
        makeBmp("C:\\PICS\\TWO.BMP");
        data.files().makeFolder("C:\\GAMES");
        data.files().writeAtomic("C:\\GAMES\\run", "#!/bin/sh\n");
        // This file has a picture's ending but no picture in it, while NOTES.TXT has the wrong
        // ending. The pair separates the refusal of a file that is no image from that of an image
        // that cannot be read.
        data.files().writeAtomic("C:\\PICS\\BROKEN.BMP", "not a picture");
        data.files().writeAtomic("C:\\PICS\\NOTES.TXT", "notes");
    }
    void makeBmp(const QString& path) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        platform::pictures::saveBmp(image, data.hostPath(path));
    }
    installer::Form2& f() { return app->form2(); }
    QString host(const QString& windowsPath) const { return data.hostPath(windowsPath); }
};

// The order of the drops matters: a row's target is refused until its picture is in place, so the
// first drop on Text2 returns false and the same drop succeeds once Text1 is filled.
TEST_F(DroppedOnAssignment, DroppedFilesFillTheRowsAsBrowseDoesSoThatOkGoesOn) {
    // Row 1's target waits for its picture, as its Browse button does.
    EXPECT_FALSE(user.dropFiles(f().Text2, {host("C:\\GAMES")}));
    EXPECT_TRUE(user.dropFiles(f().Text1, {host("C:\\PICS\\ONE.BMP")}));
    EXPECT_EQ(f().Text1.text(), "C:\\PICS\\ONE.BMP");
    EXPECT_TRUE(f().Command2.enabled());
    EXPECT_TRUE(user.dropFiles(f().Text2, {host("C:\\GAMES")}));
    EXPECT_EQ(f().Text2.text(), "C:\\GAMES");
    // In row 2 the picture goes to Text4 and the target to Text3, the reverse of row 1's
    // numbering. The list below confirms it, with TWO.BMP before run.
    EXPECT_TRUE(user.dropFiles(f().Text4, {host("C:\\PICS\\TWO.BMP")}));
    // Any file is a target, a program of any name among them.
    EXPECT_TRUE(user.dropFiles(f().Text3, {host("C:\\GAMES\\run")}));
    EXPECT_EQ(f().Text3.text(), "C:\\GAMES\\run");
    EXPECT_TRUE(f().Command10.enabled());
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_EQ(f().List1.items(),
              QStringList({"C:\\PICS\\ONE.BMP", "C:\\GAMES", "C:\\PICS\\TWO.BMP", "C:\\GAMES\\run"}));
    // The browser hands its choice over in this field. A drop must leave nothing there that could
    // later pass for an answer from Browse.
    EXPECT_TRUE(app->browsePath.isEmpty());
}

// A refusal that shows a message still returns true, because the drop was taken and then judged.
// False is kept for drops turned away at once, such as two files for one box.
TEST_F(DroppedOnAssignment, WhatBrowseRefusesADropRefusesWithTheSameMessage) {
    struct Case {
        const char* what;
        QString file;
        QString text, title;
        int style;
    };
    const Case cases[] = {
        {"a folder for a picture", "C:\\GAMES", "You cannot put anything but an Image here!", "Try again!",
         forms::mb::Exclamation},
        {"a document for a picture", "C:\\PICS\\NOTES.TXT", "You cannot put anything but an Image here!",
         "Try again!", forms::mb::Exclamation},
        {"a picture that cannot be read", "C:\\PICS\\BROKEN.BMP", "Not a valid Picture?", "Try again",
         forms::mb::Critical},
    };
    for (const Case& c : cases) {
        // The boxes add up over the cases, so each case counts from the number already shown and
        // looks only at the last one.
        const std::size_t told = desktop.boxes().size();
        desktop.answer(forms::mb::Ok);
        EXPECT_TRUE(user.dropFiles(f().Text1, {host(c.file)})) << c.what;
        ASSERT_EQ(desktop.boxes().size(), told + 1) << c.what;
        EXPECT_EQ(desktop.boxes().back().text, c.text) << c.what;
        EXPECT_EQ(desktop.boxes().back().title, c.title) << c.what;
        EXPECT_EQ(desktop.boxes().back().style, c.style) << c.what;
        // A refused picture leaves the row as it was, with the box empty and its Command2 still
        // disabled, so each case starts from the same state as the one before.
        EXPECT_TRUE(f().Text1.text().isEmpty()) << c.what;
        EXPECT_FALSE(f().Command2.enabled()) << c.what;
    }
    // A path already chosen in the window, and two files for one box.
    ASSERT_TRUE(user.dropFiles(f().Text1, {host("C:\\PICS\\ONE.BMP")}));
    desktop.answer(forms::mb::Ok);
    EXPECT_TRUE(user.dropFiles(f().Text2, {host("C:\\PICS\\ONE.BMP")}));
    EXPECT_EQ(desktop.boxes().back().text, "You already have a file by that name!. Try another");
    EXPECT_TRUE(f().Text2.text().isEmpty());
    EXPECT_FALSE(user.dropFiles(f().Text2, {host("C:\\GAMES"), host("C:\\PICS")}));
    EXPECT_TRUE(f().Text2.text().isEmpty());
}

// --- Support's editor

class DroppedOnSupport : public SupportTest {};

// Text1 takes pictures only, while Text2 takes a folder or any file. NEW.VTI is written by
// saveBmp, so it is bitmap data under a .VTI name and loads as a picture.
TEST_F(DroppedOnSupport, DroppedFilesFillTheBoxesThatBrowseFills) {
    support::Form3& f = start(u"2"_s).form3();
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    platform::pictures::saveBmp(image, data.hostPath("C:\\VASTO\\NEW.VTI"));
    data.files().writeAtomic("C:\\VASTO\\notes.txt", "notes");
    data.files().makeFolder("C:\\GAMES");

    EXPECT_TRUE(user.dropFiles(f.Text1, {data.hostPath("C:\\VASTO\\NEW.VTI")}));
    EXPECT_EQ(f.Text1.text(), "C:\\VASTO\\NEW.VTI");
    EXPECT_TRUE(user.dropFiles(f.Text2, {data.hostPath("C:\\GAMES")}));
    EXPECT_EQ(f.Text2.text(), "C:\\GAMES");
    // Text2 already holds C:\GAMES, so this also shows that a second drop replaces the earlier
    // value.
    EXPECT_TRUE(user.dropFiles(f.Text2, {data.hostPath("C:\\VASTO\\notes.txt")}));
    EXPECT_EQ(f.Text2.text(), "C:\\VASTO\\notes.txt");
    EXPECT_TRUE(desktop.boxes().empty());

    // What is no picture is told as the picker tells it; a folder is refused at once.
    desktop.answer(forms::mb::Ok);
    EXPECT_TRUE(user.dropFiles(f.Text1, {data.hostPath("C:\\VASTO\\notes.txt")}));
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].text, "This is not a proper\r\nPicture! Select another!");
    EXPECT_EQ(desktop.boxes()[0].title, "Try again");
    // The count of boxes stays at 1 after this drop, which is what makes the refusal silent. Text1
    // keeps NEW.VTI through both the told and the silent refusal.
    EXPECT_FALSE(user.dropFiles(f.Text1, {data.hostPath("C:\\GAMES")}));
    EXPECT_EQ(f.Text1.text(), "C:\\VASTO\\NEW.VTI");
    EXPECT_EQ(desktop.boxes().size(), 1u);
}

// For icon 9 the picture box is closed to drops but the target box is not. The same file is
// dropped on both, so the refusal by Text1 comes from the box and not from the file.
TEST_F(DroppedOnSupport, TheDemonstrationIconsPictureTakesNoDrop) {
    support::Form3& f = start(u"9"_s).form3();
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    platform::pictures::saveBmp(image, data.hostPath("C:\\VASTO\\NEW.VTI"));
    const QString before = f.Text1.text();
    EXPECT_FALSE(user.dropFiles(f.Text1, {data.hostPath("C:\\VASTO\\NEW.VTI")}));
    EXPECT_EQ(f.Text1.text(), before);
    EXPECT_TRUE(user.dropFiles(f.Text2, {data.hostPath("C:\\VASTO\\NEW.VTI")}));
    EXPECT_EQ(f.Text2.text(), "C:\\VASTO\\NEW.VTI");
}

} // namespace
} // namespace programs_test
