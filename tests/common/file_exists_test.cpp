/*
 * Checks that FileExists says true for a file and false for a folder, a missing file or an empty
 * path.
 */
#include "common/file_exists.h"
#include "tests/harness/data_folder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(FileExists, TrueForAFileFalseForAFolderOrNothing) {
    harness::TempDataFolder data;
    QFile f(data.hostPath("C:\\VASTO\\vasto.hlp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(common::FileExists(data.files(), "C:\\VASTO\\vasto.hlp"));
    // A bare name is looked up in the current folder, here C:\VASTO, and letter case does not
    // matter.
    EXPECT_TRUE(common::FileExists(data.files(), "VASTO.HLP"));
    EXPECT_FALSE(common::FileExists(data.files(), "C:\\VASTO"));
    EXPECT_FALSE(common::FileExists(data.files(), "C:\\VASTO\\Picsmith.hlp"));
    EXPECT_FALSE(common::FileExists(data.files(), ""));
}

} // namespace
