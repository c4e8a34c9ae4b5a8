#pragma once
// Hears of changes to host files and folders as they happen (inotify), and costs nothing while nothing
// changes: no timer, no polling.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileSystemWatcher;

namespace platform::files {

class FileWatch {
public:
    // `changed` runs, from the event loop, after each change to what is watched.
    explicit FileWatch(std::function<void()> changed);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches these host paths from now on, in place of the ones before: a file when it is written,
    // replaced, renamed or removed; a folder when an entry comes into it, goes or is renamed. A path
    // that is not there is watched once it is, from the next change on: watch its folder to hear of its
    // coming. A file that was replaced is watched again at once, as it is now.
    void watch(const QStringList& hostPaths);
    QStringList watched() const { return paths_; }

private:
    void rewatch();

    std::function<void()> changed_;
    QStringList paths_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};

} // namespace platform::files
