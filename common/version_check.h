#pragma once
// The start-up check of the installer and the converter.

#include "platform/forms/desktop.h"

namespace common {

// Below Windows 4 the user is told and the program ends; 4.00 and later pass.
void endIfOlderThanWindows95(platform::forms::Desktop& desktop);

} // namespace common
