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

struct SuiteFiles;

// Runs a program on its data folder and its settings store and returns its exit code. When either
// cannot be used, no window opens: "<program> cannot start:" and the reason (naming the file) are
// shown, and the exit code is 1.
// With the suite's files, the program first prepares what is missing in the data folder (the install
// folder and what it holds; a message names what could not be made) and, started outside drive C: (from
// a menu, say), starts in the install folder.
int runProgram(platform::forms::Desktop& desktop, const QString& dataFolder,
               const std::function<int(platform::files::Files&, platform::settings::Store&)>& program,
               const SuiteFiles* suite = nullptr);

} // namespace common
