#include "common/run_program.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/desktop.h"
#include "platform/settings/store.h"

using namespace Qt::StringLiterals;

namespace common {

int RunProgram(platform::forms::Desktop& desktop, const QString& dataFolder,
               const std::function<int(platform::files::Files&, platform::settings::Store&)>& program) {
    try {
        // A program works in the folder it was started in (the installer: the install folder).
        platform::files::Files files(dataFolder, true);
        platform::settings::Store store(files.dataFolder() + u"/settings.db"_s);
        return program(files, store);
    } catch (const platform::PlatformError& e) {
        desktop.msgBox(desktop.programName() + u" cannot start:\r\n"_s + e.text(),
                       platform::forms::mb::Critical);
        return 1;
    }
}

} // namespace common
