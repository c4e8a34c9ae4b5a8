/*
 * Reports the outcome of an atomic write as a plain return or as a Failure that carries the
 * reason, and flushes a batch of written files to the disk. The batch flush goes over the files
 * first and then over their folders, and it throws only after every path has been tried.
 */
#include "platform/pictures/core/file_writes.h"

#include "platform/pictures/core/pixels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::pictures::core {

void writeAtomically(const std::string& path, const unsigned char* bytes, std::size_t size,
                     Durability durability, files::host::Replace replace) {
    namespace host = files::host;
    const host::Written written =
        host::writeAtomically(path, bytes, size, replace,
                              durability == Durability::Synced ? host::Sync::Now : host::Sync::FileOnly);
    switch (written.outcome) {
    case host::Written::Outcome::Done:
        return;
    case host::Written::Outcome::Exists:
        throw Failure(Failure::Kind::Unwritable, "it exists already");
    case host::Written::Outcome::NotRegular:
        throw Failure(Failure::Kind::Unwritable, "it is " + host::kindOf(path) + ", not a file");
    case host::Written::Outcome::Failed:
        break;
    }
    // Only this outcome takes its reason from the error number; the others word their own.
    throw Failure(Failure::Kind::Unwritable, host::reasonOf(written.error));
}

void syncWritten(const std::vector<std::string>& written) {
    bool synced = true;
    std::vector<std::string> folders;
    auto sync = [&](const std::string& path, int flags) {
        const int fd = ::open(path.c_str(), flags | O_RDONLY | O_CLOEXEC);
        // The earlier result stands last, so fsync still runs after a failure and one failure
        // keeps the total false.
        synced = fd >= 0 && ::fsync(fd) == 0 && synced;
        if (fd >= 0) ::close(fd);
    };
    for (const std::string& file : written) {
        sync(file, 0);
        folders.push_back(files::host::folderOfTarget(file));
    }
    // unique drops only neighbouring duplicates, hence the sort: folders b, a, b become a, b, two
    // syncs instead of three.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders)
        sync(folder, O_DIRECTORY);
    if (!synced) throw Failure(Failure::Kind::Unwritable, files::host::reasonOf(EIO));
}

} // namespace platform::pictures::core
