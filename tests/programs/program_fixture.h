#pragma once
// A fresh installer on a temporary data folder, driven by the scripted user on the scripted desktop.

#include "installer/installer.h"
#include "platform/settings/store.h"
#include "platform/shell_links/shell_links.h"
#include "platform/system/version.h"
#include "tests/harness/data_folder.h"
#include "tests/harness/scripted_desktop.h"
#include "tests/harness/scripted_user.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Test messages show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace programs_test {

using namespace Qt::StringLiterals;

class InstallerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::ensureQtApplication(); }
    void TearDown() override { platform::system::setSystemVersionNumberForTests(4); }

    // Builds a fresh program on the same data folder and runs its start-up.
    installer::Installer& start() {
        app.reset();
        app = std::make_unique<installer::Installer>(desktop, data.files(), store, links);
        app->start();
        return *app;
    }

    QString slot(const QString& key) const {
        return store.read(installer::SlotApp, installer::SlotSection, key, "Z");
    }
    void setSlot(const QString& key, const QString& value) {
        store.write(installer::SlotApp, installer::SlotSection, key, value);
    }
    // Writes a file (and its folders) in the data folder's drives.
    void makeFile(const QString& windowsPath, const QByteArray& bytes = "x") {
        const QString host = data.hostPath(windowsPath);
        QDir().mkpath(QFileInfo(host).absolutePath());
        QFile f(host);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << host.toStdString();
        f.write(bytes);
    }

    harness::TempDataFolder data;
    harness::ScriptedDesktop desktop{u"VastoInstall"_s};
    harness::ScriptedUser user;
    platform::settings::Store store{data.settingsPath()};
    platform::shell_links::ShellLinks links{data.files()};
    std::unique_ptr<installer::Installer> app;
};

} // namespace programs_test
