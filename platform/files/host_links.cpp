/*
 * Makes symbolic links by system calls: both entry points clear the name as their own rule allows,
 * then share makeLink, and a failed unlink or symlink ends in refuse's throw.
 */
#include "platform/files/host_links.h"

#include "platform/core/error.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform::files {

namespace {

// The error number comes in by value, so building the message cannot change it.
[[noreturn]] void refuse(const QString& link, const char* what, int errnoValue) {
    throw PlatformError(err::PathFileAccess,
                        u"%1 cannot be %2: %3"_s.arg(QDir::toNativeSeparators(link), QLatin1StringView(what),
                                                     QString::fromLocal8Bit(std::strerror(errnoValue))));
}

void makeLink(const QString& link, const QString& target) {
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) != 0)
        refuse(link, "made", errno);
}

} // namespace

void keepLinked(const QString& link, const QString& target) {
    const QByteArray name = QFile::encodeName(link);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) return;                             // a file, or a link to one
    // lstat looks at the link itself, so it succeeds for a dangling link and fails for a free
    // name, which needs no unlink.
    if (::lstat(name.constData(), &info) == 0 && ::unlink(name.constData()) != 0) // a link to nothing
        refuse(link, "replaced", errno);
    makeLink(link, target);
}

void relink(const QString& link, const QString& target) {
    const QByteArray name = QFile::encodeName(link);
    // symlink refuses a name that exists, so the old entry goes first; ENOENT means there was
    // none.
    if (::unlink(name.constData()) != 0 && errno != ENOENT) refuse(link, "replaced", errno);
    makeLink(link, target);
}

} // namespace platform::files
