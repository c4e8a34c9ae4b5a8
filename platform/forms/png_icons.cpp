// A static icon engine plugin: Qt looks its engines up by the file's suffix before it probes any reader.
#define QT_STATICPLUGIN

#include "platform/forms/png_icons.h"

#include <QIcon>
#include <QIconEngine>
#include <QIconEnginePlugin>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QtPlugin>

#include <vector>

using namespace Qt::StringLiterals;

namespace platform::forms {

namespace {

// The files are read when the icon is first used, as Qt's own engine does; each by the PNG reader
// alone, the rest as Qt's pixmap icons.
class PngIconEngine : public QIconEngine {
public:
    PngIconEngine() = default;
    PngIconEngine(const PngIconEngine& other)
        : QIconEngine(other), files_(other.files_), icon_(other.icon_) {}

    void addFile(const QString& fileName, const QSize&, QIcon::Mode mode, QIcon::State state) override {
        if (!fileName.isEmpty()) files_.push_back({fileName, mode, state});
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        read();
        icon_.addPixmap(pixmap, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        read();
        icon_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        read();
        return icon_.pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        read();
        return icon_.pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        read();
        return icon_.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        read();
        return icon_.availableSizes(mode, state);
    }
    bool isNull() override {
        read();
        return icon_.isNull();
    }
    QString key() const override { return u"VastoPngIconEngine"_s; }
    QIconEngine* clone() const override { return new PngIconEngine(*this); }

private:
    struct File {
        QString name;
        QIcon::Mode mode;
        QIcon::State state;
    };

    void read() {
        for (const File& f : std::exchange(files_, {})) {
            QImageReader reader(f.name, "png");
            reader.setAutoDetectImageFormat(false); // no other reader is asked
            const QImage image = reader.read();
            if (!image.isNull()) icon_.addPixmap(QPixmap::fromImage(image), f.mode, f.state);
        }
    }

    std::vector<File> files_;
    QIcon icon_; // of pixmaps: Qt's own engine for them
};

} // namespace

class PngIconPlugin : public QIconEnginePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QIconEngineFactoryInterface_iid FILE "png_icons.json")
public:
    QIconEngine* create(const QString& fileName) override {
        auto* engine = new PngIconEngine;
        if (!fileName.isEmpty()) engine->addFile(fileName, {}, QIcon::Normal, QIcon::Off);
        return engine;
    }
};

} // namespace platform::forms

// moc's entry to the plugin, at file scope.
extern const QStaticPlugin qt_static_plugin_PngIconPlugin();

namespace platform::forms {

void readPngIconsAlone() {
    static const bool registered = [] {
        qRegisterStaticPluginFunction(qt_static_plugin_PngIconPlugin());
        return true;
    }();
    (void)registered;
}

} // namespace platform::forms

#include "png_icons.moc"
