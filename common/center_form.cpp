/*
 * Works out a window's top-left corner in twips from the sizes of the screen and the window, then
 * moves it there in one step.
 */
#include "common/center_form.h"

#include "platform/forms/desktop.h"
#include "platform/forms/form.h"

#include <cmath>

namespace common {

void CenterForm(platform::forms::Form& form, CenterVariant variant) {
    namespace forms = platform::forms;
    forms::Desktop& desktop = form.desktop();
    desktop.setScreenPointer(forms::pointer::Hourglass);
    const double screenHeight = desktop.screenHeightTwips();
    const double height = form.height();
    // On a screen 7200 high, a window of 3600 gets top 1629 as Converter and 1286 otherwise; the
    // exact middle would be 1800.
    const double top = variant == CenterVariant::Converter ? screenHeight / 2.1 - height / 2
                                                           : screenHeight / 2.8 - height / 2.8;
    const double left = desktop.screenWidthTwips() / 2.0 - form.width() / 2.0;
    form.move(int(std::lround(left)), int(std::lround(top)));
    desktop.setScreenPointer(forms::pointer::Default);
}

} // namespace common
