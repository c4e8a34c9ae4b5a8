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

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

namespace forms = platform::forms;

// One installer with its own settings, started on the gallery's desktop.
struct InstallerRun {
    InstallerRun(forms::Desktop& desktop, platform::files::Files& files, std::vector<int> installedSlots)
        : store(settings.filePath(u"settings.db"_s)), links(files), app(desktop, files, store, links) {
        for (int n : installedSlots)
            store.write(installer::SlotApp, installer::SlotSection, u"X%1"_s.arg(n), u"600"_s);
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
    img.save(files.toHost(u"C:\\VASTO\\TILE.BMP"_s), "BMP");
}

QWidget* browser(forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& holder, int mode) {
    writeTile(f);
    auto run = std::make_shared<InstallerRun>(d, f, std::vector<int>{});
    holder = run;
    installer::Installer& app = run->app;
    app.browseMode = qint16(mode);
    installer::frmBrowse& b = app.browse();
    if (mode == 0) {
        b.Label1.setCaption(u"Find the Picture you wish to use.."_s);
        b.File1.setFileName(u"TILE.BMP"_s);
    } else if (mode == 2) {
        b.File1.setFileName(u"Settings.txt"_s);
    } else {
        b.label3.setText(u"backup"_s);
    }
    d.show(b);
    return b.qtWidget()->window();
}

} // namespace

std::vector<ProgramPage> installerPages() {
    return {
        {u"Form1-none-installed"_s, [](forms::Desktop& d, platform::files::Files& f,
                                       std::shared_ptr<void>& h) { return mainWindow(d, f, h, {}); }},
        {u"Form1-two-installed"_s,
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) {
             return mainWindow(d, f, h, {1, 2});
         }},
        {u"Form1-all-installed"_s,
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) {
             return mainWindow(d, f, h, {1, 2, 3, 4});
         }},
        {u"Form9"_s,
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) -> QWidget* {
             auto run = std::make_shared<InstallerRun>(d, f, std::vector<int>{});
             h = run;
             d.show(run->app.form9());
             return run->app.form9().qtWidget()->window();
         }},
        {u"frmBrowse-picture"_s, [](forms::Desktop& d, platform::files::Files& f,
                                    std::shared_ptr<void>& h) { return browser(d, f, h, 0); }},
        {u"frmBrowse-target"_s, [](forms::Desktop& d, platform::files::Files& f,
                                   std::shared_ptr<void>& h) { return browser(d, f, h, 2); }},
        {u"frmBrowse-save"_s, [](forms::Desktop& d, platform::files::Files& f,
                                 std::shared_ptr<void>& h) { return browser(d, f, h, 3); }},
        {u"Form2-two-slots"_s,
         [](forms::Desktop& d, platform::files::Files& f, std::shared_ptr<void>& h) -> QWidget* {
             auto run = std::make_shared<InstallerRun>(d, f, std::vector<int>{});
             h = run;
             installer::Installer& app = run->app;
             app.slotCount = 2;
             installer::Form2& w = app.form2();
             // Row 1 done, row 2 waiting for its picture.
             w.Text1.setText(u"C:\\VASTO\\TILE.BMP"_s);
             w.Text2.setText(u"C:\\VASTO\\Settings.txt"_s);
             w.Command2.setEnabled(true);
             w.Command4.setEnabled(true);
             d.show(w);
             return w.qtWidget()->window();
         }},
    };
}

} // namespace gallery
