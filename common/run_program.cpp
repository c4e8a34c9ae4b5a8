#include "common/run_program.h"

#include "common/first_start.h"
#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/settings/store.h"

using namespace Qt::StringLiterals;

namespace common {

namespace {

void startInInstallFolder(platform::forms::Desktop& desktop, platform::files::Files& files,
                          const SuiteFiles& suite) {
    const QStringList failures = prepareInstallFolder(files, suite);
    if (!failures.isEmpty())
        desktop.msgBox(u"These files of the install folder could not be made:\r\n"_s +
                           failures.join(u"\r\n"_s),
                       platform::forms::mb::Exclamation);
    if (files.curDrive() == QLatin1Char('c')) return;
    try {
        files.chDir(defaultInstallFolder());
        files.chDrive(QLatin1Char('c'));
    } catch (const platform::PlatformError&) {
        // No install folder: the message above has said why, and the program starts where it is.
    }
}

} // namespace

int runProgram(platform::forms::Desktop& desktop, const QString& dataFolder,
               const std::function<int(platform::files::Files&, platform::settings::Store&)>& program,
               const SuiteFiles* suite) {
    try {
        // A program works in the folder it was started in (the installer: the install folder).
        platform::files::Files files(dataFolder, true);
        platform::settings::Store store(files.dataFolder() + u"/settings.db"_s);
        if (suite) startInInstallFolder(desktop, files, *suite);
        return program(files, store);
    } catch (const platform::PlatformError& e) {
        desktop.msgBox(desktop.programName() + u" cannot start:\r\n"_s + e.text(),
                       platform::forms::mb::Critical);
        return 1;
    }
}

} // namespace common
