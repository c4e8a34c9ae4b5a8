// The keyboard, through real Qt key events: Enter and Space on buttons, the default and Cancel
// buttons, Tab in the design's order, arrows in option groups and lists, Alt with an underlined letter.

#include "tests/forms/fixture.h"

#include "platform/files/files.h"
#include "platform/forms/file_lists.h"
#include "platform/forms/picture_box.h"
#include "tests/harness/data_folder.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One form with each kind of control the key tests need: text boxes with and without a key
// handler, a default, a plain and a Cancel button, an option group in a frame, and a list. Its
// handlers log what the keys caused, and the tests compare that log.
class KeyForm : public forms::Form {
public:
    KeyForm(forms::Desktop& d, Log& log) : Form(d, u"KeyForm"_s), log(log) {
        setBounds(0, 0, 7500, 6000);
        int top = 120;
        for (forms::Control* c :
             std::initializer_list<forms::Control*>{&Text1, &Text2, &Go, &Other, &Cancel}) {
            // Five rows, 420 twips apart and 360 high, at 120, 540, 960, 1380 and 1800, so no
            // control covers another.
            c->setBounds(120, top, 2400, 360);
            top += 420;
        }
        Frame1.setBounds(3000, 120, 2400, 1800);
        for (int i = 0; i < Option1.count(); ++i) {
            Option1[i].setBounds(120, 300 + 400 * i, 1800, 300);
            // The index is captured by value. The handler runs long after the loop variable is
            // gone, and each button must log its own number.
            Option1[i].onClick = [this, i] { this->log.add(u"Option1(%1)_Click"_s.arg(i)); };
        }
        List1.setBounds(3000, 2100, 2400, 1500);
        for (const char* item : {"one", "two", "three"})
            List1.addItem(QString::fromLatin1(item));
        Go.setCaption(u"&Go"_s);
        Other.setCaption(u"Other"_s);
        Cancel.setCaption(u"Cancel"_s);
        Go.setDefault(true);
        Cancel.setCancel(true);
        Go.onClick = [this] { this->log.add(u"Go_Click"_s); };
        Other.onClick = [this] { this->log.add(u"Other_Click"_s); };
        Cancel.onClick = [this] { this->log.add(u"Cancel_Click"_s); };
        // Having this handler is what sets Text2 apart from Text1: a box that handles its own keys
        // keeps Enter, which arrives here as 13, instead of leaving it to the default button.
        Text2.onKeyPress = [this](int& ascii) { this->log.add(u"Text2_KeyPress:%1"_s.arg(ascii)); };
        List1.onClick = [this] { this->log.add(u"List1_Click:"_s + List1.text()); };
        // No expected log in these tests contains Form_KeyDown. A key that wrongly went on to the
        // form would add an entry and break the comparison.
        onKeyDown = [this](int& code, int) { this->log.add(u"Form_KeyDown:%1"_s.arg(code)); };
    }
    Log& log;
    // The order of these declarations is the Tab order that the tests expect. Moving one changes
    // their results, even though the layout is set separately in the constructor.
    forms::TextBox Text1{this, "Text1"};
    forms::TextBox Text2{this, "Text2"};
    forms::CommandButton Go{this, "Go"};
    forms::CommandButton Other{this, "Other"};
    forms::CommandButton Cancel{this, "Cancel"};
    forms::Frame Frame1{this, "Frame1"};
    // The buttons are children of Frame1, so their places count from the frame's corner and the
    // three form one group, named Option1(0) to Option1(2).
    forms::ControlArray<forms::OptionButton> Option1{&Frame1, "Option1", 3};
    forms::ListBox List1{this, "List1"};
};

class Keyboard : public ::testing::Test {
protected:
    // Showing the form logs events of its own. Clearing the log afterwards lets each test compare
    // the whole of it with what its keys caused.
    Keyboard() {
        f.show();
        p.log.events.clear();
    }

    // A key where the form's focus is, as the window system delivers it.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // focusWidget() names the child that has, or would get, the focus in this window even
        // while the window isn't active, so most tests needn't activate it. It is null when no
        // child was given the focus, and the key then goes to the form.
        QWidget* w = f.qtWidget()->focusWidget();
        QTest::keyClick(w ? w : f.qtWidget(), k, m);
    }
    QString focused() const {
        forms::Control* c = f.activeControl();
        return c ? c->name() : u"(none)"_s;
    }

    // p has to be declared before f: the form is built from p's desktop and log, and members are
    // destroyed in reverse order, so the form goes first.
    Program p;
    KeyForm f{p.desktop, p.log};
};

TEST_F(Keyboard, EnterAndSpaceOnAFocusedButtonPressIt) {
    f.Other.setFocus();
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    // The keypad's Enter is a key of its own in Qt, Key_Enter rather than Key_Return, so it has to
    // be tried separately.
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(p.log.events, (QStringList{"Other_Click", "Other_Click", "Other_Click"}))
        << "the focused button, not the default one";
}

// Three controls, three cases: a plain text box and a list have no use for Enter and pass it on to
// Go, while Text2 keeps it. The log is cleared in between so that each press is judged alone.
TEST_F(Keyboard, EnterPressesTheDefaultButtonWhereTheControlLeavesEnterToTheForm) {
    f.Text1.setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(p.log.events, QStringList{"Go_Click"});
    p.log.events.clear();
    f.List1.setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(p.log.events, QStringList{"Go_Click"});
    p.log.events.clear();
    f.Text2.setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(p.log.events, QStringList{"Text2_KeyPress:13"})
        << "a box whose window handles its keys keeps Enter, and the form's KeyDown does not see it";
}

TEST_F(Keyboard, ADisabledOrHiddenDefaultButtonIsNotPressed) {
    f.Text1.setFocus();
    f.Go.setEnabled(false);
    key(Qt::Key_Return);
    // Enabled again before it is hidden, so that the second Enter is refused for being hidden and
    // for no other reason.
    f.Go.setEnabled(true);
    f.Go.setVisible(false);
    key(Qt::Key_Return);
    EXPECT_TRUE(p.log.events.isEmpty()) << p.log.events.join(u' ').toStdString();
}

TEST_F(Keyboard, EscapePressesTheCancelButtonUnlessAHandlerSwallowsIt) {
    f.Text1.setFocus();
    key(Qt::Key_Escape);
    // A focused button takes Enter for itself, as the first test shows, but not Escape: that still
    // goes to the Cancel button.
    f.Other.setFocus();
    key(Qt::Key_Escape);
    EXPECT_EQ(p.log.events, (QStringList{"Cancel_Click", "Cancel_Click"}));
    p.log.events.clear();
    // 27 is the character code of Escape, and setting it to 0 swallows the key before the form
    // looks for its Cancel button. This handler replaces the logging one, so an empty log means
    // that Cancel wasn't pressed.
    f.Text2.onKeyPress = [](int& ascii) {
        if (ascii == 27) ascii = 0;
    };
    f.Text2.setFocus();
    key(Qt::Key_Escape);
    EXPECT_TRUE(p.log.events.isEmpty());
}

TEST_F(Keyboard, AFormHasOneDefaultAndOneCancelButton) {
    EXPECT_TRUE(f.Go.isDefault());
    // Making one button the default takes the role from the one that had it. The form keeps a
    // single default, and a button gives the role up only if it is the current holder.
    f.Other.setDefault(true);
    EXPECT_FALSE(f.Go.isDefault());
    EXPECT_EQ(f.defaultButton(), &f.Other);
    f.Go.setDefault(false); // not the default one: changes nothing
    EXPECT_EQ(f.defaultButton(), &f.Other);
    f.Other.setDefault(false);
    EXPECT_EQ(f.defaultButton(), nullptr);
    f.Text1.setFocus();
    key(Qt::Key_Return);
    EXPECT_TRUE(p.log.events.isEmpty()) << "no default button: Enter presses nothing";
    f.Cancel.setCancel(false);
    key(Qt::Key_Escape);
    EXPECT_TRUE(p.log.events.isEmpty());
    {
        // The inner scope destroys the button while it still holds the Cancel role, so the form
        // must drop its reference when that happens.
        forms::CommandButton gone(&f, "Gone");
        gone.setCancel(true);
        EXPECT_TRUE(gone.isCancel());
    }
    EXPECT_EQ(f.cancelButton(), nullptr) << "a deleted button is no longer the Cancel button";
    // Nothing is checked after this key. It is pressed to make the form look for its Cancel button
    // once more, now that the last one has been destroyed.
    key(Qt::Key_Escape);
}

TEST_F(Keyboard, TabFollowsTheDeclarationOrderAndSkipsWhatCannotBeReached) {
    f.Other.setEnabled(false);
    f.Text1.setFocus();
    QStringList forward;
    // Six presses go once round the form: Other is disabled and skipped, the three option buttons
    // count as one stop, and the last press wraps from List1 to Text1.
    for (int i = 0; i < 6; ++i) {
        key(Qt::Key_Tab);
        forward << focused();
    }
    EXPECT_EQ(forward, (QStringList{"Text2", "Go", "Cancel", "Option1(0)", "List1", "Text1"}))
        << "an option group is one stop: its first button while none is selected";
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), u"List1"_s);
    // With a button selected, the group's single stop moves from its first button to the selected
    // one.
    f.Option1[2].setValue(true);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), u"Option1(2)"_s) << "the selected button of the group";
}

TEST_F(Keyboard, ATabIndexMovesAControlInTheOrder) {
    // Setting an index moves the control and shifts the others. The order starts as Text1, Text2,
    // Go, Other, Cancel. Cancel at 0 gives Cancel, Text1, Text2, Go, Other, and Text2 at 4 then
    // gives Cancel, Text1, Go, Other, Text2.
    f.Cancel.setTabIndex(0);
    f.Text2.setTabIndex(4);
    f.Cancel.setFocus();
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Tab);
        order << focused();
    }
    EXPECT_EQ(order, (QStringList{"Text1", "Go", "Other", "Text2", "Option1(0)"}));
}

TEST_F(Keyboard, ArrowsMoveThroughAnOptionGroupAndSelect) {
    f.Option1[0].setValue(true);
    f.Option1[1].setEnabled(false);
    // The setup selects a button from code. Clearing here keeps anything that raised out of the
    // comparison, which is about the arrows alone.
    p.log.events.clear();
    f.Option1[0].setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), u"Option1(2)"_s) << "past the disabled one";
    EXPECT_TRUE(f.Option1[2].value());
    EXPECT_FALSE(f.Option1[0].value());
    // Right goes forward like Down. From the last button it wraps to the first, and Up then goes
    // backward round to the last, again past the disabled one.
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), u"Option1(0)"_s) << "round to the first";
    key(Qt::Key_Up);
    EXPECT_EQ(p.log.events, (QStringList{"Option1(2)_Click", "Option1(0)_Click", "Option1(2)_Click"}));
}

TEST_F(Keyboard, AListChoosesNothingOnTheFocusAndFollowsTheArrows) {
    f.Option1[0].setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), u"List1"_s);
    // -1 means that no entry is chosen. Arriving by Tab must not choose one, or a user passing
    // through would set off the list's Click.
    EXPECT_EQ(f.List1.listIndex(), -1);
    key(Qt::Key_Down);
    EXPECT_EQ(f.List1.listIndex(), 0) << "the first arrow chooses the entry under the focus frame";
    // With three entries, End chooses index 2, Up index 1 and Home index 0, and each change raises
    // one Click: three, two, one.
    key(Qt::Key_End);
    key(Qt::Key_Up);
    key(Qt::Key_Home);
    EXPECT_EQ(p.log.events,
              (QStringList{"List1_Click:one", "List1_Click:three", "List1_Click:two", "List1_Click:one"}));
}

// Where nothing is chosen yet and the focus frame stands on an entry, every key that moves chooses,
// as in a classic list: Home on the first entry too, which Qt alone leaves unchosen.
TEST(KeyboardLists, HomeEndAndThePageKeysChooseWhereNothingIsChosenYet) {
    // The list has three entries, all within one page, so Page Up ends where Home does, at 0, and
    // Page Down where End does, at 2.
    const struct {
        Qt::Key key;
        int chosen;
    } cases[] = {{Qt::Key_Home, 0}, {Qt::Key_PageUp, 0}, {Qt::Key_End, 2}, {Qt::Key_PageDown, 2}};
    for (const auto& c : cases) {
        // A new program and form for each key, because the case depends on nothing having been
        // chosen yet.
        Program p;
        KeyForm f(p.desktop, p.log);
        f.show();
        f.List1.setFocus();
        // The focus frame on the first entry, nothing chosen: as a list shows after taking the focus.
        static_cast<QListWidget*>(f.List1.qtWidget())->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        ASSERT_EQ(f.List1.listIndex(), -1);
        QTest::keyClick(f.List1.qtWidget(), c.key);
        EXPECT_EQ(f.List1.listIndex(), c.chosen) << QTest::toString(c.key);
        // Exactly one Click for the chosen entry: a key must neither choose in silence nor report
        // the same choice twice.
        EXPECT_EQ(p.log.count(u"List1_Click:"_s + f.List1.list(c.chosen)), 1) << QTest::toString(c.key);
    }
}

// An empty list with the focus shows it: its look differs from the same list without the focus.
TEST(KeyboardLists, AnEmptyListShowsThatItHasTheFocus) {
    Program p;
    KeyForm f(p.desktop, p.log);
    f.List1.clear();
    f.show();
    f.qtWidget()->activateWindow(); // a widget shows its focus in the active window only
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.qtWidget()));
    // The focus is put on another control before the first picture is taken, so the two pictures
    // differ in the list's focus and not in whether the window is active.
    f.Option1[0].setFocus();
    const QImage without = f.List1.qtWidget()->grab().toImage();
    QTest::keyClick(f.Option1[0].qtWidget(), Qt::Key_Tab);
    ASSERT_TRUE(f.List1.hasFocus());
    EXPECT_NE(f.List1.qtWidget()->grab().toImage(), without);
}

// A picture box with the keyboard's pointer: the arrows move the point, Space presses, the arrows
// drag, Enter lets go (or clicks); the box raises the mouse's events there, in its own scale.
TEST(KeyboardPointer, TheKeysRaiseTheMouseEventsAtThePointer) {
    Program p;
    TestForm& f = p.testForm.get();
    forms::PictureBox box(&f, u"Picture1"_s);
    box.setBounds(120, 3000, 1500, 900); // twips: 100 x 60 pixels outside, less its border inside
    box.setKeyboardPointer(true);
    QStringList seen;
    const auto note = [&](const char* what) {
        // The returned handler outlives this call, so it must copy the pointer what. Captured by
        // reference, it would refer to a parameter that no longer exists. seen lives in the test
        // itself and can be shared by reference.
        return [&, what](int button, int, double x, double y) {
            seen << u"%1 %2 %3,%4"_s.arg(QLatin1String(what)).arg(button).arg(x).arg(y);
        };
    };
    box.onMouseDown = note("down");
    box.onMouseMove = note("move");
    box.onMouseUp = note("up");
    box.onClick = [&] { seen << u"click"_s; };
    f.show();
    f.qtWidget()->activateWindow(); // focus comes and goes in the active window only
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.qtWidget()));
    ASSERT_TRUE(box.tabStop());
    // The scroll bar is the stop just before the box, so one Tab from it must land there if the
    // box is a Tab stop.
    f.HScroll1.setFocus();
    QTest::keyClick(f.HScroll1.qtWidget(), Qt::Key_Tab);
    ASSERT_TRUE(box.hasFocus()) << "a Tab stop";
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(box.qtWidget(), k, m);
    };
    // A plain arrow moves the point by one pixel and Shift makes it ten. From 0,0 that leads to
    // 1,10 in pixels, which the events below report as 15,150 in twips.
    key(Qt::Key_Right);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(seen.isEmpty()) << "moving the pointer is no mouse event";
    key(Qt::Key_Space);
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    EXPECT_EQ(seen, (QStringList{"down 1 15,150", "move 1 30,150", "up 1 30,150", "click"})) << "twips";
    seen.clear();
    // The point stands at x = 2 pixels after the drag. Three steps left would give -1, so the last
    // one is held at 0. Enter with no button down then makes a whole click: down, up, click.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_EQ(seen, (QStringList{"down 1 0,150", "up 1 0,150", "click"})) << "the point stays inside";
    seen.clear();
    key(Qt::Key_Space);
    // Losing the focus ends the press with an up so that no drag is left hanging, but it doesn't
    // count as a click.
    f.HScroll1.setFocus();
    EXPECT_EQ(seen, (QStringList{"down 1 0,150", "up 1 0,150"})) << "leaving lets the button go";
    // The form is closed while all that its handlers use still exists. At the end of the scope
    // seen is destroyed before box, whose handlers write to it.
    f.closeSilently();
}

TEST_F(Keyboard, AltWithTheUnderlinedLetterPressesTheButtonOrOpensTheMenu) {
    forms::Menu mnuFile(&f, u"mnuFile"_s, u"&File"_s);
    forms::Menu mnuQuit(&mnuFile, u"mnuQuit"_s, u"Quit"_s);
    f.qtWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.qtWidget()));
    f.Text1.setFocus();
    key(Qt::Key_G, Qt::AltModifier);
    // The button shows itself pressed for a moment, then clicks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.log.events.isEmpty(); }));
    EXPECT_EQ(p.log.events, QStringList{"Go_Click"});
    EXPECT_EQ(f.Go.qtWidget()->accessibleName(), u"Go"_s) << "the accessible name has no marker";
    key(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(mnuFile.qtMenu()->isVisible());
    // The open menu is put away by hand, since no item was chosen that would have closed it.
    mnuFile.qtMenu()->hide();
    // In a caption && stands for a plain ampersand and a single & marks the letter after it, so
    // the accessible name keeps the first and loses the second.
    f.Other.setCaption(u"Salt && &Pepper"_s);
    EXPECT_EQ(f.Other.qtWidget()->accessibleName(), u"Salt & Pepper"_s);
}

TEST_F(Keyboard, F10OpensTheMenuBarsFirstMenuThatCanOpen) {
    forms::Menu mnuHidden(&f, u"mnuHidden"_s, u"&Hidden"_s);
    forms::Menu mnuFile(&f, u"mnuFile"_s, u"&File"_s);
    forms::Menu mnuQuit(&mnuFile, u"mnuQuit"_s, u"Quit"_s);
    // mnuHidden was created first and would be the bar's first menu. Hiding it makes F10 pass over
    // it and open mnuFile.
    mnuHidden.setVisible(false);
    f.qtWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.qtWidget()));
    f.Text1.setFocus();
    key(Qt::Key_F10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mnuFile.qtMenu()->isVisible(); }));
    EXPECT_EQ(mnuFile.qtMenu()->activeAction(), mnuQuit.action())
        << "at its first item, which a reader hears";
    EXPECT_FALSE(mnuHidden.qtMenu()->isVisible());
    mnuFile.qtMenu()->hide();
    EXPECT_TRUE(p.log.events.isEmpty()) << "nothing chosen: " << p.log.events.join(u' ').toStdString();
}

TEST(KeyboardLists, TheFolderListOpensTheHighlightedFolderOnEnterAndTheFileListFollowsArrows) {
    harness::TempDataFolder data;
    // The program sees drive paths, while the files lie in a temporary folder on the host.
    // hostPath() translates, so the test can create what the lists will show.
    QDir(data.hostPath(u"C:\\VASTO"_s)).mkpath(u"Pics"_s);
    for (const char* name : {"a.bmp", "b.bmp"}) {
        QFile file(data.hostPath(u"C:\\VASTO\\Pics\\"_s + QLatin1String(name)));
        // Opening for writing creates the file. Empty ones are enough, because the list needs only
        // their names.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Program p;
    TestForm& f = p.testForm.get();
    forms::FolderList dir(&f, "Dir1", data.files());
    forms::FileList files(&f, "File1", data.files());
    forms::CommandButton ok(&f, "OK");
    // Enter in the folder list has a use of its own and must not reach this button, while in the
    // file list it has none and must. The single OK_Click at the end of seen proves both.
    ok.setDefault(true);
    QStringList seen;
    // Joins the two lists as a program would: the file list follows only when a folder is opened,
    // not when one is highlighted.
    dir.onChange = [&] {
        seen << u"Dir1_Change:"_s + dir.path();
        files.setPath(dir.path());
    };
    files.onClick = [&] { seen << u"File1_Click:"_s + files.fileName(); };
    ok.onClick = [&] { seen << u"OK_Click"_s; };
    dir.setBounds(120, 1200, 2400, 1500);
    files.setBounds(2700, 1200, 2400, 1500);
    f.show();
    dir.setFocus();
    QTest::keyClick(dir.qtWidget(), Qt::Key_Down); // from the open folder to its subfolder Pics
    EXPECT_EQ(dir.listIndex(), 0);
    EXPECT_EQ(dir.path(), u"C:\\VASTO"_s) << "an arrow only highlights";
    QTest::keyClick(dir.qtWidget(), Qt::Key_Return);
    files.setFocus();
    // Nothing is chosen in the file list yet, so the first Down takes a.bmp and not the second
    // entry. End then takes b.bmp.
    QTest::keyClick(files.qtWidget(), Qt::Key_Down);
    QTest::keyClick(files.qtWidget(), Qt::Key_End);
    QTest::keyClick(files.qtWidget(), Qt::Key_Return);
    EXPECT_EQ(seen, (QStringList{"Dir1_Change:C:\\VASTO\\Pics", "File1_Click:a.bmp", "File1_Click:b.bmp",
                                 "OK_Click"}));

    forms::DriveList drives(&f, "Drive1", data.files());
    // The last check reads entries 0 and 1, so fewer than two drives would make it meaningless.
    ASSERT_GE(drives.listCount(), 2);
    QStringList chosen;
    drives.onChange = [&] { chosen << drives.drive(); };
    drives.setFocus();
    QTest::keyClick(drives.qtWidget(), Qt::Key_End);
    QTest::keyClick(drives.qtWidget(), Qt::Key_Home);
    QTest::keyClick(drives.qtWidget(), Qt::Key_Down);
    // Unlike the folder list, the drive list acts on each key without waiting for Enter. The
    // expected names are read from the list itself, so the test doesn't depend on which drives
    // there are.
    EXPECT_EQ(chosen, (QStringList{drives.list(drives.listCount() - 1), drives.list(0), drives.list(1)}));
}

} // namespace
