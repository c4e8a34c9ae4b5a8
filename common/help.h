#pragma once

#include <QString>

namespace platform::files {
class Files;
}
namespace platform::forms {
class Desktop;
}

namespace common {

// Open the help file (a Windows path) at its contents or at its keyword search, without waiting
// for the help window. Without the file: "There is no Help File in this Directory" under the
// program's title. A help call that fails is ignored.
void ShowHelpContents(platform::forms::Desktop& desktop, const platform::files::Files& files,
                      const QString& helpFilePath, bool helpFilePresent);
void ShowHelpIndex(platform::forms::Desktop& desktop, const platform::files::Files& files,
                   const QString& helpFilePath, bool helpFilePresent);
// The same at one topic of the file: what F1 opens for a window.
void ShowHelpTopic(platform::forms::Desktop& desktop, const platform::files::Files& files,
                   const QString& helpFilePath, bool helpFilePresent, const QString& topic);

} // namespace common
