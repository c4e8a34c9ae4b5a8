/*
 * Builds and reads sequential text records held wholly in memory as Windows-1252 bytes. The writer
 * collects fields and lines in a buffer, and nothing reaches the disk until save(). The reader
 * loads the complete file and moves one position forward through it; field() cuts out the next raw
 * field, on which the text and number readers build, while lineInput() takes the rest of the line
 * from the same position. Values must therefore be read in the order in which they were written.
 */
#include "platform/files/text_file.h"

#include "platform/core/error.h"
#include "platform/files/files.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace platform::files {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five bytes that the code page leaves unassigned.
constexpr char16_t HighBlock[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

PlatformError inputError(int number, const char* text) {
    return PlatformError(number, QString::fromLatin1(text));
}

} // namespace

QByteArray toWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These ranges have the same values in Unicode and in the code page; the rest must be
        // found in HighBlock.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32 && found < 0; ++i) {
            // U+20AC matches entry 0 and becomes byte 0x80. U+0081 matches the unassigned entry 1
            // and becomes 0x81, so each byte decoded by fromWindows1252 encodes back to itself.
            if (HighBlock[i] == u || (HighBlock[i] == 0 && u == 0x80 + i)) found = i;
        }
        if (found < 0)
            throw PlatformError(
                InvalidArgument,
                u"The character U+%1 cannot be written in Windows-1252"_s.arg(
                    QString::number(uint(u), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
        out += char(0x80 + found);
    }
    return out;
}

QString fromWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // A 0 here, from an unassigned entry or from outside the block, means that the byte value
        // is itself the character.
        const char16_t mapped = b >= 0x80 && b < 0xA0 ? HighBlock[b - 0x80] : 0;
        out += QChar(mapped != 0 ? mapped : char16_t(b));
    }
    return out;
}

void TextWriter::separate() {
    if (fieldWritten_) data_ += ',';
    fieldWritten_ = true;
}

void TextWriter::writeText(const QString& text) {
    // There is no escape for a quotation mark: such a field would not read back as written.
    if (text.contains(QLatin1Char('"')))
        throw PlatformError(InvalidArgument, u"A text field cannot hold a quotation mark"_s);
    // Encoded before separate(), so a character that cannot be encoded throws without leaving a
    // stray comma in the data.
    const QByteArray encoded = toWindows1252(text);
    separate();
    data_ += '"' + encoded + '"';
}

void TextWriter::writeNumber(qint64 number) {
    separate();
    data_ += QByteArray::number(number);
}

void TextWriter::endRecord() {
    data_ += "\r\n";
    fieldWritten_ = false;
}

void TextWriter::printLine(const QString& text) {
    const QByteArray encoded = toWindows1252(text);
    data_ += encoded + "\r\n";
    fieldWritten_ = false;
}

void TextWriter::save(Files& files, const QString& path) const {
    files.writeAtomic(path, data_);
}

TextReader::TextReader(QByteArray data) : data_(std::move(data)) {}

TextReader TextReader::open(const Files& files, const QString& path) {
    return TextReader(files.readAll(path));
}

bool TextReader::atEnd() const {
    return pos_ >= data_.size();
}

// Reads one field and the delimiter behind it. From "a,b" in quotation marks, then a blank, a
// comma and 12, it returns a,b with the inner comma kept, and leaves the position at 12.
QByteArray TextReader::field(bool* quoted) {
    const qsizetype size = data_.size();
    if (pos_ >= size) throw inputError(InputPastEnd, "Input past end of file");
    while (pos_ < size && isBlank(data_[pos_]))
        ++pos_;

    QByteArray value;
    *quoted = pos_ < size && data_[pos_] == '"';
    lastForm_ = FieldForm::Whole;
    if (*quoted) {
        const qsizetype start = pos_ + 1;
        qsizetype close = data_.indexOf('"', start);
        if (close < 0) {
            // The position then lands one past the end, and the last branch of this method sets it
            // back to the size.
            close = size;
            lastForm_ = FieldForm::Unclosed;
        }
        value = data_.mid(start, close - start);
        pos_ = close + 1;
        // Whatever stands between the closing mark and the delimiter is not part of the field.
        while (pos_ < size && data_[pos_] != ',' && !isLineEnd(data_[pos_])) {
            if (!isBlank(data_[pos_])) lastForm_ = FieldForm::TextAfterQuote;
            ++pos_;
        }
    } else {
        const qsizetype start = pos_;
        while (pos_ < size && data_[pos_] != ',' && !isLineEnd(data_[pos_]))
            ++pos_;
        value = data_.mid(start, pos_ - start);
        // Blanks at the end of a plain field are dropped; inside quotation marks they are kept.
        while (!value.isEmpty() && isBlank(value.back()))
            value.chop(1);
        if (value.isEmpty()) lastForm_ = FieldForm::Empty;
    }

    if (pos_ < size) {
        const char delimiter = data_[pos_++];
        // CR LF counts as one delimiter, otherwise the LF would be read as an additional empty
        // field.
        if (delimiter == '\r' && pos_ < size && data_[pos_] == '\n') ++pos_;
    } else {
        pos_ = size;
    }
    return value;
}

QString TextReader::inputText() {
    bool quoted = false;
    return fromWindows1252(field(&quoted));
}

qint64 TextReader::inputNumber(qint64 min, qint64 max) {
    bool quoted = false;
    const QByteArray text = field(&quoted).trimmed();
    // An empty field gives 0 without a range check.
    if (text.isEmpty()) return 0;
    const qsizetype digitsFrom = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (digitsFrom == text.size()) throw inputError(TypeMismatch, "Type mismatch");
    // With everything but digits ruled out here, "1.5" gives 13, and a later conversion failure
    // can only mean a number too large: "40000" read by inputInteger gives 6.
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') throw inputError(TypeMismatch, "Type mismatch");
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < min || value > max) throw inputError(Overflow, "Overflow");
    return value;
}

qint32 TextReader::inputLong() {
    // The range was checked before, so the cast loses nothing.
    return qint32(inputNumber(INT32_MIN, INT32_MAX));
}

qint16 TextReader::inputInteger() {
    return qint16(inputNumber(INT16_MIN, INT16_MAX));
}

QString TextReader::lineInput() {
    const qsizetype size = data_.size();
    if (pos_ >= size) throw inputError(InputPastEnd, "Input past end of file");
    const qsizetype start = pos_;
    while (pos_ < size && !isLineEnd(data_[pos_]))
        ++pos_;
    const QByteArray line = data_.mid(start, pos_ - start);
    // Takes the line end along, with CR LF as one. An empty line gives an empty text, and
    // lastForm_ is not touched.
    if (pos_ < size && data_[pos_++] == '\r' && pos_ < size && data_[pos_] == '\n') ++pos_;
    return fromWindows1252(line);
}

} // namespace platform::files
