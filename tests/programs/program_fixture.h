#pragma once
// A fresh program on a temporary data folder, driven by the scripted user on the scripted desktop.

#include "common/suite_files.h"
#include "installer/installer.h"
#include "platform/forms/file_lists.h"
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
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

// Test messages show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace programs_test {

using namespace Qt::StringLiterals;

// What every program's test has: the data folder, the desktop, the user and the settings store.
class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(const QString& programName) : desktop(programName) {}
    static void SetUpTestSuite() { harness::ensureQtApplication(); }

    // Writes a file (and its folders) in the data folder's drives.
    void makeFile(const QString& windowsPath, const QByteArray& bytes = "x") {
        const QString host = data.hostPath(windowsPath);
        QDir().mkpath(QFileInfo(host).absolutePath());
        QFile f(host);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << host.toStdString();
        f.write(bytes);
    }
    // A small bitmap of one colour, whatever the name's ending.
    void picture(const QString& path, Qt::GlobalColor color) {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(color);
        makeFile(path, "");
        ASSERT_TRUE(img.save(data.hostPath(path), "BMP"));
    }
    // Writes the image as a BMP file with Qt's own writer.
    void makeBitmap(const QString& windowsPath, const QImage& image) {
        makeFile(windowsPath, "");
        ASSERT_TRUE(image.save(data.hostPath(windowsPath), "BMP")) << windowsPath.toStdString();
    }
    // Reads a file as a BMP with Qt's own reader, whatever its name; null when it is none.
    QImage readBitmap(const QString& windowsPath) const { return QImage(data.hostPath(windowsPath), "BMP"); }

    // Double clicks in the folder list: up to the root, then down to the folder.
    void openFolder(platform::forms::FolderList& list, const QString& path) {
        for (const QString& step : {QString("C:\\"), path}) {
            if (list.path().compare(step, Qt::CaseInsensitive) == 0) continue;
            std::optional<int> entry;
            for (int i = -8; i < list.listCount() && !entry; ++i)
                if (i != -1 && list.list(i).compare(step, Qt::CaseInsensitive) == 0) entry = i;
            ASSERT_TRUE(entry) << "no folder " << step.toStdString() << " at " << list.path().toStdString();
            list.userHighlight(*entry);
            user.dblClick(list);
        }
        ASSERT_EQ(list.path().toUpper(), path.toUpper());
    }
    // The names that a file list shows.
    static QStringList listed(const platform::forms::FileList& list) {
        QStringList names;
        for (int i = 0; i < list.listCount(); ++i)
            names << list.list(i);
        return names;
    }

    harness::TempDataFolder data;
    harness::ScriptedDesktop desktop;
    harness::ScriptedUser user;
    platform::settings::Store store{data.settingsPath()};
};

class InstallerTest : public ProgramTest {
protected:
    InstallerTest() : ProgramTest(u"VastoInstall"_s) {}
    void TearDown() override { platform::system::setSystemVersionNumberForTests(4); }

    // Builds a fresh program on the same data folder and runs its start-up.
    installer::Installer& start() {
        app.reset();
        app = std::make_unique<installer::Installer>(desktop, data.files(), store, links);
        app->start();
        return *app;
    }

    // The next browser opening closes with this choice (the path, and whether it is a target).
    void browserChooses(const QString& path, int isTarget = 0) {
        desktop.onModal(u"frmBrowse"_s, [=, this](platform::forms::Form& browser) {
            app->browsePath = path;
            app->browseIsTarget = qint16(isTarget);
            browser.close();
        });
    }

    QString slot(const QString& key) const {
        return store.read(installer::SlotApp, installer::SlotSection, key, "Z");
    }
    void setSlot(const QString& key, const QString& value) {
        store.write(installer::SlotApp, installer::SlotSection, key, value);
    }

    // The log-on bridge's entry goes into the test's own folder, never the user's.
    QString autostartEntry() const { return data.path() + u"/autostart/vasto-tile-startup.desktop"_s; }
    platform::shell_links::ShellLinks links{
        data.files(),
        platform::shell_links::StartupBridge(common::startupEntry(), data.path() + u"/autostart"_s,
                                             u"/opt/vasto/vasto-startup"_s)};
    std::unique_ptr<installer::Installer> app;
};

} // namespace programs_test
