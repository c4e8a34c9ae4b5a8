// Feeds arbitrary bytes to the shell link reader: it answers a link or nothing, and never reads
// outside the bytes (the sanitizers watch).

#include "platform/shell_links/link_file.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto link = platform::shell_links::decodeShellLink(bytes)) (void)link->target.size();
    return 0;
}
