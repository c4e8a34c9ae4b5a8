// vasto-prepare WINPATH: makes the default data folder with its drives, makes the folder WINPATH
// (and any folder above it that is missing), links the converter's Paint program to a paint program
// of this desktop, and prints its host path. The tests prepare their data folders with it.

#include "common/command_line.h"
#include "common/first_start.h"
#include "common/suite_files.h"
#include "platform/core/error.h"
#include "platform/files/files.h"
#include "vasto-prepare_help.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "vasto-prepare", helpText))
        return *answered;
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].isEmpty()) {
        std::fputs(common::usageOf(helpText).c_str(), stderr);
        return common::UsageStatus;
    }
    try {
        platform::files::Files files(common::dataFolder());
        QString path = args[1];
        path.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QStringList parts = path.split(QLatin1Char('\\'));
        QString sofar;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            sofar += (i == 0 ? QString() : u"\\"_s) + parts[i];
            if (i == 0 || parts[i].isEmpty()) continue; // the drive, or a doubled separator
            if (!files.folderExists(sofar)) files.makeFolder(sofar);
        }
        common::linkPaintProgram(files);
        std::printf("%s\n", qPrintable(files.toHost(path)));
        return 0;
    } catch (const platform::PlatformError& e) {
        std::fprintf(stderr, "vasto-prepare: %s: %s (%d)\n", qPrintable(args[1]), qPrintable(e.text()),
                     e.number());
        return 1;
    }
}
