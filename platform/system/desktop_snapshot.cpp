#include "platform/system/desktop_snapshot.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace platform::system {

namespace {

const QString PortalService = u"org.freedesktop.portal.Desktop"_s;

QRect virtualDesktop() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect();
}

bool oneColour(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0) & RGB_MASK;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if ((row[x] & RGB_MASK) != first) return false;
    }
    return true;
}

// Waits for the answer to one portal request: its Response signal.
class PortalAnswer : public QObject {
    Q_OBJECT
public:
    bool answered = false;
    bool requestEnded = false; // the request went away without an answer
    uint response = 2;
    QVariantMap results;
    QEventLoop loop;

public slots:
    void Response(uint code, const QVariantMap& values) {
        answered = true;
        response = code;
        results = values;
        loop.quit();
    }
};

// Waits for the answer while the request is open, however long the user takes over the portal's
// dialog; a portal that holds no request open is waited for at most timeoutMs. The request is open
// while its object is there: it goes, with its answer, when the user closes the dialog.
void waitWhileOpen(QDBusConnection& bus, const QString& path, PortalAnswer& answer, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    bool seenOpen = false, gone = false, asking = false;
    QTimer look;
    look.setInterval(std::clamp(timeoutMs / 10, 50, 1000));
    const auto judge = [&](bool open) {
        asking = false;
        if (answer.answered) return;
        seenOpen |= open;
        if (!open && seenOpen) {
            // Its answer, sent just before it went, is taken first: it ended without one only if
            // none has come by the next look.
            if (gone) {
                answer.requestEnded = true;
                answer.loop.quit();
            }
            gone = true;
        } else if (!open && clock.elapsed() >= timeoutMs) {
            answer.loop.quit();
        }
    };
    const auto ask = [&] {
        if (answer.answered || asking) return;
        asking = true;
        // Asked without waiting, so that the answer's signal is taken in its turn meanwhile.
        auto* watcher = new QDBusPendingCallWatcher(
            bus.asyncCall(QDBusMessage::createMethodCall(
                PortalService, path, u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s)),
            &answer.loop);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &answer.loop, [&, watcher] {
            const QDBusMessage reply = watcher->reply();
            watcher->deleteLater();
            judge(reply.type() == QDBusMessage::ReplyMessage &&
                  reply.arguments().value(0).toString().contains(u"org.freedesktop.portal.Request"_s));
        });
    };
    QObject::connect(&look, &QTimer::timeout, &answer.loop, ask);
    look.start();
    QTimer::singleShot(0, &answer.loop, ask); // the first look at once
    answer.loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Everything the display server was asked so far is done: the windows hidden before the call are
// off the screen before the portal looks at it.
void syncWithDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
}

Snapshot portalSnapshot(QSize size, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return failedSnapshot(size, u"there is no session bus, so the desktop portal cannot be asked"_s);
    PortalAnswer answer;
    // The request's path is known before the call, so its answer cannot come before we listen.
    const QString token = u"vasto%1"_s.arg(QRandomGenerator::global()->generate());
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    QString path = u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, token);
    const auto listen = [&](const QString& p) {
        return bus.connect(PortalService, p, u"org.freedesktop.portal.Request"_s, u"Response"_s, &answer,
                           SLOT(Response(uint, QVariantMap)));
    };
    if (!listen(path)) return failedSnapshot(size, u"the desktop portal's answer cannot be received"_s);

    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, u"/org/freedesktop/portal/desktop"_s,
                                       u"org.freedesktop.portal.Screenshot"_s, u"Screenshot"_s);
    call << QString()
         << QVariantMap{{u"handle_token"_s, token}, {u"modal"_s, false}, {u"interactive"_s, false}};
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return failedSnapshot(size, u"the desktop portal did not take it (%1)"_s.arg(reply.errorMessage()));
    // An older portal names its own request.
    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != path && !answer.answered) {
        path = handle;
        listen(path);
    }
    if (!answer.answered) waitWhileOpen(bus, path, answer, timeoutMs);
    if (!answer.answered && answer.requestEnded)
        return failedSnapshot(size, u"the desktop portal ended its request without a picture"_s);
    if (!answer.answered)
        return failedSnapshot(size,
                              u"the desktop portal gave no answer within %1 seconds"_s.arg(timeoutMs / 1000));
    // KDE's portal answers "cancelled" when it fails too.
    if (answer.response == 1)
        return failedSnapshot(size, u"the desktop did not give a picture (it was refused or failed)"_s);
    if (answer.response != 0) return failedSnapshot(size, u"the desktop portal could not take it"_s);
    const QString file = QUrl(answer.results.value(u"uri"_s).toString()).toLocalFile();
    const QImage picture(file);
    // The portal wrote the picture for this one request; it is of no use once read.
    if (!file.isEmpty()) QFile::remove(file);
    if (picture.isNull()) return failedSnapshot(size, u"the desktop portal's picture cannot be read"_s);
    return checkSnapshot(picture, size);
}

Snapshot xSnapshot(const QRect& desktop) {
    QScreen* s = QGuiApplication::primaryScreen();
    // The root window holds every screen; grabbing from the primary screen's would miss the others.
    const QImage picture =
        s->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height()).toImage();
    if (picture.isNull()) return failedSnapshot(desktop.size(), u"the screen cannot be read"_s);
    // The X screen itself: a plain background without windows is what the desktop shows.
    return checkSnapshot(picture, desktop.size(), OneColour::IsADesktop);
}

} // namespace

bool waylandSession(const QProcessEnvironment& environment) {
    return !environment.value(u"WAYLAND_DISPLAY"_s).isEmpty() ||
           environment.value(u"XDG_SESSION_TYPE"_s) == QLatin1String("wayland");
}

bool waylandSession() {
    return waylandSession(QProcessEnvironment::systemEnvironment());
}

Snapshot takeDesktopSnapshot(int timeoutMs) {
    const QRect desktop = virtualDesktop();
    if (desktop.isEmpty()) return failedSnapshot(QSize(640, 480), u"there is no screen"_s);
    // What the hidden windows uncovered of the program's other windows is painted again first: the
    // server has sent every exposure by the end of the round trip.
    syncWithDisplay();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (waylandSession()) {
        syncWithDisplay();
        return portalSnapshot(desktop.size(), timeoutMs);
    }
    return xSnapshot(desktop);
}

Snapshot checkSnapshot(const QImage& picture, QSize size, OneColour rule) {
    if (picture.isNull() || (rule == OneColour::IsAFailure && oneColour(picture)))
        return failedSnapshot(size, u"the picture the desktop gave is of one colour only"_s);
    QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(1);
    if (shown.size() == size) return {shown, {}};
    // The same proportions: a screen of more pixels than the windows count, as at a scale factor.
    const qint64 cross = qint64(shown.width()) * size.height() - qint64(shown.height()) * size.width();
    if (shown.width() > size.width() && std::abs(cross) <= qint64(shown.height()) * 2)
        return {shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), {}};
    QImage placed(size, QImage::Format_RGB32);
    placed.fill(PlainDesktop);
    QPainter(&placed).drawImage(0, 0, shown);
    return {placed, {}};
}

Snapshot failedSnapshot(QSize size, const QString& why) {
    QImage plain(size, QImage::Format_RGB32);
    plain.fill(PlainDesktop);
    return {plain, why};
}

} // namespace platform::system

#include "desktop_snapshot.moc"
