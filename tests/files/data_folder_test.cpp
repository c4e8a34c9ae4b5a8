/*
 * Checks that two temporary data folders alive together are separate, start in C:\VASTO, and are
 * deleted when their objects go out of scope.
 */
#include "tests/harness/data_folder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TempDataFolder, GivesEachTestItsOwnDrivesAndInstallFolder) {
    QString kept;
    {
        harness::TempDataFolder one;
        harness::TempDataFolder two;
        EXPECT_NE(one.path(), two.path());
        kept = one.path();
        EXPECT_EQ(one.files().curDir(), u"C:\\VASTO"_s);
        // hostPath gives the path with links resolved, so the expected side is made canonical as
        // well.
        EXPECT_EQ(one.hostPath("C:\\VASTO"), QFileInfo(one.path() + "/drive_c/VASTO").canonicalFilePath());
        EXPECT_TRUE(QFileInfo(one.hostPath("C:\\VASTO")).isDir());
        EXPECT_EQ(one.settingsPath(), one.path() + "/settings.db");
        EXPECT_EQ(one.files().dataFolder(), QFileInfo(one.path()).absoluteFilePath());
    }
    // The path was copied out because the object that owned the folder is gone here.
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo("/tmp").isDir()); // removing the data folder did not follow the z: link
}

} // namespace
