#include "tests/harness/full_disk.h"

#include "tests/harness/file_layer.h"

#include <sqlite3.h>

namespace harness {

namespace {

// Every write answers SQLITE_FULL, as the real layer does when the disk reports no space left.
class Full : public file_layer::Hooks {
public:
    int beforeWrite() override { return SQLITE_FULL; }
};
Full full;

} // namespace

void FullDisk::install() {
    file_layer::install();
}

FullDisk::FullDisk() {
    file_layer::use(&full);
}

FullDisk::~FullDisk() {
    file_layer::use(nullptr);
}

} // namespace harness
