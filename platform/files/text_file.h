#pragma once
// Sequential text files the classic way: Write # fields (quoted text, plain decimal numbers, commas,
// CR LF), read back with Input # and Line Input, in Windows-1252.

#include <QByteArray>
#include <QString>

namespace platform::files {

class Files;

// Windows-1252. Encoding a character the code page cannot hold throws PlatformError (5); decoding
// never fails (the five unassigned bytes come back as the control characters of the same value).
QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);

// Error numbers of sequential input.
inline constexpr int InvalidArgument = 5;
inline constexpr int Overflow = 6;
inline constexpr int TypeMismatch = 13;
inline constexpr int InputPastEnd = 62;

class TextWriter {
public:
    // Write #: each call adds one field to the current record, comma-separated.
    void writeText(const QString& text); // quoted; a text holding '"' cannot be read back: throws 5
    void writeNumber(qint64 number);
    void endRecord(); // CR LF
    // Print #: the text as it stands, then CR LF.
    void printLine(const QString& text);

    QByteArray data() const { return data_; }
    // Writes everything to path atomically (the target is replaced only by a complete file).
    void save(Files& files, const QString& path) const;

private:
    void separate();

    QByteArray data_;
    bool fieldWritten_ = false;
};

// How a field stood in the file. Input # reads past each of these faults; a reader that must tell a
// damaged file from a good one asks for it.
enum class FieldForm {
    Whole,          // a quoted text closed by its mark, or a plain field that is not empty
    Empty,          // a plain field with nothing in it: Input # reads it as "" or 0
    Unclosed,       // a quoted text that runs to the end of the data without its closing mark
    TextAfterQuote, // more than blanks between the closing mark and the delimiter (dropped)
};

class TextReader {
public:
    explicit TextReader(QByteArray data);
    static TextReader open(const Files& files, const QString& path); // throws 53/76/75

    bool atEnd() const; // EOF
    qsizetype position() const { return pos_; }

    // Input #: the next field as text, or as a number of the given width (throws 13 for a field
    // that is not a decimal number, 6 when it does not fit). Past the end: 62.
    QString inputText();
    qint32 inputLong();
    qint16 inputInteger();
    // Line Input: the rest of the line without its line end. Past the end: 62.
    QString lineInput();
    // The form of the field that inputText, inputLong or inputInteger read last.
    FieldForm lastFieldForm() const { return lastForm_; }

private:
    QByteArray field(bool* quoted);
    qint64 inputNumber(qint64 min, qint64 max);

    QByteArray data_;
    qsizetype pos_ = 0;
    FieldForm lastForm_ = FieldForm::Whole;
};

} // namespace platform::files
