// Vasto1.exe .. Vasto4.exe: one VASTO-TILE on the desktop, its slot the digit of the program's name.

#include "common/command_line.h"
#include "common/display_platform.h"
#include "common/run_program.h"
#include "common/suite_files.h"
#include "platform/files/files.h"
#include "platform/files/host_paths.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/host_launcher.h"
#include "tile/tile_program.h"
#include "vasto-tile_help.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "vasto-tile", helpText))
        return *answered;
    common::ApplicationArguments arguments(argc, argv); // through XWayland on a Wayland session
    QApplication qapp(arguments.argc, arguments.argv());
    platform::forms::QtDesktop::applyClassicLook();
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"VASTO-TILE"_s, launcher);
    // The name it was started under, not the file that name links to.
    const QString self = platform::files::hostDecoded(argv[0]);
    const int slot = tile::slotOfProgramName(platform::files::hostFileName(self));
    if (slot == 0) {
        desktop.msgBox(u"This program shows a VASTO-TILE on the desktop. It is started as Vasto1.exe, "
                       "Vasto2.exe, Vasto3.exe or Vasto4.exe from the install folder, the digit naming the "
                       "VASTO-TILE."_s,
                       platform::forms::mb::Critical);
        return 1;
    }
    desktop.setProgramName(u"VASTO-TILE #%1"_s.arg(slot));
    return common::runProgram(
        desktop, common::dataFolder(), [&](platform::files::Files& files, platform::settings::Store& store) {
            // One tile of a slot at a time: a second start while it shows changes
            // nothing.
            platform::files::LockFile once(files.dataFolder() + u"/tile%1.lock"_s.arg(slot));
            if (!once.tryLock()) return 0;
            tile::TileProgram app(desktop, files, store, slot,
                                  files.toWindows(platform::files::hostFolderOf(self)));
            app.follow = true;
            app.start();
            return desktop.ended() ? 0 : qapp.exec();
        });
}
