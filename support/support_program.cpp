/*
 * Carries the slot editor from its command line to its exit code. A refused argument returns
 * first; an accepted one goes to common::runProgram, whose callback builds the SupportProgram on
 * its stack, shows the editor and hands over to the event loop. The forms get a reference to that
 * object and share its services and values through it.
 */
#include "support/support_program.h"

#include "common/file_choice.h"
#include "common/file_exists.h"
#include "common/help.h"
#include "common/run_program.h"
#include "common/slot_settings.h"
#include "support/file_picker.h"
#include "support/preference_editor.h"

using namespace Qt::StringLiterals;

namespace support {

int runSupport(forms::Desktop& desktop, const QString& dataFolder, const QString& commandLine,
               const std::function<int()>& eventLoop, const common::SuiteFiles* suite) {
    // Started without an argument the program only says what it is for; a refused argument is a
    // failed start.
    if (refuseCommandLine(desktop, commandLine)) return commandLine.isEmpty() ? 0 : 2;
    return common::runProgram(
        desktop, dataFolder,
        [&](platform::files::Files& files, platform::settings::Store& store) {
            SupportProgram app(desktop, files, store, commandLine);
            app.start();
            // Loading the editor can already end the program; the event loop is then skipped and
            // the exit code is 0.
            return desktop.ended() ? 0 : eventLoop();
        },
        suite);
}

// Members are initialised in declaration order, so helpFilePath has to stand before
// helpFilePresent, which is worked out from it. The forms get factories here, not objects.
SupportProgram::SupportProgram(forms::Desktop& desktop, platform::files::Files& files,
                               platform::settings::Store& store, QString commandLine)
    : desktop(desktop), files(files), store(store), commandLine(std::move(commandLine)),
      helpFilePath(common::inFolder(files.curDir(), u"Support.hlp"_s)),
      helpFilePresent(common::FileExists(files, helpFilePath)),
      form3([this] { return std::make_unique<Form3>(*this); }),
      picker([this] { return std::make_unique<Fsel5>(*this); }) {}

// Defined here, where Form3 is a complete type; the header merely declares it.
SupportProgram::~SupportProgram() = default;

void SupportProgram::start() {
    desktop.dispatch([this] {
        Form3& editor = form3();
        if (!desktop.ended()) desktop.show(editor);
    });
}

void SupportProgram::giveHelp(forms::Form& form, const QString& topic) {
    common::helpOnF1(form, files, helpFilePath, helpFilePresent, topic);
}

QString SupportProgram::readSetting(const QString& section, const QString& key) const {
    return store.read(common::SlotApp, section, key, u"0"_s);
}

} // namespace support
