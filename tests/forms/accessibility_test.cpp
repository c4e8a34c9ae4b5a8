// A real window under Xvfb: an accessibility client finds its controls by caption, by label and by
// control name, with their true roles: the window as a frame (a dialog while it is modal), option
// buttons as radio buttons, a combo box named by its label, the help window as a frame whose text is
// text, and a message box as an alert.

#include "tests/forms/fixture.h"
#include "tests/harness/helper.h"

#include "platform/forms/help_window.h"
#include "platform/forms/qt_desktop.h"
#include "platform/system/recording_launcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The window the client looks at; run only by the test below, in its own display and session bus.
// It serves until its standard input closes.
VASTO_HELPER(AccessibilityWindow, Serve) {
    Program p;
    TestForm& f = p.testForm.get();
    forms::Label heading(&f, u"Label2"_s);
    heading.setCaption(u"Selection Box"_s);
    heading.setBounds(120, 2700, 1500, 255);
    forms::ComboBox combo(&f, "Combo1");
    combo.addItem(u"0"_s);
    combo.addItem(u"1"_s);
    combo.setListIndex(0);
    combo.setBounds(120, 3000, 1500, 300);
    combo.setLabelledBy({&heading});
    forms::Menu mnuFile(&f, u"mnuFile"_s, u"&File"_s);
    forms::Menu mnuQuit(&mnuFile, u"mnuQuit"_s, u"&Quit"_s);
    f.show();
    f.announce(u"Picture Saved"_s);
    TestForm modal(p.desktop, p.log, u"Modal"_s);
    modal.setCaption(u"Modal window"_s);
    modal.markModal(true); // as while it is shown modally
    modal.show();

    QTemporaryDir dir;
    QFile help(dir.filePath(u"vasto.hlp"_s));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><head><title>VASTO-TILE Installation Help</title></head><body>"
               "<h1><a name=\"contents\">Contents</a></h1><p>Up to four VASTO-TILEs.</p></body></html>");
    help.close();
    ASSERT_NE(forms::openHelp(help.fileName(), forms::HelpCommand::Contents), nullptr);
    // A message box of the real desktop, which goes on while its own window shows.
    platform::system::RecordingLauncher launcher;
    forms::QtDesktop real(u"TestProgram"_s, launcher);
    TestForm owner(real, p.log, u"Owner"_s);
    owner.setCaption(u"Owner window"_s);
    owner.show();
    QTimer::singleShot(
        0, [&] { real.msgBox(u"You must pick a color?"_s, forms::mb::Question, u"Try again"_s); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    QTimer::singleShot(30000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    owner.closeSilently();
    f.close();
}

TEST(Accessibility, AClientFindsControlsByCaptionLabelAndControlNameWithTheirRoles) {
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
    // Once with the control names exposed, as tests and outside tools ask; once as a reader hears it.
    for (const bool ids : {true, false}) {
        SCOPED_TRACE(ids ? "control names exposed" : "as a screen reader hears it");
        QStringList args{u"--"_s, python, client};
        if (ids) args << u"--ids"_s;
        args << QCoreApplication::applicationFilePath()
             << harness::helpers::helperArgument(u"AccessibilityWindow.Serve"_s);
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(session, args);
        ASSERT_TRUE(run.waitForFinished(90000)) << "the client did not finish";
        const QString out = QString::fromUtf8(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
        QStringList lines{u"found caption Proceed"_s,
                          u"found caption Icon #4"_s,
                          u"found frame Test window"_s,
                          u"found dialog Modal window"_s,
                          u"found menu bar "_s,
                          u"found popup menu File"_s,
                          u"found menu item Quit"_s,
                          u"found notification Picture Saved"_s,
                          u"found radio button Icon #4"_s,
                          u"found combo box Selection Box"_s,
                          u"found frame VASTO-TILE Installation Help"_s,
                          u"found text VASTO-TILE Installation Help"_s,
                          u"found help text Up to four VASTO-TILEs."_s,
                          u"found alert Try again"_s};
        for (const char* name : {"Text1", "Option1(3)", "Combo1", "mnuQuit"})
            lines << (ids ? u"found description "_s : u"silent control name "_s) + QLatin1String(name);
        if (!ids) lines << u"message told 1 times"_s << u"help caret at "_s;
        for (const QString& line : lines)
            EXPECT_TRUE(out.contains(line)) << line.toStdString() << "\n" << out.toStdString();
    }
}

} // namespace
