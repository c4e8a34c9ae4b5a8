#pragma once

#include <QString>
#include <functional>

namespace platform::files {
class Files;
}
namespace platform::forms {
class Desktop;
}
namespace platform::settings {
class Store;
}

namespace common {

// Runs a program on its data folder and its settings store and returns its exit code. When either
// cannot be used, no window opens: "<program> cannot start:" and the reason (naming the file) are
// shown, and the exit code is 1.
int RunProgram(platform::forms::Desktop& desktop, const QString& dataFolder,
               const std::function<int(platform::files::Files&, platform::settings::Store&)>& program);

} // namespace common
