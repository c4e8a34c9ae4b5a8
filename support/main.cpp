// Support: edits one VASTO-TILE, named by the slot number on the command line.

#include "platform/core/error.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/host_launcher.h"
#include "support/support_program.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    platform::forms::QtDesktop::applyClassicLook();
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"Support"_s, launcher);
    const QStringList args = QApplication::arguments();
    try {
        platform::files::Files files(platform::files::Files::defaultDataFolder(), true);
        platform::settings::Store store(files.dataFolder() + u"/settings.db"_s);
        support::SupportProgram app(desktop, files, store,
                                    args.size() > 1 ? args.mid(1).join(QLatin1Char(' ')) : QString());
        app.start();
        if (desktop.ended()) return 0;
        return qapp.exec();
    } catch (const platform::PlatformError& e) {
        desktop.msgBox(u"Support cannot start:\r\n"_s + e.text(), platform::forms::mb::Critical);
        return 1;
    }
}
