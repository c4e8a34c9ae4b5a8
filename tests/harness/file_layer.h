#pragma once
// A SQLite file layer over the usual one. Once installed it is the default, so every settings file
// opened after that goes through it: each call reaches the real file, and a test can step in at a
// file's writes and syncs and at the locks of its shared-memory index (the WAL locks).

namespace harness::file_layer {

class Hooks {
public:
    virtual ~Hooks() = default;
    // Before a write reaches the file; a result other than SQLITE_OK is the write's instead.
    virtual int beforeWrite() { return 0; }
    // Before a sync reaches the file.
    virtual void beforeSync() {}
    // After a lock or unlock of the index (sqlite3_io_methods::xShmLock) with its result.
    virtual void afterShmLock(int /*offset*/, int /*n*/, int /*flags*/, int /*result*/) {}
};

void install();
// Steps in with hooks from now on; nullptr goes back to passing every call through.
void use(Hooks* hooks);

} // namespace harness::file_layer
