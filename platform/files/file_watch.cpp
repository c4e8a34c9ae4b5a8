#include "platform/files/file_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace platform::files {

FileWatch::FileWatch(std::function<void()> changed)
    : changed_(std::move(changed)), watcher_(std::make_unique<QFileSystemWatcher>()) {
    // A file replaced (written elsewhere, then renamed over it) or removed leaves the watch: it is
    // watched again, as it is now, before anyone looks at it.
    const auto heard = [this] {
        rewatch();
        changed_();
    };
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, heard);
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, heard);
}

FileWatch::~FileWatch() = default;

void FileWatch::watch(const QStringList& hostPaths) {
    paths_ = hostPaths;
    paths_.removeAll(QString());
    paths_.removeDuplicates();
    const QStringList gone = watcher_->files() + watcher_->directories();
    QStringList stale;
    for (const QString& p : gone)
        if (!paths_.contains(p)) stale << p;
    if (!stale.isEmpty()) watcher_->removePaths(stale);
    rewatch();
}

void FileWatch::rewatch() {
    const QStringList now = watcher_->files() + watcher_->directories();
    QStringList missing;
    for (const QString& p : paths_)
        if (!now.contains(p) && QFileInfo::exists(p)) missing << p;
    if (!missing.isEmpty()) watcher_->addPaths(missing);
}

} // namespace platform::files
