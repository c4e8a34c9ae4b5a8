// The real desktop: Qt's modal loops, message boxes and the end of the program.

#include "tests/forms/fixture.h"

#include "platform/forms/qt_desktop.h"
#include "platform/system/recording_launcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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

TEST_F(RealDesktop, StartingAProgramAndOpeningADocumentGoToTheLauncher) {
    desktop.startProgram(u"/opt/vasto/Vasto1.exe"_s);
    desktop.startProgram(u"/opt/vasto/Support"_s, {u"2"_s});
    desktop.openDocument(u"/home/me/My Letters"_s);
    EXPECT_EQ(launcher.started, (QStringList{"/opt/vasto/Vasto1.exe", "/opt/vasto/Support"}));
    EXPECT_EQ(launcher.startedArguments, (QList<QStringList>{{}, {"2"}}));
    EXPECT_EQ(launcher.opened, QStringList{"/home/me/My Letters"});
}

} // namespace
