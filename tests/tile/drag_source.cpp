// A second program that drags files as a file manager does (text/uri-list with file: URLs) and drops
// them at a place of the screen, the pointer moved by the X test extension:
//   drag_source X Y FILE...
// It ends with status 0 when the window there took the drop, 3 when it refused it, 2 on a fault.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void fake(uint8_t type, uint8_t detail, QPoint at = {}) {
    xcb_connection_t* c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, int16_t(at.x()), int16_t(at.y()), 0);
    xcb_flush(c);
}

class Source : public QWidget {
public:
    QPoint target;
    QList<QUrl> files;
    int status = 2;

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(files);
        drag->setMimeData(data);
        // Let go over the target once the window there takes the files (not over a window on the way);
        // one that never does is let go after the last step and a while.
        bool released = false, arrived = false;
        Qt::DropAction action = Qt::IgnoreAction;
        const auto release = [&released] {
            if (released) return;
            released = true;
            fake(XCB_BUTTON_RELEASE, 1);
        };
        QObject::connect(drag, &QDrag::actionChanged, this, [&](Qt::DropAction now) {
            action = now;
            if (arrived && action == Qt::CopyAction) QTimer::singleShot(0, this, release);
        });
        const QPoint from = mapToGlobal(rect().center());
        auto* steps = new QTimer(this);
        int step = 0;
        QObject::connect(steps, &QTimer::timeout, this, [&, steps] {
            if (++step > 20) {
                steps->stop();
                QTimer::singleShot(5000, this, release);
                return;
            }
            // Off the source, then straight onto the target (over no window on the way), then to and fro
            // there, as a hand does.
            const QPoint at = step == 1 ? from + QPoint(8, 8) : target + QPoint(step % 2, 0);
            fake(XCB_MOTION_NOTIFY, 0, at);
            arrived = step >= 2;
        });
        steps->start(50);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        steps->stop();
        status = done == Qt::CopyAction ? 0 : 3;
        std::printf("%s\n", status == 0 ? "taken" : "refused");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, [this] { qApp->exit(status); });
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || !connection()) {
        std::fprintf(stderr, "usage: drag_source X Y FILE... (on X11)\n");
        return 2;
    }
    Source source;
    source.target = QPoint(args[1].toInt(), args[2].toInt());
    for (const QString& file : args.mid(3))
        source.files << QUrl::fromLocalFile(file);
    // Out of the window manager's hands: it lies where it is put, over everything.
    source.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    source.setGeometry(0, 0, 40, 40);
    source.show();
    // Pressed once the window shows, as a user presses on a file.
    auto* ready = new QTimer(&source);
    QObject::connect(ready, &QTimer::timeout, &source, [&] {
        if (!source.windowHandle() || !source.windowHandle()->isExposed()) return;
        ready->stop();
        fake(XCB_MOTION_NOTIFY, 0, source.mapToGlobal(source.rect().center()));
        fake(XCB_BUTTON_PRESS, 1);
    });
    ready->start(20);
    return app.exec();
}
