// VastoInstall: sets up the VASTO-TILEs, started in the install folder.

#include "installer/installer.h"
#include "platform/core/error.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/host_launcher.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    platform::forms::QtDesktop::applyClassicLook();
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"VastoInstall"_s, launcher);
    try {
        // The install folder is the folder the program was started in.
        platform::files::Files files(platform::files::Files::defaultDataFolder(), true);
        platform::settings::Store store(files.dataFolder() + u"/settings.db"_s);
        platform::shell_links::ShellLinks shellLinks(files);
        installer::Installer app(desktop, files, store, shellLinks);
        app.start();
        if (desktop.ended()) return 0;
        return qapp.exec();
    } catch (const platform::PlatformError& e) {
        desktop.msgBox(u"VastoInstall cannot start:\r\n"_s + e.text(), platform::forms::mb::Critical);
        return 1;
    }
}
