#pragma once
// A temporary data folder for one test: its own drives, its own settings database path and the
// install folder C:\VASTO, made and current. Removed when the object goes.

#include "platform/files/files.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace harness {

class TempDataFolder {
public:
    TempDataFolder();

    QString path() const; // host path of the data folder
    platform::files::Files& files() { return *files_; }
    const platform::files::Files& files() const { return *files_; }
    QString settingsPath() const; // the data folder's "settings.db"
    QString hostPath(const QString& windowsPath) const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<platform::files::Files> files_;
};

} // namespace harness
