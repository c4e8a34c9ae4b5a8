#include "platform/pictures/svg_reader.h"

#include "platform/core/error.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/loader.h"

#include <QPainter>
#include <QSemaphore>
#include <QSvgRenderer>
#include <QThread>
#include <QThreadPool>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace platform::pictures {

namespace {

[[noreturn]] void invalid() {
    throw PlatformError(err::InvalidPicture, standardErrorText(err::InvalidPicture));
}

bool runsOrReachesOut(QStringView element) {
    return element == u"script" || element == u"handler" || element == u"foreignObject";
}

// A reference kept: to a part of this document, or to a raster picture written in it. A document written
// in it is not kept: Qt would draw it without this cleaning, references and all.
bool staysInside(QStringView value) {
    const QStringView v = value.trimmed();
    if (v.startsWith(u'#')) return true;
    if (!v.startsWith(u"data:", Qt::CaseInsensitive)) return false;
    const qsizetype comma = v.indexOf(u',');
    if (comma < 0) return false;
    const QByteArray data = v.mid(comma + 1).toLatin1();
    const QByteArray head = v.left(comma).endsWith(u";base64", Qt::CaseInsensitive)
                                ? QByteArray::fromBase64(data.left(64))
                                : QByteArray::fromPercentEncoding(data.left(64));
    const PictureFormat format = detectFormat(head);
    return format == PictureFormat::Png || format == PictureFormat::Jpeg || format == PictureFormat::Gif ||
           format == PictureFormat::Webp || format == PictureFormat::Bmp;
}

// The renderer of a cleaned document, shared by the picture's image and its later renderings.
struct Drawing {
    QSvgRenderer renderer;
    std::mutex mutex; // a renderer draws one picture at a time
};

std::shared_ptr<Drawing> parse(const QByteArray& bytes) {
    if (bytes.size() > maxSvgFileBytes)
        refuseTooLarge(
            u"%1 MB, and an SVG file is read up to %2 MB"_s.arg((bytes.size() + (1 << 20) - 1) >> 20)
                .arg(maxSvgFileBytes >> 20));
    const QByteArray clean = svgWithoutOutsideReferences(bytes);
    if (clean.isEmpty()) invalid();
    auto drawing = std::make_shared<Drawing>();
    if (!drawing->renderer.load(clean) || !drawing->renderer.isValid()) invalid();
    const QSize size = drawing->renderer.defaultSize();
    if (size.isEmpty()) invalid();
    checkPictureSize(size.width(), size.height());
    return drawing;
}

QImage draw(Drawing& drawing, QSize size) {
    if (size.isEmpty() || !withinPictureLimits(size.width(), size.height())) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    auto paint = [&] {
        const std::lock_guard lock(drawing.mutex);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    };
    // Qt's raster engine shares each large fill out among the threads of the global pool, unless it draws on
    // one of them: a picture is drawn on one, so that one thread is started instead of all of them, and
    // handing out every fill costs no more than drawing it.
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore drawn;
    if (pool->contains(QThread::currentThread()) || !pool->tryStart([&] {
            paint();
            drawn.release();
        }))
        paint();
    else
        drawn.acquire();
    // Unpremultiplied in place, on this thread: Qt would hand a large image to its thread pool, whose start
    // costs more than the work.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qUnpremultiply(line[x]);
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32);
    return image;
}

} // namespace

QByteArray svgWithoutOutsideReferences(const QByteArray& bytes) {
    QXmlStreamReader in(bytes);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    int skipping = 0; // depth inside an element taken out
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::StartElement: {
            if (skipping || runsOrReachesOut(in.name())) {
                ++skipping;
                break;
            }
            writer.writeStartElement(in.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration& ns : in.namespaceDeclarations())
                writer.writeAttribute(ns.prefix().isEmpty() ? u"xmlns"_s
                                                            : u"xmlns:"_s + ns.prefix().toString(),
                                      ns.namespaceUri().toString());
            for (const QXmlStreamAttribute& a : in.attributes()) {
                if (a.name().startsWith(u"on", Qt::CaseInsensitive)) continue;
                if (a.name() == u"href" && !staysInside(a.value())) continue;
                writer.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (skipping)
                --skipping;
            else
                writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (skipping) break;
            if (in.isCDATA())
                writer.writeCDATA(in.text().toString());
            else
                writer.writeCharacters(in.text().toString());
            break;
        case QXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            break;
        default: // comments, processing instructions, the document type, unresolved entities
            break;
        }
    }
    if (in.hasError()) return {};
    return out;
}

Picture decodeSvg(const QByteArray& bytes) {
    const std::shared_ptr<Drawing> drawing = parse(bytes);
    const QSize size = drawing->renderer.defaultSize();
    QImage image = draw(*drawing, size);
    if (image.isNull()) refuseForMemory();
    Picture p{std::move(image), Picture::Kind::Bitmap, {}};
    p.render = [drawing](QSize asked) { return draw(*drawing, asked); };
    return p;
}

bool svgDrawsText(const QByteArray& bytes) {
    return bytes.contains("<text") || bytes.contains(":text");
}

SvgDrawing openSvg(const QByteArray& bytes) {
    const std::shared_ptr<Drawing> drawing = parse(bytes);
    return {drawing->renderer.defaultSize(), [drawing](QSize asked) { return draw(*drawing, asked); }};
}

QSize svgSize(const QByteArray& bytes) {
    return parse(bytes)->renderer.defaultSize();
}

} // namespace platform::pictures
