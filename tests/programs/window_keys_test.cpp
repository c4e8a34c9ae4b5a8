// The installer's windows by keyboard alone, and how they close through the window system.

#include "installer/about_window.h"
#include "installer/assignment_window.h"
#include "installer/file_browser.h"
#include "installer/main_window.h"
#include "tests/programs/program_fixture.h"

#include <QImage>
#include <QTest>

namespace programs_test {
namespace {

namespace forms = platform::forms;
using installer::frmBrowse;

// Drives the installer mostly with key presses and window close requests. SetUp lays out two
// pictures and two documents in C:\PICS before the program starts, key() sends a press to the
// widget that has the focus, and focused() names that control so a test can check where the focus
// went. browseByKeys() joins these into one trip through the modal file browser. It runs from a
// script queued beforehand, since the browser opens inside the key press that calls for it.
class WindowKeys : public InstallerTest {
protected:
    void SetUp() override {
        for (const char* name : {"C:\\PICS\\ONE.BMP", "C:\\PICS\\TWO.BMP"}) {
            QImage img(4, 3, QImage::Format_RGB32);
            img.fill(Qt::red);
            // makeFile puts the file in place first; QImage then overwrites it with a real 4 by 3
            // bitmap through the host path.
            makeFile(name, "");
            ASSERT_TRUE(img.save(data.hostPath(name), "BMP"));
        }
        makeFile("C:\\PICS\\NOTES.TXT", "text");
        makeFile("C:\\PICS\\README.DOC", "doc");
        start();
    }

    // A key where the window's focus is, as the window system delivers it.
    static void key(forms::Form& f, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* w = f.qtWidget()->focusWidget();
        QTest::keyClick(w ? w : f.qtWidget(), k, m);
    }
    static QString focused(forms::Form& f) {
        forms::Control* c = f.activeControl();
        return c ? c->name() : "(none)";
    }
    // In the open browser: Tab to the folder list, up to the root and into C:\PICS with the arrows
    // and Enter, Tab to the file list, arrows to the file, Enter for OK.
    void browseByKeys(frmBrowse& b, const QString& file) {
        EXPECT_EQ(focused(b), "Drive1") << "the first control has the focus";
        key(b, Qt::Key_Tab);
        ASSERT_EQ(focused(b), "Dir1");
        while (b.Dir1.path().size() > 3) {
            key(b, Qt::Key_Up); // the parent
            key(b, Qt::Key_Return);
        }
        // The limit of 20 steps keeps a missing entry from looping forever; the assert after
        // Return reports it. The comparison ignores case.
        for (int i = 0; i < 20 && b.Dir1.list(b.Dir1.listIndex()).toUpper() != "C:\\PICS"; ++i)
            key(b, Qt::Key_Down);
        key(b, Qt::Key_Return);
        ASSERT_EQ(b.Dir1.path().toUpper(), "C:\\PICS");
        key(b, Qt::Key_Tab);
        ASSERT_EQ(focused(b), "File1");
        for (int i = 0; i < 20 && b.File1.fileName() != file; ++i)
            key(b, Qt::Key_Down);
        ASSERT_EQ(b.File1.fileName(), file);
        key(b, Qt::Key_Return);
    }
};

TEST_F(WindowKeys, TheFirstInstallationStepsByKeyboardAlone) {
    installer::Form1& main = app->form1();
    ASSERT_EQ(focused(main), "Combo1");
    key(main, Qt::Key_Down);
    key(main, Qt::Key_Down);
    EXPECT_EQ(main.Combo1.text(), "2");
    key(main, Qt::Key_Return); // "Proceed", the default button
    ASSERT_TRUE(app->form2.loaded());
    installer::Form2& f = app->form2();
    EXPECT_EQ(focused(f), "Text1");
    key(f, Qt::Key_Tab);
    ASSERT_EQ(focused(f), "Command1");

    const struct {
        QString file;
        bool target;
    } steps[] = {{"ONE.BMP", false}, {"NOTES.TXT", true}, {"TWO.BMP", false}, {"README.DOC", true}};
    // No Tab is sent between the steps: after each browse the program itself must move the focus
    // to the next Browse button, or Return would open the same one again.
    for (const auto& step : steps) {
        desktop.onModal("frmBrowse",
                        [&](forms::Form& b) { browseByKeys(static_cast<frmBrowse&>(b), step.file); });
        // Picking a target brings up a question and picking a picture doesn't, so an answer is
        // queued for the two targets alone.
        if (step.target)
            desktop.answer(forms::mb::Yes,
                           "You HAVE select a folder or a Drive\r\nto be opened with this Icon?");
        key(f, Qt::Key_Return); // the Browse button that has the focus
    }
    EXPECT_EQ(f.Text1.text(), "C:\\PICS\\ONE.BMP");
    EXPECT_EQ(f.Text2.text(), "C:\\PICS\\NOTES.TXT");
    // In the second row Text4 holds the picture and Text3 the target, as the Image2 and Oper2
    // values below confirm.
    EXPECT_EQ(f.Text4.text(), "C:\\PICS\\TWO.BMP");
    EXPECT_EQ(f.Text3.text(), "C:\\PICS\\README.DOC");
    ASSERT_EQ(focused(f), "Command10") << "after the last target the focus is on OK";
    key(f, Qt::Key_Return);
    EXPECT_EQ(slot("Image1"), "C:\\PICS\\ONE.BMP");
    EXPECT_EQ(slot("Oper1"), "C:\\PICS\\NOTES.TXT");
    EXPECT_EQ(slot("Image2"), "C:\\PICS\\TWO.BMP");
    EXPECT_EQ(slot("Oper2"), "C:\\PICS\\README.DOC");
    // Leftovers here would mean that a browser or a question never came up.
    EXPECT_EQ(desktop.pendingScripts(), 0u);
    EXPECT_EQ(desktop.pendingAnswers(), 0u);
}

TEST_F(WindowKeys, TheBrowserRefusesAWindowSystemCloseAndEscapeCancels) {
    user.choose(app->form1().Combo1, "1");
    user.click(app->form1().Command2);
    installer::Form2& f = app->form2();
    // Fills in the picture and enables the button directly, which skips the first browse and goes
    // straight to the target.
    f.Text1.setText("C:\\PICS\\ONE.BMP");
    f.Command2.setEnabled(true);
    // Set inside the script, so it stays false also when the browser never opens.
    bool stayedOpen = false;
    desktop.onModal("frmBrowse", [&](forms::Form& form) {
        auto& b = static_cast<frmBrowse&>(form);
        b.Dir1.setPath("C:\\PICS");
        user.choose(b.File1, "NOTES.TXT"); // a target: OK would ask "Just checking?"
        user.windowSystemClose(b);         // Alt+F4: no question, no answer
        stayedOpen = !b.closed() && b.visible();
        // Selecting the file already sets browsePath, before any OK; Escape has to empty it again.
        EXPECT_EQ(app->browsePath, "C:\\PICS\\NOTES.TXT");
        key(b, Qt::Key_Escape); // Cancel
    });
    user.click(f.Command2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(app->browsePath, "");
    EXPECT_EQ(f.Text2.text(), "") << "the row is as it was";
    EXPECT_FALSE(f.Command10.enabled());
    EXPECT_TRUE(desktop.boxes().empty());
    EXPECT_FALSE(desktop.ended());
}

TEST_F(WindowKeys, ClosingTheAssignmentLeavesTheMainWindowAndClosingTheMainWindowEndsTheProgram) {
    user.choose(app->form1().Combo1, "1");
    user.click(app->form1().Command2);
    user.closeBox(app->form2());
    EXPECT_FALSE(app->form2.loaded());
    EXPECT_FALSE(desktop.ended());
    EXPECT_TRUE(app->form1().visible());
    user.windowSystemClose(app->form1());
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
}

TEST_F(WindowKeys, TheAboutBoxClosesWithEnterOrEscape) {
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        desktop.onModal("Form9", [&](forms::Form& about) {
            EXPECT_EQ(focused(about), "SSCommand1");
            key(about, k);
        });
        user.click(app->form1().mnuAbout);
    }
    // Two entries prove that the box opened once for each key.
    EXPECT_EQ(desktop.modalForms(), (QStringList{"Form9", "Form9"}));
}

} // namespace
} // namespace programs_test
