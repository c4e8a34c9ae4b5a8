// picsmith-batch's Qt part: all its work, loaded by the tool (main.cpp) unless it makes the icon of a JPEG or
// a bitmap itself.
//
// picsmith-batch: Picsmith's picture work from the command line, for many pictures at once.
// It goes through the very loaders and writers that the windows use; its icons are the area average of the
// whole picture (the converter's image list keeps the nearest stretch its window describes). Without
// --sizes an icon is the suite's own (one 32 x 32 image, 24-bit, 1-bit mask); with it, one file holds every
// size asked for in today's form.

#include "common/command_line.h"
#include "picsmith-batch-qt_help.h"
#include "platform/core/error.h"
#include "platform/pictures/area_average.h"
#include "platform/pictures/core_bridge.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_file.h"
#include "platform/pictures/picture_rows.h"
#include "platform/pictures/stretch.h"
#include "platform/pictures/svg_reader.h"
#include "platform/pictures/writers.h"

#include <QColor>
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

// RRGGBB, #RRGGBB or a colour's name, as a classic colour value (red + 256 x green + 65536 x blue).
std::optional<quint32> parseColor(const QString& text) {
    static const QRegularExpression hex(u"^#?([0-9A-Fa-f]{6})$"_s), name(u"^[A-Za-z]+$"_s);
    if (const auto m = hex.match(text); m.hasMatch()) {
        const uint rgb = m.captured(1).toUInt(nullptr, 16);
        return pics::classicColor(qRgb(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)));
    }
    if (!name.match(text).hasMatch() || text.compare(u"transparent"_s, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const QColor color = QColor::fromString(text);
    if (!color.isValid()) return std::nullopt;
    return pics::classicColor(color.rgb());
}

struct Options {
    QStringList files;
    std::optional<QString> outDir;
    std::optional<quint32> mask, background;
    std::optional<QSize> size;
    std::vector<int> sizes; // empty: the suite's one 32 x 32 icon
    pics::Shape shape = pics::Shape::Stretch;
    bool display = false;
    bool force = false;
    bool recursive = false;
};

// Splits the words after the command into files and options; returns an error text, or nothing.
std::optional<QString> parse(const QStringList& words, Options& o) {
    bool shapeGiven = false;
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
        } else if (w == "-r") {
            o.recursive = true;
        } else if (w == "--fit" || w == "--crop") {
            if (shapeGiven) return u"give one of --fit and --crop"_s;
            shapeGiven = true;
            o.shape = w == "--fit" ? pics::Shape::Fit : pics::Shape::Crop;
        } else if (w == "--mask" || w == "--background") {
            const auto text = value();
            const auto color = text ? parseColor(*text) : std::nullopt;
            if (!color) return w + u" needs a colour: RRGGBB, #RRGGBB or a name such as red"_s;
            (w == "--mask" ? o.mask : o.background) = color;
        } else if (w == "--out") {
            const auto dir = value();
            if (!dir || dir->isEmpty()) return u"--out needs a folder"_s;
            o.outDir = dir;
        } else if (w == "--sizes") {
            const QStringList list = value().value_or(QString()).split(u',');
            o.sizes.clear();
            for (const QString& item : list) {
                bool number = false;
                const int side = item.trimmed().toInt(&number);
                if (!number || side < 1 || side > 256) return u"--sizes needs sizes 1 to 256, as 16,32,48"_s;
                if (std::find(o.sizes.begin(), o.sizes.end(), side) != o.sizes.end())
                    return u"--sizes gives %1 twice"_s.arg(side);
                o.sizes.push_back(side);
            }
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
        } else if (w.startsWith("-") && w != "-") {
            return u"unknown option "_s + w;
        } else {
            o.files << w;
        }
    }
    return std::nullopt;
}

// The pictures the tool reads: the suite's formats and today's.
constexpr pics::FormatSet formats = pics::FormatSet::WithTodays;

const QString standardStream = u"-"_s;

QString errorText(const platform::PlatformError& e) {
    if (e.number() == platform::err::OutOfMemory) return u"not enough memory"_s;
    if (e.number() == platform::err::InvalidPicture && e.text() == platform::standardErrorText(e.number()))
        return u"not a picture (%1)"_s.arg(e.text());
    return e.text();
}

// Runs `work` for one input: whatever stops it, memory included, is told as the line of that input alone.
template <typename Work> std::optional<QString> forOneInput(const QString& in, Work work) {
    try {
        work();
    } catch (const platform::PlatformError& e) {
        return u"%1: %2"_s.arg(in, errorText(e));
    } catch (const std::bad_alloc&) {
        return u"%1: not enough memory"_s.arg(in);
    } catch (const std::exception& e) {
        return u"%1: %2"_s.arg(in, QString::fromLocal8Bit(e.what()));
    }
    return std::nullopt;
}

pics::PictureFile openInput(const QString& in) {
    return in == standardStream ? pics::PictureFile::standardInput(formats)
                                : pics::PictureFile::open(in, formats);
}

// Metafiles and SVG draw their text with the fonts, which need Qt's GUI application; it is made on the main
// thread, and only for them.
void startGui() {
    if (QCoreApplication::instance()) return;
    static int argc = 3;
    static char name[] = "picsmith-batch", platformOption[] = "-platform", offscreen[] = "offscreen";
    static char* argv[] = {name, platformOption, offscreen, nullptr};
    new QGuiApplication(argc, argv); // pictures are drawn without a display
}

// Before the workers start: for any picture that may draw text.
void startGuiIfMetafile(pics::PictureFormat format) {
    if (format == pics::PictureFormat::Wmf || format == pics::PictureFormat::Svg) startGui();
}

// Each file's format and size, from its header alone.
int info(const Options& o) {
    if (o.files.isEmpty()) return usageError(u"info needs at least one file"_s);
    int status = 0;
    for (const QString& file : o.files) {
        QString line;
        const auto failure = forOneInput(file, [&] {
            pics::PictureFile picture = openInput(file);
            const QSize size = picture.headerSize();
            line = u"%1: %2 %3 x %4"_s.arg(file, pics::formatName(picture.format()))
                       .arg(size.width())
                       .arg(size.height());
        });
        say(stdout, failure.value_or(line));
        if (failure) status = exitFailed;
    }
    return status;
}

// Refuses to replace an existing file unless told to, and one the user may not write even then; a file in a
// folder that does not exist is named as the output it is.
std::optional<QString> checkTarget(const QString& out, bool force) {
    if (out == standardStream) return std::nullopt;
    const QFileInfo target(out);
    if (target.isDir()) return out + u" is a folder"_s;
    if (!QFileInfo(target.absolutePath()).isDir()) return out + u": the folder it goes in does not exist"_s;
    if (target.exists() && !force) return out + u" exists; give --force to overwrite it"_s;
    if (target.exists() && !target.isWritable()) return out + u" is read-only; it is not replaced"_s;
    return std::nullopt;
}

// Writes the output, or sends it to standard output.
void writeOutput(const QString& out, const QByteArray& bytes, pics::Durability durability) {
    if (out != standardStream) return pics::writeAtomically(out, bytes, durability);
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        throw platform::PlatformError(platform::err::PathFileAccess,
                                      platform::standardErrorText(platform::err::PathFileAccess));
}

// The size an SVG is drawn at for an icon image of `side`: exactly the pixels the icon's shape takes of it,
// so that its area average keeps them as drawn.
QSize drawnSizeFor(QSize declared, int side, pics::Shape shape) {
    if (shape == pics::Shape::Stretch) return {side, side};
    QSize drawn = declared.scaled(
        side, side, shape == pics::Shape::Fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    return drawn.expandedTo({1, 1});
}

// Each image of an SVG's icon, drawn afresh at its own size.
std::vector<pics::core::Image> svgIconImages(pics::PictureFile& picture, const pics::core::IconLook& look) {
    const QByteArray bytes = picture.readNeeded();
    // An SVG without text is drawn without the GUI application, which costs more than the drawing.
    if (pics::svgDrawsText(bytes)) startGui();
    const pics::SvgDrawing svg = pics::openSvg(bytes);
    const std::vector<int> sides = look.sizes.empty() ? std::vector<int>{32} : look.sizes;
    std::vector<pics::core::Image> made;
    for (const int side : sides) {
        const QImage drawn = svg.render(drawnSizeFor(svg.size, side, look.shape));
        if (drawn.isNull()) pics::refuseForMemory();
        pics::core::IconLook one = look;
        if (!look.sizes.empty()) one.sizes = {side};
        const auto rows = pics::imageRows(drawn);
        auto images = pics::core::iconImages(one, rows->fullSize().width(), rows->fullSize().height(),
                                             rows->scale(), [&](int& y) { return rows->next(y); });
        made.push_back(std::move(images.front()));
    }
    return made;
}

// The bytes of the icon of a picture.
QByteArray iconBytes(pics::PictureFile picture, const Options& o) {
    if (picture.format() == pics::PictureFormat::Wmf) startGui();
    // Made as the tool's own path makes the icon of a JPEG or a bitmap, so that both give the same bytes.
    const pics::core::IconLook look{o.sizes, o.mask, o.background, o.shape};
    std::vector<pics::core::Image> made;
    if (picture.format() == pics::PictureFormat::Svg) {
        made = svgIconImages(picture, look);
    } else {
        const auto rows = pics::openPictureRows(std::move(picture), pics::core::leastReadFor(look), formats);
        made = pics::core::iconImages(look, rows->fullSize().width(), rows->fullSize().height(),
                                      rows->scale(), [&](int& y) { return rows->next(y); });
    }
    if (!o.sizes.empty()) {
        std::vector<QImage> images;
        for (const pics::core::Image& image : made)
            images.push_back(pics::fromCore(image));
        return pics::encodeIcoImages(images);
    }
    const QImage icon = pics::fromCore(made.front());
    if (!o.display) return pics::encodeIco(icon);
    // The icon as the preview shows it, on its background, kept as a plain bitmap.
    QImage shown(icon.size(), QImage::Format_RGB32);
    shown.fill(pics::rgbOf(o.background.value_or(0xFFFFFF)));
    QPainter(&shown).drawImage(0, 0, icon);
    return pics::encodeBmp(shown);
}

// Makes the icon of `in` as `out`; the line that says why it could not, or nothing.
std::optional<QString> makeIcon(const QString& in, const QString& out, const Options& o,
                                pics::Durability durability) {
    if (const auto why = checkTarget(out, o.force)) return why;
    QByteArray bytes;
    if (const auto failure = forOneInput(in, [&] { bytes = iconBytes(openInput(in), o); })) return failure;
    return forOneInput(out, [&] {
        try {
            writeOutput(out, bytes, durability);
        } catch (const platform::PlatformError& e) {
            throw platform::PlatformError(e.number(), u"cannot be written (%1)"_s.arg(e.text()));
        }
    });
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

struct Job {
    QString in, out;
    std::optional<QString> failure;            // known before any work
    std::optional<pics::PictureFormat> format; // where the input has been looked at already
};

// The pictures of a folder, by their content: files that are no picture at all are passed over, pictures of
// formats we do not read are kept, to be told. With `recursive`, its subfolders' too (not those reached
// through a symbolic link, which might lead back), their icons in the same subfolders under `outDir`.
void addFolder(const QString& folder, const QString& outDir, bool recursive, std::vector<Job>& jobs) {
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (recursive && !entry.isSymLink())
                addFolder(entry.filePath(), QDir(outDir).filePath(entry.fileName()), true, jobs);
            continue;
        }
        std::optional<pics::PictureFormat> format;
        try {
            format = pics::PictureFile::open(entry.filePath(), formats).format();
        } catch (const platform::PlatformError& e) {
            if (e.number() == platform::err::InvalidPicture &&
                e.text() == platform::standardErrorText(e.number()))
                continue; // no picture
        }
        jobs.push_back(
            {entry.filePath(), QDir(outDir).filePath(entry.completeBaseName() + u".ico"_s), {}, format});
    }
}

// Every input's icon as DIR/NAME.ico, on all cores; the icons made are put on the disk once, at the end.
int iconFolder(const Options& o) {
    if (o.files.isEmpty()) return usageError(u"icon --out needs at least one picture"_s);
    if (o.files.contains(standardStream)) return usageError(u"- goes with one picture, not with --out"_s);
    const QString& outDir = *o.outDir;
    if (!QFileInfo(outDir).isDir()) return fail(outDir + u" is not a folder"_s);
    std::vector<Job> jobs;
    for (const QString& in : o.files) {
        if (QFileInfo(in).isDir())
            addFolder(in, outDir, o.recursive, jobs);
        else
            jobs.push_back({in, QDir(outDir).filePath(QFileInfo(in).completeBaseName() + u".ico"_s), {}, {}});
    }
    QHash<QString, QString> madeFrom; // each output and the input it is made from
    for (Job& job : jobs) {
        if (const auto first = madeFrom.constFind(job.out); first != madeFrom.cend())
            job.failure = u"%1: %2 is the icon of %3 already"_s.arg(job.in, job.out, *first);
        else
            madeFrom.insert(job.out, job.in);
        // Qt's GUI application is made here, before the threads, if a metafile needs it.
        if (job.failure) continue;
        try {
            if (!job.format) job.format = pics::PictureFile::open(job.in, formats).format();
        } catch (const platform::PlatformError&) {
            continue; // told when its icon is made
        }
        startGuiIfMetafile(*job.format);
    }

    Progress progress(int(jobs.size()));
    std::atomic<size_t> nextJob = 0;
    std::vector<char> made(jobs.size(), 0);
    auto work = [&] {
        for (size_t i; (i = nextJob++) < jobs.size();) {
            const Job& job = jobs[i];
            if (!job.failure) QDir().mkpath(QFileInfo(job.out).absolutePath()); // a mirrored subfolder
            const auto failure =
                job.failure ? job.failure : makeIcon(job.in, job.out, o, pics::Durability::Later);
            made[i] = !failure;
            progress.finished(failure);
        }
    };
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::max(1, int(jobs.size())));
    std::vector<std::jthread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    threads.clear(); // joins them
    // Once for the whole batch, not for each icon: every icon is already whole under its name.
    QStringList written;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (made[i]) written << jobs[i].out;
    try {
        pics::syncWritten(written);
    } catch (const platform::PlatformError& e) {
        return fail(u"%1: the icons could not be put on the disk (%2)"_s.arg(outDir, e.text()));
    }
    return progress.failures() ? exitFailed : 0;
}

// An icon's name ends in .ico (in any case), as Picsmith names its icons.
bool namedAsIcon(const QString& out) {
    return out == standardStream || out.endsWith(u".ico"_s, Qt::CaseInsensitive);
}

bool toTerminal(const QString& out) {
    return out == standardStream && ::isatty(STDOUT_FILENO);
}

int icon(const Options& o) {
    if (o.background && !o.display && o.shape != pics::Shape::Fit)
        return usageError(u"--background goes with --display or --fit"_s);
    if (o.display && !o.sizes.empty())
        return usageError(u"--display makes one 32 x 32 bitmap; it does not go with --sizes"_s);
    if (o.recursive && !o.outDir) return usageError(u"-r goes with --out"_s);
    if (o.outDir) return iconFolder(o);
    if (o.files.size() != 2) return usageError(u"icon needs IN and OUT, or --out DIR and pictures"_s);
    const QString &in = o.files[0], &out = o.files[1];
    if (!namedAsIcon(out)) return usageError(out + u": an icon's name must end in .ico"_s);
    if (toTerminal(out)) return usageError(u"standard output is a terminal; send it to a file or a pipe"_s);
    if (const auto why = makeIcon(in, out, o, pics::Durability::Synced)) return fail(*why);
    return 0;
}

int vti(const Options& o) {
    if (o.files.size() != 2) return usageError(u"vti needs IN and OUT"_s);
    if (!o.size) return usageError(u"vti needs --size WxH"_s);
    const QString &in = o.files[0], &out = o.files[1];
    if (toTerminal(out)) return usageError(u"standard output is a terminal; send it to a file or a pipe"_s);
    if (const auto why = checkTarget(out, o.force)) return fail(*why);
    QImage prepared;
    if (const auto failure = forOneInput(in, [&] {
            pics::PictureFile picture = openInput(in);
            if (picture.format() == pics::PictureFormat::Wmf) startGui();
            // An SVG is drawn at the size asked for, never stretched from a raster.
            if (picture.format() == pics::PictureFormat::Svg) {
                const QByteArray bytes = picture.readNeeded();
                if (pics::svgDrawsText(bytes)) startGui();
                prepared = pics::openSvg(bytes).render(*o.size);
            } else {
                prepared = pics::stretched(picture.load().image, *o.size, pics::StretchMode::Halftone);
            }
            if (prepared.isNull()) pics::refuseForMemory();
        }))
        return fail(*failure);
    try {
        writeOutput(out, pics::encodeBmp(prepared), pics::Durability::Synced);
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

extern "C" int picsmithBatchFull(int argc, char** argv) {
    if (const auto answered = common::AnswerHelpAndVersion(argc, argv, "picsmith-batch", helpText,
                                                           common::OtherOptions::Allowed))
        return *answered;
    qInstallMessageHandler(quietQt);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line out as it is made
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    if (words.isEmpty()) return usageError(u"no command given"_s);
    const QString command = words.takeFirst();
    Options options;
    if (const auto why = parse(words, options)) return usageError(*why);
    if (options.outDir && command != "icon") return usageError(u"--out goes with icon"_s);
    if (command == "info") return info(options);
    if (command == "icon") return icon(options);
    if (command == "vti") return vti(options);
    return usageError(u"unknown command "_s + command);
}
