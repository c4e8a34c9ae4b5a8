// Writes COUNT keys PREFIX0 .. PREFIX<COUNT-1> into one settings file, one write each, and reports
// each key on standard output once its write has returned (committed).

#include "platform/core/error.h"
#include "platform/settings/store.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: settings_writer DATABASE PREFIX COUNT\n");
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const long count = std::strtol(argv[3], nullptr, 10);
    try {
        platform::settings::Store store(QString::fromLocal8Bit(argv[1]));
        for (long i = 0; i < count; ++i) {
            const QString key = prefix + QString::number(i);
            store.write("Vasto", "Vasto.ini", key, "value of " + key);
            std::printf("%s\n", key.toUtf8().constData());
            std::fflush(stdout);
        }
    } catch (const platform::PlatformError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
