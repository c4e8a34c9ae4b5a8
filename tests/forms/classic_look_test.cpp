// The classic look: the palette of the classic scheme, system colours that agree with it, and the
// greyed look of disabled captions and scroll bars, checked on rendered pixels.

#include "tests/forms/fixture.h"

#include "platform/forms/picture_box.h"
#include "platform/forms/qt_desktop.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using forms::Color;
using forms::rgb;
namespace syscolor = forms::syscolor;

constexpr Color Black = rgb(0, 0, 0), White = rgb(255, 255, 255), Face = rgb(192, 192, 192),
                Grey = rgb(128, 128, 128), Navy = rgb(0, 0, 128), Red = rgb(255, 0, 0);

Color at(const QImage& img, int x, int y) {
    return forms::fromQColor(QColor(img.pixel(x, y)));
}

// Pixels of text drawn in black, smoothed edges included.
int dark(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(img.pixel(x, y)) < 80;
    return n;
}

// One control of a table of cases, named by its kind.
struct ControlCase {
    const char* kind;
    forms::Control& control;
};

int count(const QImage& img, const QRect& r, Color c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += at(img, x, y) == c;
    return n;
}

// Every test here has the classic look; the rest of the test program keeps the one it had.
class ClassicLook : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        harness::ensureQtApplication();
        savedStyle = new QString(QApplication::style()->name());
        savedPalette = new QPalette(QApplication::palette());
        savedFont = new QFont(QApplication::font());
        forms::QtDesktop::applyClassicLook();
    }
    static void TearDownTestSuite() {
        if (QStyle* style = QStyleFactory::create(*savedStyle)) QApplication::setStyle(style);
        QApplication::setPalette(*savedPalette);
        QApplication::setFont(*savedFont);
        delete savedStyle;
        delete savedPalette;
        delete savedFont;
    }
    static inline QString* savedStyle = nullptr;
    static inline QPalette* savedPalette = nullptr;
    static inline QFont* savedFont = nullptr;

    harness::ScriptedDesktop desktop;
    forms::Form form{desktop};
};

TEST_F(ClassicLook, SystemColoursAreThoseOfTheClassicScheme) {
    const struct {
        Color system;
        Color classic;
    } cases[] = {
        {syscolor::ButtonFace, Face},
        {syscolor::ScrollBars, Face},
        {syscolor::MenuBar, Face},
        {syscolor::WindowBackground, White},
        {syscolor::WindowText, Black},
        {syscolor::ButtonText, Black},
        {syscolor::MenuText, Black},
        {syscolor::Highlight, Navy},
        {syscolor::HighlightText, White},
        {syscolor::ActiveTitleBar, Navy},
        {syscolor::TitleBarText, White},
        {syscolor::ButtonShadow, Grey},
        {syscolor::GrayText, Grey},
        {syscolor::ButtonHighlight, White},
        {syscolor::ButtonDarkShadow, Black},
        {syscolor::Desktop, rgb(0, 128, 128)},
        {syscolor::InactiveTitleBar, Grey},
        {syscolor::ApplicationWorkspace, Grey},
        {syscolor::InfoBackground, rgb(255, 255, 225)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.system);
        EXPECT_EQ(forms::fromQColor(forms::classicColor(c.system)), c.classic);
        EXPECT_EQ(forms::fromQColor(forms::toQColor(c.system)), c.classic);
    }
    // The palette and the system colours say the same for every index of the scheme.
    for (Color i = 0; i <= 0x18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(forms::toQColor(0x80000000u | i), forms::classicColor(0x80000000u | i));
    }
    EXPECT_EQ(forms::fromQColor(forms::toQColor(rgb(12, 34, 56))), rgb(12, 34, 56));
    EXPECT_EQ(forms::fromQColor(forms::classicColor(rgb(12, 34, 56))), rgb(12, 34, 56));
}

TEST_F(ClassicLook, FormsAreButtonFaceAndFieldsWhite) {
    form.setBounds(0, 0, 3000, 2000);
    forms::TextBox text(&form, u"Text1"_s);
    text.setBounds(300, 300, 1500, 300);
    const QImage shown = form.containerWidget()->grab().toImage();
    EXPECT_EQ(at(shown, 5, 5), Face);
    EXPECT_EQ(at(shown, 20 + 50, 20 + 10), White) << "inside the text box";

    const QPalette p = QApplication::palette();
    EXPECT_EQ(forms::fromQColor(p.color(QPalette::Disabled, QPalette::ButtonText)), Grey);
    EXPECT_EQ(forms::fromQColor(p.color(QPalette::Disabled, QPalette::Base)), White);
    EXPECT_EQ(forms::fromQColor(p.color(QPalette::Inactive, QPalette::Highlight)), Navy);
}

// The system colours follow whatever palette is set; grey text is the palette's disabled text.
TEST_F(ClassicLook, SystemColoursFollowAnotherPalette) {
    const QPalette classic = QApplication::palette();
    QPalette other = classic;
    other.setColor(QPalette::Button, QColor(10, 20, 30));
    other.setColor(QPalette::Disabled, QPalette::WindowText, QColor(90, 90, 90));
    QApplication::setPalette(other);
    EXPECT_EQ(forms::fromQColor(forms::toQColor(syscolor::ButtonFace)), rgb(10, 20, 30));
    EXPECT_EQ(forms::fromQColor(forms::toQColor(syscolor::GrayText)), rgb(90, 90, 90));
    EXPECT_EQ(forms::fromQColor(forms::toQColor(syscolor::Desktop)), rgb(0, 128, 128));
    EXPECT_EQ(forms::fromQColor(forms::classicColor(syscolor::ButtonFace)), Face);
    QApplication::setPalette(classic);
}

// A command button or 3-D panel with a caption colour shows it while enabled; disabled, its caption
// is the classic grey, etched with white, and none of its own colour.
TEST_F(ClassicLook, DisabledCaptionsAreGreyWhateverTheirColour) {
    form.setBounds(0, 0, 4000, 3000);
    forms::CommandButton button(&form, u"SSCommand1"_s);
    forms::Panel panel(&form, u"SSPanel1"_s);
    forms::Label label(&form, u"Label1"_s);
    const ControlCase cases[] = {{"command button", button}, {"panel", panel}, {"label", label}};
    button.setCaption(u"WWWW"_s);
    panel.setCaption(u"WWWW"_s);
    label.setCaption(u"WWWW"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        c.control.setBounds(150, 150, 1500, 600);
        c.control.setForeColor(Red);
        c.control.setFontBold(true);
        QWidget* w = c.control.qtWidget();
        const QRect face = w->rect().adjusted(3, 3, -3, -3); // within the bevel

        const QImage enabled = w->grab().toImage();
        EXPECT_GT(count(enabled, face, Red), 10);

        c.control.setEnabled(false);
        const QImage disabled = w->grab().toImage();
        EXPECT_EQ(count(disabled, face, Red), 0);
        const int grey = count(disabled, face, Grey);
        EXPECT_GT(grey, 10);
        EXPECT_GT(count(disabled, face, White), grey / 2) << "the white etch below the grey text";
        EXPECT_EQ(c.control.foreColor(), Red) << "the program's colour is kept";

        c.control.setEnabled(true);
        EXPECT_GT(count(w->grab().toImage(), face, Red), 10) << "enabled again, the colour is back";
        c.control.setVisible(false);
    }
}

// Labels, frames, panels, check boxes and option buttons paint their face over a picture box that
// lies behind them, as the classic ones do: the placement notice over the desktop's snapshot, and
// Picsmith's controls over a large picture shown at full size.
TEST_F(ClassicLook, ControlsPaintTheirFaceOverWhatLiesBehind) {
    form.setBounds(0, 0, 6000, 4500);
    forms::PictureBox snapshot(&form, u"Picture1"_s);
    snapshot.setBounds(0, 0, 6000, 4000);
    snapshot.setBackColor(Black); // a dark desktop
    forms::Label label(&form, u"Label1"_s);
    forms::Frame frame(&form, u"Frame1"_s);
    forms::Panel panel(&form, u"SSPanel1"_s);
    forms::CheckBox check(&form, u"Check1"_s);
    forms::OptionButton option(&form, u"Option1"_s);
    const ControlCase cases[] = {
        {"label", label}, {"frame", frame}, {"panel", panel}, {"check box", check}, {"option", option}};
    int top = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        c.control.setBounds(150, top, 3000, 600);
        top += 700;
    }
    label.setCaption(u"This is NOT your desktop"_s);
    frame.setCaption(u"Resize Pic"_s);
    panel.setCaption(u"This is NOT your desktop..it is a picture of it."_s);
    check.setCaption(u"Save this File Location"_s);
    option.setCaption(u"YES"_s);
    form.show();
    // Where a control shows in the form's picture.
    const auto inForm = [&](forms::Control& k) {
        QWidget* w = k.qtWidget();
        return QRect(w->mapTo(form.qtWidget(), QPoint()), w->size());
    };
    const QImage shown = form.qtWidget()->grab().toImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QRect r = inForm(c.control);
        const int area = r.width() * r.height();
        EXPECT_GT(count(shown, r, Face), area / 2) << "its face, not the dark picture behind it";
        EXPECT_GT(dark(shown, r), 20) << "and its black caption on it";
        EXPECT_LT(dark(shown, r), area / 4);
    }
    label.setTransparent(true);
    EXPECT_GT(count(form.qtWidget()->grab().toImage(), inForm(label), Black),
              label.qtWidget()->width() * label.qtWidget()->height() / 2)
        << "a transparent label shows what lies behind";
}

// A text box with a text colour of its own shows it also while it is disabled (a box that only
// displays, as the save dialog's file name); without one, disabled text is the classic grey.
TEST_F(ClassicLook, ADisabledTextBoxKeepsItsOwnTextColour) {
    form.setBounds(0, 0, 4000, 3000);
    forms::TextBox coloured(&form, u"txtFileName"_s);
    forms::TextBox plain(&form, u"Text1"_s);
    coloured.setBounds(150, 150, 2400, 330);
    plain.setBounds(150, 600, 2400, 330);
    const Color darkRed = rgb(128, 0, 0);
    coloured.setForeColor(darkRed);
    for (forms::TextBox* b : {&coloured, &plain}) {
        b->setFontBold(true);
        b->setText(u"WWWW.ico"_s);
        b->setEnabled(false);
    }
    // Inside the box's sunken border, whose shadow is grey either way.
    const QImage c = coloured.qtWidget()->grab().toImage();
    const QImage p = plain.qtWidget()->grab().toImage();
    const QRect inside = c.rect().adjusted(3, 3, -3, -3);
    EXPECT_GT(count(c, inside, darkRed), 20);
    EXPECT_EQ(count(c, inside, Grey), 0);
    EXPECT_GT(count(p, inside, Grey), 20);
}

// Disabling a container stops the input to its controls, not their look: inside a disabled
// picture box, frame or panel each control is drawn as before, and still takes no input. A
// control that is disabled itself is greyed there as anywhere.
TEST_F(ClassicLook, ADisabledContainerLeavesTheLookOfItsControls) {
    form.setBounds(0, 0, 9000, 6000);
    form.show();
    forms::PictureBox picture(&form, u"Picture1"_s);
    forms::Frame frame(&form, u"Frame1"_s);
    forms::Panel panel(&form, u"SSPanel1"_s);
    const struct {
        const char* kind;
        forms::Control& control;
        forms::Container& inside;
    } containers[] = {{"picture box", picture, picture}, {"frame", frame, frame}, {"panel", panel, panel}};
    for (const auto& c : containers) {
        SCOPED_TRACE(c.kind);
        c.control.setBounds(150, 150, 4500, 3000);
        forms::PictureBox block(&c.inside, u"Pic1"_s);
        block.setBounds(150, 150, 1800, 900);
        forms::Label strip(&block, u"Label3"_s); // a label in a box in the container
        strip.setBounds(0, 450, 1500, 300);
        strip.setCaption(u"My Letters"_s);
        strip.setForeColor(White);
        strip.setBackColor(Navy);
        forms::CommandButton button(&c.inside, u"Command1"_s);
        button.setBounds(2100, 150, 1500, 450);
        button.setCaption(u"WWWW"_s);
        forms::OptionButton option(&c.inside, u"Option1"_s);
        option.setBounds(2100, 750, 1500, 300);
        option.setCaption(u"Icon #1"_s);
        option.setValue(true);
        forms::TextBox text(&c.inside, u"Text1"_s);
        text.setBounds(150, 1200, 1800, 300);
        text.setText(u"Text box"_s);
        forms::ListBox list(&c.inside, u"List1"_s);
        list.setBounds(2100, 1200, 1500, 900);
        list.addItem(u"Entry"_s);
        list.setListIndex(0);
        int clicks = 0;
        button.onClick = [&] { ++clicks; };
        forms::Control* inner[] = {&strip, &button, &option, &text, &list};
        std::vector<QImage> enabled;
        for (forms::Control* k : inner)
            enabled.push_back(k->qtWidget()->grab().toImage());

        c.control.setEnabled(false);
        for (std::size_t i = 0; i < std::size(inner); ++i) {
            SCOPED_TRACE(inner[i]->name().toStdString());
            EXPECT_TRUE(inner[i]->qtWidget()->grab().toImage() == enabled[i]) << "drawn as before";
            EXPECT_FALSE(inner[i]->qtWidget()->isEnabled()) << "and still taking no input";
            EXPECT_FALSE(inner[i]->reachable());
        }
        QTest::mouseClick(button.qtWidget(), Qt::LeftButton);
        EXPECT_EQ(clicks, 0);

        strip.setEnabled(false);
        EXPECT_FALSE(strip.qtWidget()->grab().toImage() == enabled[0]) << "disabled itself, it is greyed";
        strip.setEnabled(true);
        c.control.setEnabled(true);
        QTest::mouseClick(button.qtWidget(), Qt::LeftButton);
        EXPECT_EQ(clicks, 1);
        c.control.setVisible(false);
    }
}

// An option button or check box in colours of its own keeps the classic white circle or box with a
// black mark, as without colours; the rest takes the control's back colour.
TEST_F(ClassicLook, IndicatorsKeepTheirClassicLookWhateverTheControlsColours) {
    form.setBounds(0, 0, 4000, 3000);
    forms::OptionButton option(&form, u"Option1"_s);
    forms::CheckBox check(&form, u"Check1"_s);
    const ControlCase cases[] = {{"option button", option}, {"check box", check}};
    option.setValue(true);
    check.setValue(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        c.control.setBounds(150, 150, 1500, 300);
        // The indicator's square at the left, as high as the control.
        const int side = c.control.qtWidget()->height();
        const QImage plain = c.control.qtWidget()->grab().toImage().copy(0, 0, side, side);
        c.control.setBackColor(Navy);
        c.control.setForeColor(White);
        const QImage shown = c.control.qtWidget()->grab().toImage();
        EXPECT_GT(count(shown, shown.rect(), Navy), shown.width() * shown.height() / 2) << "its own back";
        int marks = 0, insides = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const Color was = at(plain, x, y);
                if (was != White && was != Black) continue; // the face around it and the shaded edges
                ASSERT_EQ(at(shown, x, y), was) << x << "," << y;
                ++(was == White ? insides : marks);
            }
        EXPECT_GT(insides, 0);
        EXPECT_GT(marks, 0);
        c.control.setVisible(false);
    }
}

// A disabled scroll bar has no thumb (the track shows where it was) and grey arrows.
TEST_F(ClassicLook, DisabledScrollBarsHaveNoThumbAndGreyArrows) {
    form.setBounds(0, 0, 4000, 3000);
    forms::HScrollBar bar(&form, u"HScroll1"_s);
    bar.setBounds(150, 150, 3000, 255);
    bar.setMax(100);
    bar.setLargeChange(50);
    bar.setValue(50);
    auto* w = static_cast<QScrollBar*>(bar.qtWidget());

    QStyleOptionSlider opt;
    opt.initFrom(w);
    opt.orientation = Qt::Horizontal;
    opt.minimum = w->minimum();
    opt.maximum = w->maximum();
    opt.sliderPosition = opt.sliderValue = w->value();
    opt.singleStep = w->singleStep();
    opt.pageStep = w->pageStep();
    opt.subControls = QStyle::SC_All;
    const QRect arrow = w->style()
                            ->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, w)
                            .adjusted(2, 2, -2, -2);
    const QRect thumb = w->style()
                            ->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, w)
                            .adjusted(3, 3, -3, -3);
    ASSERT_FALSE(arrow.isEmpty());
    ASSERT_GT(thumb.width(), 4);

    const QImage enabled = w->grab().toImage();
    EXPECT_GT(count(enabled, arrow, Black), 0) << "a black arrow";
    EXPECT_EQ(count(enabled, thumb, White), 0) << "a solid thumb";

    bar.setEnabled(false);
    const QImage disabled = w->grab().toImage();
    EXPECT_EQ(count(disabled, arrow, Black), 0);
    EXPECT_GT(count(disabled, arrow, Grey), 0) << "a grey arrow";
    EXPECT_GT(count(disabled, thumb, White), 0) << "the track's pattern where the thumb was";
}

// The font a window sets before it shows (a size, then bold, then italic, one call each) is the one
// its controls show, and the one they are drawn with when grabbed unshown; once shown, a change
// shows at once.
TEST_F(ClassicLook, FontsSetBeforeTheWindowShowsAreTheOnesShown) {
    forms::Form unshown{desktop};
    form.setBounds(0, 0, 6000, 3000);
    unshown.setBounds(0, 0, 6000, 3000);
    const auto fill = [](forms::ComboBox& combo, forms::TextBox& text, forms::Label& label) {
        combo.setBounds(120, 120, 2400, 420);
        text.setBounds(120, 720, 2400, 420);
        label.setBounds(120, 1320, 4000, 420);
        combo.setText(u"Select"_s);
        text.setText(u"WWWW.ico"_s);
        label.setCaption(u"Which slot?"_s);
        for (forms::Control* c : std::initializer_list<forms::Control*>{&combo, &text, &label}) {
            c->setFontSize(13.5);
            c->setFontBold(true);
            c->setFontItalic(true);
            EXPECT_EQ(c->fontSize(), 13.5) << qPrintable(c->name());
            EXPECT_TRUE(c->fontBold()) << qPrintable(c->name());
            EXPECT_TRUE(c->fontItalic()) << qPrintable(c->name());
        }
    };
    forms::ComboBox combo(&form, u"Combo1"_s), unshownCombo(&unshown, u"Combo1"_s);
    forms::TextBox text(&form, u"Text1"_s), unshownText(&unshown, u"Text1"_s);
    forms::Label label(&form, u"Label1"_s), unshownLabel(&unshown, u"Label1"_s);
    fill(combo, text, label);
    fill(unshownCombo, unshownText, unshownLabel);
    form.show();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&combo, &text, &label}) {
        const QFont f = c->qtWidget()->font();
        EXPECT_EQ(f.pointSizeF(), 13.5) << qPrintable(c->name());
        EXPECT_TRUE(f.bold()) << qPrintable(c->name());
        EXPECT_TRUE(f.italic()) << qPrintable(c->name());
    }
    const QFont edit = combo.qtWidget()->findChild<QLineEdit*>()->font();
    EXPECT_TRUE(edit.bold() && edit.italic() && edit.pointSizeF() == 13.5) << "the combo box's text box";
    EXPECT_EQ(unshownLabel.qtWidget()->grab().toImage(), label.qtWidget()->grab().toImage());

    label.setFontBold(false);
    EXPECT_FALSE(label.qtWidget()->font().bold());
    EXPECT_FALSE(label.fontBold());
    EXPECT_TRUE(label.qtWidget()->font().italic());
}

} // namespace
