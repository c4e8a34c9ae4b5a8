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

// The most a shortcut file may hold: more than any shortcut that encodeShellLink or the shell makes
// (the arguments alone may take 128 KB), far less than a damaged file could.
inline constexpr qint64 maxShellLinkFileSize = 256 * 1024;

// The shortcut in the host file hostPath. Only a regular file is read, and only when it is no larger
// than a shortcut can be: a folder, a device or a pipe is refused before it is opened, a larger file
// before it is read. Nothing for those, for a file that cannot be read and for one that holds no
// shortcut, with `fault` saying which ("is a named pipe, not a shortcut").
std::optional<ShellLink> readShellLinkFile(const QString& hostPath, QString* fault);

} // namespace platform::shell_links
