#pragma once
// Runs a helper of the calling test program inside a headless Wayland session of its own, which
// wayland_session.py starts: mutter, kwin, or sway with PipeWire and the desktop portal.

#include "tests/harness/another_user.h"
#include "tests/harness/helper.h"
#include "tests/harness/scripted_desktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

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

// A program of the build that a helper starts: the copy the session's user was given, where that user
// is not the caller (see runHelper), else the build's own.
inline QString builtProgram(const QString& name) {
    return qEnvironmentVariable("VASTO_CARRIED_BUILD", QStringLiteral(VASTO_BUILD_DIR)) + u'/' + name;
}

// Runs the helper `helper` ("Suite.Name") of this program in a headless session of the
// compositor (`kind` as wayland_session.py names it), and expects it to pass; skips, naming what is
// missing, where the session cannot be had. `alsoNeeds` are programs the helper needs besides the
// session. sway's session runs as nobody where the test runs as root: then this program, the session's
// driver and the programs of the build that the helper starts (`built`, paths in the build tree) are
// copied where nobody can run them, and run from there.
inline void runHelper(const QString& kind, const QString& helper, const QStringList& built = {},
                      const QStringList& alsoNeeds = {}) {
    harness::ensureQtApplication(); // for the program's own path
    QStringList missing = missingFor(kind);
    for (const QString& need : alsoNeeds)
        if (QStandardPaths::findExecutable(need).isEmpty()) missing << need;
    if (!missing.isEmpty()) GTEST_SKIP() << "needs " << missing.join(u", "_s).toStdString();
    QString driver = QStringLiteral(VASTO_SOURCE_DIR "/tests/tile/wayland_session.py");
    QString program = QCoreApplication::applicationFilePath();
    QStringList prefix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    std::optional<another_user::Carried> carried;
    QProcess run;
    if (kind == u"sway"_s && ::geteuid() == 0) {
        std::vector<std::pair<QString, QString>> files{{driver, u"wayland_session.py"_s},
                                                       {program, QFileInfo(program).fileName()}};
        for (const QString& name : built)
            files.emplace_back(QStringLiteral(VASTO_BUILD_DIR) + u'/' + name, u"build/"_s + name);
        carried.emplace(files);
        if (!carried->why().isEmpty()) GTEST_SKIP() << carried->why().toStdString();
        driver = carried->path(u"wayland_session.py"_s);
        program = carried->path(QFileInfo(program).fileName());
        environment.insert(u"VASTO_CARRIED_BUILD"_s, carried->path(u"build"_s));
        run.setWorkingDirectory(carried->folder());
        prefix = another_user::asNobody();
    }
    QStringList command = prefix + QStringList{u"/usr/bin/python3"_s, driver, kind, program,
                                               harness::helpers::helperArgument(helper)};
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(command.takeFirst(), command);
    ASSERT_TRUE(run.waitForFinished(300000)) << "the session did not end";
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test."_s)) << out.toStdString();
}

} // namespace wayland_session
