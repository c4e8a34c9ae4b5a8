#pragma once
// Bytes read in order from a file or from memory, with a seek where the reader needs one.

#include <cstdint>
#include <vector>

namespace platform::pictures::core {

class Source {
public:
    virtual ~Source() = default;
    // Up to `count` bytes at the position, which moves past them; 0 at the end, -1 when they cannot be read.
    virtual std::int64_t read(void* into, std::int64_t count) = 0;
    virtual bool seek(std::int64_t position) = 0;
    virtual std::int64_t position() const = 0;
    virtual std::int64_t size() const = 0;
};

// An open file descriptor, read from where it stands; it stays the caller's.
class FileSource final : public Source {
public:
    explicit FileSource(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    std::int64_t read(void* into, std::int64_t count) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::int64_t size() const override { return size_; }

private:
    int fd_;
    std::int64_t size_, position_ = 0;
};

} // namespace platform::pictures::core
