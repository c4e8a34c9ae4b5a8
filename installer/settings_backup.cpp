#include "installer/settings_backup.h"

#include "common/file_exists.h"
#include "installer/file_browser.h"
#include "installer/finishing_window.h"
#include "installer/installer.h"
#include "installer/main_window.h"
#include "platform/core/error.h"
#include "platform/files/text_file.h"
#include "platform/settings/store.h"

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace installer {

namespace {

namespace files = platform::files;

const QString BackupMarker = u"RM"_s;

// One slot's record: its nine fields in the order of the file.
struct SlotRecord {
    QString slot; // "1" to "4"
    QString image;
    QString oper;
    QString title;
    qint32 typeColor = 0;
    qint32 backColor = 0;
    qint32 y = 0; // the vertical position comes before the horizontal one
    qint32 x = 0;
    QString shortcut;
};

// A backup file read and checked whole, before any setting is replaced.
struct BackupReading {
    enum class Outcome { Read, WrongFile, DamagedRecord, MissingPicture };
    Outcome outcome = Outcome::Read;
    std::vector<SlotRecord> records; // every record, when the file was read
    int line = 0;                    // the line at fault, counted from 1
    QString fault;                   // what is wrong with a damaged record
    QString slot;                    // the slot field of the record whose picture is missing
};

// The fields of a record as the messages name them.
const char* const FieldNames[] = {"slot number",
                                  "picture",
                                  "target",
                                  "title",
                                  "title text colour",
                                  "title background colour",
                                  "vertical position",
                                  "horizontal position",
                                  "Startup shortcut"};

// The longest text that a window writes: a path of the classic length. A title is shorter in the
// windows (17 characters), but a longer one, as a hand-edited file may hold, is kept.
constexpr qsizetype LongestText = 260;

// What makes a text one that no window could have written; nothing when it is fine.
const char* textFault(const QString& text) {
    if (text.size() > LongestText) return "is longer than 260 characters";
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return "holds a control character";
    return nullptr;
}

// The file's lines without their ends (CR LF, or a lone CR or LF in a file made by hand).
QList<QByteArray> splitLines(const QByteArray& data) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != '\r' && data[i] != '\n') continue;
        lines << data.mid(start, i - start);
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < data.size()) lines << data.mid(start);
    return lines;
}

// What is wrong with the rest of a line after its last field, or nothing.
std::optional<QString> leftOver(const files::TextReader& in, const QByteArray& line) {
    if (!in.atEnd() || line.trimmed().endsWith(',')) return u"it has more fields than a record"_s;
    return std::nullopt;
}

// One record line; nothing when it is damaged, with the reason in fault.
std::optional<SlotRecord> parseRecord(const QByteArray& line, QString* fault) {
    files::TextReader in(line);
    SlotRecord r;
    int field = 0; // the fields read so far
    // A field as the writer writes it. Input # reads past a missing field, a text without its closing
    // mark or with more after it, and would restore values that the file never held.
    struct Malformed {
        const char* what;
    };
    auto whole = [&] {
        switch (in.lastFieldForm()) {
        case files::FieldForm::Whole:
            return;
        case files::FieldForm::Empty:
            throw Malformed{"is missing"};
        case files::FieldForm::Unclosed:
            throw Malformed{"has no closing quotation mark"};
        case files::FieldForm::TextAfterQuote:
            throw Malformed{"goes on after its closing quotation mark"};
        }
    };
    auto text = [&](QString& to) {
        to = in.inputText();
        whole();
        if (const char* wrong = textFault(to)) throw Malformed{wrong};
        ++field;
    };
    // Colours, and positions as written: whole numbers of twips in 32 bits.
    auto number = [&](qint32& to) {
        to = in.inputLong();
        whole();
        ++field;
    };
    try {
        text(r.slot);
        static const QStringList slotFields = {u"1"_s, u"2"_s, u"3"_s, u"4"_s};
        if (!slotFields.contains(r.slot)) {
            *fault = u"its slot number is not 1, 2, 3 or 4"_s;
            return std::nullopt;
        }
        text(r.image);
        text(r.oper);
        text(r.title);
        number(r.typeColor);
        number(r.backColor);
        number(r.y);
        number(r.x);
        text(r.shortcut);
    } catch (const Malformed& m) {
        *fault = u"its %1 %2"_s.arg(QString::fromLatin1(FieldNames[field]), QString::fromLatin1(m.what));
        return std::nullopt;
    } catch (const platform::PlatformError& e) {
        const QString name = QString::fromLatin1(FieldNames[field]);
        switch (e.number()) {
        case files::InputPastEnd:
            *fault = u"it ends before its %1"_s.arg(name);
            break;
        case files::Overflow:
            *fault = u"its %1 is too large a number"_s.arg(name);
            break;
        default:
            *fault = u"its %1 is not a number"_s.arg(name);
            break;
        }
        return std::nullopt;
    }
    if (const auto extra = leftOver(in, line)) {
        *fault = *extra;
        return std::nullopt;
    }
    return r;
}

bool isBlank(const QByteArray& line) {
    return line.trimmed().isEmpty();
}

// A whole number of 32 bits in decimal text, as the slot settings hold colours and positions; what
// is wrong with the text when it is none.
std::optional<qint32> wholeNumber(const QString& text, QString* fault) {
    const QString t = text.trimmed();
    const qsizetype digitsFrom = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
    bool digits = t.size() > digitsFrom;
    for (qsizetype i = digitsFrom; i < t.size() && digits; ++i)
        digits = t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9');
    if (!digits) {
        *fault = u"is not a whole number"_s;
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    if (!ok || value < INT32_MIN || value > INT32_MAX) {
        *fault = u"is too large a number"_s;
        return std::nullopt;
    }
    return qint32(value);
}

// Why a slot's settings cannot be saved: shown, and nothing is written.
struct NotSaved {
    QString reason;
};

// The record of slot n, or nothing when the slot has no picture.
std::optional<SlotRecord> slotRecord(const Installer& app, int n) {
    const QString image = app.readSlot(u"Image%1"_s.arg(n));
    if (image == Absent) return std::nullopt;
    auto number = [&](const char* name) {
        const QString key = QString::fromLatin1(name) + QString::number(n);
        const QString value = app.readSlot(key);
        if (value == Absent)
            throw NotSaved{u"VASTO-TILE number %1 has no setting %2."_s.arg(QString::number(n), key)};
        QString fault;
        const std::optional<qint32> parsed = wholeNumber(value, &fault);
        if (!parsed)
            throw NotSaved{u"The setting %1 of VASTO-TILE number %2 %3: %4"_s.arg(key, QString::number(n),
                                                                                  fault, value)};
        return *parsed;
    };
    SlotRecord r;
    r.slot = QString::number(n);
    r.image = image;
    r.title = app.readSlot(u"Tit%1"_s.arg(n));
    r.typeColor = number("IFC");
    r.backColor = number("IBC");
    r.x = number("X");
    r.y = number("Y");
    r.oper = app.readSlot(u"Oper%1"_s.arg(n));
    r.shortcut = app.readSlot(u"Short%1"_s.arg(n));
    return r;
}

// The file's bytes: the marker line, then the records.
QByteArray backupText(const std::vector<SlotRecord>& records) {
    files::TextWriter out;
    out.writeText(BackupMarker);
    out.endRecord();
    for (const SlotRecord& r : records) {
        auto text = [&](const QString& value, const char* name) {
            auto notSaved = [&](const QString& why) {
                return NotSaved{
                    u"The setting %1 of VASTO-TILE number %2 cannot be saved in the file:\r\n%3."_s.arg(
                        QString::fromLatin1(name) + r.slot, r.slot, why)};
            };
            // The reader refuses what no window writes, so the writer does not write it.
            if (const char* wrong = textFault(value)) throw notSaved(u"It "_s + QString::fromLatin1(wrong));
            try {
                out.writeText(value);
            } catch (const platform::PlatformError& e) {
                throw notSaved(e.text());
            }
        };
        out.writeText(r.slot);
        text(r.image, "Image");
        text(r.oper, "Oper");
        text(r.title, "Tit");
        out.writeNumber(r.typeColor);
        out.writeNumber(r.backColor);
        out.writeNumber(r.y);
        out.writeNumber(r.x);
        text(r.shortcut, "Short");
        out.endRecord();
    }
    return out.data();
}

// The browser's answer in the given mode; nothing when the user cancelled.
std::optional<QString> browseFor(Installer& app, qint16 mode) {
    app.browseMode = mode;
    app.desktop.showModal(app.browse());
    if (app.browsePath.isEmpty()) return std::nullopt;
    const QString path = app.browsePath;
    app.browsePath.clear();
    return path;
}

// The slot settings as a restore leaves them: the whole application replaced by the records, with
// the install folder kept and, when any record was read, set to the current folder.
platform::settings::Batch restoreBatch(const std::vector<SlotRecord>& records, const QString& address,
                                       const QString& currentFolder) {
    platform::settings::Batch batch;
    auto write = [&](const QString& key, const QString& value) {
        batch.write(SlotApp, SlotSection, key, value);
    };
    batch.deleteApplication(SlotApp);
    write(u"Address"_s, address);
    for (const SlotRecord& r : records) {
        write(u"Image"_s + r.slot, r.image);
        write(u"Tit"_s + r.slot, r.title);
        write(u"IFC"_s + r.slot, QString::number(r.typeColor));
        write(u"IBC"_s + r.slot, QString::number(r.backColor));
        write(u"Y"_s + r.slot, QString::number(r.y));
        write(u"X"_s + r.slot, QString::number(r.x));
        write(u"Oper"_s + r.slot, r.oper);
        write(u"Short"_s + r.slot, r.shortcut);
    }
    if (!records.empty()) write(u"Address"_s, currentFolder);
    return batch;
}

// A backup file that cannot be opened because nothing is there to read.
bool isMissing(const platform::PlatformError& e, const files::Files& fs, const QString& path) {
    return e.number() == platform::err::FileNotFound || e.number() == platform::err::PathNotFound ||
           fs.folderExists(path);
}

// Far more than the four records a backup holds at their longest.
constexpr qint64 MaxBackupBytes = 1 << 20;

// Reads the file's bytes. Records are checked in file order: the first damaged record, or the first
// record whose picture does not exist, ends the reading. Blank lines are passed over.

BackupReading readSettingsBackup(const QByteArray& data, const files::Files& fs) {
    BackupReading reading;
    // An editor may have saved the file with UTF-8's byte order mark in front of the marker.
    const QByteArray byteOrderMark = "\xEF\xBB\xBF";
    const QList<QByteArray> lines = splitLines(data.startsWith(byteOrderMark) ? data.mid(3) : data);
    auto damaged = [&](int line, const QString& fault) {
        reading.outcome = BackupReading::Outcome::DamagedRecord;
        reading.line = line;
        reading.fault = fault;
        reading.records.clear();
        return reading;
    };

    if (lines.isEmpty()) {
        reading.outcome = BackupReading::Outcome::WrongFile;
        return reading;
    }
    files::TextReader marker(lines[0]);
    if (marker.atEnd() || marker.inputText() != BackupMarker) {
        reading.outcome = BackupReading::Outcome::WrongFile;
        return reading;
    }
    if (leftOver(marker, lines[0])) return damaged(1, u"it holds more than the marker"_s);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        if (isBlank(lines[i])) continue;
        QString fault;
        const std::optional<SlotRecord> record = parseRecord(lines[i], &fault);
        if (!record) return damaged(lineNumber, fault);
        if (!common::FileExists(fs, record->image)) {
            reading.outcome = BackupReading::Outcome::MissingPicture;
            reading.line = lineNumber;
            reading.slot = record->slot;
            reading.records.clear();
            return reading;
        }
        reading.records.push_back(*record);
    }
    return reading;
}

} // namespace

bool saveSettingsToDisk(Installer& app) {
    forms::Desktop& desktop = app.desktop;
    const QString address = app.readSlot(u"Address"_s);
    QString path;
    if (address != Absent) {
        path = inFolder(address, u"Settings.txt"_s);
    } else {
        const std::optional<QString> chosen = browseFor(app, SaveMode);
        if (!chosen) return false;
        path = *chosen;
    }

    QByteArray text;
    try {
        std::vector<SlotRecord> records;
        for (int n = 1; n <= 4; ++n)
            if (std::optional<SlotRecord> r = slotRecord(app, n)) records.push_back(std::move(*r));
        text = backupText(records);
    } catch (const NotSaved& e) {
        desktop.msgBox(e.reason + u"\r\nNothing was saved."_s, forms::mb::Exclamation,
                       u"Settings not saved"_s);
        return false;
    }
    try {
        app.files.writeAtomic(path, text);
    } catch (const platform::PlatformError& e) {
        desktop.msgBox(u"%1 could not be written: %2\r\nNothing was saved."_s.arg(path, e.text()),
                       forms::mb::Exclamation, u"Settings not saved"_s);
        return false;
    }
    return true;
}

void inputSettingsFromDisk(Installer& app) {
    forms::Desktop& desktop = app.desktop;
    if (app.slotCount > 0 &&
        desktop.msgBox(u"Are you sure that you want to\r\nDelete and re-install the preferences?"_s,
                       forms::mb::OkCancel + forms::mb::Critical + forms::mb::DefaultButton2,
                       u"Make sure?"_s) == forms::mb::Cancel)
        return;

    const QString address = app.readSlot(u"Address"_s);
    std::optional<QString> path;
    if (address != Absent)
        path =
            address.endsWith(QLatin1Char('\\')) ? address + u"settings.txt"_s : address + u"\\Settings.txt"_s;

    QByteArray data;
    bool tooLarge = false;
    for (;;) {
        if (!path) path = browseFor(app, TargetMode);
        if (!path) return;
        try {
            // A backup holds a few short lines: a file far larger is not one, and is not read.
            tooLarge = app.files.fileLength(*path) > MaxBackupBytes;
            if (!tooLarge) data = app.files.readAll(*path, MaxBackupBytes);
            break;
        } catch (const platform::PlatformError& e) {
            if (!isMissing(e, app.files, *path)) {
                desktop.msgBox(u"%1 cannot be read: %2"_s.arg(*path, e.text()), forms::mb::Critical,
                               u"Try again"_s);
                return;
            }
        }
        if (desktop.msgBox(u"There is no  Settings  file\r\nYou may look for it, if you wish?"_s,
                           forms::mb::YesNo + forms::mb::Exclamation, u"Well"_s) != forms::mb::Yes)
            return;
        path.reset();
    }

    BackupReading reading = readSettingsBackup(data, app.files);
    if (tooLarge) reading.outcome = BackupReading::Outcome::WrongFile;
    switch (reading.outcome) {
    case BackupReading::Outcome::WrongFile:
        desktop.msgBox(u"You have inputted the wrong file"_s, forms::mb::Critical, u"Try again.."_s);
        app.form1().StartUp();
        return;
    case BackupReading::Outcome::DamagedRecord:
        desktop.msgBox(
            u"Line %1 of %2 is not a VASTO-TILE record: %3.\r\nYour settings were not changed."_s.arg(
                QString::number(reading.line), *path, reading.fault),
            forms::mb::Critical, u"Try again"_s);
        return;
    case BackupReading::Outcome::MissingPicture:
        desktop.msgBox(u"Image for your VASTO-TILE number "_s + reading.slot +
                           u"\r\ndoesn't exist. Please find and fix\r\nthe problem. ABORTING load."_s,
                       forms::mb::Critical, u"Try again"_s);
        return;
    case BackupReading::Outcome::Read:
        break;
    }

    app.store.apply(restoreBatch(reading.records, address, app.files.curDir()));
    desktop.doEvents();
    if (reading.records.empty()) {
        // Nothing to restore: the settings are gone, and the main window says so.
        app.form1().StartUp();
        return;
    }
    app.slotCount = qint16(reading.records.size());
    app.singleSlotCode = 0;

    const int answer =
        desktop.msgBox(u"Do you you wish to ONLY re-install\r\nAll your previously installed "
                       "VASTO-TILEs?\r\n\r\nA NO answer will continue with more installations"_s,
                       forms::mb::YesNo + forms::mb::Question, u"WELL?"_s);
    if (answer == forms::mb::No) {
        app.form1().StartUp();
        return;
    }
    app.currentSlot = 1;
    app.restoredFromDisk = 1;
    desktop.show(app.form3());
}

} // namespace installer
