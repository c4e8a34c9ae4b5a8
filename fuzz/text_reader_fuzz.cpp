// Feeds arbitrary bytes to the sequential-file reader: every read either returns, moving on, or
// throws PlatformError; nothing may crash or stand still.

#include "platform/core/error.h"
#include "platform/files/text_file.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the sequence of reads; the rest is the file.
    const unsigned ops = data[0];
    platform::files::TextReader reader(
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    try {
        for (unsigned step = 0; !reader.atEnd(); ++step) {
            const qsizetype before = reader.position();
            switch ((ops >> (2 * (step % 4))) & 3) {
            case 0:
                (void)reader.inputText();
                break;
            case 1:
                (void)reader.inputLong();
                break;
            case 2:
                (void)reader.inputInteger();
                break;
            default:
                (void)reader.lineInput();
                break;
            }
            if (reader.position() <= before) std::abort();
        }
    } catch (const platform::PlatformError&) {
    }
    return 0;
}
