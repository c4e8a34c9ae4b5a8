/*
 * Gives the toolkit's tests a ready-made window whose handlers write to a log, so that a test can
 * compare the order of events with a list of strings. A Program ties together the scripted
 * desktop, the scripted user, the log and a slot that builds the window on the first get(). Code
 * under test acts on the window, the handlers append to the shared log, and the test reads it
 * afterwards. Tests may replace a handler, and its log entry then no longer appears.
 */
#pragma once
// A small window and program object for the toolkit's tests.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/harness/scripted_user.h"

#include <QStringList>
#include <ostream>

using namespace Qt::StringLiterals;

// Readable test messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Prints {"a", "b"} as { "a" "b" } and an empty list as { }.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}

namespace forms = platform::forms;

// Records which handlers ran, in order.
struct Log {
    QStringList events;
    void add(const QString& e) { events << e; }
    int count(const QString& e) const { return int(events.count(e)); }
};

class TestForm : public forms::Form {
public:
    TestForm(forms::Desktop& d, Log& log, const QString& name = u"TestForm"_s) : Form(d, name), log(log) {
        setCaption(u"Test window"_s);
        setBounds(0, 0, 6000, 4500);
        Text1.setBounds(120, 120, 2400, 300);
        Command1.setCaption(u"Proceed"_s);
        Command1.setBounds(120, 600, 1200, 400);
        Frame1.setCaption(u"Choices"_s);
        Frame1.setBounds(3000, 120, 2400, 2000);
        for (int i = 0; i < Option1.count(); ++i) {
            Option1[i].setCaption(u"Icon #%1"_s.arg(i + 1));
            Option1[i].setBounds(120, 300 + 400 * i, 1800, 300);
            // The constructor's parameter hides the member log, so the handlers go through
            // this->log. The index is captured by value, giving each button its own number.
            Option1[i].onClick = [this, i] { this->log.add(u"Option1(%1)_Click"_s.arg(i)); };
        }
        Option2.setBounds(120, 2400, 1200, 300);
        Option2.onClick = [this] { this->log.add(u"Option2_Click"_s); };
        HScroll1.setBounds(120, 1200, 2400, 255);
        HScroll1.setMax(500);
        // Assigned during construction so that it is in place when the slot loads the form.
        onLoad = [this] { this->log.add(u"Form_Load"_s); };
        onActivate = [this] { this->log.add(u"Form_Activate"_s); };
        Text1.onChange = [this] { this->log.add(u"Text1_Change:"_s + Text1.text()); };
        Command1.onClick = [this] { this->log.add(u"Command1_Click"_s); };
        HScroll1.onChange = [this] { this->log.add(u"HScroll1_Change:%1"_s.arg(HScroll1.value())); };
        HScroll1.onScroll = [this] { this->log.add(u"HScroll1_Scroll:%1"_s.arg(HScroll1.value())); };
    }

    // Only a reference: the log must outlive the form.
    Log& log;
    int counter = 0; // a form variable: zero in every fresh form
    forms::TextBox Text1{this, "Text1"};
    forms::CommandButton Command1{this, "Command1"};
    forms::Frame Frame1{this, "Frame1"};
    // Takes Frame1 as its container, so Frame1 must be declared before it.
    forms::ControlArray<forms::OptionButton> Option1{&Frame1, "Option1", 4};
    forms::OptionButton Option2{this, "Option2"};
    forms::HScrollBar HScroll1{this, "HScroll1"};
};

// The toolkit's part of a program object: a desktop, a user and a form slot.
struct Program {
    harness::ScriptedDesktop desktop{u"TestProgram"_s};
    harness::ScriptedUser user;
    Log log;
    // Declared last, so the form goes before the desktop and log it refers to. The lambda captures
    // this, so a Program must stay where it was built.
    forms::FormSlot<TestForm> testForm{[this] { return std::make_unique<TestForm>(desktop, log); }};
};
