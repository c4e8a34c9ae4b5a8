// A picture format's plugin is loaded only when a picture of that format is read: the classic look's
// own icons (menu bar, message boxes) load none, and a GIF loads the GIF reader alone.

#include "platform/forms/qt_desktop.h"
#include "platform/pictures/loader.h"
#include "tests/harness/scripted_desktop.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The picture format plugins this process has loaded, by file name.
QStringList loadedFormatPlugins() {
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly)) return {u"(no /proc/self/maps)"_s};
    static const QRegularExpression plugin(u"/imageformats/([^/\\s]+)$"_s,
                                           QRegularExpression::MultilineOption);
    QStringList out;
    for (const auto& m : plugin.globalMatch(QString::fromLocal8Bit(maps.readAll())))
        if (!out.contains(m.captured(1))) out << m.captured(1);
    return out;
}

class FormatPlugins : public ::testing::Test {
protected:
    void SetUp() override {
        harness::ensureQtApplication();
        platform::forms::QtDesktop::applyClassicLook();
        // Each test runs in a process of its own under ctest; one that has read pictures already
        // cannot tell.
        if (!loadedFormatPlugins().isEmpty()) GTEST_SKIP() << "this process has read pictures already";
    }
};

TEST_F(FormatPlugins, TheClassicLooksIconsLoadNone) {
    QWidget window;
    QMenuBar bar(&window); // asks the style for its overflow button's icon
    bar.addMenu(u"&File"_s);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
                                            QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
                                            QStyle::SP_ToolBarHorizontalExtensionButton};
    for (const QStyle::StandardPixmap icon : icons) {
        const QPixmap drawn = QApplication::style()->standardIcon(icon).pixmap(32, 32);
        EXPECT_FALSE(drawn.isNull()) << icon;
        // Drawn, not blank: the style's picture was read.
        const QImage image = drawn.toImage();
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        EXPECT_TRUE(painted) << icon;
    }
    QMessageBox box(QMessageBox::Warning, u"Title"_s, u"Text"_s, QMessageBox::Ok);
    box.grab();
    EXPECT_FALSE(box.iconPixmap().isNull());
    EXPECT_EQ(loadedFormatPlugins(), QStringList());
}

TEST_F(FormatPlugins, APictureLoadsItsOwnFormatsReaderAlone) {
    // Each picture, and the plugin its format may need (none where Qt or the suite reads it itself).
    const std::pair<const char*, const char*> pictures[] = {
        {"pic_transparent.gif", "libqgif.so"},
        {"pic_rgb24.bmp", nullptr},
        {"pic_source.png", nullptr},
        {"pic_baseline.jpg", "libqjpeg.so"},
    };
    QStringList mayBeLoaded;
    for (const auto& [name, plugin] : pictures) {
        SCOPED_TRACE(name);
        if (plugin) mayBeLoaded << QLatin1String(plugin);
        const platform::pictures::Picture read =
            platform::pictures::loadPicture(QStringLiteral(VASTO_TEST_DATA "/") + QLatin1String(name),
                                            platform::pictures::FormatSet::WithTodays);
        EXPECT_FALSE(read.isNull());
        for (const QString& loaded : loadedFormatPlugins())
            EXPECT_TRUE(mayBeLoaded.contains(loaded)) << loaded.toStdString();
    }
    EXPECT_TRUE(loadedFormatPlugins().contains(u"libqgif.so"_s)) << "Qt reads the GIF";
}

} // namespace
