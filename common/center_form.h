#pragma once

namespace platform::forms {
class Form;
}

namespace common {

// Where the window sits across the screen's height: the installer and Support leave
// (screen height - window height) / 2.8 above it; the converter puts its middle a little below the
// screen's (screen height / 2.1 - window height / 2).
enum class CenterVariant { Installer, Converter };

// Centres the window across and places it down the screen as its program does, with the busy
// pointer on while it works.
void CenterForm(platform::forms::Form& form, CenterVariant variant = CenterVariant::Installer);

} // namespace common
