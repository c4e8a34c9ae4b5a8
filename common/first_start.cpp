/*
 * Brings the install folder up to date at a program's start. The folder itself comes first, since
 * everything else but the Paint link goes inside it; then come links to the programs and help
 * files, copies of the sample pictures, and last the Paint link. Failures are gathered as text
 * lines, so one failed step does not keep the later ones from running.
 */
#include "common/first_start.h"

#include "platform/core/error.h"
#include "platform/files/files.h"
#include "platform/files/host_links.h"
#include "platform/files/host_paths.h"
#include "platform/system/program_search.h"

using namespace Qt::StringLiterals;

namespace common {

namespace {

// Turns a thrown error into a line of the list, so the caller's loops carry on with the next link.
void keepLinked(const QString& link, const QString& target, QStringList& failures) {
    try {
        platform::files::keepLinked(link, target);
    } catch (const platform::PlatformError& e) {
        failures << e.text();
    }
}

} // namespace

QString defaultInstallFolder() {
    return u"C:\\VASTO"_s;
}

QStringList prepareInstallFolder(platform::files::Files& files, const SuiteFiles& suite) {
    QStringList failures;
    const QString install = defaultInstallFolder();
    try {
        if (!files.folderExists(install)) files.makeFolder(install);
    } catch (const platform::PlatformError& e) {
        // Without the folder no link or picture has a place to go, so this one line is the whole
        // result.
        return {u"%1 cannot be made: %2"_s.arg(install, e.text())};
    }
    const QString host = files.toHost(install);
    for (int n = 1; n <= 4; ++n)
        keepLinked(u"%1/Vasto%2.exe"_s.arg(host).arg(n), suite.tileProgram, failures);
    keepLinked(host + u"/Support.exe"_s, suite.supportProgram, failures);
    for (const QString& help : platform::files::hostFileNames(suite.shareFolder, u"*.hlp"_s))
        keepLinked(host + QLatin1Char('/') + help, suite.shareFolder + QLatin1Char('/') + help, failures);

    const QString pictures = install + u"\\Pictures"_s;
    // The folder's existence is the only mark that the samples were handed out.
    if (!files.folderExists(pictures)) {
        const QString samples = suite.shareFolder + u"/samples"_s;
        try {
            // Checked before the folder is made: if it were made first, the next start would find
            // it and never try the samples again.
            if (!platform::files::isHostFolder(samples))
                throw platform::PlatformError(platform::err::PathNotFound,
                                              u"there are no sample pictures in %1"_s.arg(samples));
            files.makeFolder(pictures);
            for (const QString& name : platform::files::hostFileNames(samples))
                files.copyFile(files.toWindows(samples + QLatin1Char('/') + name),
                               pictures + QLatin1Char('\\') + name);
        } catch (const platform::PlatformError& e) {
            failures << u"%1 cannot be filled: %2"_s.arg(pictures, e.text());
        }
    }
    linkPaintProgram(files);
    return failures;
}

void linkPaintProgram(const platform::files::Files& files) {
    const QString paint = files.toHost(u"C:\\WINDOWS\\PBRUSH.EXE"_s);
    if (platform::system::isRunnable(paint)) return;
    // The order is the preference: the first name found is linked, and the later ones are not
    // tried even if linking fails.
    for (const QString& name : {u"kolourpaint"_s, u"pinta"_s, u"mtpaint"_s, u"gimp"_s}) {
        const QString found = platform::system::findProgram(name);
        if (found.isEmpty()) continue;
        // in place of a link to a program that is gone; without it, the button is not shown
        platform::skipOnError([&] { platform::files::relink(paint, found); });
        return;
    }
}

} // namespace common
