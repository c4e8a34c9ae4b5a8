/*
 * Opens the help file at its contents, its search or a topic. The three openers differ only in the
 * desktop call they hand to showHelp, which does the shared work: it checks that the file is
 * present, turns the Windows path into a host path and swallows platform errors. F1 reaches the
 * topic opener through helpKey, which helpOnF1 installs as a form's key handler.
 */
#include "common/help.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/control.h"
#include "platform/forms/desktop.h"
#include "platform/forms/form.h"

using namespace Qt::StringLiterals;

namespace common {

namespace {

// Runs the help call on the file's host path, or says that there is no help file.
template <typename Open>
void showHelp(platform::forms::Desktop& desktop, const platform::files::Files& files,
              const QString& helpFilePath, bool helpFilePresent, Open open) {
    // Relies on the caller's flag; the disk is not looked at here.
    if (!helpFilePresent) {
        desktop.msgBox(u"There is no Help File in this Directory"_s, platform::forms::mb::OkOnly);
        return;
    }
    // The path conversion is inside the try as well, so a platform error from it is ignored like
    // one from the help call.
    try {
        open(files.toHost(helpFilePath));
    } catch (const platform::PlatformError&) {
        // The help engine's failures are not the program's.
    }
}

} // namespace

void ShowHelpContents(platform::forms::Desktop& desktop, const platform::files::Files& files,
                      const QString& helpFilePath, bool helpFilePresent) {
    showHelp(desktop, files, helpFilePath, helpFilePresent,
             [&](const QString& host) { desktop.showHelp(host, platform::forms::HelpCommand::Contents); });
}

void ShowHelpIndex(platform::forms::Desktop& desktop, const platform::files::Files& files,
                   const QString& helpFilePath, bool helpFilePresent) {
    showHelp(desktop, files, helpFilePath, helpFilePresent,
             [&](const QString& host) { desktop.showHelp(host, platform::forms::HelpCommand::Search); });
}

void showHelpTopic(platform::forms::Desktop& desktop, const platform::files::Files& files,
                   const QString& helpFilePath, bool helpFilePresent, const QString& topic) {
    showHelp(desktop, files, helpFilePath, helpFilePresent,
             [&](const QString& host) { desktop.showHelpTopic(host, topic); });
}

void helpKey(int& keyCode, platform::forms::Desktop& desktop, const platform::files::Files& files,
             const QString& helpFilePath, bool helpFilePresent, const QString& topic) {
    if (keyCode != platform::forms::key::F1) return;
    // Zeroed through the reference, which tells the caller that the key is used up. This happens
    // before the help call, so F1 is consumed even when only the missing-file message appears.
    keyCode = 0;
    showHelpTopic(desktop, files, helpFilePath, helpFilePresent, topic);
}

void helpOnF1(platform::forms::Form& form, const platform::files::Files& files, const QString& helpFilePath,
              const bool& helpFilePresent, const QString& topic) {
    form.setKeyPreview(true);
    // Path and flag are captured by reference, as are form and files, so they must outlive this
    // handler; topic is copied. The assignment replaces any KeyDown handler the form had.
    form.onKeyDown = [&form, &files, &helpFilePath, &helpFilePresent, topic](int& keyCode, int) {
        helpKey(keyCode, form.desktop(), files, helpFilePath, helpFilePresent, topic);
    };
}

} // namespace common
