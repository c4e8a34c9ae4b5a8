#include "tests/harness/held_commit.h"

#include "tests/harness/file_layer.h"

#include <sqlite3.h>

#include <chrono>

namespace harness {

// The write lock of a store in WAL mode is the index's first lock.
constexpr int walWriteLock = 0;
constexpr auto patience = std::chrono::minutes(1);

class HeldCommit::Stop : public file_layer::Hooks {
public:
    explicit Stop(HeldCommit& held) : held_(held) {}

    // A commit syncs the log while it holds the write lock.
    void beforeSync() override {
        std::unique_lock lock(held_.mutex_);
        if (!held_.armed_) return;
        held_.armed_ = false;
        held_.holding_ = true;
        held_.changed_.notify_all();
        held_.changed_.wait(lock, [this] { return held_.released_; });
        held_.holding_ = false;
        held_.changed_.notify_all();
    }

    void afterShmLock(int offset, int, int flags, int result) override {
        if (offset != walWriteLock || flags != (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) ||
            result != SQLITE_BUSY)
            return;
        const std::lock_guard lock(held_.mutex_);
        if (!held_.holding_) return;
        ++held_.refusals_;
        held_.changed_.notify_all();
    }

private:
    HeldCommit& held_;
};

HeldCommit::HeldCommit() : stop_(std::make_unique<Stop>(*this)) {
    file_layer::use(stop_.get());
}

HeldCommit::~HeldCommit() {
    release();
    {
        // The writer let go may still be on its way out of the stop.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !holding_; });
    }
    file_layer::use(nullptr);
}

bool HeldCommit::waitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [this] { return holding_; });
}

bool HeldCommit::waitUntilRefused(int times) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return refusals_ >= times; });
}

void HeldCommit::release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

} // namespace harness
