// VastoInstall: sets up the VASTO-TILEs, started in the install folder.

#include "VastoInstall_help.h"
#include "common/command_line.h"
#include "common/display_platform.h"
#include "common/run_program.h"
#include "common/suite_files.h"
#include "installer/installer.h"
#include "platform/core/error.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/host_launcher.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "vasto-install", helpText))
        return *answered;
    common::ApplicationArguments arguments(argc, argv); // through XWayland on a Wayland session
    QApplication qapp(arguments.argc, arguments.argv());
    platform::forms::QtDesktop::applyClassicLook();
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"VastoInstall"_s, launcher);
    const common::SuiteFiles suite = common::SuiteFiles::ofThisProgram();
    return common::runProgram(
        desktop, common::dataFolder(),
        [&](platform::files::Files& files, platform::settings::Store& store) {
            // Shortcuts in the Startup folder start at log-on through the desktop's autostart entry,
            // which names this suite's runner again when the one it named was moved away.
            const platform::shell_links::StartupBridge bridge(
                common::startupEntry(), platform::shell_links::StartupBridge::defaultAutostartFolder(),
                suite.startupRunner);
            platform::skipOnError([&] { bridge.repair(files); }); // told when the installer next writes it
            platform::shell_links::ShellLinks shellLinks(files, bridge);
            installer::Installer app(desktop, files, store, shellLinks);
            app.start();
            return desktop.ended() ? 0 : qapp.exec();
        },
        &suite);
}
