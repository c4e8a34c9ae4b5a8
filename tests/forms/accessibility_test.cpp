// A real window under Xvfb: an accessibility client finds its controls by caption and by control name,
// and the window as a frame (a dialog while it is modal).

#include "tests/forms/fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The window the client looks at; run only by the test below, in its own display and session bus.
// It serves until its standard input closes.
TEST(AccessibilityWindow, DISABLED_Serve) {
    Program p;
    TestForm& f = p.testForm.get();
    forms::ComboBox combo(&f, "Combo1");
    combo.addItem(u"Select"_s);
    combo.setBounds(120, 3000, 1500, 300);
    forms::Menu mnuFile(&f, u"mnuFile"_s, u"&File"_s);
    forms::Menu mnuQuit(&mnuFile, u"mnuQuit"_s, u"&Quit"_s);
    f.show();
    TestForm modal(p.desktop, p.log, u"Modal"_s);
    modal.setCaption(u"Modal window"_s);
    modal.markModal(true); // as while it is shown modally
    modal.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    QTimer::singleShot(30000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    f.close();
}

TEST(Accessibility, AClientFindsControlsByCaptionAndByControlName) {
    harness::ensureQtApplication();
    const QString python = u"/usr/bin/python3"_s;
    const QString session = QStandardPaths::findExecutable(u"dbus-run-session"_s);
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    QProcess probe;
    probe.start(python, {u"-c"_s, u"import pyatspi"_s});
    const bool havePyatspi = probe.waitForFinished(20000) && probe.exitCode() == 0;
    if (session.isEmpty() || xvfb.isEmpty() || !havePyatspi)
        GTEST_SKIP() << "needs dbus-run-session, Xvfb and python3-pyatspi";

    const QString client = QStringLiteral(VASTO_TEST_DATA "/../forms/accessibility_client.py");
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(session,
              {u"--"_s, python, client, QCoreApplication::applicationFilePath(),
               u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=AccessibilityWindow.DISABLED_Serve"_s});
    ASSERT_TRUE(run.waitForFinished(90000)) << "the client did not finish";
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    for (const char* line :
         {"found caption Proceed", "found caption Icon #4", "found description Text1",
          "found description Option1(3)", "found description Combo1", "found description mnuQuit",
          "found frame Test window", "found dialog Modal window", "found menu item Quit"})
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line << "\n" << out.toStdString();
}

} // namespace
