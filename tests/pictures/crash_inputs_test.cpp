// Every input the fuzz targets ever broke on, kept as tests/data/crash_TARGET_N.bin and loaded here the
#include "tests/pictures/gui_application.h"
// way its target loads it: each is a damaged picture that its loader refuses with 481 (the text reader
// moves on or throws PlatformError); none may crash or run out of memory.

#include "platform/core/error.h"
#include "platform/files/text_file.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/metafile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace platform::pictures;

namespace {

std::vector<std::string> crashInputs() {
    std::vector<std::string> names;
    // This runs while the tests are being registered, before any test body, so it needs no
    // application. A folder with no such files gives an empty list.
    for (const QString& name : QDir(VASTO_TEST_DATA).entryList({"crash_*.bin"}, QDir::Files))
        names.push_back(name.toStdString());
    return names;
}

// "crash_metafile_3.bin" -> "metafile"
std::string targetOf(const std::string& file) {
    // Six is the length of "crash_". The cut is at the last underscore, so a target with an
    // underscore in its name stays whole: "crash_text_reader_2.bin" gives "text_reader".
    const std::string rest = file.substr(6);
    return rest.substr(0, rest.rfind('_'));
}

class CrashInput : public testing::TestWithParam<std::string> {};

TEST_P(CrashInput, LoadsCleanly) {
    QFile file(QDir(VASTO_TEST_DATA).filePath(QString::fromStdString(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::string target = targetOf(GetParam());

    if (target == "text_reader") {
        platform::files::TextReader reader(bytes);
        try {
            while (!reader.atEnd()) {
                const qsizetype before = reader.position();
                (void)reader.lineInput();
                // A read that does not advance would keep this loop going for ever; the assertion
                // leaves the test instead.
                ASSERT_GT(reader.position(), before) << "the reader stood still";
            }
        } catch (const platform::PlatformError&) {
        }
        return;
    }

    const std::map<std::string, std::function<Picture(const QByteArray&)>> loaders{
        {"metafile", loadMetafile}, {"bmp", decodeBmp},
        {"gif", decodeGif},         {"jpeg", decodeJpeg},
        {"ico", decodeIco},         {"picture", [](const QByteArray& b) { return loadPictureData(b); }},
    };
    const auto loader = loaders.find(target);
    // Leaves the test before the end iterator could be called as a loader.
    ASSERT_NE(loader, loaders.end()) << "no fuzz target " << target;
    ensureGuiApplication();
    // Stays 0 if the loader returns a picture, so accepting the damaged input fails the comparison
    // below.
    int error = 0;
    try {
        (void)loader->second(bytes);
    } catch (const platform::PlatformError& e) {
        error = e.number();
    }
    EXPECT_EQ(error, platform::err::InvalidPicture);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CrashInput, testing::ValuesIn(crashInputs()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Four characters are ".bin". What remains may hold only letters,
                             // digits and underscores, as gtest asks of parameter names.
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
// With no crash files the suite has no tests, which gtest reports as a failure unless it is
// allowed here.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CrashInput);

} // namespace
