/*
 * A placeholder window centres itself on loading, shows a fixed message and closes at the press of
 * its button. It takes only the desktop from the app and keeps no reference to it.
 */
#include "converter/scaffold_window.h"

#include "common/center_form.h"

namespace converter {

ScaffoldWindow::ScaffoldWindow(Converter& app) : Form(app.desktop, QStringLiteral("ScaffoldWindow")) {
    setCaption(QStringLiteral("Picsmith"));
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMaxButton(false);
    // No pixel scale mode is set here, so these sizes are in the form's default unit.
    setWidth(5400);
    setHeight(2400);

    Label1.setBounds(240, 240, 4800, 855);
    Label1.setCaption(QStringLiteral("Picsmith, the icon converter, is not built yet. "
                                     "This version has none of its windows."));
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setWordWrap(true);

    Command1.setBounds(1920, 1260, 1455, 435);
    Command1.setCaption(QStringLiteral("Close"));
    onLoad = [this] { common::CenterForm(*this, common::CenterVariant::Converter); };
    Command1.onClick = [this] { Command1_Click(); };
}

void ScaffoldWindow::Command1_Click() {
    close();
}

} // namespace converter
