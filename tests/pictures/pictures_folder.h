#pragma once
// A test's own folder of picture files, with the GUI application that some readers need.

#include "tests/pictures/gui_application.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PicturesFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGuiApplication();
        ASSERT_TRUE(dir.isValid());
    }
    // The file, then a hole up to `size` bytes where one is given: as large as it says, at no cost to the
    // disk.
    QString write(const QString& name, const QByteArray& bytes, qint64 size = -1) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        if (size >= 0) {
            EXPECT_TRUE(f.resize(size));
        }
        return path;
    }
    QTemporaryDir dir;
};
