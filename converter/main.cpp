// Picsmith: the icon converter.

#include "Picsmith_help.h"
#include "common/command_line.h"
#include "common/display_platform.h"
#include "common/run_program.h"
#include "common/suite_files.h"
#include "converter/converter.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/host_launcher.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    // An answer here ends the program with its exit code before any QApplication is built.
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "picsmith", helpText))
        return *answered;
    common::ApplicationArguments arguments(argc, argv); // through XWayland on a Wayland session
    // QApplication refers to argc and argv for its whole life, so arguments is declared first and
    // destroyed after it.
    QApplication qapp(arguments.argc, arguments.argv());
    platform::forms::QtDesktop::applyClassicLook();
    platform::system::HostLauncher launcher;
    platform::forms::QtDesktop desktop(u"Picsmith"_s, launcher);
    const common::SuiteFiles suite = common::SuiteFiles::ofThisProgram();
    return common::runProgram(
        desktop, common::dataFolder(),
        [&](platform::files::Files& files, platform::settings::Store& store) {
            converter::Converter app(desktop, files, store);
            app.start();
            // start() may already have ended the desktop. The event loop is then left out, since
            // the end has come before exec() could see it.
            return desktop.ended() ? 0 : qapp.exec();
        },
        &suite);
}
