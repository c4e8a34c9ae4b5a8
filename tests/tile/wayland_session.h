#pragma once
// Runs a helper test of the calling test program inside a headless Wayland session of its own, which
// wayland_session.py starts: mutter, kwin, or sway with PipeWire and the desktop portal.

#include "tests/harness/scripted_desktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>
#include <unistd.h>

namespace wayland_session {

using namespace Qt::StringLiterals;

// What the session of that compositor needs and is not installed.
inline QStringList missingFor(const QString& kind) {
    QStringList needs = {u"Xwayland"_s, u"xprop"_s, u"/usr/bin/python3"_s};
    if (kind == u"mutter"_s) {
        needs << u"mutter"_s << u"dbus-run-session"_s;
    } else if (kind == u"kwin"_s) {
        needs << u"kwin_wayland"_s << u"dbus-run-session"_s;
    } else {
        needs << u"sway"_s << u"swaymsg"_s << u"pipewire"_s << u"wireplumber"_s << u"dbus-daemon"_s
              << u"dbus-send"_s;
        for (const char* portal : {"", "-wlr", "-gtk"})
            needs << u"/usr/libexec/xdg-desktop-portal"_s + QLatin1String(portal);
        // sway runs only as a user who is not root.
        if (::geteuid() == 0) needs << u"setpriv"_s;
    }
    QStringList missing;
    for (const QString& need : needs)
        if (need.startsWith(u'/') ? !QFile::exists(need) : QStandardPaths::findExecutable(need).isEmpty())
            missing << need;
    return missing;
}

// Runs the disabled test `helper` ("Suite.DISABLED_Name") of this program in a headless session of the
// compositor (`kind` as wayland_session.py names it), and expects it to pass; skips, naming what is
// missing, where the session cannot be had. sway's session runs as nobody where the test runs as root.
inline void runHelper(const QString& kind, const QString& helper) {
    harness::ensureQtApplication(); // for the program's own path
    const QStringList missing = missingFor(kind);
    if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.join(u", "_s).toStdString();
    QStringList command = {u"/usr/bin/python3"_s,
                           QStringLiteral(VASTO_SOURCE_DIR "/tests/tile/wayland_session.py"),
                           kind,
                           QCoreApplication::applicationFilePath(),
                           u"--gtest_also_run_disabled_tests"_s,
                           u"--gtest_filter="_s + helper};
    if (kind == u"sway"_s && ::geteuid() == 0)
        command = QStringList{u"setpriv"_s, u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s,
                              u"--"_s} +
                  command;
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(command.takeFirst(), command);
    ASSERT_TRUE(run.waitForFinished(300000)) << "the session did not end";
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test."_s)) << out.toStdString();
}

} // namespace wayland_session
