// picsmith-batch's folder mode on the folders users have: names that are no text, folders deeper than a path
// may reach, and many pictures that each claim far more memory than they hold.

#include "platform/pictures/writers.h"
#include "tests/harness/sanitizers.h"
#include "tests/pictures/batch_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

using namespace platform::pictures;

namespace {

struct ByteOutcome {
    int status = -1;
    std::string out, err;
};

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        text.append(buffer, std::size_t(got));
    }
    return text;
}

// The tool with arguments as bytes, which a QString could not carry.
ByteOutcome batchBytes(std::vector<std::string> args) {
    args.insert(args.begin(), QFile::encodeName(batchTool).toStdString());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ByteOutcome r;
    // Small outputs: one pipe read whole, then the other.
    r.out = readAll(out[0]);
    r.err = readAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    return r;
}

bool isIcon(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    unsigned char head[4] = {};
    const bool read = fd >= 0 && ::read(fd, head, 4) == 4;
    if (fd >= 0) ::close(fd);
    return read && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0;
}

class BatchFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(200, 20, 90));
        input = path("picture.bmp");
        saveBmp(picture, input);
        ASSERT_TRUE(QDir().mkpath(path("in")));
        ASSERT_TRUE(QDir().mkpath(path("out")));
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    std::string bytes(const QString& name) const { return QFile::encodeName(path(name)).toStdString(); }

    QTemporaryDir dir;
    QString input;
};

TEST_F(BatchFolders, ANameThatIsNoTextIsMadeOrNamedUnderItsBytes) {
    const std::string in = bytes("in"), out = bytes("out");
    const std::string good = in + "/\xff\xfe"
                                  "face.bmp",
                      cut = in + "/\xe9t\xe9.bmp";
    ASSERT_TRUE(QFile::copy(input, path("good")));
    ASSERT_EQ(::rename(bytes("good").c_str(), good.c_str()), 0);
    {
        // A bitmap cut short after its headers.
        QFile whole(input);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray head = whole.read(80);
        const int fd = ::open(cut.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, head.constData(), 80), 80);
        ::close(fd);
    }
    const ByteOutcome r = batchBytes({"icon", "--out", out, in});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(isIcon(out + "/\xff\xfe"
                             "face.ico"));
    const std::string shownCut = in + "/\\xe9t\\xe9.bmp";
    EXPECT_EQ(r.err, "picsmith-batch: " + shownCut +
                         ": not a picture (Invalid picture)\n"
                         "picsmith-batch: 1 of 2 pictures failed\n");

    // info and the single icon take the name as given.
    const ByteOutcome info = batchBytes({"info", good});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, in + "/\\xff\\xfeface.bmp: BMP 40 x 30\n");
    const ByteOutcome one = batchBytes({"icon", "--mask", "red", good, out + "/\xff.ico"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(isIcon(out + "/\xff.ico"));
}

TEST_F(BatchFolders, AFolderDeeperThanAPathMayReachIsNamed) {
    // Folders of 200-byte names, one in another, until a path to the last is longer than a path may be.
    const std::string name(200, 'd');
    int at = ::open(bytes("in").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(at, 0);
    std::string deepest = bytes("in");
    while (deepest.size() <= PATH_MAX) {
        ASSERT_EQ(::mkdirat(at, name.c_str(), 0755), 0);
        const int next = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(at);
        ASSERT_GE(next, 0);
        at = next;
        deepest += "/" + name;
    }
    ::close(at);
    ASSERT_TRUE(QFile::copy(input, path("in/shallow.bmp")));
    const ByteOutcome r = batchBytes({"icon", "-r", "--out", bytes("out"), bytes("in")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(isIcon(bytes("out") + "/shallow.ico"));
    // The first folder whose path is too long is the one named.
    std::string named = bytes("in");
    while (named.size() < PATH_MAX)
        named += "/" + name;
    EXPECT_EQ(r.err, "picsmith-batch: " + named +
                         ": cannot be read (the name is too long)\n"
                         "picsmith-batch: 1 of 2 pictures failed\n");
}

// A grey TIFF of one pixel with a private tag that libtiff does not know, and notes as it reads it.
QByteArray tiffWithAPrivateTag() {
    QByteArray b("II*\0\x08\0\0\0", 8);
    auto put16 = [&](int v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) { put16(int(v & 0xFFFF)), put16(int(v >> 16)); };
    const int entries[][3] = {{256, 3, 1},   {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                              {273, 4, 134}, {277, 3, 1}, {278, 3, 1}, {279, 4, 1}, {50000, 3, 7}};
    put16(10);
    for (const auto& e : entries) {
        put16(e[0]);
        put16(e[1]);
        put32(1);
        if (e[1] == 3) {
            put16(e[2]);
            put16(0);
        } else {
            put32(quint32(e[2]));
        }
    }
    put32(0);
    b.append('\x80'); // the pixel, at 8 + 2 + 120 + 4 = 134
    return b;
}

TEST_F(BatchFolders, TheTiffLibrarysOwnNotesAreLeftOut) {
    QFile f(path("in/private.tif"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tiffWithAPrivateTag());
    f.close();
    const Outcome one = batch({"icon", path("in/private.tif"), path("out/one.ico")});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.err, "");
    const Outcome folder = batch({"icon", "--out", path("out"), path("in")});
    EXPECT_EQ(folder.status, 0);
    EXPECT_EQ(folder.err, "");
    EXPECT_TRUE(isIcon(bytes("out/private.ico")));
}

// A WebP of 28 bytes that declares 16384 x 8192 pixels, all one colour: its prefix codes have one symbol
// each, so that no pixel costs a bit.
QByteArray webpClaimingAHundredAndTwentyEightMegapixels() {
    std::vector<int> bits;
    auto put = [&](unsigned value, int count) {
        for (int i = 0; i < count; ++i)
            bits.push_back(int((value >> i) & 1));
    };
    put(0x2f, 8); // lossless
    put(16384 - 1, 14);
    put(8192 - 1, 14);
    put(0, 1); // no alpha
    put(0, 3); // version
    put(0, 1); // no transform
    put(0, 1); // no colour cache
    put(0, 1); // one group of prefix codes
    for (int code = 0; code < 5; ++code) {
        put(1, 1); // simple: one symbol of one bit, 0
        put(0, 1);
        put(0, 1);
        put(0, 1);
    }
    QByteArray payload((int(bits.size()) + 7) / 8, '\0');
    for (std::size_t i = 0; i < bits.size(); ++i)
        payload[qsizetype(i / 8)] = char(payload[qsizetype(i / 8)] | (bits[i] << (i % 8)));
    auto le32 = [](quint32 v) {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        return QByteArray(b, 4);
    };
    const QByteArray chunk = "VP8L" + le32(quint32(payload.size())) + payload;
    return "RIFF" + le32(quint32(4 + chunk.size())) + "WEBP" + chunk;
}

TEST_F(BatchFolders, PicturesThatEachFitAloneAreAllMadeWithinOneAddressSpace) {
#ifdef VASTO_ADDRESS_SANITIZER
    GTEST_SKIP() << "built with AddressSanitizer, which maps more than the limit";
#endif
    const QByteArray bomb = webpClaimingAHundredAndTwentyEightMegapixels();
    constexpr int pictures = 8; // together far beyond the limit below, each well within it
    for (int i = 0; i < pictures; ++i) {
        QFile f(path("in/huge%1.webp").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bomb);
    }
    const Outcome info = batch({"info", path("in/huge0.webp")});
    ASSERT_EQ(info.out.trimmed(), path("in/huge0.webp") + ": WebP 16384 x 8192");
    const Outcome r = batchWithin(4096, {"icon", "--out", path("out"), path("in")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).size(), pictures);
}

} // namespace
