#include "converter/converter.h"

#include "common/version_check.h"
#include "converter/scaffold_window.h"

namespace converter {

Converter::Converter(forms::Desktop& desktop, platform::files::Files& files, platform::settings::Store& store)
    : desktop(desktop), files(files), store(store),
      scaffold_([this] { return std::make_unique<ScaffoldWindow>(*this); }) {}

Converter::~Converter() = default;

void Converter::start() {
    desktop.dispatch([this] {
        common::EndIfOlderThanWindows95(desktop);
        desktop.show(scaffold());
    });
}

ScaffoldWindow& Converter::scaffold() {
    return scaffold_.get();
}

} // namespace converter
