// vasto-gallery OUTDIR: renders, with no display, every window in its main states to OUTDIR/NAME.png.
//
// A window state is an entry of the registry (registry.h): a name and a function that builds the
// window in that state on the gallery's desktop.

#include "common/command_line.h"
#include "platform/forms/form.h"
#include "platform/forms/qt_desktop.h"
#include "platform/forms/toolkit.h"
#include "tools/gallery/registry.h"
#include "vasto-gallery_help.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace forms = platform::forms;
using gallery::Entry;
using gallery::Gallery;
using gallery::registry;

namespace {

// A classic title bar and window frame around a window's inside, as the desktop would draw them,
// with the form's own frame metrics: the picture's size is the form's outer size.
QImage framed(QWidget* window) {
    const QImage inside = window->grab().toImage();
    auto* form = dynamic_cast<forms::Form*>(forms::controlOf(window));
    const forms::BorderStyle style = form ? form->borderStyle() : forms::BorderStyle::Sizable;
    const QMargins m = form ? form->frameMargins() : QMargins(4, 4 + 19, 4, 4);
    const forms::ClassicFrame classic = forms::classicFrame(style);
    QImage out(inside.size().grownBy(m), QImage::Format_RGB32);
    out.fill(QColor(192, 192, 192));
    QPainter p(&out);
    p.drawImage(m.left(), m.top(), inside);
    if (m.isNull()) return out;
    const QRect r = out.rect();
    auto bevel = [&](QRect b, QColor light, QColor dark) {
        p.setPen(light);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(dark);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    };
    bevel(r, QColor(223, 223, 223), Qt::black);
    bevel(r.adjusted(1, 1, -1, -1), Qt::white, QColor(128, 128, 128));
    // The caption bar fills the frame's top but for its border and the line beneath it.
    const int captionHeight = m.top() - m.left() - 1;
    if (captionHeight <= 0) return out;
    const QRect bar(m.left(), m.left(), r.width() - m.left() - m.right(), captionHeight);
    p.fillRect(bar, QColor(0, 0, 128));
    const bool tool = classic.caption < forms::classicFrame(forms::BorderStyle::FixedSingle).caption;
    QFont f = QApplication::font();
    f.setBold(!tool);
    p.setFont(f);
    // The caption buttons the window has, right to left: the close box, then maximise and minimise
    // side by side, the one the window lacks greyed while it has the other.
    const bool closeBox = form ? form->hasCloseBox() : true;
    const bool minBox = form ? form->hasMinimizeBox() : true, maxBox = form ? form->hasMaximizeBox() : true;
    const int button = bar.height() - 4; // square less two pixels across
    const QSize size(button + 2, button);
    QRect next(QPoint(bar.right() - 1 - size.width(), bar.top() + 2), size);
    int textRight = bar.right();
    auto face = [&](const QRect& b, bool enabled, auto glyph) {
        p.fillRect(b, QColor(192, 192, 192));
        bevel(b, Qt::white, Qt::black);
        bevel(b.adjusted(0, 0, -1, -1), Qt::white, QColor(128, 128, 128));
        if (!enabled) {
            p.setPen(Qt::white); // etched: a white copy one pixel down and right
            glyph(b.translated(1, 1));
        }
        p.setPen(enabled ? Qt::black : QColor(128, 128, 128));
        glyph(b);
        textRight = b.left() - 3;
    };
    if (closeBox) {
        face(next, true, [&](const QRect& b) {
            const QRect x = b.adjusted(4, 3, -5, -4);
            p.drawLine(x.topLeft(), x.bottomRight());
            p.drawLine(x.topRight(), x.bottomLeft());
        });
        next.translate(-size.width() - 2, 0);
    }
    if (minBox || maxBox) {
        face(next, maxBox, [&](const QRect& b) {
            const QRect box = b.adjusted(3, 2, -4, -3);
            p.drawRect(box);
            p.drawLine(box.topLeft() + QPoint(0, 1), box.topRight() + QPoint(0, 1));
        });
        next.translate(-size.width(), 0);
        face(next, minBox, [&](const QRect& b) {
            const int y = b.bottom() - 3;
            p.drawLine(b.left() + 4, y, b.left() + 9, y);
            p.drawLine(b.left() + 4, y - 1, b.left() + 9, y - 1);
        });
    }
    const QRect text(bar.left() + 3, bar.top(), std::max(0, textRight - bar.left() - 3), bar.height());
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(window->windowTitle(), Qt::ElideRight, text.width()));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "vasto-gallery", helpText))
        return *answered;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs(common::usageOf(helpText).c_str(), stderr);
        return common::UsageStatus;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "vasto-gallery: cannot make %s\n", argv[1]);
        return 1;
    }
    forms::QtDesktop::applyClassicLook();

    const std::vector<Entry> entries = registry();
    QSet<QString> names;
    for (const Entry& e : entries) {
        if (names.contains(e.name)) {
            std::fprintf(stderr, "vasto-gallery: two pages are named %s\n", qPrintable(e.name));
            return 1;
        }
        names.insert(e.name);
    }

    Gallery gallery;
    int failures = 0;
    for (const Entry& e : entries) {
        std::shared_ptr<void> holder;
        QWidget* window = e.build(gallery, holder);
        if (!window) {
            std::fprintf(stderr, "vasto-gallery: %s: nothing to render\n", qPrintable(e.name));
            ++failures;
            continue;
        }
        QCoreApplication::processEvents();
        const QString file = QDir(outDir).filePath(e.name + u".png"_s);
        if (!framed(window).save(file)) {
            std::fprintf(stderr, "vasto-gallery: cannot write %s\n", qPrintable(file));
            ++failures;
        }
        window->close();
        QCoreApplication::processEvents();
    }
    return failures == 0 ? 0 : 1;
}
