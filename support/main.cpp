// Support: edits one VASTO-TILE, named by the slot number on the command line.

#include "Support_help.h"
#include "common/command_line.h"
#include "common/display_platform.h"
#include "common/suite_files.h"
#include "platform/files/files.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/host_launcher.h"
#include "support/support_program.h"

#include <QApplication>

using namespace Qt::StringLiterals;

// Answers help and version requests before any Qt application exists, then builds the application,
// the launcher and the desktop and lets runSupport run the event loop. The launcher is declared
// before the desktop that is given it, so it is destroyed after it. The value runSupport returns
// is the exit code.
int main(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "vasto-support", helpText))
        return *answered;
    common::ApplicationArguments arguments(argc, argv); // through XWayland on a Wayland session
    QApplication qapp(arguments.argc, arguments.argv());
    platform::forms::QtDesktop::applyClassicLook();
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"Support"_s, launcher);
    const QStringList args = QApplication::arguments();
    const common::SuiteFiles suite = common::SuiteFiles::ofThisProgram();
    // The first argument is the program's own name and is skipped. The rest are joined by spaces,
    // so "1 2" is refused as a whole rather than read as slot 1; no arguments give an empty
    // string.
    return support::runSupport(
        desktop, common::dataFolder(), args.size() > 1 ? args.mid(1).join(QLatin1Char(' ')) : QString(),
        [] { return QApplication::exec(); }, &suite);
}
