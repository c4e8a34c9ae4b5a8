/*
 * Shows a fixed-size window saying the slot editor is not built yet, with one button that closes
 * it.
 */
#include "support/scaffold_window.h"

#include "common/center_form.h"

using namespace Qt::StringLiterals;

namespace support {

ScaffoldWindow::ScaffoldWindow(SupportProgram& app) : Form(app.desktop, u"ScaffoldWindow"_s) {
    setCaption(u"Support"_s);
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMaxButton(false);
    setWidth(5400);
    setHeight(2400);

    Label1.setBounds(240, 240, 4800, 855);
    Label1.setCaption(u"Support, the slot editor, is not built yet. "
                      "This version has none of its windows."_s);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setWordWrap(true);

    Command1.setBounds(1920, 1260, 1455, 435);
    Command1.setCaption(u"Close"_s);
    // The centring waits for load, so it works from the width and height the constructor has set
    // by then.
    onLoad = [this] { common::CenterForm(*this, common::CenterVariant::Installer); };
    Command1.onClick = [this] { Command1_Click(); };
}

void ScaffoldWindow::Command1_Click() {
    close();
}

} // namespace support
