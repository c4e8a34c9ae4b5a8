#pragma once
// A small window and program object for the toolkit's tests.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/harness/scripted_user.h"

#include <QStringList>
#include <ostream>

// Readable test messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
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
    TestForm(forms::Desktop& d, Log& log, const QString& name = QStringLiteral("TestForm"))
        : Form(d, name), log(log) {
        setCaption(QStringLiteral("Test window"));
        setBounds(0, 0, 6000, 4500);
        Text1.setBounds(120, 120, 2400, 300);
        Command1.setCaption(QStringLiteral("Proceed"));
        Command1.setBounds(120, 600, 1200, 400);
        Frame1.setCaption(QStringLiteral("Choices"));
        Frame1.setBounds(3000, 120, 2400, 2000);
        for (int i = 0; i < Option1.count(); ++i) {
            Option1[i].setCaption(QStringLiteral("Icon #%1").arg(i + 1));
            Option1[i].setBounds(120, 300 + 400 * i, 1800, 300);
            Option1[i].onClick = [this, i] { this->log.add(QStringLiteral("Option1(%1)_Click").arg(i)); };
        }
        Option2.setBounds(120, 2400, 1200, 300);
        Option2.onClick = [this] { this->log.add(QStringLiteral("Option2_Click")); };
        HScroll1.setBounds(120, 1200, 2400, 255);
        HScroll1.setMax(500);
        onLoad = [this] { this->log.add(QStringLiteral("Form_Load")); };
        onActivate = [this] { this->log.add(QStringLiteral("Form_Activate")); };
        Text1.onChange = [this] { this->log.add(QStringLiteral("Text1_Change:") + Text1.text()); };
        Command1.onClick = [this] { this->log.add(QStringLiteral("Command1_Click")); };
        HScroll1.onChange = [this] {
            this->log.add(QStringLiteral("HScroll1_Change:%1").arg(HScroll1.value()));
        };
        HScroll1.onScroll = [this] {
            this->log.add(QStringLiteral("HScroll1_Scroll:%1").arg(HScroll1.value()));
        };
    }

    Log& log;
    int counter = 0; // a form variable: zero in every fresh form
    forms::TextBox Text1{this, "Text1"};
    forms::CommandButton Command1{this, "Command1"};
    forms::Frame Frame1{this, "Frame1"};
    forms::ControlArray<forms::OptionButton> Option1{&Frame1, "Option1", 4};
    forms::OptionButton Option2{this, "Option2"};
    forms::HScrollBar HScroll1{this, "HScroll1"};
};

// The toolkit's part of a program object: a desktop, a user and a form slot.
struct Program {
    harness::ScriptedDesktop desktop{QStringLiteral("TestProgram")};
    harness::ScriptedUser user;
    Log log;
    forms::FormSlot<TestForm> testForm{[this] { return std::make_unique<TestForm>(desktop, log); }};
};
