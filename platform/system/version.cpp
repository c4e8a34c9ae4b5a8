#include "platform/system/version.h"

#include <atomic>

namespace platform::system {

namespace {
// This platform reports itself as 4.00; tests may set an older or newer one.
std::atomic<quint32> versionNumber{4};
} // namespace

quint32 systemVersionNumber() {
    return versionNumber.load();
}

void setSystemVersionNumberForTests(quint32 number) {
    versionNumber.store(number);
}

} // namespace platform::system
