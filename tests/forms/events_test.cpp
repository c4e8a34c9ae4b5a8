// The event contract of the controls: values set by the program raise the same events as a user's
// change, once, and only when the value changes.

#include "tests/forms/fixture.h"

#include "platform/core/error.h"
#include "platform/forms/image_control.h"
#include "platform/forms/picture_box.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives controls on a shown test form in two ways, through their setters as a program would and
// through p.user as a person would, and checks which events come out. The results are read either
// from p.log, which holds entries such as "Text1_Change:abc" in the order they were raised, or
// from lists that a test's own handlers fill. The constructor shows the form and then empties the
// log, so nothing raised by showing it is counted. Because f is bound to the form obtained from p,
// p must be declared before it. Lists builds on the same set-up and adds a filled combo box.
class Events : public ::testing::Test {
protected:
    Events() {
        f.show();
        p.log.events.clear();
    }
    Program p;
    TestForm& f = p.testForm.get();
};

TEST_F(Events, TextSetTwiceRaisesOneChange) {
    f.Text1.setText(u"abc"_s);
    f.Text1.setText(u"abc"_s);
    EXPECT_EQ(p.log.count(u"Text1_Change:abc"_s), 1);
    // A null string empties the box. Going from "abc" to nothing is a change too, so an entry with
    // no text after the colon is logged.
    f.Text1.setText(QString());
    EXPECT_EQ(p.log.events.last(), u"Text1_Change:"_s);
}

// KeyPress runs before the character goes into the text, so whatever the handler leaves in ascii
// is what gets inserted. For "a;xb" the ';' goes in as ':' and the 'x' becomes 0, which drops it.
// The text ends as "a:b" with three Changes for four keys.
TEST_F(Events, TypingRaisesChangePerCharacterAndKeyPressMayChangeIt) {
    QStringList downs;
    f.Text1.onKeyDown = [&](int& code, int) { downs << QString::number(code); };
    f.Text1.onKeyPress = [](int& ascii) {
        if (ascii == ';') ascii = ':';
        if (ascii == 'x') ascii = 0;
    };
    p.user.type(f.Text1, u"a;xb"_s);
    EXPECT_EQ(f.Text1.text(), u"a:b"_s);
    EXPECT_EQ(p.log.events, (QStringList{"Text1_Change:a", "Text1_Change:a:", "Text1_Change:a:b"}));
    // KeyDown comes ahead of KeyPress, so the 'x' that KeyPress drops is still listed, as 88. A
    // small letter gives the code of its capital: 'a' is 65.
    EXPECT_EQ(downs, (QStringList{"65", "186", "88", "66"})) << "KeyDown sees the key, not the character";
}

TEST_F(Events, KeyDownCanSwallowAKey) {
    // A code set to 0 here ends the key before it makes a character. The test is against the
    // capital 'Q' although a small 'q' is typed, because key codes do not tell the case of a
    // letter.
    f.Text1.onKeyDown = [](int& code, int) {
        if (code == 'Q') code = 0;
    };
    p.user.type(f.Text1, u"aqa"_s);
    EXPECT_EQ(f.Text1.text(), u"aa"_s);
}

TEST_F(Events, KeyPreviewLetsTheFormSeeAndSwallowKeysFirst) {
    QStringList seen;
    f.onKeyDown = [&](int& code, int) {
        seen << u"Form:"_s + QString::number(code);
        if (code == forms::key::F1) code = 0;
    };
    // This handler is in place from the start, yet the first "az" arrives whole: without the
    // preview the form's KeyPress is not asked either.
    f.onKeyPress = [&](int& ascii) {
        if (ascii == 'z') ascii = 0;
    };
    f.Text1.onKeyDown = [&](int& code, int) { seen << u"Text1:"_s + QString::number(code); };

    p.user.type(f.Text1, u"az"_s);
    EXPECT_EQ(seen, (QStringList{"Text1:65", "Text1:90"})) << "without the preview the form sees nothing";
    EXPECT_EQ(f.Text1.text(), u"az"_s);

    f.Text1.setText(QString());
    seen.clear();
    // From here a key goes to the form first and then to the box. The form's KeyPress drops 'z',
    // but its KeyDown lets the key pass, so "Text1:90" is still seen while the text stays "a". F1
    // is zeroed in the form's KeyDown, so "Form:112" has no "Text1:112" after it.
    f.setKeyPreview(true);
    p.user.type(f.Text1, u"az"_s);
    p.user.pressKey(f.Text1, Qt::Key_F1);
    EXPECT_EQ(seen, (QStringList{"Form:65", "Text1:65", "Form:90", "Text1:90", "Form:112"}));
    EXPECT_EQ(f.Text1.text(), u"a"_s);
}

TEST_F(Events, MaxLengthStopsTyping) {
    f.Text1.setMaxLength(3);
    p.user.type(f.Text1, u"abcdef"_s);
    EXPECT_EQ(f.Text1.text(), u"abc"_s);
}

// The limit binds the user only: a longer text from the program stays whole, and the user may
// shorten it but not lengthen it until it is back within the limit.
TEST_F(Events, MaxLengthLeavesTheProgramsTextWhole) {
    f.Text1.setText(u"abcdef"_s);
    f.Text1.setMaxLength(3);
    EXPECT_EQ(f.Text1.text(), u"abcdef"_s) << "a new limit cuts nothing";
    EXPECT_EQ(f.Text1.maxLength(), 3);
    f.Text1.setText(u"ghijklm"_s);
    EXPECT_EQ(f.Text1.text(), u"ghijklm"_s);
    // Emptied after the program's own texts, so that the list compared further down holds the
    // user's edits alone. A refused key must leave no entry there.
    p.log.events.clear();
    f.Text1.setSelStart(7);
    p.user.type(f.Text1, u"x"_s);
    EXPECT_EQ(f.Text1.text(), u"ghijklm"_s) << "no longer by typing";
    // Seven characters become six, still above the limit of 3. Deleting is allowed at such a
    // length, while the 'x' typed next is refused even though the text was longer a moment ago.
    p.user.pressKey(f.Text1, Qt::Key_Backspace, Qt::NoModifier, u"\b"_s);
    EXPECT_EQ(f.Text1.text(), u"ghijkl"_s) << "shorter by deleting";
    p.user.type(f.Text1, u"x"_s);
    EXPECT_EQ(f.Text1.text(), u"ghijkl"_s) << "nor back to where it was";
    f.Text1.setSelStart(2);
    // Delete at position 2 takes the 'i' out of "ghijkl". The 'x' is then refused in the middle of
    // the text just as at its end, and the refusal must not move the cursor.
    p.user.pressKey(f.Text1, Qt::Key_Delete);
    p.user.type(f.Text1, u"x"_s);
    EXPECT_EQ(f.Text1.text(), u"ghjkl"_s);
    EXPECT_EQ(f.Text1.selStart(), 2) << "the cursor stays where the user works";
    // With everything selected, the first key replaces all five characters, so the length falls
    // from 5 to 1. After that 'n', 'o' and 'p' fill the limit of 3 and 'q' is refused.
    p.user.pressKey(f.Text1, Qt::Key_A, Qt::ControlModifier);
    p.user.type(f.Text1, u"nopq"_s);
    EXPECT_EQ(f.Text1.text(), u"nop"_s) << "typed over, the limit holds again";
    EXPECT_EQ(p.log.events, (QStringList{"Text1_Change:ghijkl", "Text1_Change:ghjkl", "Text1_Change:n",
                                         "Text1_Change:no", "Text1_Change:nop"}));
    f.Text1.setText(u"ghijklm"_s);
    // The pasted text is cut to what the selection frees when the whole is over the limit. Two
    // characters, "ij", are selected, so only "uv" of "uvwxyz" goes in and the length stays 7.
    QGuiApplication::clipboard()->setText(u"uvwxyz"_s);
    f.Text1.setSelStart(2);
    f.Text1.setSelLength(2);
    p.user.pressKey(f.Text1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Text1.text(), u"ghuvklm"_s) << "a paste over a selection makes it no longer";
    // The cursor stands behind the pasted "uv", at position 4, which is why "rs" lands in the
    // middle of the text.
    f.Text1.setMaxLength(0);
    p.user.type(f.Text1, u"rs"_s);
    EXPECT_EQ(f.Text1.text(), u"ghuvrsklm"_s) << "0 is no limit";
}

TEST_F(Events, ScrollBarSetTwiceRaisesOneChangeAndClamps) {
    f.HScroll1.setValue(40);
    f.HScroll1.setValue(40);
    // A value beyond the end of the range is brought back to it without an error, and Change
    // reports the value kept, 500, not the 9999 asked for.
    f.HScroll1.setValue(9999);
    EXPECT_EQ(f.HScroll1.value(), 500);
    EXPECT_EQ(p.log.events, (QStringList{"HScroll1_Change:40", "HScroll1_Change:500"}));
}

// While the thumb is held, its positions raise Scroll only. The one Change comes when it is let go
// and carries the last position, 30.
TEST_F(Events, DraggedThumbScrollsThenChangesOnce) {
    p.user.dragThumb(f.HScroll1, {10, 20, 30});
    EXPECT_EQ(p.log.events, (QStringList{"HScroll1_Scroll:10", "HScroll1_Scroll:20", "HScroll1_Scroll:30",
                                         "HScroll1_Change:30"}));
}

// Change compares the value on release with the one before the drag, not with the last Scroll. The
// thumb leaves 0 and returns to 0, so there is nothing to report.
TEST_F(Events, ThumbDraggedBackToItsStartRaisesNoChange) {
    p.user.dragThumb(f.HScroll1, {10, 0});
    EXPECT_EQ(p.log.events, (QStringList{"HScroll1_Scroll:10", "HScroll1_Scroll:0"}));
}

TEST_F(Events, ArrowKeysAndLargeChangeSettleAtOnce) {
    f.HScroll1.setSmallChange(5);
    f.HScroll1.setLargeChange(50);
    // The small step takes the value from 0 to 5 and the large one from 5 to 55. Both raise Change
    // with no Scroll before it, unlike a drag.
    p.user.pressKey(f.HScroll1, Qt::Key_Right);
    p.user.pressKey(f.HScroll1, Qt::Key_PageDown);
    EXPECT_EQ(p.log.events, (QStringList{"HScroll1_Change:5", "HScroll1_Change:55"}));
}

TEST_F(Events, OptionButtonsAreExclusiveWithinTheirContainer) {
    // Set before any button of the frame, so that a selection inside the frame could wrongly clear
    // it. The check on Option2 further down depends on this order.
    f.Option2.setValue(true);
    p.user.click(f.Option1[1]);
    // The program's choice raises Click as the user's does. Option1(1) loses its value through
    // this and raises nothing for it, so the log gains one entry and not two.
    f.Option1[3].setValue(true);
    EXPECT_FALSE(f.Option1[1].value());
    EXPECT_TRUE(f.Option1[3].value());
    EXPECT_TRUE(f.Option2.value()) << "a button outside the frame is another group";
    // Selecting the selected one again is no change.
    p.user.click(f.Option1[3]);
    f.Option1[3].setValue(true);
    EXPECT_EQ(p.log.events, (QStringList{"Option2_Click", "Option1(1)_Click", "Option1(3)_Click"}));
    // Clearing raises nothing and leaves the group empty.
    f.Option1[3].setValue(false);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.Option1[i].value());
    EXPECT_EQ(p.log.events.size(), 3);
}

// A separate suite with its own Program, since googletest wants all tests of a suite to share one
// fixture class. The check box is made after the form and so is destroyed before it.
TEST(CheckBoxEvents, ValueChangesRaiseClickOnce) {
    Program p;
    TestForm& f = p.testForm.get();
    f.show();
    forms::CheckBox check(&f, "SSCheck1");
    int clicks = 0;
    check.onClick = [&] { ++clicks; };
    check.setValue(1);
    check.setValue(1);
    EXPECT_EQ(clicks, 1);
    // The user's click turns the value from 1 back to 0 and raises the second Click. It is the
    // same event the program's change raised.
    p.user.click(check);
    EXPECT_EQ(check.value(), 0);
    EXPECT_EQ(clicks, 2);
}

class Lists : public Events {
protected:
    // The entries go in before the handlers are attached, so filling the list cannot add to clicks
    // or changes. The text of an entry equals its index, which lets the tests compare either one.
    void SetUp() override {
        for (const char* item : {"0", "1", "2", "3", "4"})
            combo.addItem(QString::fromLatin1(item));
        combo.onClick = [this] { clicks << combo.text(); };
        combo.onChange = [this] { changes << combo.text(); };
    }
    forms::ComboBox combo{&f, "Combo1"};
    QStringList clicks, changes;
};

TEST_F(Lists, ListIndexSetByTheProgramClicksOnlyWhenItChanges) {
    combo.setListIndex(2);
    combo.setListIndex(2);
    EXPECT_EQ(clicks, QStringList{"2"});
    EXPECT_TRUE(changes.isEmpty());
    // The entries run from 0 to 4, so 5 is the first index out of range. The error leaves the
    // earlier choice of 2 as it was.
    EXPECT_THROW(combo.setListIndex(5), platform::PlatformError);
    EXPECT_EQ(combo.listIndex(), 2);
}

// Choosing an entry raises Click and no Change, while text set by the program or typed raises
// Change and no Click. That is why "3" is missing from changes although the text passes through
// it.
TEST_F(Lists, UserChoiceClicksAndTypingChanges) {
    combo.setText(u"Select"_s);
    EXPECT_EQ(combo.listIndex(), -1);
    p.user.choose(combo, u"3"_s);
    EXPECT_EQ(combo.listIndex(), 3);
    combo.setText(QString());
    p.user.type(combo, u"7"_s);
    EXPECT_EQ(clicks, QStringList{"3"});
    EXPECT_EQ(changes, (QStringList{"Select", "", "7"}));
    EXPECT_EQ(combo.listIndex(), -1) << "typed text that names no entry";
}

// The choice belongs to the entry and not to its position. Inserting at 0 moves "2" from index 2
// to 3, and removing index 3 then takes out that very entry, which leaves no choice, -1.
TEST_F(Lists, InsertAndRemoveKeepTheChosenEntry) {
    combo.setListIndex(2);
    combo.addItem(u"first"_s, 0);
    EXPECT_EQ(combo.listIndex(), 3);
    EXPECT_EQ(combo.text(), u"2"_s);
    combo.removeItem(3);
    EXPECT_EQ(combo.listIndex(), -1);
    combo.clear();
    EXPECT_EQ(combo.listCount(), 0);
    EXPECT_EQ(combo.text(), QString());
    // Reading an entry that does not exist gives an empty string, whereas choosing one throws.
    EXPECT_EQ(combo.list(0), QString());
}

// The program filling the list while the user edits the text: the text and the user's cursor in it stay.
TEST_F(Lists, EntriesAddedOrRemovedLeaveTheTextAndItsCursor) {
    combo.setText(u"Select"_s);
    // The cursor is set on the line edit inside the combo box, because it is this inner widget
    // that could lose its text or cursor when the entries change.
    auto* edit = combo.qtWidget()->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    edit->setCursorPosition(2);
    // Covers an entry added behind the others, one put in front, and one taken out: index 1 is "0"
    // by then, as "first" has moved it up.
    combo.addItem(u"5"_s);
    combo.addItem(u"first"_s, 0);
    combo.removeItem(1);
    EXPECT_EQ(combo.text(), u"Select"_s);
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(changes, QStringList{u"Select"_s}) << "only the program's own text raised Change";
}

TEST_F(Lists, DropDownListTakesOnlyTextsOfItsEntries) {
    // In this style a text is a way of choosing an entry: "4" selects index 4. A text that matches
    // none raises error 383 and leaves the choice alone.
    combo.setStyle(forms::ComboStyle::DropDownList);
    combo.setText(u"4"_s);
    EXPECT_EQ(combo.listIndex(), 4);
    try {
        combo.setText(u"nine"_s);
        FAIL() << "no error";
    } catch (const platform::PlatformError& e) {
        EXPECT_EQ(e.number(), 383);
    }
    EXPECT_EQ(combo.text(), u"4"_s);
}

TEST_F(Events, ListBoxChoiceAndProgramIndex) {
    forms::ListBox list(&f, "List1");
    QStringList clicks;
    list.onClick = [&] { clicks << list.text(); };
    list.addItem(u"C:\\a.bmp"_s);
    list.addItem(u"C:\\b.bmp"_s);
    p.user.choose(list, 1);
    // Index 1 is already chosen by the user, so this raises nothing. Setting 0 does click, and the
    // user's choice of 0 right after it clicks again although the index stays the same.
    list.setListIndex(1);
    list.setListIndex(0);
    p.user.choose(list, 0);
    EXPECT_EQ(clicks, (QStringList{"C:\\b.bmp", "C:\\a.bmp", "C:\\a.bmp"}))
        << "the program's value clicks on a change, the user's on every click";
    EXPECT_EQ(list.items(), (QStringList{"C:\\a.bmp", "C:\\b.bmp"}));
}

TEST_F(Events, MouseReportsButtonShiftAndPositionInTheContainersScale) {
    forms::Label label(&f, "Label1");
    label.setBounds(150, 150, 1500, 600);
    QStringList seen;
    auto rec = [&](const char* what) {
        // The returned handler outlives the call to rec, so it copies what and refers only to
        // seen, which lives as long as the test.
        return [&seen, what](int b, int s, double x, double y) {
            seen << u"%1 %2 %3 %4 %5"_s.arg(QLatin1String(what)).arg(b).arg(s).arg(x).arg(y);
        };
    };
    label.onMouseDown = rec("down");
    label.onMouseMove = rec("move");
    label.onMouseUp = rec("up");
    label.onClick = [&] { seen << u"click"_s; };
    // Positions count from the label's own corner, in twips. They are multiples of 15, the twips
    // in a pixel, so they come back unchanged from whole pixels: 300 and 45 are pixels 20 and 3.
    p.user.mouseDown(label, forms::mouse::Left, 300, 45, forms::shift::Shift);
    p.user.mouseMove(label, forms::mouse::Left, 450, 60);
    p.user.mouseUp(label, forms::mouse::Left, 450, 60);
    p.user.mouseDown(label, forms::mouse::Right, 30, 30);
    p.user.mouseUp(label, forms::mouse::Right, 30, 30);
    EXPECT_EQ(seen, (QStringList{"down 1 1 300 45", "move 1 0 450 60", "up 1 0 450 60", "click",
                                 "down 2 0 30 30", "up 2 0 30 30"}))
        << "a right-button press makes no Click";
}

TEST_F(Events, DoubleClickFollowsTheClick) {
    forms::Label label(&f, "Label1");
    QStringList seen;
    label.onClick = [&] { seen << u"click"_s; };
    label.onDblClick = [&] { seen << u"dblclick"_s; };
    p.user.dblClick(label);
    EXPECT_EQ(seen, (QStringList{"click", "dblclick"}));
}

TEST_F(Events, AControlsMouseIsItsOwnAndADisabledOnesGoesToItsContainer) {
    forms::PictureBox box(&f, "Picture1");
    box.setBounds(0, 0, 3000, 3000);
    // Without a border, pixel 20 of the box is exactly 300 twips in its scale, the value expected
    // further down.
    box.setBorderStyle(0);
    forms::Label label(&box, "Label1");
    label.setBounds(150, 150, 1500, 600);
    QStringList seen;
    box.onMouseUp = [&](int, int, double, double) { seen << u"box up"_s; };
    box.onDblClick = [&] { seen << u"box dblclick"_s; };
    f.onMouseUp = [&](int, int, double, double) { seen << u"form up"_s; };
    label.onMouseUp = [&](int, int, double, double) { seen << u"label up"_s; };
    label.onDblClick = [&] { seen << u"label dblclick"_s; };
    p.user.mouseUp(label, forms::mouse::Right, 30, 30);
    // A double click holds two releases, one before DblClick and one after it, hence "label up" on
    // both sides of "label dblclick".
    p.user.dblClick(label);
    p.user.mouseUp(f, forms::mouse::Left, 4500, 4500);
    EXPECT_EQ(seen, (QStringList{"label up", "label up", "label dblclick", "label up", "form up"}));

    // A press on the box that is dragged over the label stays the box's.
    seen.clear();
    box.onMouseMove = [&](int b, int, double x, double y) {
        seen << u"box move %1 %2 %3"_s.arg(b).arg(x).arg(y);
    };
    label.onMouseMove = [&](int, int, double, double) { seen << u"label move"_s; };
    // The press lies at 2250, clear of the label, which ends at 1650 across and 750 down. The move
    // to pixel 20, or 300 twips, is then over the label.
    p.user.mouseDown(box, forms::mouse::Left, 2250, 2250);
    const auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                         Qt::MouseButtons held) {
        // Sends straight to the given widget, as Qt does while a pressed button ties the mouse to
        // one. button is the one that caused the event, none for a move, and held lists those
        // still down afterwards, none after the release.
        QMouseEvent e(type, at, w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(box.qtWidget(), QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::LeftButton); // over the label
    send(box.qtWidget(), QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(seen, (QStringList{"box move 1 300 300", "box up"}));

    // A disabled label's press, moves and release are the box's.
    seen.clear();
    label.setEnabled(false);
    send(label.qtWidget(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    send(label.qtWidget(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(seen, QStringList{"box up"});
}

// Images, frames and panels raise their own mouse events, as labels and picture boxes do; the form
// below sees none of them.
TEST_F(Events, ImagesFramesAndPanelsKeepTheirMouseFromTheForm) {
    forms::Image image(&f, "Image1");
    forms::Frame frame(&f, "Frame1");
    forms::Panel panel(&f, "Panel1");
    // The element type is spelled out because the three pointers have different types, from which
    // a braced list could not deduce a common one.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&image, &frame, &panel}) {
        c->setBounds(150, 150, 1500, 1500);
        QStringList seen;
        // The form's handlers are set anew in each round because they refer to that round's seen,
        // which is gone when the round ends.
        f.onMouseDown = [&](int, int, double, double) { seen << u"form down"_s; };
        f.onMouseUp = [&](int, int, double, double) { seen << u"form up"_s; };
        f.onDblClick = [&] { seen << u"form dblclick"_s; };
        c->onMouseDown = [&](int, int, double, double) { seen << u"own down"_s; };
        c->onMouseUp = [&](int, int, double, double) { seen << u"own up"_s; };
        c->onDblClick = [&] { seen << u"own dblclick"_s; };
        p.user.mouseDown(*c, forms::mouse::Left, 300, 300);
        p.user.mouseUp(*c, forms::mouse::Left, 300, 300);
        p.user.dblClick(*c);
        EXPECT_FALSE(seen.contains(u"form down"_s) || seen.contains(u"form up"_s) ||
                     seen.contains(u"form dblclick"_s))
            << c->name().toStdString() << ": " << seen.join(u", "_s).toStdString();
        EXPECT_TRUE(seen.contains(u"own down"_s) && seen.contains(u"own dblclick"_s))
            << c->name().toStdString() << ": " << seen.join(u", "_s).toStdString();
        // The three share the same place, so the one just tested is hidden before the next is
        // tried there.
        c->setVisible(false);
    }
}

} // namespace
