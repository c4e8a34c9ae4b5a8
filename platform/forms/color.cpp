#include "platform/forms/color.h"

#include "platform/pictures/core/pixels.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <optional>

namespace platform::forms {

namespace {

// The palette entry that shows a system colour; none for the colours of the desktop around windows.
struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

std::optional<PaletteEntry> systemEntry(unsigned index) {
    const auto active = [](QPalette::ColorRole r) { return PaletteEntry{QPalette::Active, r}; };
    switch (index) {
    case 0x00: // scroll bars
    case 0x0A: // active border
    case 0x0B: // inactive border
    case 0x0F: // button face
        return active(QPalette::Button);
    case 0x02: // active title bar
    case 0x0D:
        return active(QPalette::Highlight);
    case 0x04: // menu bar
        return active(QPalette::Window);
    case 0x05: // window background
        return active(QPalette::Base);
    case 0x06: // window frame
    case 0x15: // 3-D dark shadow
        return active(QPalette::Shadow);
    case 0x07: // menu text
        return active(QPalette::WindowText);
    case 0x08: // window text
        return active(QPalette::Text);
    case 0x09: // title bar text
    case 0x0E:
        return active(QPalette::HighlightedText);
    case 0x10: // button shadow
        return active(QPalette::Dark);
    case 0x11: // grey text
        return PaletteEntry{QPalette::Disabled, QPalette::WindowText};
    case 0x12:
        return active(QPalette::ButtonText);
    case 0x14: // button highlight
        return active(QPalette::Light);
    case 0x16: // 3-D light
        return active(QPalette::Midlight);
    case 0x17:
        return active(QPalette::ToolTipText);
    case 0x18:
        return active(QPalette::ToolTipBase);
    default: // the desktop, inactive title bars, the workspace
        return std::nullopt;
    }
}

// The classic standard scheme, by system colour index.
constexpr Color ClassicScheme[] = {
    rgb(192, 192, 192), rgb(0, 128, 128),   rgb(0, 0, 128),     rgb(128, 128, 128), rgb(192, 192, 192),
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(255, 255, 255),
    rgb(192, 192, 192), rgb(192, 192, 192), rgb(128, 128, 128), rgb(0, 0, 128),     rgb(255, 255, 255),
    rgb(192, 192, 192), rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0),       rgb(192, 192, 192),
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(223, 223, 223), rgb(0, 0, 0),       rgb(255, 255, 225),
};
constexpr unsigned ClassicSchemeSize = sizeof(ClassicScheme) / sizeof(ClassicScheme[0]);

QColor plainColor(Color c) {
    return QColor(platform::pictures::core::rgbOfClassic(c));
}

} // namespace

QColor classicColor(Color c) {
    if (!isSystemColor(c)) return plainColor(c);
    const unsigned index = c & 0xFFu;
    return plainColor(ClassicScheme[index < ClassicSchemeSize ? index : 0x0F]); // unknown: button face
}

QColor toQColor(Color c) {
    if (!isSystemColor(c)) return plainColor(c);
    const unsigned index = c & 0xFFu;
    if (index >= ClassicSchemeSize) return QApplication::palette().color(QPalette::Active, QPalette::Button);
    if (const auto e = systemEntry(index)) return QApplication::palette().color(e->group, e->role);
    return classicColor(c);
}

Color fromQColor(const QColor& c) {
    return rgb(c.red(), c.green(), c.blue());
}

} // namespace platform::forms
