#pragma once
// Symbolic links between host files, for the links a program keeps to its own installed files.

#include <QString>

namespace platform::files {

// Makes the host file `link` a symbolic link to `target`, unless something that works is there already:
// a file, or a link to one, is kept as it is; a link that points nowhere is replaced. PlatformError 75
// naming the link and the reason when it cannot be made or replaced.
void keepLinked(const QString& link, const QString& target);

// Makes `link` a symbolic link to `target`, in place of whatever file or link stands there.
// PlatformError 75 naming the link and the reason when it cannot.
void relink(const QString& link, const QString& target);

} // namespace platform::files
