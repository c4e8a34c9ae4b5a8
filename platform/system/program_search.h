#pragma once
// Finding an installed program by name, as a shell would on the search path.

#include <QString>

namespace platform::system {

// The host path of the first executable file `name` on PATH; empty when there is none.
QString findProgram(const QString& name);

// Whether the host file may be run by this user (a program, or a link to one).
bool isRunnable(const QString& hostPath);

} // namespace platform::system
