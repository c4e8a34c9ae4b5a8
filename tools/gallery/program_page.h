#pragma once
// A program's window in one of its main states, as the gallery renders it.

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
namespace platform::files {
class Files;
}
namespace platform::forms {
class Desktop;
}

namespace gallery {

struct ProgramPage {
    QString name; // within the program: the gallery puts the program's prefix before it
    // Builds the window in its state on the gallery's desktop and drives, shows it and returns its
    // top-level widget; the holder keeps the program alive until the window is rendered.
    std::function<QWidget*(platform::forms::Desktop&, platform::files::Files&, std::shared_ptr<void>& holder)>
        build;
};

// A small picture for image controls and picture boxes: a sky, a sun and a hill.
QImage samplePicture();

} // namespace gallery
