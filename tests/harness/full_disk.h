#pragma once
// A disk that fills up on demand. Once installed, every settings file opened goes through it; while
// a FullDisk lives, each write to such a file fails as it does on a full disk, and reads go on.

namespace harness {

class FullDisk {
public:
    // Call before opening the stores that are to see the full disk.
    static void install();

    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

} // namespace harness
