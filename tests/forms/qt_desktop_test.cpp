// The real desktop: Qt's modal loops, message boxes and the end of the program.

#include "tests/forms/fixture.h"

#include "platform/forms/qt_desktop.h"
#include "platform/system/recording_launcher.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Box : public forms::Form {
public:
    Box(forms::Desktop& d, Log& log) : Form(d, u"Box"_s), log(log) {
        OK.onClick = [this] { close(); };
        Quit.onClick = [this] {
            this->log.add(u"Quit_Click"_s);
            desktop().endProgram();
        };
    }
    Log& log;
    forms::CommandButton OK{this, "OK"};
    forms::CommandButton Quit{this, "Quit"};
};

class RealDesktop : public ::testing::Test {
protected:
    RealDesktop() {
        harness::ensureQtApplication();
        // Leaving the application's loop would end every later loop of this test program at once.
        desktop.setEndAction([this] { ++endActions; });
    }
    int endActions = 0;
    platform::system::RecordingLauncher launcher;
    forms::QtDesktop desktop{u"Real"_s, launcher};
    Log log;
    forms::FormSlot<TestForm> main{[this] { return std::make_unique<TestForm>(desktop, log); }};
    forms::FormSlot<Box> box{[this] { return std::make_unique<Box>(desktop, log); }};

    // The outer handler shows the box modally; `inside` runs from the box's event loop.
    void runOuter(std::function<void()> inside) {
        TestForm& f = main.get();
        f.show();
        f.Command1.onClick = [&] {
            log.add(u"before"_s);
            box.get().showModal();
            log.add(u"after"_s);
        };
        QTimer::singleShot(0, inside);
        f.Command1.userClick();
    }
};

TEST_F(RealDesktop, ModalLoopReturnsWhenTheFormCloses) {
    runOuter([this] { box.get().OK.userClick(); });
    QStringList seen = log.events.mid(2);
    seen.removeAll(u"Form_Activate"_s); // the main form may become active again first
    EXPECT_EQ(seen, (QStringList{"before", "after"}));
    EXPECT_FALSE(desktop.ended());
}

TEST_F(RealDesktop, EndProgramInsideTheModalLoopEndsBothAtOnce) {
    runOuter([this] { box.get().Quit.userClick(); });
    EXPECT_EQ(log.events.mid(2), (QStringList{"before", "Quit_Click"}));
    EXPECT_TRUE(desktop.ended());
    EXPECT_TRUE(desktop.forms().empty());
    EXPECT_EQ(endActions, 1);
}

TEST_F(RealDesktop, MessageBoxShowsTheStylesButtonsAndReturnsTheClassicAnswer) {
    QStringList buttons;
    QString defaultText, title;
    QTimer::singleShot(0, [&] {
        QMessageBox* mbox = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) mbox = m;
        ASSERT_NE(mbox, nullptr);
        title = mbox->windowTitle();
        for (QAbstractButton* b : mbox->buttons())
            buttons << b->text();
        defaultText = mbox->defaultButton() ? mbox->defaultButton()->text() : QString();
        mbox->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(desktop.msgBox(u"Are you sure?"_s, 36 + 256), forms::mb::No);
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_TRUE(defaultText.contains(QLatin1String("No"))) << defaultText.toStdString();
    EXPECT_EQ(title, u"Real"_s);
}

// The shown message box, once the event loop runs it.
QMessageBox* shownBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) return m;
    return nullptr;
}

// A message box is a dialog that cannot be minimised or maximised; only one with Cancel (or OK alone,
// which the close box answers) has a close box.
TEST_F(RealDesktop, AMessageBoxIsADialogWithACloseBoxOnlyWhereItHasCancel) {
    const struct {
        int style;
        bool closeBox;
    } cases[] = {{forms::mb::Ok, true},          {forms::mb::OkCancel, true},
                 {forms::mb::YesNo, false},      {forms::mb::YesNoCancel, true},
                 {forms::mb::RetryCancel, true}, {forms::mb::AbortRetryIgnore, false}};
    for (const auto& c : cases) {
        Qt::WindowFlags flags;
        QTimer::singleShot(0, [&] {
            QMessageBox* m = shownBox();
            ASSERT_NE(m, nullptr);
            flags = m->windowFlags();
            m->buttons().first()->click();
        });
        desktop.msgBox(u"Are you sure?"_s, c.style);
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog) << c.style;
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << c.style;
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "only the buttons asked for, style " << c.style;
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.closeBox) << c.style;
    }
}

// A text that names a long path wraps within the screen, and every character of it is shown.
TEST_F(RealDesktop, ALongTextWrapsWithinTheScreen) {
    QString path = u"C:\\"_s;
    while (path.size() < 300)
        path += u"A FOLDER WITH A LONG NAME\\EvenLongerFolderNameWithoutBlanks\\"_s;
    const QString text = u"The icon could not be saved as\r\n  "_s + path + u"\r\n\r\nThe disk is full."_s;
    QRect box, screen;
    QString shown;
    QTimer::singleShot(0, [&] {
        QMessageBox* m = shownBox();
        ASSERT_NE(m, nullptr);
        box = m->frameGeometry();
        screen = m->screen()->availableGeometry();
        shown = m->findChild<QLabel*>(u"qt_msgbox_label"_s)->text();
        m->button(QMessageBox::Ok)->click();
    });
    desktop.msgBox(text, forms::mb::Exclamation);
    EXPECT_LE(box.width(), screen.width() * 2 / 3) << box.width() << " of " << screen.width();
    EXPECT_EQ(shown.remove(QChar(0x200B)), text) << "the whole text, only with places to break";

    // Words that fit a line are shown as they are.
    const QString plain = u"There is a directory named\r\n    'NewIcons' in C:\\VASTO"_s;
    QTimer::singleShot(0, [&] {
        QMessageBox* m = shownBox();
        ASSERT_NE(m, nullptr);
        shown = m->findChild<QLabel*>(u"qt_msgbox_label"_s)->text();
        m->button(QMessageBox::Ok)->click();
    });
    desktop.msgBox(plain);
    EXPECT_EQ(shown, plain);
}

// A box given an empty title shows none; one given no title shows the program's name. The window
// system would put the program's name in an empty title bar, so an empty title goes to it as a blank.
TEST_F(RealDesktop, AnEmptyTitleStaysEmpty) {
    const struct {
        QString title;
        QString shown;
    } cases[] = {{forms::mb::EmptyTitle, u" "_s}, {QString(), u"Real"_s}, {u"Error"_s, u"Error"_s}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QString title;
        QTimer::singleShot(0, [&] {
            QMessageBox* m = shownBox();
            ASSERT_NE(m, nullptr);
            title = m->windowTitle();
            m->button(QMessageBox::Ok)->click();
        });
        desktop.msgBox(u"There is a directory named"_s, forms::mb::OkOnly, c.title);
        EXPECT_EQ(title, c.shown);
    }
    forms::Form untitled(desktop, u"Form5"_s);
    EXPECT_EQ(untitled.caption(), u""_s);
    EXPECT_EQ(untitled.qtWidget()->windowTitle(), u" "_s);
    untitled.setCaption(u"Icons"_s);
    EXPECT_EQ(untitled.qtWidget()->windowTitle(), u"Icons"_s);
    untitled.setCaption(QString());
    EXPECT_EQ(untitled.caption(), u""_s);
    EXPECT_EQ(untitled.qtWidget()->windowTitle(), u" "_s);
}

// One choice from a popup menu is one Click, whether the user takes it with the mouse or the keys
// (the item triggers, and the menu's loop returns it) or a screen reader triggers it.
TEST_F(RealDesktop, APopupMenuChoiceRunsItsClickOnce) {
    TestForm& f = main.get();
    f.show();
    forms::Menu mnuTile(&f, u"mnuTile"_s, u"VASTO-TILE"_s);
    forms::Menu mnuOpen(&mnuTile, u"mnuOpen"_s, u"&Open"_s);
    forms::Menu mnuClose(&mnuTile, u"mnuClose"_s, u"C&lose"_s);
    mnuTile.setVisible(false);
    int opened = 0, closed = 0;
    mnuOpen.onClick = [&] { ++opened; };
    mnuClose.onClick = [&] { ++closed; };
    const std::pair<const char*, std::function<void(QMenu*)>> ways[] = {
        {"keys",
         [](QMenu* m) {
             QTest::keyClick(m, Qt::Key_Down);
             QTest::keyClick(m, Qt::Key_Return);
         }},
        {"screen reader", [&](QMenu*) { mnuOpen.action()->trigger(); }},
    };
    for (const auto& [way, choose] : ways) {
        SCOPED_TRACE(way);
        opened = 0;
        QTimer::singleShot(0, [&] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(m, nullptr);
            choose(m);
        });
        desktop.dispatch([&] { f.popupMenu(mnuTile, forms::popup::RightButton, &mnuOpen); });
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu has closed";
    }
    // Outside a popup, the item's own trigger runs its Click, as a menu bar's item does.
    mnuOpen.action()->trigger();
    EXPECT_EQ(opened, 2);
}

TEST_F(RealDesktop, StartingAProgramAndOpeningADocumentGoToTheLauncher) {
    desktop.startProgram(u"/opt/vasto/Vasto1.exe"_s);
    desktop.startProgram(u"/opt/vasto/Support"_s, {u"2"_s});
    desktop.openDocument(u"/home/me/My Letters"_s);
    EXPECT_EQ(launcher.started, (QStringList{"/opt/vasto/Vasto1.exe", "/opt/vasto/Support"}));
    EXPECT_EQ(launcher.startedArguments, (QList<QStringList>{{}, {"2"}}));
    EXPECT_EQ(launcher.opened, QStringList{"/home/me/My Letters"});
}

} // namespace
