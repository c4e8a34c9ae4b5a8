/*
 * The installer's about box shows a centred block of credits and closes on its only button. The
 * constructor lays out the controls and registers the help topic; the text is filled in when the
 * form loads. The app is used during construction only and is not kept.
 */
#include "installer/about_window.h"

#include "common/center_form.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace installer {

Form9::Form9(Installer& app) : Form(app.desktop, u"Form9"_s) {
    setCaption(u"PICSMITH and VASTO-TILE Programs"_s);
    app.giveHelp(*this, u"about"_s);
    setBorderStyle(forms::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setWidth(5400);
    setHeight(4260);

    Label1.setBounds(240, 180, 4800, 2955);
    Label1.setAlignment(forms::Alignment::Center);
    Label1.setWordWrap(true);
    Label1.setFontSize(9.75);
    Label1.setFontBold(true);

    SSCommand1.setBounds(2000, 3300, 1275, 435);
    SSCommand1.setCaption(u"OK"_s);
    // Enter and Escape both press this button.
    SSCommand1.setDefault(true);
    SSCommand1.setCancel(true);

    onLoad = [this] { Form_Load(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
}

void Form9::Form_Load() {
    common::CenterForm(*this);
    // The empty entries become blank lines when the list is joined, which separates the three
    // groups of text.
    const QStringList lines = {
        u"Written By"_s,
        u"The VASTO-TILE developers"_s,
        QString(),
        u"The VASTO-TILE suite"_s,
        u"VastoInstall, Picsmith and Support"_s,
        QString(),
        u"E-mail: the project's issue tracker"_s,
        u"Updates: the project's source repository"_s,
        u"Web site: the project's README"_s,
    };
    Label1.setCaption(lines.join(QLatin1Char('\n')));
}

void Form9::SSCommand1_Click() {
    close();
}

} // namespace installer
