#include "platform/shell_links/startup_bridge.h"

#include "platform/core/error.h"
#include "platform/files/host/atomic_write.h"
#include "platform/shell_links/shell_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace platform::shell_links {

namespace {

[[noreturn]] void fail(const QString& what) {
    throw PlatformError(err::PathFileAccess, what);
}

// A value of the entry file: its backslashes and line ends escaped.
QString entryValue(const QString& text) {
    // Only backslashes are doubled. A character below 32, a line end among them, throws instead,
    // since a value must stay on its one line.
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += u"\\\\"_s;
        else if (c.unicode() < 32)
            fail(u"%1 cannot be written into an autostart entry"_s.arg(text));
        else
            out += c;
    }
    return out;
}

// One argument of the entry's command line: quoted, with the characters that quoting reserves
// escaped, and field codes kept from being read as such.
QString execArgument(const QString& argument) {
    // "/opt/50%/run" becomes "/opt/50%%/run" in quotes.
    QString out = u"\""_s;
    for (QChar c : argument) {
        if (QStringView(u"\"`$\\").contains(c)) out += QLatin1Char('\\');
        out += c == QLatin1Char('%') ? u"%%"_s : QString(c);
    }
    return out + QLatin1Char('"');
}

// Whether the entry has been switched off by the user: desktop settings do so by adding Hidden=true,
// or X-GNOME-Autostart-enabled=false, to its main group.
bool switchedOff(const QByteArray& entry) {
    // Keys count only under the main group's heading, so a Hidden=true in another group, or before
    // the first heading, has no effect.
    bool mainGroup = false;
    for (const QByteArray& raw : entry.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            mainGroup = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!mainGroup || eq < 0) continue;
        const QByteArray key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return true;
    }
    return false;
}

} // namespace

std::vector<StartupShortcut> startupShortcuts(const files::Files& files, QStringList* refused) {
    const QString folder = ShellLinks::groupFolder(u"startup"_s);
    std::vector<StartupShortcut> found;
    QStringList names;
    QString host;
    try {
        names = files.listEntries(folder, u"*.lnk"_s);
        host = files.toHost(folder);
    } catch (const PlatformError&) {
        return found; // no Startup folder: nothing in it
    }
    for (const QString& name : names) {
        QString fault;
        // One bad shortcut does not stop the rest: it is left out of the result and, when the
        // caller asked, reported by name.
        if (auto link = readShellLinkFile(host + QLatin1Char('/') + name, &fault))
            found.push_back({name, *link});
        else if (refused)
            *refused << name + QLatin1Char(' ') + fault;
    }
    return found;
}

StartupBridge::StartupBridge(AutostartEntry entry, QString autostartFolder, QString runner)
    : entry_(std::move(entry)), folder_(std::move(autostartFolder)), runner_(std::move(runner)) {}

QString StartupBridge::defaultAutostartFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as if it were not set.
    const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + u"/.config"_s;
    return base + u"/autostart"_s;
}

QString StartupBridge::entryFile() const {
    return QDir(folder_).filePath(entry_.fileName);
}

QString StartupBridge::entryText(const QString& dataFolder) const {
    const QString exec = execArgument(runner_) + QLatin1Char(' ') + execArgument(dataFolder);
    return u"[Desktop Entry]\nType=Application\nVersion=1.0\nName="_s + entryValue(entry_.name) +
           u"\nComment="_s + entryValue(entry_.comment) + u"\nTryExec="_s + entryValue(runner_) +
           u"\nExec="_s + entryValue(exec) + u"\nTerminal=false\n"_s;
}

void StartupBridge::sync(const files::Files& files) const {
    const QString file = entryFile();
    if (startupShortcuts(files).empty()) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) fail(u"%1 cannot be removed"_s.arg(file));
        return;
    }
    const QByteArray text = entryText(files.dataFolder()).toUtf8();
    QFile current(file);
    if (current.open(QIODevice::ReadOnly)) {
        const QByteArray now = current.readAll();
        // An entry the user switched off stays as the user left it.
        if (now == text || switchedOff(now)) return;
    }
    current.close();
    if (!QDir().mkpath(folder_)) fail(u"%1 cannot be written"_s.arg(file));
    const auto written = files::host::writeAtomically(QFile::encodeName(file).toStdString(), text.constData(),
                                                      std::size_t(text.size()), files::host::Replace::Yes,
                                                      files::host::Sync::Now);
    if (!written)
        fail(u"%1 cannot be written (%2)"_s.arg(
            file, QString::fromStdString(
                      written.outcome == files::host::Written::Outcome::Failed
                          ? files::host::reasonOf(written.error)
                          : "it is " + files::host::kindOf(QFile::encodeName(file).toStdString()))));
}

void StartupBridge::repair(const files::Files& files) const {
    QFile entry(entryFile());
    if (!entry.open(QIODevice::ReadOnly)) return; // no entry: nothing to repair
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (!line.startsWith("TryExec=")) continue;
        // Skips the 8 characters of "TryExec=" and undoes the doubling by entryValue, or a runner
        // with a backslash in its path would never be found.
        const QString runner = QString::fromUtf8(line.mid(8)).replace(u"\\\\"_s, u"\\"_s);
        if (QFileInfo(runner).isExecutable()) return;
        break;
    }
    // Reached when the runner cannot be run or the entry names none. sync still applies its own
    // rules: it leaves a switched-off entry alone and removes one that has no shortcuts to start.
    sync(files);
}

} // namespace platform::shell_links
