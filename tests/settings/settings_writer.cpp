// Writes COUNT keys PREFIX0 .. PREFIX<COUNT-1> into one settings file, one write each, and reports
// each key on standard output once its write has returned (committed). With --wait it opens the
// file only when a line arrives on standard input, so that several writers can be let go at once.

#include "platform/core/error.h"
#include "platform/settings/store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool wait = argc > 1 && std::strcmp(argv[1], "--wait") == 0;
    if (wait) {
        --argc;
        ++argv;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: settings_writer [--wait] DATABASE PREFIX COUNT\n");
        return 2;
    }
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const long count = std::strtol(argv[3], nullptr, 10);
    if (wait) {
        char line[8];
        if (!std::fgets(line, sizeof line, stdin)) return 2;
    }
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
