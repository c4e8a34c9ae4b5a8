// Real Qt input, through QTest, takes the same paths as the scripted user.

#include "tests/forms/fixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RealInput : public ::testing::Test {
protected:
    RealInput() {
        f.show();
        p.log.events.clear();
    }
    Program p;
    TestForm& f = p.testForm.get();
};

TEST_F(RealInput, AMouseClickOnARealButtonReachesClick) {
    QTest::mouseClick(f.Command1.qtWidget(), Qt::LeftButton);
    EXPECT_EQ(p.log.events, QStringList{"Command1_Click"});
    f.Command1.setEnabled(false);
    QTest::mouseClick(f.Command1.qtWidget(), Qt::LeftButton);
    EXPECT_EQ(p.log.events.size(), 1) << "a disabled button takes no click";
}

TEST_F(RealInput, TypedKeysReachKeyPressWhichMayChangeThem) {
    f.Text1.onKeyPress = [](int& ascii) {
        if (ascii == ';') ascii = ':';
        if (ascii == '#') ascii = 0;
    };
    QTest::keyClicks(f.Text1.qtWidget(), u"C;#\\x"_s);
    EXPECT_EQ(f.Text1.text(), u"C:\\x"_s);
    EXPECT_EQ(p.log.events.last(), u"Text1_Change:C:\\x"_s);
}

TEST_F(RealInput, ARealClickSelectsAnOptionButtonOfTheGroup) {
    f.Option1[0].setValue(true);
    p.log.events.clear();
    QTest::mouseClick(f.Option1[2].qtWidget(), Qt::LeftButton);
    QTest::mouseClick(f.Option1[2].qtWidget(), Qt::LeftButton);
    EXPECT_TRUE(f.Option1[2].value()) << "a second click leaves it selected";
    EXPECT_FALSE(f.Option1[0].value());
    EXPECT_EQ(p.log.events, QStringList{"Option1(2)_Click"});
}

// A wide option button or check box takes a click anywhere on it, also well right of its caption,
// as the classic controls do (the label colours' quick picks are such bars).
TEST_F(RealInput, AClickAnywhereOnAWideOptionButtonOrCheckBoxTakesEffect) {
    forms::OptionButton wide(&f, "Option3");
    wide.setCaption(u"Pick"_s);
    wide.setBounds(120, 3000, 2355, 300);
    forms::CheckBox check(&f, "Check1");
    check.setCaption(u"Tick"_s);
    check.setBounds(120, 3400, 2355, 300);
    int checkClicks = 0;
    check.onClick = [&] { ++checkClicks; };
    const struct {
        const char* kind;
        forms::Control& control;
        std::function<bool()> taken;
    } cases[] = {{"option button", wide, [&] { return wide.value(); }},
                 {"check box", check, [&] { return check.value() == 1 && checkClicks == 1; }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget* w = c.control.qtWidget();
        ASSERT_GE(w->width(), 150);
        const QPoint farRight(w->width() - 4, w->height() / 2);
        ASSERT_GT(farRight.x(), w->fontMetrics().horizontalAdvance(u"Pick"_s) + 40)
            << "well past the caption";
        QTest::mouseClick(w, Qt::LeftButton, {}, farRight);
        EXPECT_TRUE(c.taken());
    }
    // Outside the control the click is not its own.
    wide.setValue(false);
    QTest::mouseClick(f.Command1.qtWidget(), Qt::LeftButton);
    EXPECT_FALSE(wide.value());
}

TEST_F(RealInput, ArrowKeysOnARealScrollBarSettleTheValue) {
    f.HScroll1.setValue(10);
    p.log.events.clear();
    QTest::keyClick(f.HScroll1.qtWidget(), Qt::Key_Right);
    QTest::keyClick(f.HScroll1.qtWidget(), Qt::Key_Left);
    QTest::keyClick(f.HScroll1.qtWidget(), Qt::Key_Left);
    EXPECT_EQ(p.log.events, (QStringList{"HScroll1_Change:11", "HScroll1_Change:10", "HScroll1_Change:9"}));
}

// A list reports every click of the mouse on an entry, also on the one already chosen; a double
// click is one Click and a DblClick.
TEST_F(RealInput, EveryRealClickOnAListEntryClicks) {
    forms::ListBox list(&f, "List1");
    list.setBounds(120, 1800, 2400, 1200);
    list.addItem(u"a"_s);
    list.addItem(u"b"_s);
    list.onClick = [&] { p.log.add(u"List1_Click:"_s + list.text()); };
    list.onDblClick = [&] { p.log.add(u"List1_DblClick:"_s + list.text()); };
    auto* view = static_cast<QListWidget*>(list.qtWidget());
    const QPoint b = view->visualItemRect(view->item(1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, b);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, b);
    // A double click as the window system delivers it: press, release, press with the double click.
    const QPoint a = view->visualItemRect(view->item(0)).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, a);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, a);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, a);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, a);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, a);
    EXPECT_EQ(p.log.events,
              (QStringList{"List1_Click:b", "List1_Click:b", "List1_Click:a", "List1_DblClick:a"}));
}

TEST_F(RealInput, ChoosingFromARealComboListClicks) {
    forms::ComboBox combo(&f, "Combo1", -1, forms::ComboStyle::DropDownList);
    combo.addItem(u"a"_s);
    combo.addItem(u"b"_s);
    int clicks = 0;
    combo.onClick = [&] { ++clicks; };
    auto* box = static_cast<QComboBox*>(combo.qtWidget());
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(combo.listIndex(), 0);
    EXPECT_EQ(clicks, 1);
}

} // namespace
