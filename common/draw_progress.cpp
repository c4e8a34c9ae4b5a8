/*
 * Redraws the whole bar on each call: the box is cleared, the percent printed, and the bar then
 * combined with the pixels already there, so the text must come first.
 */
#include "common/draw_progress.h"

#include "platform/forms/picture_box.h"

#include <cmath>

namespace common {

void DrawProgress(platform::forms::PictureBox& box, float fraction, bool exactEnds) {
    namespace forms = platform::forms;
    const forms::Color red = forms::rgb(255, 0, 0);
    const forms::Color white = forms::rgb(255, 255, 255);
    box.setForeColor(red);
    box.setBackColor(white); // clears the box

    // Rounds halves up: 0.004 gives 0, shown as 1 unless exactEnds, and 0.996 gives 100, shown as
    // 99.
    int percent = int(std::floor(100.0 * double(fraction) + 0.5));
    if (!exactEnds) {
        if (percent == 0) percent = 1;
        if (percent == 100) percent = 99;
    }
    const QString text = QString::number(percent) + QLatin1Char('%');

    const double width = box.insideWidth();
    const double height = box.insideHeight();
    const double w = std::lround(box.textWidth(text));
    const double h = std::lround(box.textHeight(text));
    const double x = std::lround(width / 2 - w / 2);
    const double y = std::lround(height / 2 - h / 2);

    box.setDrawMode(forms::DrawMode::Copy);
    box.line(x, y, x + w, y + h, white, forms::LineKind::FilledBox);
    box.setCurrentX(x);
    box.setCurrentY(y);
    box.print(text);

    // Red over red gives white, and red over white gives red.
    box.setDrawMode(forms::DrawMode::NotXor);
    // White in not-XOR leaves the pixels as they were, so a fraction of zero or less shows the
    // text alone.
    if (fraction > 0)
        box.line(0, 0, width * double(fraction), height, red, forms::LineKind::FilledBox);
    else
        box.line(0, 0, width, height, white, forms::LineKind::FilledBox);
    box.refresh();
}

} // namespace common
