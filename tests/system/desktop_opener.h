#pragma once
// A desktop of a test's own for the real opener, `gio open`: its XDG folders under a temporary
// folder, where the desktop knows one program only, registered for folders and plain text, which
// writes the paths it is given into a file. Every other kind of file has no program to open it.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace desktop_opener {

class Desktop {
public:
    explicit Desktop(const QString& folder) : folder_(folder) {
        for (const char* sub : {"data/applications", "config", "system-data", "system-config", "run"})
            QDir().mkpath(path(sub));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write("opener", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened().toUtf8() + ".part'\nmv '" +
                            opened().toUtf8() + ".part' '" + opened().toUtf8() + "'\n");
        QFile::setPermissions(path("opener"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        write("data/applications/test-opener.desktop", "[Desktop Entry]\nType=Application\nName=Test opener\n"
                                                       "Exec=" +
                                                           path("opener").toUtf8() +
                                                           " %f\nMimeType=inode/directory;text/plain;\n");
        write(
            "config/mimeapps.list",
            "[Default Applications]\ninode/directory=test-opener.desktop\ntext/plain=test-opener.desktop\n");
    }

    // The variables that make a program see this desktop, and no other.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : variables())
            env.insert(name, value);
        return env;
    }
    // Makes this process and what it starts see this desktop until the Desktop ends.
    void useInThisProcess() {
        for (const auto& [name, value] : variables()) {
            saved_.append({name, qgetenv(name.toLatin1().constData())});
            qputenv(name.toLatin1().constData(), value.toUtf8());
        }
    }
    ~Desktop() {
        for (const auto& [name, value] : saved_)
            value.isNull() ? qunsetenv(name.toLatin1().constData())
                           : qputenv(name.toLatin1().constData(), value);
    }

    // Where the registered program writes the paths it was given, one a line.
    QString opened() const { return path("opened"); }

private:
    QString path(const char* sub) const { return folder_ + '/' + QString::fromLatin1(sub); }
    void write(const char* sub, const QByteArray& bytes) const {
        QFile file(path(sub));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    QList<std::pair<QString, QString>> variables() const {
        return {{"XDG_DATA_HOME", path("data")},        {"XDG_CONFIG_HOME", path("config")},
                {"XDG_DATA_DIRS", path("system-data")}, {"XDG_CONFIG_DIRS", path("system-config")},
                {"XDG_RUNTIME_DIR", path("run")},       {"HOME", folder_}};
    }

    QString folder_;
    QList<std::pair<QString, QByteArray>> saved_;
};

} // namespace desktop_opener
