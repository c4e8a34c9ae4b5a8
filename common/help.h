#pragma once

#include <QString>

namespace platform::files {
class Files;
}
namespace platform::forms {
class Desktop;
class Form;
} // namespace platform::forms

namespace common {

// Open the help file (a Windows path) at its contents or at its keyword search, without waiting
// for the help window. Without the file: "There is no Help File in this Directory" under the
// program's title. A help call that fails is ignored.
void ShowHelpContents(platform::forms::Desktop& desktop, const platform::files::Files& files,
                      const QString& helpFilePath, bool helpFilePresent);
void ShowHelpIndex(platform::forms::Desktop& desktop, const platform::files::Files& files,
                   const QString& helpFilePath, bool helpFilePresent);
// The same at one topic of the file: what F1 opens for a window.
void showHelpTopic(platform::forms::Desktop& desktop, const platform::files::Files& files,
                   const QString& helpFilePath, bool helpFilePresent, const QString& topic);
// A key pressed in a window (its KeyDown, seen first through KeyPreview): F1 opens the help file at
// the window's topic and goes no further; any other key is left alone.
void helpKey(int& keyCode, platform::forms::Desktop& desktop, const platform::files::Files& files,
             const QString& helpFilePath, bool helpFilePresent, const QString& topic);
// Makes F1 in the form open the help file at its topic: the form's KeyDown, seen before its
// controls'. The path and its presence are read at each F1, so a start-up that runs again counts.
void helpOnF1(platform::forms::Form& form, const platform::files::Files& files, const QString& helpFilePath,
              const bool& helpFilePresent, const QString& topic);

} // namespace common
