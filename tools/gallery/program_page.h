#pragma once
// A program's window in one of its main states, as the gallery renders it, and what the programs' pages
// share: a settings store of their own, a page made from a program run, a window shown.

#include "platform/settings/store.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

class QWidget;
namespace platform::files {
class Files;
}
namespace platform::forms {
class Desktop;
class Form;
} // namespace platform::forms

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

// The settings of one page's program, in a folder of their own; a program run derives from it first, so
// that the store is there before the program.
struct OwnSettings {
    QTemporaryDir settings;
    platform::settings::Store store{settings.filePath(QStringLiteral("settings.db"))};
};

// The page `name` of a program run as `Run`, made from the gallery's desktop and drives and `args`:
// `build(run)` puts its window in its state and returns its top-level widget.
template <typename Run, typename Build, typename... Args>
ProgramPage runPage(QString name, Build build, Args... args) {
    return {std::move(name),
            [=](platform::forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& holder) {
                auto run = std::make_shared<Run>(d, f, args...);
                holder = run;
                return build(*run);
            }};
}

// Shows the form on its desktop; its top-level widget.
QWidget* shown(platform::forms::Form& form);

} // namespace gallery
