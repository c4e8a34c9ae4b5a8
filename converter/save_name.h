#pragma once
// Saving a picture under the name the user typed in a name box: the same checks, in the same words, for
// the icon and for the cursor's bitmap.

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/forms/controls.h"
#include "platform/forms/desktop.h"

#include <QString>
#include <functional>

namespace converter {

using namespace Qt::StringLiterals;

namespace forms = platform::forms;

struct NameBox {
    forms::TextBox& box;
    QString prompt;    // asked when the box is empty: "Enter the name of your NEW icon"
    QString fileKind;  // "An icon file", as a refusal names it
    QString extension; // ".ico", added when the name does not end in it (in any case)
    // The icon adds its extension before the name is judged, the bitmap after.
    bool extensionFirst = false;
    QString refusalNote{};                  // a line below the refusal, when there is one
    std::function<void()> extensionAdded{}; // what else changes when the extension is added
};

// Whether the box holds a name to save under, its extension added; else the user has been told why,
// and the box is focused (and emptied when its name was refused).
bool nameToSaveUnder(forms::Desktop& desktop, const NameBox& name);

// Whether `path` may be written: no file is there, or the user answered that it be overwritten; else the
// box is emptied and focused for another name.
bool mayWrite(forms::Desktop& desktop, const platform::files::Files& files, forms::TextBox& box,
              const QString& path);

// A failure told with its error number, and what did not happen: "Path not found (error 76). Nothing was
// saved."
QString nothingWritten(const platform::PlatformError& e, const QString& outcome = u"Nothing was saved."_s);

} // namespace converter
