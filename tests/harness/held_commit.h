#pragma once
// A commit that stops halfway, holding the write lock of its store, until the test lets it go; so a
// test can line other writers up behind it in a known order. Needs file_layer::install() before the
// stores are opened.

#include <condition_variable>
#include <memory>
#include <mutex>

namespace harness {

class HeldCommit {
public:
    // The next sync of any settings file, made by any thread, stops until release().
    HeldCommit();
    // Releases a commit still held.
    ~HeldCommit();
    HeldCommit(const HeldCommit&) = delete;
    HeldCommit& operator=(const HeldCommit&) = delete;

    // Returns once a writer is stopped in its commit; false if none came within a minute.
    bool waitUntilHeld();
    // Returns once writers have been refused the write lock `times` times in all while it is held;
    // false if they were not within a minute.
    bool waitUntilRefused(int times);
    void release();

private:
    class Stop;
    friend class Stop;

    std::unique_ptr<Stop> stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = true;
    bool holding_ = false;
    bool released_ = false;
    int refusals_ = 0;
};

} // namespace harness
