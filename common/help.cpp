#include "common/help.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/desktop.h"

using namespace Qt::StringLiterals;

namespace common {

namespace {

void showHelp(platform::forms::Desktop& desktop, const platform::files::Files& files,
              const QString& helpFilePath, bool helpFilePresent, platform::forms::HelpCommand command) {
    if (!helpFilePresent) {
        desktop.msgBox(u"There is no Help File in this Directory"_s, platform::forms::mb::OkOnly);
        return;
    }
    try {
        desktop.showHelp(files.toHost(helpFilePath), command);
    } catch (const platform::PlatformError&) {
        // The help engine's failures are not the program's.
    }
}

} // namespace

void ShowHelpContents(platform::forms::Desktop& desktop, const platform::files::Files& files,
                      const QString& helpFilePath, bool helpFilePresent) {
    showHelp(desktop, files, helpFilePath, helpFilePresent, platform::forms::HelpCommand::Contents);
}

void ShowHelpIndex(platform::forms::Desktop& desktop, const platform::files::Files& files,
                   const QString& helpFilePath, bool helpFilePresent) {
    showHelp(desktop, files, helpFilePath, helpFilePresent, platform::forms::HelpCommand::Search);
}

} // namespace common
