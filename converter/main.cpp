// Picsmith: the icon converter.

#include "converter/converter.h"
#include "platform/core/error.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/host_launcher.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    platform::forms::QtDesktop::applyClassicLook();
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"Picsmith"_s, launcher);
    try {
        platform::files::Files files(platform::files::Files::defaultDataFolder(), true);
        platform::settings::Store store(files.dataFolder() + u"/settings.db"_s);
        converter::Converter app(desktop, files, store);
        app.start();
        if (desktop.ended()) return 0;
        return qapp.exec();
    } catch (const platform::PlatformError& e) {
        desktop.msgBox(u"Picsmith cannot start:\r\n"_s + e.text(), platform::forms::mb::Critical);
        return 1;
    }
}
