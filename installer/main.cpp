// VastoInstall: sets up the VASTO-TILEs, started in the install folder.

#include "common/display_platform.h"
#include "common/run_program.h"
#include "installer/installer.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/host_launcher.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    common::ApplicationArguments arguments(argc, argv); // through XWayland on a Wayland session
    QApplication qapp(arguments.argc, arguments.argv());
    platform::forms::QtDesktop::applyClassicLook();
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"VastoInstall"_s, launcher);
    return common::RunProgram(desktop, platform::files::Files::defaultDataFolder(),
                              [&](platform::files::Files& files, platform::settings::Store& store) {
                                  // Shortcuts in the Startup folder start at log-on through the
                                  // desktop's autostart entry.
                                  platform::shell_links::ShellLinks shellLinks(
                                      files,
                                      platform::shell_links::StartupBridge(
                                          platform::shell_links::StartupBridge::defaultAutostartFolder(),
                                          QStringLiteral(VASTO_STARTUP_RUNNER)));
                                  installer::Installer app(desktop, files, store, shellLinks);
                                  app.start();
                                  return desktop.ended() ? 0 : qapp.exec();
                              });
}
