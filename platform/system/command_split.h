#pragma once
// A command line's arguments, as a program's shortcut holds them.

#include <QString>
#include <QStringList>

namespace platform::system {

// Split at white space; double quotes keep spaces inside one argument, and three quotes stand for a quote.
// Never by a shell: nothing is expanded or substituted.
QStringList splitCommandLine(const QString& arguments);

} // namespace platform::system
