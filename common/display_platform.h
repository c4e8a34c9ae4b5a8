#pragma once
// Which display a program's windows go to. The tiles and the placement window place their own
// windows, which a Wayland compositor does not let its own clients do; through XWayland they can, and
// there the window-manager hints keep a tile below the other windows. So on a Wayland session that
// offers X as well (DISPLAY set), and where the user chose no platform (QT_QPA_PLATFORM unset), the
// programs run through XWayland. Programs started from them choose again for themselves.

#include <QByteArray>
#include <QProcessEnvironment>
#include <vector>

namespace common {

// Whether a program started in this environment runs through XWayland rather than as Wayland's own.
bool runsThroughXWayland(const QProcessEnvironment& environment);

// The arguments to make the application object with: the program's own, and "-platform xcb" where
// runsThroughXWayland holds for the process's environment. The object keeps them for the
// application's whole life.
class ApplicationArguments {
public:
    ApplicationArguments(int argc, char** argv);
    ApplicationArguments(const ApplicationArguments&) = delete;
    ApplicationArguments& operator=(const ApplicationArguments&) = delete;

    int argc;
    char** argv() { return pointers_.data(); }

private:
    std::vector<QByteArray> arguments_;
    std::vector<char*> pointers_;
};

} // namespace common
