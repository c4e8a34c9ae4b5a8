// vasto-icons FOLDER: draws the menu icons of the installer and the converter at every size of the hicolor
// theme, as FOLDER/SIZExSIZE/apps/ID.png. Each is drawn on a 256-unit square scaled to its size, so the
// small ones are drawn, not shrunk.

#include "common/command_line.h"
#include "vasto-icons_help.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// A classic raised frame: light edges top and left, dark ones bottom and right.
void bevel(QPainter& p, const QRectF& r, qreal w) {
    p.fillRect(r, QColor(192, 192, 192));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), w), Qt::white);
    p.fillRect(QRectF(r.left(), r.top(), w, r.height()), Qt::white);
    p.fillRect(QRectF(r.left(), r.bottom() - w, r.width(), w), QColor(64, 64, 64));
    p.fillRect(QRectF(r.right() - w, r.top(), w, r.height()), QColor(64, 64, 64));
    // A thin outline keeps the light edges apart from a light background.
    p.setPen(QPen(QColor(96, 96, 96), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// The picture a VASTO-TILE shows: sky, sun and a hill.
void landscape(QPainter& p, const QRectF& r) {
    p.save();
    p.setClipRect(r);
    p.fillRect(r, QColor(96, 160, 240));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 216, 0));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.7, r.top() + r.height() * 0.32), r.width() * 0.15,
                  r.width() * 0.15);
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left(), r.top() + r.height() * 0.7);
    hill.quadTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.35, r.right(),
                r.top() + r.height() * 0.75);
    hill.lineTo(r.right(), r.bottom());
    p.setBrush(QColor(48, 160, 64));
    p.drawPath(hill);
    p.restore();
}

// The installer: a VASTO-TILE, its picture above its title strip.
void drawInstaller(QPainter& p) {
    bevel(p, QRectF(16, 16, 224, 224), 12);
    landscape(p, QRectF(36, 36, 184, 132));
    p.fillRect(QRectF(36, 176, 184, 44), QColor(0, 0, 128));
    p.fillRect(QRectF(60, 190, 136, 16), Qt::white);
}

// The converter: a picture made of a few large pixels, as an icon is.
void drawConverter(QPainter& p) {
    bevel(p, QRectF(16, 16, 224, 224), 12);
    const QRectF grid(40, 40, 176, 176);
    QImage pixels(8, 8, QImage::Format_RGB32);
    {
        QPainter small(&pixels);
        landscape(small, QRectF(0, 0, 8, 8));
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false); // each picture pixel a sharp square
    p.drawImage(grid, pixels);
    p.restore();
    p.setPen(QPen(QColor(32, 32, 32), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(grid);
}

struct Icon {
    const char* id;
    void (*draw)(QPainter&);
};

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "vasto-icons", helpText))
        return *answered;
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs(common::usageOf(helpText).c_str(), stderr);
        return common::UsageStatus;
    }
    const Icon icons[] = {{"org.vastotile.VastoInstall", drawInstaller},
                          {"org.vastotile.Picsmith", drawConverter}};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QFile::decodeName(argv[1])).arg(size);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "vasto-icons: cannot make %s\n", qPrintable(folder));
            return 1;
        }
        for (const Icon& icon : icons) {
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size / 256.0, size / 256.0);
            icon.draw(p);
            p.end();
            const QString file = folder + QLatin1Char('/') + QLatin1String(icon.id) + QStringLiteral(".png");
            if (!image.save(file, "PNG")) {
                std::fprintf(stderr, "vasto-icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
