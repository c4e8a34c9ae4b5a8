/*
 * Checks shell links from two sides: ShellLinks making, replacing and removing them in program
 * groups on a temporary drive, and the link file functions writing and reading the format itself.
 * The fixture's tests act through ShellLinks and then look at the host's disk, parsing the files
 * with link_reader and not with the library's own decoder. The ShellLinkFile tests work on bytes
 * and files: buildLink assembles links from LinkParts for decodeShellLink, and some are then
 * damaged to see them refused. Calls on ShellLinks answer 0 for failure and something else for
 * success.
 */
#include "link_reader.h"
#include "platform/files/files.h"
#include "platform/shell_links/link_file.h"
#include "platform/shell_links/shell_links.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using platform::files::Files;
using platform::shell_links::ShellLinks;

class ShellLinksTest : public ::testing::Test {
protected:
    // The order of these three matters: files is built from the path of dir and links from files,
    // and they are destroyed in reverse, so the folder goes last.
    QTemporaryDir dir;
    Files files{dir.path()};
    ShellLinks links{files};

    // The host folder of "C:\WINDOWS\Start Menu\Programs", with its names as they are on disk.
    QString programs() const { return dir.filePath("drive_c/WINDOWS/Start Menu/Programs"); }

    // Throws when the file is missing or malformed, since an ASSERT cannot be used in a function
    // that returns a value. The test framework reports the exception as a failure of the test.
    link_reader::Link readLink(const QString& hostPath) {
        QFile file(hostPath);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("no link file " + hostPath.toStdString());
        return link_reader::parse(file.readAll());
    }
};

// The cases share one link name, so each round also writes over the link of the round before.
TEST_F(ShellLinksTest, ALinkStartsItsTargetWithItsArguments) {
    struct Case {
        QString target;
        QString arguments;
    };
    const Case cases[] = {
        {"C:\\windows\\VRemoval.exe", ""},
        {"C:\\VASTO\\Vasto1.exe", ""},
        {"D:\\Program Files\\Caf\xC3\xA9\\Paint.exe", "/s \"C:\\My Pictures\\a b.bmp\""},
        {"C:\\VASTO\\Vasto2.exe", "\xD0\xB6 \xE2\x82\xAC"}, // arguments outside the ANSI code page
    };
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        ASSERT_NE(links.fCreateShellLink("Test2", "Link", c.target, c.arguments), 0);
        const link_reader::Link link = readLink(programs() + "/Test2/Link.lnk");
        EXPECT_EQ(link.target(), c.target);
        // Empty arguments must leave the string out of the file altogether, not store one of
        // length zero.
        EXPECT_EQ(link.arguments.has_value(), !c.arguments.isEmpty());
        EXPECT_EQ(link.arguments.value_or(""), c.arguments);
        EXPECT_EQ(link.driveType, 3u); // a fixed disk
        EXPECT_EQ(link.showCommand, 1u);
    }
}

TEST_F(ShellLinksTest, TargetsThatCannotBeWrittenFailWithoutALeftover) {
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    // In order: nothing, a bare name, a path without a drive, a network path, and a name the ANSI
    // path in the file cannot hold.
    const QString badTargets[] = {"", "Vasto1.exe", "\\VASTO\\Vasto1.exe", "\\\\server\\share\\a.exe",
                                  "C:\\\xD0\xB6\xD0\xB6.exe"}; // the last is outside the ANSI code page
    for (const QString& target : badTargets) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(links.fCreateShellLink("Test2", "Bad", target, ""), 0);
    }
    // Hidden files are listed too, so a temporary file with a leading dot would also show up as a
    // leftover.
    EXPECT_EQ(QDir(programs() + "/Test2").entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The group is made as "Test2" and then addressed as "TEST2" and "test2". The host's file system
// may tell these apart, so the listing below must show a single folder, spelled as it was first
// made.
TEST_F(ShellLinksTest, GroupNamesReachTheirFolderInAnyCase) {
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    EXPECT_TRUE(QFileInfo(programs() + "/Test2").isDir());
    EXPECT_NE(links.fCreateShellFolder("TEST2"), 0); // already there is success, not a second folder

    ASSERT_NE(links.fCreateShellLink("test2", "VRemoval.exe", "C:\\windows\\VRemoval.exe", ""), 0);
    EXPECT_EQ(QDir(programs()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"StartUp", "Test2"}));
    // The ending .lnk is added to the whole name and does not replace the .exe.
    EXPECT_EQ(readLink(programs() + "/Test2/VRemoval.exe.lnk").target(), "C:\\windows\\VRemoval.exe");

    // "startup" in any case is the Startup folder, which is there from the start.
    for (const QString group : {"startup", "StartUp", "STARTUP"}) {
        SCOPED_TRACE(group.toStdString());
        ASSERT_NE(links.fCreateShellLink(group, "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
        EXPECT_TRUE(QFileInfo::exists(programs() + "/StartUp/Vasto1.exe.lnk"));
        // Removing the link in each round lets the next one start without it, so its existence
        // check cannot pass on an old file. The group is given in lower case here, whatever
        // spelling created the link.
        EXPECT_NE(links.fRemoveShellLink(group.toLower(), "Vasto1.exe"), 0);
        EXPECT_FALSE(QFileInfo::exists(programs() + "/StartUp/Vasto1.exe.lnk"));
    }
    // The Startup folder gets its fixed spelling, while another group keeps the spelling it was
    // given.
    EXPECT_EQ(ShellLinks::groupFolder("sTaRtUp"), "C:\\WINDOWS\\Start Menu\\Programs\\StartUp");
    EXPECT_EQ(ShellLinks::groupFolder("Test2"), "C:\\WINDOWS\\Start Menu\\Programs\\Test2");
}

TEST_F(ShellLinksTest, RemovingWhatIsNotThereAnswersZero) {
    EXPECT_EQ(links.fRemoveShellLink("startup", "Vasto3.exe"), 0);
    EXPECT_EQ(links.fRemoveShellLink("NoSuchGroup", "Vasto3.exe"), 0);

    // A second link stands beside the first to show that a removal takes the named link and leaves
    // its neighbour. The repeated removal then answers 0, as the link is already gone.
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto3.exe", "C:\\VASTO\\Vasto3.exe", ""), 0);
    ASSERT_NE(links.fCreateShellLink("startup", "Other.exe", "C:\\VASTO\\Other.exe", ""), 0);
    EXPECT_NE(links.fRemoveShellLink("startup", "Vasto3.exe"), 0);
    EXPECT_EQ(links.fRemoveShellLink("startup", "Vasto3.exe"), 0);
    EXPECT_TRUE(QFileInfo::exists(programs() + "/StartUp/Other.exe.lnk"));
}

TEST_F(ShellLinksTest, NamesThatLeaveTheGroupFolderAreRefused) {
    // An empty name, the two dot names, a path that climbs out, both kinds of separator, a drive
    // colon and a wildcard. Each is tried as a new folder, as a link name and as a group, because
    // a check in one of these places would not cover the others.
    const QString badNames[] = {"", ".", "..", "..\\..\\x", "a/b", "a:b", "a*b"};
    for (const QString& name : badNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(links.fCreateShellFolder(name), 0);
        EXPECT_EQ(links.fCreateShellLink("startup", name, "C:\\VASTO\\Vasto1.exe", ""), 0);
        EXPECT_EQ(links.fCreateShellLink(name, "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
        EXPECT_EQ(links.fRemoveShellLink(name, "Vasto1.exe"), 0);
    }
    // The return values alone would not show something created before the refusal, so both folders
    // are listed as well, hidden entries included.
    EXPECT_EQ(QDir(programs()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"StartUp"});
    EXPECT_EQ(QDir(programs() + "/StartUp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
    // A group that was never made holds no links.
    EXPECT_EQ(links.fCreateShellLink("Never made", "Vasto1.exe", "C:\\VASTO\\Vasto1.exe", ""), 0);
}

// The longer link is written first on purpose. If the second write left the old tail in place,
// link_reader::parse would throw for bytes after the TerminalBlock, and old arguments would show
// in the last check.
TEST_F(ShellLinksTest, ALinkIsReplacedWhole) {
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\A Much Longer Folder Name\\Vasto1.exe",
                                     "--with some arguments"),
              0);
    ASSERT_NE(links.fCreateShellLink("startup", "Vasto1.exe", "C:\\V\\Vasto1.exe", ""), 0);
    const link_reader::Link link = readLink(programs() + "/StartUp/Vasto1.exe.lnk");
    EXPECT_EQ(link.target(), "C:\\V\\Vasto1.exe");
    EXPECT_FALSE(link.arguments.has_value());
}

// The installer's first start: links made in a group, copied out, removed, and the group removed.
TEST_F(ShellLinksTest, AGroupEmptiedOfItsLinksCanBeRemoved) {
    // The target folder of the copies below has to exist first.
    files.makeFolder("C:\\VASTO");
    ASSERT_NE(links.fCreateShellFolder("Test2"), 0);
    const QStringList names{"VRemoval.exe", "Vasto1.exe", "Vasto2.exe"};
    for (const QString& name : names)
        ASSERT_NE(links.fCreateShellLink("test2", name, "C:\\VASTO\\" + name, ""), 0);
    for (const QString& name : names)
        files.copyFile("C:\\WINDOWS\\Start Menu\\Programs\\Test2\\" + name + ".lnk",
                       "C:\\VASTO\\" + name + ".lnk");
    for (const QString& name : names)
        EXPECT_NE(links.fRemoveShellLink("test2", name), 0);
    // The folder is Test2 on disk and is named in lower case here, so the removal has to find it
    // in any case, as the link calls do.
    EXPECT_NO_THROW(files.removeFolder("C:\\WINDOWS\\Start Menu\\Programs\\test2"));
    // The copy was made before its source was removed and must still parse as a whole link.
    EXPECT_EQ(readLink(dir.filePath("drive_c/VASTO/Vasto2.exe.lnk")).target(), "C:\\VASTO\\Vasto2.exe");
}

// A reader that is not ours understands the files too.
TEST(ShellLinkFile, AnIndependentReaderFindsTargetAndArguments) {
    const QString lnkinfo = QStandardPaths::findExecutable("lnkinfo");
    if (lnkinfo.isEmpty()) GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    QTemporaryDir dir;
    const auto bytes = platform::shell_links::encodeShellLink("C:\\VASTO\\Vasto4.exe", "/quiet now");
    ASSERT_TRUE(bytes.has_value());
    QFile file(dir.filePath("Vasto4.exe.lnk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    // Closing flushes the bytes to disk, where the other process can see them.
    file.close();

    QProcess reader;
    reader.start(lnkinfo, {file.fileName()});
    // The wait is limited to 30 seconds, so a reader that hangs fails the test and does not block
    // the run.
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_EQ(reader.exitCode(), 0) << out.toStdString() << reader.readAllStandardError().toStdString();
    // The newline at the end of the pattern pins the end of the value: a path with anything after
    // .exe would not match.
    EXPECT_TRUE(out.contains(QRegularExpression("Local path\\s*:\\s*C:\\\\VASTO\\\\Vasto4\\.exe\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Command line arguments\\s*:\\s*/quiet now\n")))
        << out.toStdString();
}

// Links as other programs write them, made field by field from the public layout.
struct LinkParts {
    QByteArray idList;        // empty: none
    bool unicodeInfo = false; // LinkInfo with the Unicode paths
    // The target is the two joined with nothing between them, so base carries the closing
    // backslash.
    QString base = "C:\\Program Files\\", suffix = "Notes.txt";
    bool unicodeStrings = true;
    // buildLink writes the strings as they are listed and does not sort them, so a case must list
    // them by rising flag.
    std::vector<std::pair<quint32, QString>> strings; // (flag, text) in the fixed order
    QByteArray extra;                                 // extra data blocks before the terminal block
};

// Writes the low byte first and drops what is above 16 bits: 0x1234 becomes 34 12.
void put16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}
// The low half goes first, so 0xA0000005 becomes 05 00 00 A0.
void put32(QByteArray& out, quint32 v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
QByteArray text(const QString& s, bool utf16, bool terminated) {
    QByteArray out;
    for (QChar c : s)
        utf16 ? put16(out, c.unicode()) : void(out.append(char(c.unicode())));
    if (terminated) out.append(utf16 ? 2 : 1, '\0');
    return out;
}

// The plain parts, changed by `change`.
LinkParts parts(const std::function<void(LinkParts&)>& change = {}) {
    LinkParts p;
    // The default is an empty std::function, and calling that would throw.
    if (change) change(p);
    return p;
}

// Lays out the header, the optional ID list, LinkInfo, the strings, the extra blocks and the
// terminal block. It checks nothing, so a case can describe a link that no careful writer would
// make. The flags are derived from the parts that are present, so the two agree until a test
// changes bytes afterwards.
QByteArray buildLink(const LinkParts& p) {
    quint32 flags = 0x02 | (p.idList.isEmpty() ? 0 : 0x01) | (p.unicodeStrings ? 0x80 : 0);
    for (const auto& [flag, _] : p.strings)
        flags |= flag;
    QByteArray out;
    put32(out, 0x4C);
    out += QByteArray::fromHex("0114020000000000C000000000000046");
    put32(out, flags);
    // So far 24 bytes are written. The other 52 of the header, the show command among them, stay
    // zero.
    out.append(0x4C - out.size(), '\0');
    if (!p.idList.isEmpty()) {
        put16(out, quint32(p.idList.size()));
        out += p.idList;
    }

    const quint32 header = p.unicodeInfo ? 0x24 : 0x1C;
    QByteArray volume;
    // 0x11 is the size of the whole volume block: four fields of 4 bytes and one zero byte, the
    // empty label, which starts at 0x10.
    put32(volume, 0x11);
    put32(volume, 3);
    put32(volume, 0);
    put32(volume, 0x10);
    volume.append('\0');
    // The ANSI paths come first; with Unicode paths the ANSI ones hold what the code page could.
    const QByteArray ansiBase = text(p.unicodeInfo ? "?" : p.base, false, true),
                     ansiSuffix = text(p.unicodeInfo ? "" : p.suffix, false, true);
    QByteArray body = volume + ansiBase + ansiSuffix;
    // Offsets count from the start of LinkInfo. For the plain parts the header is 28 bytes and the
    // volume 17, so the base is at 45. It takes 17 characters and a zero, which puts the suffix at
    // 63.
    const quint32 volumeAt = header, baseAt = volumeAt + quint32(volume.size()),
                  suffixAt = baseAt + quint32(ansiBase.size());
    quint32 uBaseAt = 0, uSuffixAt = 0;
    if (p.unicodeInfo) {
        // Each offset is taken just before its text is appended, while the size of body still
        // marks where that text will begin. Moving either line after its append would point past
        // the string.
        uBaseAt = header + quint32(body.size());
        body += text(p.base, true, true);
        uSuffixAt = header + quint32(body.size());
        body += text(p.suffix, true, true);
    }
    QByteArray info;
    // The size covers the header and so this field itself. For the plain parts it is 28 + 45 = 73.
    put32(info, header + quint32(body.size()));
    put32(info, header);
    put32(info, 1);
    put32(info, volumeAt);
    put32(info, baseAt);
    put32(info, 0);
    put32(info, suffixAt);
    if (p.unicodeInfo) {
        put32(info, uBaseAt);
        put32(info, uSuffixAt);
    }
    out += info + body;

    for (const auto& [_, value] : p.strings) {
        // The count is in characters even when each takes two bytes.
        put16(out, quint32(value.size()));
        out += text(value, p.unicodeStrings, false);
    }
    out += p.extra;
    // A block size of zero is the terminal block.
    put32(out, 0);
    return out;
}

TEST(ShellLinkFile, TheReaderFindsTargetAndArgumentsInLinksOfEveryShape) {
    using platform::shell_links::decodeShellLink;
    // It stands between the strings and the terminal block in one case, where the decoder must
    // still find the target and arguments.
    QByteArray block; // one extra data block of 12 bytes
    put32(block, 12);
    put32(block, 0xA0000005);
    put32(block, 7);
    struct Case {
        const char* what;
        LinkParts parts;
        QString target, arguments;
    };
    const Case cases[] = {
        {"plain", parts(), "C:\\Program Files\\Notes.txt", ""},
        {"an ID list first", parts([](LinkParts& p) { p.idList = QByteArray(40, '\x07'); }),
         "C:\\Program Files\\Notes.txt", ""},
        {"Unicode paths", parts([](LinkParts& p) {
             // Both characters of the folder name lie beyond what one byte per character can carry
             // here, so the right target can come from the Unicode paths alone.
             p.unicodeInfo = true;
             p.base = "D:\\\u0416\u20AC\\";
             p.suffix = "Vasto1.exe";
         }),
         "D:\\\u0416\u20AC\\Vasto1.exe", ""},
        {"every string, Unicode", parts([&](LinkParts& p) {
             p.strings = {{0x04, "A note"},
                          {0x08, "..\\Notes.txt"},
                          {0x10, "C:\\"},
                          {0x20, "/p \"a b\""},
                          {0x40, "x.ico"}};
             p.extra = block;
         }),
         "C:\\Program Files\\Notes.txt", "/p \"a b\""},
        {"ANSI strings", parts([](LinkParts& p) {
             // The text is 5 characters and is stored as 5 bytes, the last one E9. Decoding it as
             // UTF-8, or as two bytes per character, would give something else.
             p.unicodeStrings = false;
             p.strings = {{0x10, "C:\\"}, {0x20, "-caf\xC3\xA9"}};
         }),
         "C:\\Program Files\\Notes.txt", "-caf\xC3\xA9"},
        {"empty arguments", parts([](LinkParts& p) {
             // The flag is set and the count is zero. The decoder must step over the empty string
             // and answer as if there were no arguments.
             p.strings = {{0x20, ""}};
         }),
         "C:\\Program Files\\Notes.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto link = decodeShellLink(buildLink(c.parts));
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->target.toStdString(), c.target.toStdString());
        EXPECT_EQ(link->arguments.toStdString(), c.arguments.toStdString());
    }
}

// Writer and reader are both the library's here, so a mistake they share would pass. The tests
// with link_reader, lnkinfo and buildLink cover that side.
TEST(ShellLinkFile, TheReaderReadsWhatTheWriterWrites) {
    const auto bytes = platform::shell_links::encodeShellLink("C:\\VASTO\\Vasto3.exe", "3 \u20AC");
    ASSERT_TRUE(bytes.has_value());
    const auto link = platform::shell_links::decodeShellLink(*bytes);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->target.toStdString(), "C:\\VASTO\\Vasto3.exe");
    EXPECT_EQ(link->arguments.toStdString(), "3 \u20AC");
}

TEST(ShellLinkFile, TheReaderRefusesWhatIsNotALinkToALocalPath) {
    using platform::shell_links::decodeShellLink;
    const QByteArray good = buildLink(parts([](LinkParts& p) { p.strings = {{0x20, "/x"}}; }));
    ASSERT_TRUE(decodeShellLink(good).has_value());
    // Every cut before the strings end, a damaged size and a link without a local path.
    const qsizetype stringsEnd = good.size() - 4;
    // The file is 159 bytes: 76 of header, 73 of LinkInfo, 6 for the count and text of "/x", and 4
    // of terminal block. The cuts therefore run from 0 to 154 bytes, and the last of them loses
    // one byte of the arguments.
    for (qsizetype n = 0; n < stringsEnd; ++n)
        EXPECT_FALSE(decodeShellLink(good.left(n)).has_value()) << "cut at " << n;
    QByteArray hugeIdList = buildLink(parts([](LinkParts& p) { p.idList = QByteArray(8, '\0'); }));
    // The size of the ID list is the two bytes right after the header. Both set to FF claim 65535
    // bytes, far more than the file has.
    hugeIdList[0x4C] = '\xFF';
    hugeIdList[0x4D] = '\xFF';
    QByteArray badClsid = good;
    // The CLSID fills bytes 4 to 19, so this changes its second byte.
    badClsid[5] = 'x';
    QByteArray network = good; // LinkInfo flags: a network link only
    // There is no ID list in this link, so LinkInfo begins right at 0x4C and its flags are 8 bytes
    // further on.
    network[0x4C + 8] = 2;
    QByteArray unterminated = buildLink(parts()); // the suffix's zero is the last byte of the LinkInfo
    // Header, volume, base with its zero and suffix with its zero, 73 bytes in all. The assertion
    // below stops the test if the default parts change and this sum no longer meets the zero.
    const qsizetype infoSize = 0x1C + 0x11 + 18 + 10;
    ASSERT_EQ(unterminated[0x4C + infoSize - 1], '\0');
    // The next zero is in the terminal block, outside LinkInfo. A search that is not limited to
    // the structure would find it and accept the link.
    unterminated[0x4C + infoSize - 1] = 'x';
    for (const QByteArray& bytes :
         {QByteArray("not a link at all"), hugeIdList, badClsid, network, unterminated})
        EXPECT_FALSE(decodeShellLink(bytes).has_value());
}

// A shortcut file is read only when it is a regular file no larger than a shortcut can be; anything
// else is refused for what it is before it is read (a pipe would wait for ever, a device or a huge
// file would fill the memory).
TEST(ShellLinkFile, OnlyRegularFilesOfAShortcutsSizeAreRead) {
    using platform::shell_links::maxShellLinkFileSize;
    QTemporaryDir dir;
    auto path = [&](const char* name) { return dir.filePath(name); };
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when the function returns, so the bytes are on disk before the path
        // is used.
        file.write(bytes);
        return path(name);
    };
    // Resizing sets the length without writing data, so even the 3 GiB file costs next to no space
    // or time.
    auto sparse = [&](const char* name, qint64 size) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
        return path(name);
    };
    // 0xFFFF is the highest count that the 16-bit field before the string can hold.
    const QString widest(0xFFFF, QChar(u'w')); // the longest arguments the writer takes
    const auto largest = platform::shell_links::encodeShellLink("C:\\VASTO\\Vasto1.exe", widest);
    ASSERT_TRUE(largest.has_value());
    ASSERT_TRUE(QDir().mkdir(path("Folder.lnk")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("Pipe.lnk")).constData(), 0644), 0);
    // The checks follow symbolic links: this one is refused as the device it leads to, and the
    // dangling one for its missing target.
    ASSERT_TRUE(QFile::link("/dev/zero", path("Zero.lnk")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("Dangling.lnk")));

    const QString tooLarge = "is too large for a shortcut: %1 bytes, where a shortcut has at most 262144";
    struct Case {
        QString file;
        QString fault; // empty: read, starting C:\VASTO\Vasto1.exe
    };
    // Limit.lnk has exactly the allowed size, so it is read and refused for its content. Over.lnk
    // is one byte longer and is refused for its size, which pins the boundary from both sides.
    const Case cases[] = {
        {write("Good.lnk", *platform::shell_links::encodeShellLink("C:\\VASTO\\Vasto1.exe", "")), ""},
        {write("Largest.lnk", *largest), ""},
        {path("Folder.lnk"), "is a folder, not a shortcut"},
        {path("Pipe.lnk"), "is a named pipe, not a shortcut"},
        {path("Zero.lnk"), "is a device, not a shortcut"},
        {path("Dangling.lnk"), "cannot be read: No such file or directory"},
        {write("Broken.lnk", "damaged"), "is not a shortcut, or is damaged"},
        {write("Limit.lnk", QByteArray(maxShellLinkFileSize, 'x')), "is not a shortcut, or is damaged"},
        {sparse("Over.lnk", maxShellLinkFileSize + 1), tooLarge.arg(maxShellLinkFileSize + 1)},
        {sparse("Huge.lnk", 3LL << 30), tooLarge.arg(3LL << 30)},
    };
    // The widest arguments take 131070 bytes in Unicode, so the size limit must leave room for the
    // largest link the writer makes.
    EXPECT_LT(largest->size(), maxShellLinkFileSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString fault;
        const auto link = platform::shell_links::readShellLinkFile(c.file, &fault);
        // A link that is read must leave the fault empty, and a refused one must give the exact
        // reason.
        EXPECT_EQ(fault.toStdString(), c.fault.toStdString());
        EXPECT_EQ(link.has_value(), c.fault.isEmpty());
        if (link) {
            EXPECT_EQ(link->target.toStdString(), "C:\\VASTO\\Vasto1.exe");
        }
    }
}

} // namespace
