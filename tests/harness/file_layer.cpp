/*
 * Puts a thin layer between SQLite and its default VFS, through which hooks can refuse a write or
 * step in around syncs and shared memory locks. Once the layer is the default, its open call wraps
 * a real file in a LayerFile, and later calls on that file pass through the functions here to the
 * real methods. The current hooks sit in one process-wide atomic pointer read at the moment of a
 * call, so a switch also reaches files already open.
 */
#include "tests/harness/file_layer.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace harness::file_layer {

namespace {

Hooks passThrough;
std::atomic<Hooks*> hooks{&passThrough};
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs layerVfs;

struct LayerFile {
    sqlite3_file base;
    sqlite3_file* real; // lies right after this, in the space SQLite gives the file
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file)->real;
}
const sqlite3_io_methods& realMethods(sqlite3_file* file) {
    return *real(file)->pMethods;
}

int fileClose(sqlite3_file* f) {
    return realMethods(f).xClose(real(f));
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return realMethods(f).xRead(real(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // A nonzero code becomes the result of the write and the real file stays untouched;
    // SQLITE_FULL, for instance, looks to SQLite like a full disk.
    if (const int refused = hooks.load()->beforeWrite()) return refused;
    return realMethods(f).xWrite(real(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realMethods(f).xTruncate(real(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
    hooks.load()->beforeSync();
    return realMethods(f).xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realMethods(f).xFileSize(real(f), size);
}
int fileLock(sqlite3_file* f, int lock) {
    return realMethods(f).xLock(real(f), lock);
}
int fileUnlock(sqlite3_file* f, int lock) {
    return realMethods(f).xUnlock(real(f), lock);
}
int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return realMethods(f).xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return realMethods(f).xFileControl(real(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return realMethods(f).xSectorSize(real(f));
}
int fileDeviceCharacteristics(sqlite3_file* f) {
    return realMethods(f).xDeviceCharacteristics(real(f));
}
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realMethods(f).xShmMap(real(f), region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // The hook runs after the real call, so it also learns of refused locks through rc but cannot
    // change the result.
    const int rc = realMethods(f).xShmLock(real(f), offset, n, flags);
    hooks.load()->afterShmLock(offset, n, flags, rc);
    return rc;
}
void fileShmBarrier(sqlite3_file* f) {
    realMethods(f).xShmBarrier(real(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realMethods(f).xShmUnmap(real(f), deleteFlag);
}
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return realMethods(f).xFetch(real(f), offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return realMethods(f).xUnfetch(real(f), offset, page);
}

// Version 3 tells SQLite that the shared memory and fetch entries exist; they forward without a
// check, so the real methods must have them too.
const sqlite3_io_methods layerMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* layered = reinterpret_cast<LayerFile*>(file);
    layered->real = reinterpret_cast<sqlite3_file*>(layered + 1);
    const int rc = realVfs->xOpen(realVfs, name, layered->real, flags, outFlags);
    // Without methods SQLite never calls close.
    layered->base.pMethods = layered->real->pMethods ? &layerMethods : nullptr;
    return rc;
}

} // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        realVfs = sqlite3_vfs_find(nullptr);
        if (!realVfs) std::abort();
        // The copy keeps the real VFS's other entries and its pAppData, so deleting or looking up
        // a file bypasses the layer.
        layerVfs = *realVfs;
        layerVfs.pNext = nullptr;
        layerVfs.zName = "vasto-test-layer";
        // SQLite allocates this many bytes per file: with 8-byte pointers LayerFile takes 16, so a
        // real size of 120 gives 136.
        layerVfs.szOsFile = int(sizeof(LayerFile)) + realVfs->szOsFile;
        layerVfs.xOpen = vfsOpen;
        if (sqlite3_vfs_register(&layerVfs, 1) != SQLITE_OK) std::abort();
    });
}

// Only the pointer is kept, so the hooks must outlive their use; null brings back the
// pass-through. Connections opened before the first install stay outside the layer.
void use(Hooks* stepIn) {
    install();
    hooks = stepIn ? stepIn : &passThrough;
}

} // namespace harness::file_layer
