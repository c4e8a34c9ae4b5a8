#include "tests/harness/unprivileged_user.h"

#include <QFile>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace harness {

UnprivilegedUser::UnprivilegedUser(const QString& folder) {
    if (geteuid() != 0) {
        const passwd* self = getpwuid(geteuid());
        name_ = self ? QString::fromLocal8Bit(self->pw_name) : QString::number(geteuid());
        active_ = true;
        return;
    }
    const passwd* user = getpwnam("nobody");
    if (!user || user->pw_uid == 0) return;
    name_ = QString::fromLocal8Bit(user->pw_name);
    if (::chown(QFile::encodeName(folder).constData(), user->pw_uid, user->pw_gid) != 0) return;

    savedGroups_.resize(std::size_t(getgroups(0, nullptr)));
    getgroups(int(savedGroups_.size()), savedGroups_.data());
    const gid_t group = user->pw_gid;
    if (setgroups(1, &group) != 0 || setegid(group) != 0 || seteuid(user->pw_uid) != 0) std::abort();
    switched_ = true;
    // A folder below one the user may not enter is no place to test in.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK, AT_EACCESS) != 0) {
        backToRoot();
        return;
    }
    active_ = true;
}

UnprivilegedUser::~UnprivilegedUser() {
    backToRoot();
}

void UnprivilegedUser::backToRoot() {
    if (!switched_) return;
    // A test that went on as the wrong user would prove nothing.
    if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(savedGroups_.size(), savedGroups_.data()) != 0)
        std::abort();
    switched_ = false;
}

} // namespace harness
