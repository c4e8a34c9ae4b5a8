/*
 * Holds the state shared by the installer's windows and creates those windows on demand. Each form
 * receives a reference to the one Installer, through which it reaches the settings, the current
 * slot and the other forms. The accessors go through FormSlot objects, so asking for a form can
 * load it.
 */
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

// Only the factories are stored here; no form is built yet. They capture this, so the Installer
// must stay at one address and outlive its forms.
Installer::Installer(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store,
                     platform::shell_links::ShellLinks& shellLinks)
    : desktop(desktop), files(files), store(store), shellLinks(shellLinks),
      form1_([this] { return std::make_unique<Form1>(*this); }),
      form2_([this] { return std::make_unique<Form2>(*this); }),
      form3_([this] { return std::make_unique<Form3>(*this); }),
      form4_([this] { return std::make_unique<Form4>(*this); }),
      form5_([this] { return std::make_unique<Form5>(*this); }),
      form6_([this] { return std::make_unique<Form6>(*this); }),
      form7_([this] { return std::make_unique<Form7>(*this); }),
      form8_([this] { return std::make_unique<Form8>(*this); }),
      form9_([this] { return std::make_unique<Form9>(*this); }),
      browse_([this] { return std::make_unique<frmBrowse>(*this); }) {}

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
    common::HelpOnF1(form, files, helpFilePath, helpFilePresent, topic);
}

QString Installer::readSlot(const QString& key) const {
    // A key that was never written and a stored "Z" look the same to callers.
    return store.read(SlotApp, SlotSection, key, Absent);
}

void Installer::writeSlot(const QString& key, const QString& value) {
    store.write(SlotApp, SlotSection, key, value);
}

Form1& Installer::form1() {
    return form1_.get();
}
Form2& Installer::form2() {
    return form2_.get();
}
Form3& Installer::form3() {
    return form3_.get();
}
Form4& Installer::form4() {
    return form4_.get();
}
Form5& Installer::form5() {
    return form5_.get();
}
Form6& Installer::form6() {
    return form6_.get();
}
Form7& Installer::form7() {
    return form7_.get();
}
Form8& Installer::form8() {
    return form8_.get();
}
Form9& Installer::form9() {
    return form9_.get();
}
frmBrowse& Installer::browse() {
    return browse_.get();
}
bool Installer::form1Loaded() const {
    // Asks the slot rather than calling get(), which would create the form.
    return form1_.loaded();
}
bool Installer::form2Loaded() const {
    return form2_.loaded();
}
bool Installer::form4Loaded() const {
    return form4_.loaded();
}
bool Installer::form8Loaded() const {
    return form8_.loaded();
}
bool Installer::browseLoaded() const {
    return browse_.loaded();
}

} // namespace installer
