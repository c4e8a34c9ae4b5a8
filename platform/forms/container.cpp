/*
 * Converts between a container's scale and pixels, and looks up controls by name through nested
 * containers.
 */
#include "platform/forms/container.h"

#include "platform/forms/control.h"

#include <QWidget>
#include <cmath>

namespace platform::forms {

int Container::toPixels(double v) const {
    // Rounds to the nearest pixel: 100 twips / 15 = 6.67 gives 7, which reads back as 105.
    return scaleMode() == ScaleMode::Twips ? int(std::lround(v / TwipsPerPixel)) : int(std::lround(v));
}

double Container::fromPixels(int px) const {
    return scaleMode() == ScaleMode::Twips ? double(px) * TwipsPerPixel : double(px);
}

QRect Container::clientRect() const {
    return containerWidget()->rect();
}

int Container::scaleWidth() const {
    return int(fromPixels(clientRect().width()));
}
int Container::scaleHeight() const {
    return int(fromPixels(clientRect().height()));
}

// Searches depth first, in the order the controls were created; a container's own name is tested
// before its contents.
Control* Container::find(const QString& name) const {
    for (Control* c : controls_) {
        if (c->name() == name) return c;
        if (auto* inner = dynamic_cast<Container*>(c))
            if (Control* found = inner->find(name)) return found;
    }
    return nullptr;
}

} // namespace platform::forms
