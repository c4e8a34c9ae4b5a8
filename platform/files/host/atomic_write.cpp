#include "platform/files/host/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <set>
#include <utility>

namespace platform::files::host {

namespace {

// A new file's permissions: all that the user's file-creation mask leaves. The mask can only be read by
// setting it, so it is read once as the program loads, before any thread could create a file in the moment
// it stands at nothing.
const mode_t newFileMode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}();

// When the process started: a temporary of ours older than that was left by a run that was killed.
const timespec runStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A hidden name of ten bytes, so that any name a folder may hold can be written beside it.
constexpr char temporaryPrefix[] = ".~vt";
constexpr std::size_t temporaryLength = sizeof temporaryPrefix - 1 + 6;

bool isTemporaryName(const char* name) {
    return std::strlen(name) == temporaryLength &&
           std::strncmp(name, temporaryPrefix, sizeof temporaryPrefix - 1) == 0;
}

std::string temporaryName() {
    static thread_local std::minstd_rand random{std::random_device{}()};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = temporaryPrefix;
    for (int i = 0; i < 6; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

// Closes the file it holds.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Once a process, in each folder it writes to: removes the temporaries a killed run left there.
void removeStaleTemporaries(int folder) {
    struct stat st {};
    if (::fstat(folder, &st) != 0) return;
    static std::mutex mutex;
    static std::set<std::pair<dev_t, ino_t>> cleaned;
    {
        const std::lock_guard lock(mutex);
        if (!cleaned.insert({st.st_dev, st.st_ino}).second) return;
    }
    const int listed = ::dup(folder);
    if (listed < 0) return;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat file {};
        if (isTemporaryName(entry->d_name) &&
            ::fstatat(folder, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode) &&
            file.st_uid == ::geteuid() && before(file.st_mtim, runStart))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

// The file a path names: through a symbolic link, the file it leads to, which is what is replaced so that
// the link stays; a link that leads nowhere is the name itself.
std::string fileNamedBy(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string file(real);
    std::free(real);
    return file;
}

std::pair<std::string, std::string> split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {path.substr(0, std::max<std::size_t>(slash, 1)), path.substr(slash + 1)};
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t got = ::write(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;
            return false;
        }
        done += std::size_t(got);
    }
    return true;
}

// The replaced file's owner, group and mode on the new one, as far as the process may: chown first, as it
// clears the set-user-ID bit that chmod then sets again.
bool takeOver(int fd, const struct stat* old) {
    if (!old) return ::fchmod(fd, newFileMode) == 0;
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) (void)::fchown(fd, uid_t(-1), old->st_gid);
    return ::fchmod(fd, old->st_mode & 07777) == 0;
}

Written failed(int error) {
    return {Written::Outcome::Failed, error ? error : EIO};
}

// Renames a written file to its name, refusing a name that is there unless told to replace it.
Written publish(int folder, const char* from, const std::string& name, Replace replace) {
    if (replace == Replace::Yes) {
        if (::renameat(folder, from, folder, name.c_str()) == 0) return {};
        return failed(errno);
    }
    if (::renameat2(folder, from, folder, name.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno == EEXIST) return {Written::Outcome::Exists};
    if (errno != EINVAL && errno != ENOSYS) return failed(errno);
    // A file system without the exclusive rename: a link refuses a name that is there just as well.
    if (::linkat(folder, from, folder, name.c_str(), 0) != 0)
        return errno == EEXIST ? Written{Written::Outcome::Exists} : failed(errno);
    ::unlinkat(folder, from, 0);
    return {};
}

} // namespace

Unnamed::Unnamed(Unnamed&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)), file_(std::exchange(other.file_, -1)),
      name_(std::move(other.name_)), temporary_(std::move(other.temporary_)), replace_(other.replace_),
      replacing_(other.replacing_) {}

Unnamed& Unnamed::operator=(Unnamed&& other) noexcept {
    if (this != &other) {
        drop();
        folder_ = std::exchange(other.folder_, -1);
        file_ = std::exchange(other.file_, -1);
        name_ = std::move(other.name_);
        temporary_ = std::move(other.temporary_);
        replace_ = other.replace_;
        replacing_ = other.replacing_;
    }
    return *this;
}

Unnamed::~Unnamed() {
    drop();
}

void Unnamed::drop() {
    if (folder_ >= 0 && !temporary_.empty()) ::unlinkat(folder_, temporary_.c_str(), 0);
    temporary_.clear();
    if (file_ >= 0) ::close(file_);
    if (folder_ >= 0) ::close(folder_);
    file_ = folder_ = -1;
}

Written Unnamed::write(const std::string& named, const void* data, std::size_t size, Replace replace) {
    drop();
    const auto* bytes = static_cast<const unsigned char*>(data);
    const std::string path = fileNamedBy(named);
    struct stat old {};
    const bool there = ::lstat(path.c_str(), &old) == 0;
    if (there && S_ISDIR(old.st_mode)) return failed(EISDIR);
    if (there && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) return {Written::Outcome::NotRegular};
    if (there && replace == Replace::No) return {Written::Outcome::Exists};
    const bool replacing = there && S_ISREG(old.st_mode);

    const auto [folderPath, name] = split(path);
    if (name.empty() || name == "." || name == "..") return failed(EISDIR);
    folder_ = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return failed(errno);
    if (name.size() > NAME_MAX) return failed(ENAMETOOLONG);
    removeStaleTemporaries(folder_);
    name_ = name;
    replace_ = replace;
    replacing_ = replacing;

    // A file with no name where the file system has them: a run killed while writing leaves nothing.
    file_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file_ < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return failed(errno);
        for (int tries = 0; file_ < 0 && tries < 100; ++tries) {
            const std::string temporary = temporaryName();
            file_ = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (file_ >= 0) temporary_ = temporary;
            if (file_ < 0 && errno != EEXIST) return failed(errno);
        }
        if (file_ < 0) return failed(EEXIST);
    }
    if (!takeOver(file_, replacing ? &old : nullptr) || !writeAll(file_, bytes, size)) return failed(errno);
    return {};
}

int Unnamed::syncFile() {
    return ::fdatasync(file_) == 0 ? 0 : errno;
}

Written Unnamed::name() {
    if (temporary_.empty()) {
        // The unnamed file gets its name by a link: at once where nothing is to be replaced, which refuses a
        // name that came in the meantime; else under a short name first, then renamed over the old file.
        const std::string self = "/proc/self/fd/" + std::to_string(file_);
        auto link = [&](const std::string& as) {
            if (::linkat(AT_FDCWD, self.c_str(), folder_, as.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
            if (errno != ENOENT) return errno;
            return ::linkat(file_, "", folder_, as.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
        };
        // Also where a file may be replaced but none was there: then, only if one came meanwhile, the
        // short name and the rename.
        const int direct = replace_ == Replace::No || !replacing_ ? link(name_) : EEXIST;
        if (replace_ == Replace::No) {
            if (direct) return direct == EEXIST ? Written{Written::Outcome::Exists} : failed(direct);
        } else if (direct && direct != EEXIST) {
            return failed(direct);
        } else if (direct) {
            int error = EEXIST;
            for (int tries = 0; error == EEXIST && tries < 100; ++tries) {
                const std::string temporary = temporaryName();
                error = link(temporary);
                if (!error) temporary_ = temporary;
            }
            if (error) return failed(error);
        }
    }
    if (!temporary_.empty()) {
        const Written done = publish(folder_, temporary_.c_str(), name_, replace_);
        if (!done) return done; // the temporary goes when this is dropped
        temporary_.clear();
    }
    const int closed = ::close(file_);
    file_ = -1;
    if (closed != 0 && errno != EINTR) return failed(errno);
    return {};
}

int Unnamed::syncFolder() {
    return ::fsync(folder_) == 0 ? 0 : errno;
}

Written writeAtomically(const std::string& path, const void* bytes, std::size_t size, Replace replace,
                        Sync sync) {
    Unnamed file;
    if (const Written written = file.write(path, bytes, size, replace); !written) return written;
    if (sync != Sync::Nothing)
        if (const int error = file.syncFile()) return failed(error);
    if (const Written named = file.name(); !named) return named;
    if (sync == Sync::Now)
        if (const int error = file.syncFolder()) return failed(error);
    return {};
}

int syncFolder(const std::string& folder) {
    Descriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) return errno;
    return ::fsync(dir.fd) == 0 ? 0 : errno;
}

std::string folderOfTarget(const std::string& path) {
    return split(fileNamedBy(path)).first;
}

std::string reasonOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENAMETOOLONG:
        return "the name is too long";
    case EROFS:
        return "the disk is read-only";
    case ENOENT:
    case ENOTDIR:
        return "the folder does not exist";
    case EISDIR:
        return "it is a folder";
    case EIO:
        return "the disk could not be written";
    case ELOOP:
        return "its links lead round in a loop";
    default: {
        std::string text = std::strerror(error);
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || text[1] > 'Z'))
            text[0] = char(text[0] - 'A' + 'a');
        return text;
    }
    }
}

std::string kindOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "a link that leads nowhere";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISDIR(st.st_mode)) return "a folder";
    return "a file";
}

} // namespace platform::files::host
