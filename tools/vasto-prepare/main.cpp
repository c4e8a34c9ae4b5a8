// vasto-prepare WINPATH: makes the default data folder with its drives, makes the folder WINPATH
// (and any folder above it that is missing), links the converter's Paint program to a paint program
// of this desktop, and prints its host path.

#include "platform/core/error.h"
#include "platform/files/files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// C:\WINDOWS\PBRUSH.EXE, the Paint program that the converter starts: a link to the first of these
// paint programs on the search path. With none there is no Paint program, and the converter says so.
void linkPaintProgram(const platform::files::Files& files) {
    const QString paint = files.toHost(u"C:\\WINDOWS\\PBRUSH.EXE"_s);
    if (QFileInfo(paint).isExecutable()) return;
    for (const QString& name : {u"kolourpaint"_s, u"pinta"_s, u"mtpaint"_s, u"gimp"_s}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty()) continue;
        QFile::remove(paint); // a link to a program that is gone
        QFile::link(found, paint);
        return;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].isEmpty()) {
        std::fprintf(stderr, "usage: vasto-prepare WINPATH\n");
        return 2;
    }
    try {
        platform::files::Files files(platform::files::Files::defaultDataFolder());
        QString path = args[1];
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QStringList parts = path.split(QLatin1Char('\\'));
        QString sofar;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            sofar += (i == 0 ? QString() : u"\\"_s) + parts[i];
            if (i == 0 || parts[i].isEmpty()) continue; // the drive, or a doubled separator
            if (!files.folderExists(sofar)) files.makeFolder(sofar);
        }
        linkPaintProgram(files);
        std::printf("%s\n", qPrintable(files.toHost(path)));
        return 0;
    } catch (const platform::PlatformError& e) {
        std::fprintf(stderr, "vasto-prepare: %s: %s (%d)\n", qPrintable(args[1]), qPrintable(e.text()),
                     e.number());
        return 1;
    }
}
