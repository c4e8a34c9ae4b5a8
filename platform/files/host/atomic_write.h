#pragma once
// The suite's one way of writing a file whole or not at all, with no Qt, so that picsmith-batch's own path
// and every window write alike. The bytes go to a file with no name in the target's folder (or, where the
// file system has none, a short hidden one), are put on the disk, and only then get the target's name; a
// name that exists is replaced only when told, and only when it is a regular file (through a symbolic link:
// the regular file it leads to). A replaced file keeps its mode and, where the process may give them, its
// owner and group.

#include <cstddef>
#include <string>

namespace platform::files::host {

// Whether an existing regular file under the name is replaced.
enum class Replace { No, Yes };

// When what is written is on the disk.
enum class Sync {
    Now,      // the file, then its new name in its folder, before the write returns
    FileOnly, // the file before it is named; the folder later, with syncFolder
    Nothing,  // neither; the caller syncs the file and its folder itself
};

struct Written {
    enum class Outcome {
        Done,
        Exists,     // the name was there and was not to be replaced (also when it came in the meantime)
        NotRegular, // the name is a named pipe, a device, a socket or a folder: never replaced
        Failed,     // error says why
    };
    Outcome outcome = Outcome::Done;
    int error = 0; // errno for Failed
    explicit operator bool() const { return outcome == Outcome::Done; }
};

Written writeAtomically(const std::string& path, const void* bytes, std::size_t size, Replace replace,
                        Sync sync);

// The same write in its steps, for many files put on the disk together: written in full under no name,
// then (once the disk holds it, by its own sync) given its name. Dropped
// before it is named, it leaves nothing.
class Unnamed {
public:
    Unnamed() = default;
    Unnamed(Unnamed&& other) noexcept;
    Unnamed& operator=(Unnamed&& other) noexcept;
    ~Unnamed();

    Written write(const std::string& path, const void* bytes, std::size_t size, Replace replace);
    int syncFile();   // errno, or 0
    Written name();   // as writeAtomically names it
    int syncFolder(); // its new name; errno, or 0
    int descriptor() const { return file_; }

private:
    void drop();

    int folder_ = -1, file_ = -1;
    std::string name_, temporary_;
    Replace replace_ = Replace::No;
    bool replacing_ = false; // a regular file was there when it was written
};

// Puts a folder's entries on the disk; the errno of the failure, or 0.
int syncFolder(const std::string& folder);

// The folder a path's file is in ("." for a bare name), through a symbolic link: the folder of the file it
// leads to, which is where a write puts the new name.
std::string folderOfTarget(const std::string& path);

// The system's reason for an errno value, as a user reads it: "the disk is full", "permission denied",
// "the name is too long".
std::string reasonOf(int error);

// What kind of entry a name is, for a message: "a named pipe", "a device", "a socket", "a folder".
std::string kindOf(const std::string& path);

} // namespace platform::files::host
