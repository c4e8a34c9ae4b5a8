#pragma once
// The gallery's windows: a desktop that shows windows and asks nothing, a small data folder, and the
// registry of every window in its main states (the toolkit's sampler, the help window and each
// program's pages under its prefix).

#include "platform/files/files.h"
#include "platform/forms/desktop.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace gallery {

class GalleryDesktop : public platform::forms::Desktop {
public:
    GalleryDesktop();
    void doEvents() override;
    int screenWidthTwips() const override;
    int screenHeightTwips() const override;
    platform::system::Snapshot snapshot() override;
    void setScreenPointer(int p) override { pointer_ = p; }
    int screenPointer() const override { return pointer_; }
    void beep() override {}
    void clipboardClear() override {}
    void clipboardSetImage(const QImage&) override {}
    bool clipboardHasImage() const override { return false; }
    QImage clipboardImage() const override { return {}; }
    void startProgram(const QString&, const QStringList&) override {}
    void openDocument(const QString&) override {}
    void restartComputer() override {}
    void showHelp(const QString& hostPath, platform::forms::HelpCommand command) override;
    void showHelpTopic(const QString& hostPath, const QString& topic) override;
    void windowSystemActivated(platform::forms::Form&) override {}

protected:
    int runMsgBox(const QString&, int, const QString&, const platform::forms::MsgBoxLayout& l) override {
        return l.defaultAnswer;
    }
    void runModal(platform::forms::Form& form) override;
    void runShow(platform::forms::Form& form) override;
    platform::forms::Menu* runPopup(platform::forms::Menu&, int, platform::forms::Menu*) override {
        return nullptr;
    }

private:
    int pointer_ = 0;
};

// What the windows of the gallery share: the desktop, a small data folder with drives and files.
struct Gallery {
    Gallery();
    GalleryDesktop desktop;
    QTemporaryDir data;
    std::unique_ptr<platform::files::Files> files;
    QString helpPath; // host path of a sample help file
};

struct Entry {
    QString name;
    // Builds the window in its state, shows it and returns its top-level widget; the holder keeps it
    // alive until it is rendered.
    std::function<QWidget*(Gallery&, std::shared_ptr<void>& holder)> build;
};

std::vector<Entry> registry();

} // namespace gallery
