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

struct ShellLink {
    QString target;    // the local path, "X:\..."
    QString arguments; // empty when the link has none
};

// What a link file starts: its local target path and its arguments, from any link that has them
// (an ID list and extra data blocks are passed over). Nothing for a file that is not such a link,
// is cut short, or points anywhere but a local path.
std::optional<ShellLink> decodeShellLink(const QByteArray& bytes);

} // namespace platform::shell_links
