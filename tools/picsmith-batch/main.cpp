// picsmith-batch: Picsmith's picture work from the command line, for many pictures at once.
// It goes through the very loaders and writers that the windows use; its icons are the area average of the
// whole picture (the converter's image list keeps the nearest stretch its window describes).

#include "common/command_line.h"
#include "picsmith-batch_help.h"
#include "platform/core/error.h"
#include "platform/pictures/area_average.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/stretch.h"
#include "platform/pictures/writers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace pics = platform::pictures;

namespace {

constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

void say(FILE* to, const QString& line) {
    std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
}

int fail(const QString& why) {
    say(stderr, u"picsmith-batch: "_s + why);
    return exitFailed;
}

int usageError(const QString& why) {
    say(stderr, u"picsmith-batch: "_s + why);
    std::fputs(common::UsageOf(helpText).c_str(), stderr);
    return exitUsage;
}

// RRGGBB as a classic colour value (red + 256 x green + 65536 x blue).
std::optional<quint32> parseColor(const QString& text) {
    static const QRegularExpression hex(u"^[0-9A-Fa-f]{6}$"_s);
    if (!hex.match(text).hasMatch()) return std::nullopt;
    const uint rgb = text.toUInt(nullptr, 16);
    return pics::classicColor(qRgb(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)));
}

struct Options {
    QStringList files;
    std::optional<QString> outDir;
    std::optional<quint32> mask, background;
    std::optional<QSize> size;
    bool display = false;
    bool force = false;
};

// Splits the words after the command into files and options; returns an error text, or nothing.
std::optional<QString> parse(const QStringList& words, Options& o) {
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= words.size()) return std::nullopt;
            return words[++i];
        };
        if (w == "--force") {
            o.force = true;
        } else if (w == "--display") {
            o.display = true;
        } else if (w == "--mask" || w == "--background") {
            const auto text = value();
            const auto color = text ? parseColor(*text) : std::nullopt;
            if (!color) return w + u" needs a colour as RRGGBB"_s;
            (w == "--mask" ? o.mask : o.background) = color;
        } else if (w == "--out") {
            const auto dir = value();
            if (!dir || dir->isEmpty()) return u"--out needs a folder"_s;
            o.outDir = dir;
        } else if (w == "--size") {
            // What the picture loader would refuse to read back is refused before any work.
            static const QRegularExpression wxh(u"^([0-9]{1,5})[xX]([0-9]{1,5})$"_s);
            const auto text = value();
            const auto m = wxh.match(text.value_or(QString()));
            if (!m.hasMatch() || !pics::withinPictureLimits(m.captured(1).toInt(), m.captured(2).toInt()))
                return u"--size needs WxH, each 1 to %1, and at most %2 pixels (%3 megapixels) in all"_s
                    .arg(pics::maxPictureSide)
                    .arg(pics::maxPicturePixels)
                    .arg(pics::maxPicturePixels >> 20);
            o.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else if (w.startsWith("--")) {
            return u"unknown option "_s + w;
        } else {
            o.files << w;
        }
    }
    return std::nullopt;
}

QString errorText(const platform::PlatformError& e) {
    return e.number() == platform::err::InvalidPicture ? u"not a picture (%1)"_s.arg(e.text()) : e.text();
}

int info(const Options& o) {
    if (o.files.isEmpty()) return usageError(u"info needs at least one file"_s);
    int status = 0;
    for (const QString& file : o.files) {
        try {
            const pics::Picture picture = pics::loadPicture(file);
            QFile in(file); // the format, from the first bytes, once the file has proved a picture
            in.open(QIODevice::ReadOnly);
            const QString format = pics::formatName(pics::detectFormat(in.read(64)));
            say(stdout, u"%1: %2 %3 x %4"_s.arg(file, format).arg(picture.width()).arg(picture.height()));
        } catch (const platform::PlatformError& e) {
            say(stdout, u"%1: %2"_s.arg(file, errorText(e)));
            status = exitFailed;
        }
    }
    return status;
}

// Refuses to replace an existing file unless told to, and one the user may not write even then; a file in a
// folder that does not exist is named as the output it is.
std::optional<QString> checkTarget(const QString& out, bool force) {
    const QFileInfo target(out);
    if (target.isDir()) return out + u" is a folder"_s;
    if (!QFileInfo(target.absolutePath()).isDir()) return out + u": the folder it goes in does not exist"_s;
    if (target.exists() && !force) return out + u" exists; give --force to overwrite it"_s;
    if (target.exists() && !target.isWritable()) return out + u" is read-only; it is not replaced"_s;
    return std::nullopt;
}

// The pixels read of a JPEG: at least this many per icon pixel each way, so its area average stays true.
constexpr int iconSide = 32, readPerIconPixel = 8;

// Makes the icon of `in` as `out`; the line that says why it could not, or nothing.
std::optional<QString> makeIcon(const QString& in, const QString& out, const Options& o) {
    if (const auto why = checkTarget(out, o.force)) return why;
    QImage icon;
    try {
        const auto rows = pics::openPictureRows(in, iconSide * readPerIconPixel);
        icon = pics::areaAverage(*rows, QSize(iconSide, iconSide), o.mask);
    } catch (const platform::PlatformError& e) {
        return u"%1: %2"_s.arg(in, errorText(e));
    }
    try {
        if (o.display) {
            // The icon as the preview shows it, on its background, kept as a plain bitmap.
            QImage shown(icon.size(), QImage::Format_RGB32);
            shown.fill(pics::rgbOf(o.background.value_or(0xFFFFFF)));
            QPainter(&shown).drawImage(0, 0, icon);
            pics::saveBmp(shown, out);
        } else {
            pics::saveIco(icon, out);
        }
    } catch (const platform::PlatformError& e) {
        return u"%1: cannot be written (%2)"_s.arg(out, e.text());
    }
    return std::nullopt;
}

// The count of pictures done, on one line that is rewritten as they finish; the lines of failures in between.
class Progress {
public:
    explicit Progress(int total) : total(total), shown(::isatty(STDERR_FILENO)) { clock.start(); }

    void finished(const std::optional<QString>& failure) {
        const std::lock_guard lock(mutex);
        ++done;
        if (failure) {
            ++failed;
            if (shown) std::fputs("\r\033[K", stderr);
            say(stderr, u"picsmith-batch: "_s + *failure);
        }
        // A few times a second is enough for the eye.
        if (shown && (failure || done == total || clock.elapsed() - drawnAt >= 100)) draw();
    }

    int failures() const { return failed; }

    ~Progress() {
        if (shown && total > 0) std::fputc('\n', stderr);
        if (failed) say(stderr, u"picsmith-batch: %1 of %2 pictures failed"_s.arg(failed).arg(total));
    }

private:
    void draw() {
        drawnAt = clock.elapsed();
        const double seconds = std::max<qint64>(drawnAt, 1) / 1000.0;
        std::fprintf(stderr, "\r\033[K%d / %d  %.1f files/s", done, total, done / seconds);
        std::fflush(stderr);
    }

    std::mutex mutex;
    const int total;
    const bool shown;
    int done = 0, failed = 0;
    QElapsedTimer clock;
    qint64 drawnAt = 0;
};

// Every input's icon as DIR/NAME.ico, on all cores.
int iconFolder(const Options& o) {
    if (o.files.isEmpty()) return usageError(u"icon --out needs at least one picture"_s);
    const QString& outDir = *o.outDir;
    if (!QFileInfo(outDir).isDir()) return fail(outDir + u" is not a folder"_s);
    struct Job {
        QString in, out;
        std::optional<QString> failure; // known before any work
    };
    std::vector<Job> jobs;
    QHash<QString, QString> madeFrom; // each output and the input it is made from
    for (const QString& in : o.files) {
        const QString out = QDir(outDir).filePath(QFileInfo(in).completeBaseName() + u".ico"_s);
        Job job{in, out, std::nullopt};
        if (const auto first = madeFrom.constFind(out); first != madeFrom.cend())
            job.failure = u"%1: %2 is the icon of %3 already"_s.arg(in, out, *first);
        else
            madeFrom.insert(out, in);
        jobs.push_back(job);
    }

    Progress progress(int(jobs.size()));
    std::atomic<size_t> nextJob = 0;
    auto work = [&] {
        for (size_t i; (i = nextJob++) < jobs.size();) {
            const Job& job = jobs[i];
            progress.finished(job.failure ? job.failure : makeIcon(job.in, job.out, o));
        }
    };
    const int workers = std::clamp(QThread::idealThreadCount(), 1, int(jobs.size()));
    std::vector<std::jthread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    threads.clear(); // joins them
    return progress.failures() ? exitFailed : 0;
}

int icon(const Options& o) {
    if (o.background && !o.display) return usageError(u"--background goes with --display"_s);
    if (o.outDir) return iconFolder(o);
    if (o.files.size() != 2) return usageError(u"icon needs IN and OUT, or --out DIR and pictures"_s);
    if (const auto why = makeIcon(o.files[0], o.files[1], o)) return fail(*why);
    return 0;
}

int vti(const Options& o) {
    if (o.files.size() != 2) return usageError(u"vti needs IN and OUT"_s);
    if (!o.size) return usageError(u"vti needs --size WxH"_s);
    const QString &in = o.files[0], &out = o.files[1];
    if (const auto why = checkTarget(out, o.force)) return fail(*why);
    QImage prepared;
    try {
        prepared = pics::stretched(pics::loadPicture(in).image, *o.size, pics::StretchMode::Halftone);
    } catch (const platform::PlatformError& e) {
        return fail(u"%1: %2"_s.arg(in, errorText(e)));
    }
    try {
        pics::saveBmp(prepared, out);
    } catch (const platform::PlatformError& e) {
        return fail(u"%1: cannot be written (%2)"_s.arg(out, e.text()));
    }
    return 0;
}

} // namespace

// Qt's own notes about damaged files are not ours to print: each file gets one line of its own.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) say(stderr, message);
}

// Qt's GUI application (its fonts above all) costs a good part of a small job's time, and only the text of a
// metafile needs it; so icons are made without one unless a picture is a metafile.
bool needsGuiApplication(const QString& command, const Options& o) {
    if (command != "icon") return true;
    const QStringList inputs = o.outDir ? o.files : o.files.mid(0, 1);
    return std::any_of(inputs.begin(), inputs.end(), [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) &&
               pics::detectFormat(file.read(64)) == pics::PictureFormat::Wmf;
    });
}

int main(int argc, char** argv) {
    if (const auto answered = common::AnswerHelpAndVersion(argc, argv, "picsmith-batch", helpText,
                                                           common::OtherOptions::Allowed))
        return *answered;
    qInstallMessageHandler(quietQt);
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    if (words.isEmpty()) return usageError(u"no command given"_s);
    const QString command = words.takeFirst();
    Options options;
    if (const auto why = parse(words, options)) return usageError(*why);
    if (options.outDir && command != "icon") return usageError(u"--out goes with icon"_s);

    // Pictures (metafile text among them) are drawn without a display.
    char platformOption[] = "-platform", offscreen[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, offscreen, nullptr};
    int qtArgc = 3;
    std::optional<QGuiApplication> app;
    if (needsGuiApplication(command, options)) app.emplace(qtArgc, qtArgv);

    if (command == "info") return info(options);
    if (command == "icon") return icon(options);
    if (command == "vti") return vti(options);
    return usageError(u"unknown command "_s + command);
}
