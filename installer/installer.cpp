#include "installer/installer.h"

#include "common/help.h"
#include "installer/about_window.h"
#include "installer/assignment_window.h"
#include "installer/file_browser.h"
#include "installer/finishing_window.h"
#include "installer/image_preparation_window.h"
#include "installer/image_sizing_window.h"
#include "installer/label_colour_window.h"
#include "installer/main_window.h"
#include "installer/placement_window.h"
#include "installer/slot_chooser.h"

namespace installer {

// For example 3 and 30 both give 3, while 5, 25 and 50 give 0.
int slotOf(int value) {
    if (value >= 1 && value <= 4) return value;
    if (value == 10 || value == 20 || value == 30 || value == 40) return value / 10;
    return 0;
}

Installer::Installer(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store,
                     platform::shell_links::ShellLinks& shellLinks)
    : desktop(desktop), files(files), store(store), shellLinks(shellLinks),
      form1([this] { return std::make_unique<Form1>(*this); }),
      form2([this] { return std::make_unique<Form2>(*this); }),
      form3([this] { return std::make_unique<Form3>(*this); }),
      form4([this] { return std::make_unique<Form4>(*this); }),
      form5([this] { return std::make_unique<Form5>(*this); }),
      form6([this] { return std::make_unique<Form6>(*this); }),
      form7([this] { return std::make_unique<Form7>(*this); }),
      form8([this] { return std::make_unique<Form8>(*this); }),
      form9([this] { return std::make_unique<Form9>(*this); }),
      browse([this] { return std::make_unique<frmBrowse>(*this); }) {}

// Defined here, where the form classes are complete; the header only declares them.
Installer::~Installer() = default;

void Installer::start() {
    desktop.dispatch([this] {
        // Touching form1 loads it and runs the start-up, which may end the program, so ended() is
        // tested afterwards and before showing.
        Form1& main = form1();
        if (!desktop.ended()) desktop.show(main);
    });
}

void Installer::giveHelp(forms::Form& form, const QString& topic) {
    common::helpOnF1(form, files, helpFilePath, helpFilePresent, topic);
}

QString Installer::readSlot(const QString& key) const {
    // A key that was never written and a stored "Z" look the same to callers.
    return store.read(SlotApp, SlotSection, key, Absent);
}

void Installer::writeSlot(const QString& key, const QString& value) {
    store.write(SlotApp, SlotSection, key, value);
}

} // namespace installer
