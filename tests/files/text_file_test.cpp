/*
 * Checks the comma-separated text format from both sides: the bytes that TextWriter builds and the
 * fields that TextReader takes out of them, with the Windows-1252 conversion between. The tests
 * work in memory, handing a writer's data() or a byte literal straight to a reader, until the last
 * one, which goes through a temporary data folder. A reader moves forward through its bytes, so
 * the input calls must come in the order of the fields. Expected failures go through errorOf,
 * which turns a thrown error into a number to compare, 0 for none.
 */
#include "platform/core/error.h"
#include "platform/files/text_file.h"
#include "tests/harness/data_folder.h"
#include "tests/harness/error_of.h"

#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

using platform::PlatformError;
using namespace platform::files;

namespace {

using harness::errorOf;

TEST(TextWriter, WritesQuotedTextPlainNumbersAndCrLf) {
    TextWriter w;
    w.writeText("RM");
    w.endRecord();
    w.writeText("1");
    w.writeText("C:\\VASTO\\SUN.VTI");
    w.writeText("Title, with comma");
    w.writeNumber(-5);
    w.writeNumber(16777215);
    w.writeNumber(0);
    w.writeText("");
    w.endRecord();
    w.printLine("plain, as it stands");
    EXPECT_EQ(w.data(), QByteArray("\"RM\"\r\n"
                                   "\"1\",\"C:\\VASTO\\SUN.VTI\",\"Title, with comma\",-5,16777215,0,\"\"\r\n"
                                   "plain, as it stands\r\n"));
}

// A quote mark inside a text would end its field early when read back, and characters outside
// Windows-1252 have no byte to stand for them. A refused call must leave no part of the text and
// no comma behind, or the next field would be out of place.
TEST(TextWriter, RefusesWhatCannotBeReadBackAndChangesNothing) {
    TextWriter w;
    w.writeText("kept");
    const QByteArray before = w.data();
    EXPECT_EQ(errorOf([&] { w.writeText("say \"hi\""); }), InvalidArgument);
    EXPECT_EQ(errorOf([&] { w.writeText(u"Ω"_s); }), InvalidArgument);
    EXPECT_EQ(errorOf([&] { w.writeText(u"smile \U0001F600"_s); }), InvalidArgument);
    EXPECT_EQ(errorOf([&] { w.printLine(u"\u0080"_s); }), InvalidArgument); // C1 control, not €
    EXPECT_EQ(w.data(), before);
    w.writeNumber(7); // the record goes on where it was
    EXPECT_EQ(w.data(), QByteArray("\"kept\",7"));
}

TEST(Windows1252, EncodesTheCodePageAndDecodesEveryByte) {
    // The literal is split before A because a hex escape takes in every hex digit that follows:
    // \xFFA would be one escape, not two bytes.
    EXPECT_EQ(toWindows1252(u"é€ŸÿA"_s), QByteArray("\xE9\x80\x9F\xFF"
                                                    "A"));
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x81)); // unassigned: kept as the same value
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(toWindows1252(text), all);
}

TEST(TextReader, ReadsBackWhatTheWriterWrote) {
    TextWriter w;
    w.writeText("RM");
    w.endRecord();
    w.writeText("2");
    w.writeText(u"C:\\Bilder\\Müll.bmp"_s);
    w.writeText("a, b");
    w.writeNumber(-2147483647 - 1);
    w.writeNumber(32767);
    w.writeNumber(-32768);
    w.writeText("");
    w.endRecord();

    TextReader r(w.data());
    EXPECT_EQ(r.inputText(), u"RM"_s);
    EXPECT_EQ(r.inputText(), u"2"_s);
    EXPECT_EQ(r.inputText(), u"C:\\Bilder\\Müll.bmp"_s);
    EXPECT_EQ(r.inputText(), u"a, b"_s);
    EXPECT_EQ(r.inputLong(), -2147483647 - 1);
    EXPECT_EQ(r.inputInteger(), 32767);
    EXPECT_FALSE(r.atEnd());
    EXPECT_EQ(r.inputInteger(), -32768);
    // An empty text at the end of a record is still a field, and atEnd turns true only once it is
    // read.
    EXPECT_EQ(r.inputText(), QString());
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(errorOf([&] { r.inputText(); }), InputPastEnd);
}

// Each case reads until atEnd, so the number of fields is checked along with their texts. In
// "last," the comma closes the one field and no empty field follows, while the two commas in
// "one,,three" do enclose one.
TEST(TextReader, FieldsFollowTheClassicInputRules) {
    const struct {
        const char* bytes;
        QStringList fields;
    } cases[] = {
        {"  \"a\" , b ,\"c\"\r\n", {"a", "b", "c"}},
        {"one,,three\n4\r5", {"one", "", "three", "4", "5"}}, // LF or CR alone also ends a line
        {"\"x, y\"junk,z", {"x, y", "z"}}, // after the closing mark up to the comma is dropped
        {"\"open to the end", {"open to the end"}},
        {"\"two\r\nlines\"", {"two\r\nlines"}},
        {"\t tabbed  \t", {"tabbed"}},
        {"last,", {"last"}},
    };
    for (const auto& c : cases) {
        TextReader r(QByteArray(c.bytes));
        QStringList got;
        while (!r.atEnd())
            got << r.inputText();
        EXPECT_EQ(got, c.fields) << c.bytes;
    }
}

// Input # reads past a damaged field; the form it had is told, so that a reader can refuse it.
TEST(TextReader, TellsTheFormOfTheFieldItRead) {
    using F = FieldForm;
    // The form is that of the latest read, so it is fetched after each inputText. In "Fol"der Two"
    // the mark after Fol closes the field and the rest is text after the quote; mere blanks there,
    // as in the x and y case, leave the field whole.
    const struct {
        const char* bytes;
        QList<FieldForm> forms;
    } cases[] = {
        {"\"a\" , b ,\"\",-1", {F::Whole, F::Whole, F::Whole, F::Whole}},
        {"one,,  ,4", {F::Whole, F::Empty, F::Empty, F::Whole}},
        {"\"cut off", {F::Unclosed}},
        {"\"Fol\"der Two\",\"next", {F::TextAfterQuote, F::Unclosed}},
        {"\"x\"  \r\n\"y\"\t,", {F::Whole, F::Whole}},
        {"\"x\" y,z", {F::TextAfterQuote, F::Whole}},
    };
    for (const auto& c : cases) {
        TextReader r(QByteArray(c.bytes));
        QList<FieldForm> got;
        while (!r.atEnd()) {
            r.inputText();
            got << r.lastFieldForm();
        }
        EXPECT_EQ(got, c.forms) << c.bytes;
    }
    // A number field that is empty reads as 0, and is told as empty.
    TextReader numbers(QByteArray("7,,8"));
    EXPECT_EQ(numbers.inputLong(), 7);
    EXPECT_EQ(numbers.lastFieldForm(), F::Whole);
    EXPECT_EQ(numbers.inputInteger(), 0);
    EXPECT_EQ(numbers.lastFieldForm(), F::Empty);
    EXPECT_EQ(numbers.inputLong(), 8);
    EXPECT_EQ(numbers.lastFieldForm(), F::Whole);
}

TEST(TextReader, NumbersAreDecimalAndChecked) {
    // An error of 0 means that the value is compared; otherwise only the error is. The limits
    // depend on the call: 32768 overflows inputInteger, while inputLong first overflows at
    // 2147483648.
    const struct {
        const char* bytes;
        bool wide; // inputLong, else inputInteger
        qint64 value;
        int error;
    } cases[] = {
        {"12", true, 12, 0},
        {" -7 ", true, -7, 0},
        {"+3", false, 3, 0},
        {"\"42\"", true, 42, 0},
        {",", true, 0, 0},
        {"abc", true, 0, TypeMismatch},
        {"1.5", true, 0, TypeMismatch},
        {"-", true, 0, TypeMismatch},
        {"&H10", true, 0, TypeMismatch},
        {"32768", false, 0, Overflow},
        {"-32769", false, 0, Overflow},
        {"2147483648", true, 0, Overflow},
        {"99999999999999999999", true, 0, Overflow},
    };
    for (const auto& c : cases) {
        TextReader r(QByteArray(c.bytes));
        qint64 got = -1;
        const int error = errorOf([&] { got = c.wide ? r.inputLong() : r.inputInteger(); });
        EXPECT_EQ(error, c.error) << c.bytes;
        if (c.error == 0) {
            EXPECT_EQ(got, c.value) << c.bytes;
        }
    }
}

TEST(TextReader, LineInputTakesWholeLines) {
    // Quotes and commas mean nothing to lineInput and come back as they stand. An empty line gives
    // an empty string, and the last line needs no line end.
    TextReader r(QByteArray("\"a\",b\r\n\r\nline 3\nlast"));
    EXPECT_EQ(r.lineInput(), u"\"a\",b"_s);
    EXPECT_EQ(r.lineInput(), QString());
    EXPECT_EQ(r.lineInput(), u"line 3"_s);
    EXPECT_EQ(r.lineInput(), u"last"_s);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(errorOf([&] { r.lineInput(); }), InputPastEnd);
    EXPECT_EQ(errorOf([&] { TextReader(QByteArray()).inputLong(); }), InputPastEnd);
}

TEST(TextReader, AnyBytesEndInFieldsOrAnError) {
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(random() % 64, '\0');
        // About one byte in eight is picked from seven that matter to the format, so that fields
        // and lines end often enough; the % 7 leaves out the literal's closing zero.
        for (char& b : bytes)
            b = char(random() % 8 == 0 ? "\",\r\n -9"[random() % 7] : random() % 256);
        TextReader r(bytes);
        try {
            for (int step = 0; !r.atEnd(); ++step) {
                const qsizetype before = r.position();
                // Adding the round lets each kind of call meet the start of the input in turn:
                // round 1 begins with inputLong, round 2 with inputInteger.
                switch ((round + step) % 4) {
                case 0:
                    r.inputText();
                    break;
                case 1:
                    r.inputLong();
                    break;
                case 2:
                    r.inputInteger();
                    break;
                default:
                    r.lineInput();
                    break;
                }
                // A call that took nothing would keep the loop running for ever.
                ASSERT_GT(r.position(), before) << "no progress in round " << round;
                ASSERT_LE(r.position(), bytes.size());
            }
        } catch (const PlatformError& e) {
            // InputPastEnd is not accepted: it would mean that atEnd promised more input than
            // there was.
            EXPECT_TRUE(e.number() == TypeMismatch || e.number() == Overflow) << e.number();
        }
    }
}

TEST(TextFile, SavesAndOpensThroughWindowsPaths) {
    harness::TempDataFolder data;
    TextWriter w;
    w.writeText("RM");
    w.endRecord();
    w.save(data.files(), "C:\\VASTO\\Settings.txt");
    // A bare name, in another case, must find the file that was saved under C:\\VASTO.
    TextReader r = TextReader::open(data.files(), "settings.txt");
    EXPECT_EQ(r.inputText(), u"RM"_s);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(errorOf([&] { TextReader::open(data.files(), "C:\\VASTO\\none.txt"); }),
              platform::err::FileNotFound);
    // Saving does not make a missing folder, and the error names the path, not the file.
    EXPECT_EQ(errorOf([&] { w.save(data.files(), "C:\\NoSuch\\Settings.txt"); }),
              platform::err::PathNotFound);
}

} // namespace
