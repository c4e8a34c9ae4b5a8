#pragma once
// Shell link (.lnk) file contents in the public binary layout: the header, a LinkInfo with the
// local target path, and the arguments as command-line-argument string data.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::shell_links {

// The bytes of a link that starts target (a Windows path "X:\...") with arguments; nothing when the
// target is not such a path, does not fit the ANSI code page (Windows-1252), or a text is too long.
std::optional<QByteArray> encodeShellLink(const QString& target, const QString& arguments);

} // namespace platform::shell_links
