#pragma once
// The classic colour values and their Qt colours.

#include <cstdint>

class QColor;

namespace platform::forms {

// Classic colour value: red + 256 x green + 65536 x blue; with the high bit set, a system colour
// (0x80000000 | index).
using Color = std::uint32_t;

inline constexpr Color rgb(int red, int green, int blue) {
    return Color(red & 0xFF) | Color(green & 0xFF) << 8 | Color(blue & 0xFF) << 16;
}
inline constexpr bool isSystemColor(Color c) {
    return (c & 0x80000000u) != 0;
}

// The classic system colours.
namespace syscolor {
inline constexpr Color ScrollBars = 0x80000000u;
inline constexpr Color Desktop = 0x80000001u;
inline constexpr Color ActiveTitleBar = 0x80000002u;
inline constexpr Color InactiveTitleBar = 0x80000003u;
inline constexpr Color MenuBar = 0x80000004u;
inline constexpr Color WindowBackground = 0x80000005u;
inline constexpr Color WindowFrame = 0x80000006u;
inline constexpr Color MenuText = 0x80000007u;
inline constexpr Color WindowText = 0x80000008u;
inline constexpr Color TitleBarText = 0x80000009u;
inline constexpr Color ActiveBorder = 0x8000000Au;
inline constexpr Color InactiveBorder = 0x8000000Bu;
inline constexpr Color ApplicationWorkspace = 0x8000000Cu;
inline constexpr Color Highlight = 0x8000000Du;
inline constexpr Color HighlightText = 0x8000000Eu;
inline constexpr Color ButtonFace = 0x8000000Fu;
inline constexpr Color ButtonShadow = 0x80000010u;
inline constexpr Color GrayText = 0x80000011u;
inline constexpr Color ButtonText = 0x80000012u;
inline constexpr Color InactiveCaptionText = 0x80000013u;
inline constexpr Color ButtonHighlight = 0x80000014u;
inline constexpr Color ButtonDarkShadow = 0x80000015u;
inline constexpr Color ButtonLight = 0x80000016u;
inline constexpr Color InfoText = 0x80000017u;
inline constexpr Color InfoBackground = 0x80000018u;
} // namespace syscolor

// System colours through the application palette (the classic look sets it from the classic
// scheme); those without a palette role, such as the desktop, come from the classic scheme.
QColor toQColor(Color c);
Color fromQColor(const QColor& c);
// A system colour in the classic standard scheme, whatever palette the application has (button
// face RGB(192, 192, 192), highlight navy); an ordinary colour as it is.
QColor classicColor(Color c);

} // namespace platform::forms
