#include "converter/converter.h"

#include "common/windows_version.h"
#include "converter/scaffold_window.h"

namespace converter {

Converter::Converter(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store,
                     platform::system::Launcher& launcher)
    : desktop(desktop), files(files), store(store), launcher(launcher),
      scaffold_([this] { return std::make_unique<ScaffoldWindow>(*this); }) {}

Converter::~Converter() = default;

void Converter::start() {
    desktop.dispatch([this] {
        if (common::WindowsVersion().toDouble() < 4) {
            desktop.msgBox(
                QStringLiteral("You cannot run this in Windows 3.11. It is designed for Windows95 only!"),
                forms::mb::OkOnly, QStringLiteral("Sorry about that!"));
            desktop.endProgram();
        }
        desktop.show(scaffold());
    });
}

ScaffoldWindow& Converter::scaffold() {
    return scaffold_.get();
}

} // namespace converter
