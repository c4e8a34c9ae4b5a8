// Forms: loading on first touch, closing for good, QueryUnload, modal runs, the end of the program and
// errors that escape a handler.

#include "tests/forms/fixture.h"

#include "platform/core/error.h"

#include <QPointer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A second window that the test form shows modally.
class Dialog : public forms::Form {
public:
    // The buttons are members with initialisers, so they exist before this body runs and can take
    // captions and handlers here. The parameter log hides the member of the same name, and a
    // lambda that captures only this can't use a parameter, so the handlers write this->log.
    Dialog(forms::Desktop& d, Log& log) : Form(d, u"Dialog"_s), log(log) {
        OK.setCaption(u"OK"_s);
        Quit.setCaption(u"QUIT"_s);
        OK.onClick = [this] { close(); };
        Quit.onClick = [this] {
            this->log.add(u"Quit_Click"_s);
            desktop().endProgram();
            this->log.add(u"after endProgram"_s); // never runs
        };
        // The log records the mode as well as the event, which lets a test tell who closed the
        // form: close() from code arrives as 1, the window's close box as 0. Setting cancel to a
        // value other than 0 keeps the form open.
        onQueryUnload = [this](int& cancel, int mode) {
            this->log.add(u"QueryUnload:%1"_s.arg(mode));
            if (refuse) cancel = 1;
        };
    }
    // Held by reference, so the log must outlive the form. In TwoForms it does: the log belongs to
    // the base Program, which is destroyed after the derived struct's dialog slot.
    Log& log;
    // Read afresh at each QueryUnload, so a test can refuse one close and allow the next on the
    // same dialog.
    bool refuse = false;
    forms::CommandButton OK{this, "OK"};
    forms::CommandButton Quit{this, "Quit"};
};

// Adds a slot for the dialog to the fixture's program. The slot holds only a factory until get()
// is first called, and the factory captures this, so a TwoForms has to stay where it was
// constructed.
struct TwoForms : Program {
    forms::FormSlot<Dialog> dialog{[this] { return std::make_unique<Dialog>(desktop, log); }};
};

TEST(FormLifecycle, TouchLoadsClosingEndsAndTheNextTouchStartsFresh) {
    TwoForms p;
    EXPECT_FALSE(p.testForm.loaded());
    TestForm& first = p.testForm.get();
    EXPECT_EQ(p.log.events, QStringList{"Form_Load"}) << "touching loads, showing is not needed";
    // Marks this instance. The form loaded after the close must show 0 again, which proves that it
    // is a new object and not the old one reopened.
    first.counter = 7;
    EXPECT_EQ(&p.testForm.get(), &first) << "a loaded form is handed out again";
    EXPECT_EQ(p.log.count(u"Form_Load"_s), 1);
    first.show();
    // The last use of first: with none of its handlers running, nothing keeps a closed form alive.
    // The next test covers the case where one is.
    EXPECT_TRUE(first.close());
    EXPECT_FALSE(p.testForm.loaded());
    EXPECT_TRUE(p.desktop.forms().empty());
    TestForm& second = p.testForm.get();
    EXPECT_EQ(second.counter, 0);
    EXPECT_EQ(p.log.count(u"Form_Load"_s), 2);
    EXPECT_EQ(second.Text1.text(), QString());
}

TEST(FormLifecycle, AFormClosedInItsOwnHandlerLivesUntilTheHandlerEnds) {
    TwoForms p;
    TestForm& first = p.testForm.get();
    first.show();
    // A QPointer turns null by itself when its widget is destroyed, so it can still be asked after
    // the form is gone, when first itself may no longer be touched.
    QPointer<QWidget> oldWindow = first.qtWidget();
    bool aliveInHandler = false;
    first.Command1.onClick = [&] {
        first.close();
        TestForm& fresh = p.testForm.get(); // touched again while the old one still runs this handler
        // Two objects that exist at the same time can't share an address, so this also shows that
        // the slot gave up the closed form at once instead of waiting for its handler.
        EXPECT_NE(&fresh, &first);
        // Kept in a variable and checked after the click, so the test also fails if the handler
        // never ran: the flag would still be false.
        aliveInHandler = !oldWindow.isNull();
        first.counter = 1; // the old object may still be used here
    };
    p.user.click(first.Command1);
    EXPECT_TRUE(aliveInHandler);
    EXPECT_TRUE(oldWindow.isNull()) << "deleted once no handler runs";
    EXPECT_EQ(p.log.count(u"Form_Load"_s), 2);
}

TEST(FormLifecycle, QueryUnloadCanRefuseAndTellsWhoCloses) {
    TwoForms p;
    Dialog& d = p.dialog.get();
    d.show();
    d.refuse = true;
    // First of three attempts: code asks with mode 1 and is refused. The close box then asks with
    // mode 0, once refused and once allowed. A refused close leaves the same object open, so d
    // serves all three.
    EXPECT_FALSE(d.close());
    p.user.closeBox(d);
    EXPECT_FALSE(d.closed());
    d.refuse = false;
    p.user.closeBox(d);
    EXPECT_TRUE(d.closed());
    EXPECT_EQ(p.log.events, (QStringList{"QueryUnload:1", "QueryUnload:0", "QueryUnload:0"}));
}

TEST(FormLifecycle, ActivateRunsWhenTheFormBecomesActive) {
    TwoForms p;
    TestForm& f = p.testForm.get();
    f.show();
    // Showing a form that is already active is not an activation, so the count stays at 1.
    f.show();
    EXPECT_EQ(p.log.count(u"Form_Activate"_s), 1);
    // The script is registered before showModal() because that call doesn't return until the
    // dialog has closed. What happens meanwhile has to be arranged beforehand.
    p.desktop.onModal(u"Dialog"_s, [&](forms::Form&) { p.user.click(p.dialog.get().OK); });
    p.dialog.get().showModal();
    EXPECT_EQ(p.log.count(u"Form_Activate"_s), 2) << "active again when the dialog closed";
    f.show();
    EXPECT_EQ(p.log.count(u"Form_Activate"_s), 2);
}

TEST(ModalForms, ShowModalReturnsWhenTheFormHasClosed) {
    TwoForms p;
    TestForm& f = p.testForm.get();
    f.show();
    // The two log entries bracket the modal run. Whatever lands between them happened before
    // showModal() returned to this handler.
    f.Command1.onClick = [&] {
        p.log.add(u"before"_s);
        p.dialog.get().showModal();
        p.log.add(u"after"_s);
    };
    p.desktop.onModal(u"Dialog"_s, [&](forms::Form& d) {
        EXPECT_TRUE(d.shownModally());
        p.user.click(p.dialog.get().OK);
    });
    p.user.click(f.Command1);
    // mid(2) drops the Form_Load and Form_Activate of the first show. OK's handler calls close(),
    // hence mode 1, and the outer form is activated again before showModal() returns, so
    // Form_Activate comes ahead of "after".
    EXPECT_EQ(p.log.events.mid(2), (QStringList{"before", "QueryUnload:1", "Form_Activate", "after"}));
    // A record of the modal runs by form name, not of what is open now: the dialog has already
    // closed here.
    EXPECT_EQ(p.desktop.modalForms(), QStringList{"Dialog"});
    EXPECT_FALSE(p.desktop.ended());
}

// Ending the program abandons two nested handlers, Quit's inside the dialog and the outer click
// that is waiting in showModal(). Neither reaches its next statement, yet the test's own click()
// returns normally.
TEST(ModalForms, EndProgramInsideAModalFormEndsBothAtOnce) {
    TwoForms p;
    TestForm& f = p.testForm.get();
    f.show();
    f.Command1.onClick = [&] {
        p.dialog.get().showModal();
        p.log.add(u"rest of the outer handler"_s); // never runs
    };
    p.desktop.onModal(u"Dialog"_s, [&](forms::Form&) { p.user.click(p.dialog.get().Quit); });
    p.user.click(f.Command1);
    EXPECT_TRUE(p.desktop.ended());
    // After the two events of the first show, only the entry written before endProgram() may
    // remain. A QueryUnload here would mean that the forms were asked, and so could have refused.
    EXPECT_EQ(p.log.events.mid(2), QStringList{"Quit_Click"}) << "no QueryUnload, nothing after the end";
    EXPECT_TRUE(f.closed());
    EXPECT_TRUE(p.desktop.forms().empty());
    // After the end no handler runs.
    f.Command1.onClick = [&] { p.log.add(u"late"_s); };
    // The handler was replaced after the end, so "late" could come only from this click.
    // tryClick() reports the refusal as false and doesn't fail the test.
    EXPECT_FALSE(p.user.tryClick(f.Command1));
    EXPECT_EQ(p.log.count(u"late"_s), 0);
}

TEST(ModalForms, AScriptThatLeavesTheFormOpenFailsTheTest) {
    TwoForms p;
    p.desktop.onModal(u"Dialog"_s, [](forms::Form&) {});
    // This passes only if the statement raises exactly one non-fatal failure whose message
    // contains the text. The expected failure is consumed and doesn't count against this test.
    EXPECT_NONFATAL_FAILURE(p.dialog.get().showModal(), "left form Dialog open");
    // peek() looks into the slot without loading. get() would create a fresh dialog here and hide
    // the answer.
    EXPECT_TRUE(p.dialog.peek() == nullptr) << "it was closed for the test to go on";
}

TEST(ModalForms, AModalFormThatNoScriptExpectsFailsTheTest) {
    TwoForms p;
    EXPECT_NONFATAL_FAILURE(p.dialog.get().showModal(), "no script expects it");
}

TEST(Dispatch, AnErrorThatEscapesAHandlerIsShownAndTheProgramGoesOn) {
    TwoForms p;
    TestForm& f = p.testForm.get();
    f.show();
    f.Command1.onClick = [] { throw platform::PlatformError(53, u"File not found"_s); };
    // The answer is queued before the click because the box opens while the click is still being
    // handled, and a box without a queued answer fails the test.
    p.desktop.answer(forms::mb::Ok);
    p.user.click(f.Command1);
    // ASSERT rather than EXPECT: the next lines read element 0, which doesn't exist if no box was
    // shown.
    ASSERT_EQ(p.desktop.boxes().size(), 1u);
    EXPECT_EQ(p.desktop.boxes()[0].text, u"Run-time error '53':\r\n\r\nFile not found"_s);
    EXPECT_EQ(p.desktop.boxes()[0].title, u"TestProgram"_s);
    EXPECT_FALSE(p.desktop.ended());
    // Setting the text raises Change, whose handler logs it. That is the proof that handlers still
    // run after the error.
    f.Text1.setText(u"still running"_s);
    EXPECT_EQ(p.log.events.last(), u"Text1_Change:still running"_s);
}

TEST(Dispatch, AnErrorInAChangeRaisedByTheProgramStopsOnlyThatHandler) {
    TwoForms p;
    TestForm& f = p.testForm.get();
    f.show();
    // Replaces the handler that logs Text1_Change, so the log stays free of that event and its
    // last entry can come only from the click handler.
    f.Text1.onChange = [] { throw platform::PlatformError(76, u"Path not found"_s); };
    f.Command1.onClick = [&] {
        // Change runs inside this call. Its error is caught and shown at the edge of the Change
        // handler and doesn't unwind through setText(), so the next statement of the click handler
        // still runs.
        f.Text1.setText(u"x"_s);
        p.log.add(u"after the failed Change"_s);
    };
    p.desktop.answer(forms::mb::Ok);
    p.user.click(f.Command1);
    EXPECT_EQ(p.desktop.boxes().size(), 1u);
    EXPECT_EQ(p.log.events.last(), u"after the failed Change"_s);
}

TEST(MsgBoxes, AnsweredFromTheScriptAndRecorded) {
    TwoForms p;
    p.desktop.answer(forms::mb::No, u"Are you SURE?"_s);
    // The style is a sum: 276 = 256 + 16 + 4, a Yes/No box with the Critical icon and the second
    // button as default. The layout table below has the same row.
    EXPECT_EQ(p.desktop.msgBox(u"Are you SURE?"_s, 276, u"Be sure!"_s), forms::mb::No);
    p.desktop.answer(forms::mb::Ok);
    EXPECT_EQ(p.desktop.msgBox(u"Done"_s), forms::mb::Ok);
    ASSERT_EQ(p.desktop.boxes().size(), 2u);
    EXPECT_EQ(p.desktop.boxes()[0].style, 276);
    EXPECT_EQ(p.desktop.boxes()[0].title, u"Be sure!"_s);
    EXPECT_EQ(p.desktop.boxes()[1].title, u"TestProgram"_s) << "no title: the program's name";
}

TEST(MsgBoxes, UnexpectedBoxesAndImpossibleAnswersFailTheTest) {
    TwoForms p;
    EXPECT_NONFATAL_FAILURE(p.desktop.msgBox(u"Surprise"_s, 48), "\"Surprise\"");
    // Style 0 offers OK alone, so a queued Yes names a button that the box doesn't have. The
    // script is then at fault, not the program, and the test must say so.
    p.desktop.answer(forms::mb::Yes);
    EXPECT_NONFATAL_FAILURE(p.desktop.msgBox(u"OK only"_s, 0), "is not a button");
}

// One row of the style table: the number passed to msgBox() and the layout expected from it. An
// icon of 0 means none, and buttons are listed in order, since the default is picked by position.
struct LayoutCase {
    int style;
    std::vector<int> buttons;
    int icon;
    int defaultAnswer;
};

TEST(MsgBoxes, StylesMapToButtonsIconAndDefault) {
    using namespace forms::mb;
    // Rows combine independent parts: 35 = 32 + 3 gives Question with Yes, No, Cancel, and 273 =
    // 256 + 16 + 1 gives Critical with OK and Cancel, the second being the default. The last two
    // rows cover values that fit no button set or no button: both fall back to OK.
    const LayoutCase cases[] = {
        {0, {Ok}, 0, Ok},
        {1, {Ok, Cancel}, 0, Ok},
        {3, {Yes, No, Cancel}, 0, Yes},
        {4, {Yes, No}, 0, Yes},
        {16, {Ok}, Critical, Ok},
        {35, {Yes, No, Cancel}, Question, Yes},
        {36, {Yes, No}, Question, Yes},
        {48, {Ok}, Exclamation, Ok},
        {273, {Ok, Cancel}, Critical, Cancel},
        {276, {Yes, No}, Critical, No},
        {26, {Ok}, Critical, Ok}, // button bits 10 name no set
        {256, {Ok}, 0, Ok},       // a second default on a one-button box
    };
    // EXPECT lets the remaining rows run after a mismatch, and the style in each message tells
    // which row it was.
    for (const LayoutCase& c : cases) {
        const forms::MsgBoxLayout l = forms::msgBoxLayout(c.style);
        EXPECT_EQ(l.buttons, c.buttons) << "style " << c.style;
        EXPECT_EQ(l.icon, c.icon) << "style " << c.style;
        EXPECT_EQ(l.defaultAnswer, c.defaultAnswer) << "style " << c.style;
    }
}

TEST(Geometry, TwipsAndPixelsConvertAtFifteenPerPixel) {
    TwoForms p;
    TestForm& f = p.testForm.get();
    // Divided by 15, the control's left of 120 twips is 8 pixels and its width of 1200 is 80. The
    // widget holds pixels, while left() and width() give back twips.
    EXPECT_EQ(f.Command1.qtWidget()->geometry(), QRect(8, 40, 80, 27));
    EXPECT_EQ(f.Command1.left(), 120);
    EXPECT_EQ(f.Command1.width(), 1200);
    // Inside the frame, places are the frame's own.
    EXPECT_EQ(f.Option1[2].qtWidget()->pos(), QPoint(8, 73));
    // From here on the form's controls are placed in pixels, so 10, 20, 30, 40 reaches the widget
    // undivided.
    f.setScaleMode(forms::ScaleMode::Pixels);
    f.Command1.setBounds(10, 20, 30, 40);
    EXPECT_EQ(f.Command1.qtWidget()->geometry(), QRect(10, 20, 30, 40));
    EXPECT_EQ(f.Command1.top(), 20);
    EXPECT_EQ(f.width(), 6000) << "a form measures itself in twips whatever its scale";
}

// A reader speaks the description after the name: it holds the control name only where tests and
// outside tools ask for it.
TEST(Names, ControlNameIsTheObjectNameAndTheDescriptionOnlyWhereExposed) {
    // Both settings run in one process. The variable is set before Program is constructed, so that
    // the form and its controls are built under it.
    for (const bool exposed : {false, true}) {
        SCOPED_TRACE(exposed ? "control names exposed" : "control names not exposed");
        if (exposed)
            qputenv("VASTO_ACCESSIBLE_IDS", "1");
        else
            qunsetenv("VASTO_ACCESSIBLE_IDS");
        TwoForms p;
        TestForm& f = p.testForm.get();
        struct Case {
            forms::Control* control;
            const char* name;
            const char* accessibleName;
        };
        const Case cases[] = {
            {&f.Option1[3], "Option1(3)", "Icon #4"},
            {&f.Command1, "Command1", "Proceed"},
            {&f.Text1, "Text1", ""}, // no caption and no label: no name (a control name is none to a reader)
            {&f.Frame1, "Frame1", "Choices"},
            {&f, "TestForm", "Test window"},
        };
        for (const Case& c : cases) {
            QWidget* w = c.control->qtWidget();
            EXPECT_EQ(w->objectName(), QLatin1String(c.name));
            EXPECT_EQ(w->accessibleDescription(), exposed ? QLatin1String(c.name) : QString()) << c.name;
            EXPECT_EQ(w->accessibleName(), QString::fromUtf8(c.accessibleName)) << c.name;
        }
        // A sentence on what a control does is what the reader says, unless names are exposed.
        f.Command1.setAccessibleDescription(u"Goes on to the next step"_s);
        // When names are exposed, the control name wins even over a description that was set
        // explicitly, so tools can still find the control by it.
        EXPECT_EQ(f.Command1.qtWidget()->accessibleDescription(),
                  exposed ? u"Command1"_s : u"Goes on to the next step"_s);
        EXPECT_EQ(f.find(u"Option1(2)"_s), &f.Option1[2]) << "found inside the frame";
        f.Command1.setCaption(u"Go"_s);
        EXPECT_EQ(f.Command1.qtWidget()->accessibleName(), u"Go"_s);
    }
    // The environment belongs to the whole process, so a variable left set would change the tests
    // that run after this one.
    qunsetenv("VASTO_ACCESSIBLE_IDS");
}

TEST(ScriptedUser, RefusesDisabledOrHiddenControlsAndHiddenContainers) {
    TwoForms p;
    TestForm& f = p.testForm.get();
    int clicks = 0;
    f.Command1.onClick = [&] { ++clicks; };
    EXPECT_FALSE(p.user.tryClick(f.Command1)) << "the form is not shown";
    f.show();
    EXPECT_TRUE(p.user.tryClick(f.Command1));
    f.Command1.setEnabled(false);
    EXPECT_FALSE(p.user.tryClick(f.Command1));
    // click() insists and fails the test when the control can't be reached. tryClick() asks the
    // same question and only returns the answer.
    EXPECT_NONFATAL_FAILURE(p.user.click(f.Command1), "Command1 is disabled or hidden");
    f.Command1.setEnabled(true);
    f.Command1.setVisible(false);
    EXPECT_FALSE(p.user.tryClick(f.Command1));
    // One of the attempts above went through, the one on the shown and enabled button. The refused
    // ones must not have run the handler.
    EXPECT_EQ(clicks, 1);
    f.Frame1.setEnabled(false);
    EXPECT_FALSE(f.Option1[0].enabled() == false) << "the button's own flag stays";
    EXPECT_FALSE(p.user.tryClick(f.Option1[0])) << "inside a disabled frame";
    EXPECT_FALSE(f.Option1[0].value());
}

// A window with a menu bar entry and a second menu, mnuMM, that is hidden from the bar and appears
// only as a popup when a mouse button is released over Return.
class Window : public forms::Form {
public:
    Window(forms::Desktop& d, Log& log) : Form(d, u"Window"_s), log(log) {
        mnuShow.onClick = [this] { this->log.add(u"mnuShow_Click"_s); };
        mnuHide.onClick = [this] { this->log.add(u"mnuHide_Click"_s); };
        mnuMM.setVisible(false);
        Return.onMouseUp = [this](int, int, double, double) {
            popupMenu(mnuMM, forms::popup::RightButton, &mnuShow);
        };
    }
    Log& log;
    forms::CommandButton Return{this, "Return"};
    // A menu's first argument is its parent, and members are constructed in the order they are
    // declared. Each submenu therefore has to stay below the menu it hangs from.
    forms::Menu mnuFile{this, "mnuFile", "File"};
    forms::Menu mnuQuit{&mnuFile, "mnuQuit", "Quit"};
    forms::Menu mnuMM{this, "mnuMM", "MM"};
    forms::Menu mnuShow{&mnuMM, "mnuShow", "Show Control"};
    forms::Menu mnuHide{&mnuMM, "mnuHide", "Hide Control"};
};

TEST(Menus, PopupRunsTheChosenItemAndNamesItsDefault) {
    Program p;
    Window w(p.desktop, p.log);
    w.show();
    // Chosen in advance, because the popup opens and is answered inside the mouseUp() call below.
    p.desktop.choosePopup(u"mnuHide"_s);
    p.user.mouseDown(w.Return, forms::mouse::Right, 30, 30);
    p.user.mouseUp(w.Return, forms::mouse::Right, 30, 30);
    ASSERT_EQ(p.desktop.popups().size(), 1u);
    EXPECT_EQ(p.desktop.popups()[0].menu, u"mnuMM"_s);
    // The default item is only recorded. The script chose mnuHide, and mnuHide alone ran, so
    // naming a default doesn't choose it.
    EXPECT_EQ(p.desktop.popups()[0].defaultItem, u"mnuShow"_s);
    EXPECT_EQ(p.log.events, QStringList{"mnuHide_Click"});
    EXPECT_FALSE(w.mnuMM.action()->isVisible()) << "kept out of the menu bar";
}

TEST(Menus, DisabledItemsDoNotRun) {
    Program p;
    Window w(p.desktop, p.log);
    int quits = 0;
    w.mnuQuit.onClick = [&] { ++quits; };
    p.user.click(w.mnuQuit);
    w.mnuQuit.setEnabled(false);
    EXPECT_NONFATAL_FAILURE(p.user.click(w.mnuQuit), "disabled");
    // Goes past the scripted user's own check straight to the item, so the item itself must refuse
    // while it is disabled. The count of 1 comes from the first click.
    w.mnuQuit.userClick();
    EXPECT_EQ(quits, 1);
}

} // namespace
