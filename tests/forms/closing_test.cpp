// How windows close: the program ends when its last shown form has closed; a form without a control
// box refuses a close from the window system; a form with one closes through QueryUnload.

#include "tests/forms/fixture.h"

#include "platform/forms/qt_desktop.h"
#include "platform/system/recording_launcher.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Closes forms through the window system, the close box, their own buttons and code, then checks
// which are closed and whether the desktop has ended. The dialog is the probe: its buttons call
// close(), and its QueryUnload handler logs the mode, then refuses or ends the program as its
// fields say. The fixture shows the main form first, so closing the dialog ends nothing until a
// test closes or hides the main form too. The last test runs a real event loop instead.
class Dialog : public forms::Form {
public:
    Dialog(forms::Desktop& d, Log& log) : Form(d, u"Dialog"_s), log(log) {
        OK.onClick = [this] { close(); };
        Next.onClick = [this] {
            close();
            nextForm->show();
        };
        onQueryUnload = [this](int& cancel, int mode) {
            this->log.add(u"QueryUnload:%1"_s.arg(mode));
            cancel = refuse;
            if (quitOnClose) desktop().endProgram();
        };
    }
    Log& log;
    // Copied into cancel on each QueryUnload: 0 lets the close go on, 1 keeps the form open.
    int refuse = 0;
    bool quitOnClose = false;
    // Must be set before Next is clicked, as its handler calls show() through this pointer.
    forms::Form* nextForm = nullptr;
    forms::CommandButton OK{this, "OK"};
    forms::CommandButton Next{this, "Next"};
};

struct Closing : ::testing::Test {
    Program p;
    TestForm& main = p.testForm.get();
    Dialog dialog{p.desktop, p.log};
    Closing() {
        main.show();
        // Drops what showing the main form logged, so that a test can compare the whole log.
        p.log.events.clear();
    }
};

TEST_F(Closing, TheLastFormClosedThroughTheWindowSystemEndsTheProgram) {
    dialog.show();
    p.user.windowSystemClose(dialog);
    EXPECT_TRUE(dialog.closed());
    EXPECT_FALSE(p.desktop.ended()) << "the main form is still shown";
    p.user.closeBox(main);
    EXPECT_TRUE(main.closed());
    EXPECT_TRUE(p.desktop.ended());
    EXPECT_EQ(p.log.events.filter(u"QueryUnload"_s), QStringList{"QueryUnload:0"});
}

TEST_F(Closing, AFormHiddenButLoadedDoesNotKeepTheProgramRunning) {
    dialog.show();
    main.hide();
    p.user.closeBox(dialog);
    EXPECT_TRUE(p.desktop.ended());
    EXPECT_TRUE(p.desktop.forms().empty()) << "the hidden form is closed with the rest";
}

TEST_F(Closing, AHandlerMayCloseItsFormAndShowTheNextOne) {
    TestForm next(p.desktop, p.log, u"Next"_s);
    dialog.nextForm = &next;
    dialog.show();
    main.hide();
    // The handler closes the dialog while the main form is hidden, so for a moment no form is
    // shown. The program must not end before the handler has shown the next one.
    p.user.click(dialog.Next);
    EXPECT_FALSE(p.desktop.ended());
    EXPECT_TRUE(next.visible());
    p.user.click(next.Command1); // the program goes on
    EXPECT_EQ(p.log.count(u"Command1_Click"_s), 1);
}

TEST_F(Closing, CloseInAHandlerEndsTheProgramWhenNoFormIsLeft) {
    // The fixture's dialog exists here but was never shown, so it does not keep the program
    // running.
    main.Command1.onClick = [this] { main.close(); };
    p.user.click(main.Command1);
    EXPECT_TRUE(p.desktop.ended());
}

TEST_F(Closing, QueryUnloadCanKeepTheLastFormOpenOrEndTheProgram) {
    dialog.show();
    main.close();
    dialog.refuse = 1;
    p.user.closeBox(dialog);
    EXPECT_FALSE(dialog.closed());
    EXPECT_FALSE(p.desktop.ended());
    dialog.refuse = 0;
    // Now the handler calls endProgram() in the middle of the close; the log's two entries show
    // that this raises no further QueryUnload.
    dialog.quitOnClose = true;
    p.user.closeBox(dialog);
    EXPECT_TRUE(p.desktop.ended());
    EXPECT_EQ(p.log.events, (QStringList{"QueryUnload:0", "QueryUnload:0"}));
}

TEST_F(Closing, AFormWithoutAControlBoxRefusesACloseFromTheWindowSystem) {
    struct Case {
        const char* what;
        std::function<void(forms::Form&)> design;
    };
    const Case cases[] = {
        {"no control box", [](forms::Form& f) { f.setControlBox(false); }},
        {"no border", [](forms::Form& f) { f.setBorderStyle(forms::BorderStyle::None); }},
    };
    for (const Case& c : cases) {
        Dialog d(p.desktop, p.log);
        c.design(d);
        d.show();
        p.user.windowSystemClose(d);
        EXPECT_FALSE(d.closed()) << c.what;
        EXPECT_TRUE(d.visible()) << c.what;
        // Passes only if the scripted user itself reports one failure with this text, there being
        // no close box to click.
        EXPECT_NONFATAL_FAILURE(p.user.closeBox(d), "has none");
        p.user.click(d.OK); // its own buttons still close it
        EXPECT_TRUE(d.closed()) << c.what;
    }
    // Mode 1 is a close from code, as in the OK handler; the close box and the window system give
    // 0.
    EXPECT_EQ(p.log.events.filter(u"QueryUnload"_s), (QStringList{"QueryUnload:1", "QueryUnload:1"}))
        << "only the OK buttons asked";
    EXPECT_FALSE(p.desktop.ended());
}

TEST(ClosingRealDesktop, ClosingTheMainWindowThroughTheWindowSystemEndsTheEventLoop) {
    harness::ensureQtApplication();
    platform::system::RecordingLauncher launcher;
    forms::QtDesktop desktop(u"Real"_s, launcher); // ends the program by leaving the application's loop
    Log log;
    TestForm main(desktop, log);
    TestForm about(desktop, log, u"About"_s);
    about.setControlBox(false);
    main.show();
    about.show();
    harness::ScriptedUser user;
    QTimer::singleShot(0, [&] {
        user.windowSystemClose(about); // refused: the loop goes on
        // Another turn of the loop lets a close that was merely put off take effect before the
        // form is checked.
        QTimer::singleShot(0, [&] {
            log.add(about.closed() ? u"about closed"_s : u"about open"_s);
            about.close();
            user.windowSystemClose(main);
        });
    });
    QTimer guard; // a loop that never ended fails instead of hanging
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(desktop.ended());
    EXPECT_EQ(log.events.filter(u"about"_s), QStringList{"about open"});
}

} // namespace
