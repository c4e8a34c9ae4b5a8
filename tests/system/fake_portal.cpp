// A desktop portal of the test's own on a session bus of the test's own, answering the Screenshot call
// as the test asks:
//   fake_portal answer DELAY_MS PICTURE  the request stays open DELAY_MS (a user at the dialog), then
//                                        answers with a copy of PICTURE
//   fake_portal refuse                   answers 1 ("cancelled"), as KDE's portal does when it fails
//   fake_portal vanish DELAY_MS          the request goes after DELAY_MS without an answer
//   fake_portal silent                   takes the call and never opens a request nor answers
// It prints "ready" once it owns the portal's name.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class Request : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        return u"<interface name=\"org.freedesktop.portal.Request\"><method name=\"Close\"/>"
               "<signal name=\"Response\"><arg type=\"u\"/><arg type=\"a{sv}\"/></signal></interface>"_s;
    }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return false; }
};

class Portal : public QDBusVirtualObject {
public:
    QStringList args;
    Request request;

    QString introspect(const QString&) const override {
        return u"<interface name=\"org.freedesktop.portal.Screenshot\"><method name=\"Screenshot\">"
               "<arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
               "<arg type=\"o\" direction=\"out\"/></method></interface>"_s;
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override {
        if (m.member() != u"Screenshot"_s) return false;
        QDBusConnection bus = connection;
        const QString token =
            qdbus_cast<QVariantMap>(m.arguments().value(1)).value(u"handle_token"_s).toString();
        const QString sender = m.service().mid(1).replace(u'.', u'_');
        const QString path = u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, token);
        bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        const QString mode = args.value(0);
        if (mode == u"silent"_s) return true;
        bus.registerVirtualObject(path, &request, QDBusConnection::SingleNode);
        const auto answer = [bus, path](uint code, const QVariantMap& results) {
            QDBusConnection out = bus;
            QDBusMessage response =
                QDBusMessage::createSignal(path, u"org.freedesktop.portal.Request"_s, u"Response"_s);
            response << code << results;
            out.send(response);
            out.unregisterObject(path);
        };
        if (mode == u"answer"_s) {
            const QString copy = args.value(2) + u".given.png"_s;
            QFile::remove(copy);
            QFile::copy(args.value(2), copy);
            QTimer::singleShot(args.value(1).toInt(), [answer, copy] {
                answer(0u, QVariantMap{{u"uri"_s, QUrl::fromLocalFile(copy).toString()}});
            });
        } else if (mode == u"refuse"_s) {
            QTimer::singleShot(args.value(1, u"100"_s).toInt(), [answer] { answer(1u, QVariantMap()); });
        } else if (mode == u"vanish"_s) {
            QTimer::singleShot(args.value(1).toInt(), [bus, path]() mutable { bus.unregisterObject(path); });
        }
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Portal portal;
    portal.args = app.arguments().mid(1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(u"/org/freedesktop/portal/desktop"_s, &portal,
                                   QDBusConnection::SingleNode) ||
        !bus.registerService(u"org.freedesktop.portal.Desktop"_s)) {
        std::fprintf(stderr, "fake_portal: cannot take the portal's name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
