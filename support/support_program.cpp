#include "support/support_program.h"

#include "support/scaffold_window.h"

namespace support {

SupportProgram::SupportProgram(forms::Desktop& desktop, platform::files::Files& files,
                               platform::settings::Store& store, QString commandLine)
    : desktop(desktop), files(files), store(store), commandLine(std::move(commandLine)),
      scaffold_([this] { return std::make_unique<ScaffoldWindow>(*this); }) {}

SupportProgram::~SupportProgram() = default;

void SupportProgram::start() {
    desktop.dispatch([this] { desktop.show(scaffold()); });
}

ScaffoldWindow& SupportProgram::scaffold() {
    return scaffold_.get();
}

} // namespace support
