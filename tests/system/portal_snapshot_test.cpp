// The desktop snapshot of a Wayland session, from a desktop portal of the test's own on a session bus
// of its own: waiting while the request is open, the bound for a portal that opens none, a request
// that ends without a picture, and a refusal.

#include "platform/system/desktop_snapshot.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qt::StringLiterals;
using platform::system::takeDesktopSnapshot;

class PortalSnapshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Each test runs in a process of its own: the bus and the session are set before Qt reads them.
        // A bus that starts no service of its own: no real portal comes up in the fake one's place.
        config_ = new QTemporaryDir;
        const QString config = config_->filePath(u"bus.conf"_s);
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        f.close();
        bus_ = new QProcess;
        bus_->start(u"dbus-daemon"_s, {u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s});
        ASSERT_TRUE(bus_->waitForStarted(20000));
        QByteArray address;
        while (!address.contains('\n') && bus_->waitForReadyRead(20000))
            address += bus_->readAllStandardOutput();
        ASSERT_TRUE(address.contains('\n')) << "no session bus";
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        qputenv("WAYLAND_DISPLAY", "vasto-test-none");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "portal_snapshot_test";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        bus_->kill();
        bus_->waitForFinished(5000);
        delete bus_;
        delete config_;
    }
    void TearDown() override {
        if (!portal) return;
        portal->kill();
        portal->waitForFinished(5000);
    }

    void startPortal(const QStringList& arguments) {
        portal = std::make_unique<QProcess>();
        portal->start(QStringLiteral(VASTO_BUILD_DIR "/tests/system/fake_portal"), arguments);
        ASSERT_TRUE(portal->waitForStarted(20000));
        QByteArray out;
        while (!out.contains("ready") && portal->waitForReadyRead(20000))
            out += portal->readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << portal->readAllStandardError().toStdString();
    }
    QSize desktop() const { return QGuiApplication::primaryScreen()->virtualGeometry().size(); }

    static inline QTemporaryDir* config_ = nullptr;
    static inline QProcess* bus_ = nullptr;
    static inline QGuiApplication* app_ = nullptr;
    std::unique_ptr<QProcess> portal;
    QTemporaryDir folder;
};

// A user who takes longer over the portal's dialog than any bound still gets the picture.
TEST_F(PortalSnapshot, WhileTheRequestIsOpenTheAnswerIsWaitedFor) {
    QImage picture(desktop(), QImage::Format_RGB32);
    picture.fill(qRgb(0, 80, 160));
    picture.setPixel(10, 20, qRgb(255, 0, 0));
    const QString file = folder.filePath(u"desktop.png"_s);
    ASSERT_TRUE(picture.save(file));
    startPortal({u"answer"_s, u"2000"_s, file});
    const auto shot = takeDesktopSnapshot(200);
    EXPECT_EQ(shot.failure, QString());
    ASSERT_EQ(shot.image.size(), desktop());
    EXPECT_EQ(shot.image.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_FALSE(QFile::exists(file + u".given.png"_s)) << "the portal's file is removed once read";
}

TEST_F(PortalSnapshot, WhatThePortalSaysWithoutAPictureIsTold) {
    struct Case {
        QStringList portal;
        int bound;
        QString failure;
    };
    const Case cases[] = {
        // KDE's portal answers "cancelled" when it fails.
        {{u"refuse"_s}, 60000, u"the desktop did not give a picture (it was refused or failed)"_s},
        // The dialog went without an answer: no need to wait for the bound.
        {{u"vanish"_s, u"2000"_s}, 30000, u"the desktop portal ended its request without a picture"_s},
        // A portal that opens no request at all is waited for as long as the bound.
        {{u"silent"_s}, 2000, u"the desktop portal gave no answer within 2 seconds"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portal.join(u' ').toStdString());
        startPortal(c.portal);
        const auto shot = takeDesktopSnapshot(c.bound);
        EXPECT_EQ(shot.failure, c.failure);
        ASSERT_EQ(shot.image.size(), desktop());
        EXPECT_EQ(shot.image.pixel(5, 5), platform::system::PlainDesktop);
        portal->kill();
        portal->waitForFinished(5000);
    }
}

} // namespace
