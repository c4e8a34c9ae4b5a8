#include "tools/gallery/installer_pages.h"

#include "installer/about_window.h"
#include "installer/assignment_window.h"
#include "installer/file_browser.h"
#include "installer/installer.h"
#include "installer/main_window.h"
#include "platform/settings/store.h"
#include "platform/shell_links/shell_links.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

namespace gallery {

namespace {

namespace forms = platform::forms;

// One installer with its own settings, started on the gallery's desktop.
struct InstallerRun {
    InstallerRun(forms::Desktop& desktop, platform::files::Files& files, std::vector<int> installedSlots)
        : store(settings.filePath(QStringLiteral("settings.db"))), links(files),
          app(desktop, files, store, links) {
        for (int n : installedSlots)
            store.write(installer::SlotApp, installer::SlotSection, QStringLiteral("X%1").arg(n),
                        QStringLiteral("600"));
        app.start();
    }
    QTemporaryDir settings;
    platform::settings::Store store;
    platform::shell_links::ShellLinks links;
    installer::Installer app;
};

QWidget* mainWindow(forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& holder,
                    std::vector<int> installed) {
    auto run = std::make_shared<InstallerRun>(d, f, std::move(installed));
    holder = run;
    return run->app.form1().qtWidget()->window();
}

// A small bitmap in the install folder, for the browser's preview.
void writeTile(platform::files::Files& files) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(96, 160, 224));
    for (int y = 18; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, qRgb(0, 128, 0));
    img.save(files.toHost(QStringLiteral("C:\\VASTO\\TILE.BMP")), "BMP");
}

QWidget* browser(forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& holder, int mode) {
    writeTile(f);
    auto run = std::make_shared<InstallerRun>(d, f, std::vector<int>{});
    holder = run;
    installer::Installer& app = run->app;
    app.browseMode = qint16(mode);
    installer::frmBrowse& b = app.browse();
    if (mode == 0) {
        b.Label1.setCaption(QStringLiteral("Find the Picture you wish to use.."));
        b.File1.setFileName(QStringLiteral("TILE.BMP"));
    } else if (mode == 2) {
        b.File1.setFileName(QStringLiteral("Settings.txt"));
    } else {
        b.label3.setText(QStringLiteral("backup"));
    }
    d.show(b);
    return b.qtWidget()->window();
}

} // namespace

std::vector<ProgramPage> installerPages() {
    return {
        {QStringLiteral("Form1-none-installed"),
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) {
             return mainWindow(d, f, h, {});
         }},
        {QStringLiteral("Form1-two-installed"),
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) {
             return mainWindow(d, f, h, {1, 2});
         }},
        {QStringLiteral("Form1-all-installed"),
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) {
             return mainWindow(d, f, h, {1, 2, 3, 4});
         }},
        {QStringLiteral("Form9"),
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) -> QWidget* {
             auto run = std::make_shared<InstallerRun>(d, f, std::vector<int>{});
             h = run;
             d.show(run->app.form9());
             return run->app.form9().qtWidget()->window();
         }},
        {QStringLiteral("frmBrowse-picture"), [](forms::Desktop& d, platform::files::Files& f,
                                                 std::shared_ptr<void>& h) { return browser(d, f, h, 0); }},
        {QStringLiteral("frmBrowse-target"), [](forms::Desktop& d, platform::files::Files& f,
                                                std::shared_ptr<void>& h) { return browser(d, f, h, 2); }},
        {QStringLiteral("frmBrowse-save"), [](forms::Desktop& d, platform::files::Files& f,
                                              std::shared_ptr<void>& h) { return browser(d, f, h, 3); }},
        {QStringLiteral("Form2-two-slots"),
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) -> QWidget* {
             auto run = std::make_shared<InstallerRun>(d, f, std::vector<int>{});
             h = run;
             installer::Installer& app = run->app;
             app.slotCount = 2;
             installer::Form2& w = app.form2();
             // Row 1 done, row 2 waiting for its picture.
             w.Text1.setText(QStringLiteral("C:\\VASTO\\TILE.BMP"));
             w.Text2.setText(QStringLiteral("C:\\VASTO\\Settings.txt"));
             w.Command2.setEnabled(true);
             w.Command4.setEnabled(true);
             d.show(w);
             return w.qtWidget()->window();
         }},
    };
}

} // namespace gallery
