#pragma once
// Works as a user who is not root, for the checks that root would pass anyway (a read-only file
// is no obstacle to root). While an UnprivilegedUser lives, a process running as root has the
// effective user and groups of "nobody"; a process that is not root goes on as its own user.

#include <QString>
#include <sys/types.h>
#include <vector>

namespace harness {

class UnprivilegedUser {
public:
    // folder, made by root for the test, is handed to the user first.
    explicit UnprivilegedUser(const QString& folder);
    ~UnprivilegedUser();
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // False when root found no user to become, or one who cannot work in folder; then nothing
    // changed.
    bool active() const { return active_; }
    QString name() const { return name_; }

private:
    void backToRoot();

    bool active_ = false;
    bool switched_ = false;
    QString name_;
    std::vector<gid_t> savedGroups_;
};

} // namespace harness
