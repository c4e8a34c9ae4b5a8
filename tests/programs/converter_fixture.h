#pragma once
// A fresh converter on a temporary data folder, driven by the scripted user on the scripted desktop.

#include "converter/converter.h"
#include "converter/main_window.h"
#include "converter/mask_selector.h"
#include "converter/save_location.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/writers.h"
#include "tests/programs/program_fixture.h"

namespace programs_test {

using namespace Qt::StringLiterals;

namespace forms = platform::forms;

inline constexpr QRgb Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, Black = 0xFF000000,
                      White = 0xFFFFFFFF;

// A picture of one colour with a block of another at its top-left corner.
inline QImage plainImage(int width, int height, QRgb fill = Green, QRgb corner = Red, int cornerSize = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    for (int y = 0; y < qMin(cornerSize, height); ++y)
        for (int x = 0; x < qMin(cornerSize, width); ++x)
            image.setPixel(x, y, corner);
    return image;
}

class ConverterTest : public ProgramTest {
protected:
    ConverterTest() : ProgramTest(u"Picsmith"_s) {
        // The information notice is the business of its own tests.
        store.write(converter::NoticeSetting.app, converter::NoticeSetting.section,
                    converter::NoticeSetting.key, u"NONE"_s);
    }
    void TearDown() override { platform::system::setSystemVersionNumberForTests(4); }

    // Builds a fresh program on the same data folder and runs its start-up.
    converter::Converter& start() {
        app.reset();
        app = std::make_unique<converter::Converter>(desktop, data.files(), store);
        app->start();
        return *app;
    }
    converter::Form2& main() { return app->form2(); }

    QString setting(const converter::Setting& s) const {
        return store.read(s.app, s.section, s.key, u"absent"_s);
    }
    void setSetting(const converter::Setting& s, const QString& value) {
        store.write(s.app, s.section, s.key, value);
    }

    // A bitmap file in the data folder's drives (its folders made as needed).
    void makeBmp(const QString& windowsPath, const QImage& image) {
        const QString host = data.hostPath(windowsPath);
        QDir().mkpath(QFileInfo(host).absolutePath());
        platform::pictures::saveBmp(image, host);
    }
    void makeIco(const QString& windowsPath, const QImage& image) {
        const QString host = data.hostPath(windowsPath);
        QDir().mkpath(QFileInfo(host).absolutePath());
        platform::pictures::saveIco(image.convertToFormat(QImage::Format_ARGB32), host);
    }

    // Chooses the file in the main window's list, showing every kind of file.
    void load(const QString& name) {
        user.choose(main().Combo1, u"All Files (*.*)"_s);
        user.choose(main().File1, name);
    }

    // The icon in the preview.
    QImage previewIcon() { return main().Picture2.picture().image; }

    std::unique_ptr<converter::Converter> app;
};

// A converter test whose icons are saved into C:\VASTO\NewIcons through the save-location dialog.
class IconSavingTest : public ConverterTest {
protected:
    static inline const QString Folder = u"C:\\VASTO\\NewIcons"_s;

    IconSavingTest() { data.files().makeFolder(Folder); }

    // The save-location dialog, when it shows next, saves into the folder as that kind (or is cancelled).
    void saveDialog(int kind, const QString& folder = Folder, bool ok = true) {
        desktop.onModal(u"Fsel"_s, [=, this](forms::Form& f) {
            auto& d = static_cast<converter::Fsel&>(f);
            d.dirDirectory.setPath(folder);
            user.choose(d.Combo1, kind);
            user.click(ok ? d.cmdOK : d.cmdCancel);
        });
    }
    // The selector, when it shows next, picks the colour at (x, y) of its picture and says OK.
    void maskPick(int x, int y) {
        desktop.onModal(u"Form22"_s, [=, this](forms::Form& f) {
            auto& s = static_cast<converter::Form22&>(f);
            user.mouseDown(s.Picture1, forms::mouse::Left, x, y);
            user.click(s.Command1);
        });
    }
    void saveAs(const QString& name) {
        main().Text2.setText(name);
        user.click(main().SSCommand2);
    }
};

} // namespace programs_test
