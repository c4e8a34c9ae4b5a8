#include "installer/about_window.h"

#include "common/center_form.h"

#include <QStringList>

namespace installer {

Form9::Form9(Installer& app) : Form(app.desktop, QStringLiteral("Form9")) {
    setCaption(QStringLiteral("PICSMITH and VASTO-TILE Programs"));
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
    SSCommand1.setCaption(QStringLiteral("OK"));

    onLoad = [this] { Form_Load(); };
    SSCommand1.onClick = [this] { SSCommand1_Click(); };
}

void Form9::Form_Load() {
    common::CenterForm(*this);
    const QStringList lines = {
        QStringLiteral("Written By"),
        QStringLiteral("The VASTO-TILE developers"),
        QString(),
        QStringLiteral("The VASTO-TILE suite"),
        QStringLiteral("VastoInstall, Picsmith and Support"),
        QString(),
        QStringLiteral("E-mail: the project's issue tracker"),
        QStringLiteral("Updates: the project's source repository"),
        QStringLiteral("Web site: the project's README"),
    };
    Label1.setCaption(lines.join(QLatin1Char('\n')));
}

void Form9::SSCommand1_Click() {
    close();
}

} // namespace installer
