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
#include "tools/picsmith-batch/batch_options.h"
#include "tools/picsmith-batch/folder_mode.h"

#include "platform/files/file_error.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QThread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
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
    std::fputs(common::usageOf(helpText).c_str(), stderr);
    return exitUsage;
}

// A colour's name, as Qt knows it, as a classic colour value.
std::optional<std::uint32_t> colourNamed(const std::string& name) {
    const QColor color = QColor::fromString(QString::fromStdString(name));
    if (!color.isValid()) return std::nullopt;
    return pics::classicColor(color.rgb());
}

// A name as folder mode shows it.
QString shown(const std::string& bytes) {
    return QString::fromStdString(batch::shown(bytes));
}

// The words as the grammar reads them.
struct Options : batch::Options {
    std::optional<QSize> pictureSize;
};

std::optional<std::string> parse(const std::vector<std::string>& words, Options& o) {
    if (const auto why = batch::parse(words, o, colourNamed)) return why;
    if (o.size) o.pictureSize = QSize(o.size->first, o.size->second);
    return std::nullopt;
}

// The pictures the tool reads: the suite's formats and today's.
constexpr pics::FormatSet formats = pics::FormatSet::WithTodays;

using batch::standardStream;
namespace host = platform::files::host;

QString errorText(const platform::PlatformError& e) {
    if (e.number() == platform::err::OutOfMemory) return u"not enough memory"_s;
    if (e.number() == platform::err::InvalidPicture && e.text() == platform::standardErrorText(e.number()))
        return u"not a picture (%1)"_s.arg(e.text());
    return e.text();
}

// Runs `work` for one input: whatever stops it, memory included, is told as the line of that input alone.
template <typename Work> std::optional<QString> forOneInput(const std::string& in, Work work) {
    try {
        work();
    } catch (const platform::PlatformError& e) {
        return u"%1: %2"_s.arg(shown(in), errorText(e));
    } catch (const std::bad_alloc&) {
        return u"%1: not enough memory"_s.arg(shown(in));
    } catch (const std::exception& e) {
        return u"%1: %2"_s.arg(shown(in), QString::fromLocal8Bit(e.what()));
    }
    return std::nullopt;
}

// Closes the file it holds.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// libtiff writes its own notes to standard error, unattributed, from Qt's TIFF reader, where each input
// has one line of its own: they are left out, as a warning changes nothing and an error fails the picture,
// which its line tells. The library Qt's reader will use is loaded for it, once, before any TIFF is read.
void quietTiff() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* library : {"libtiff.so.6", "libtiff.so.5"})
            if (void* tiff = ::dlopen(library, RTLD_LAZY | RTLD_GLOBAL)) {
                using SetHandler = void* (*)(void*);
                for (const char* setter : {"TIFFSetWarningHandler", "TIFFSetErrorHandler"})
                    if (auto set = reinterpret_cast<SetHandler>(::dlsym(tiff, setter))) set(nullptr);
                return;
            }
    });
}

// A picture by the bytes of its name: one that Qt's text would not give back as it is (no UTF-8) is opened
// through the descriptor of its path.
pics::PictureFile openPicture(const std::string& in) {
    if (in == standardStream) return pics::PictureFile::standardInput(formats);
    const QString name = QFile::decodeName(QByteArray::fromStdString(in));
    if (QFile::encodeName(name).toStdString() == in) return pics::PictureFile::open(name, formats);
    Descriptor path;
    path.fd = ::open(in.c_str(), O_PATH | O_CLOEXEC);
    if (path.fd < 0)
        throw platform::files::fileError(errno == ENOENT || errno == ENOTDIR ? platform::err::FileNotFound
                                                                             : platform::err::PathFileAccess);
    return pics::PictureFile::open(u"/proc/self/fd/%1"_s.arg(path.fd), formats);
}

pics::PictureFile openInput(const std::string& in) {
    pics::PictureFile picture = openPicture(in);
    if (picture.format() == pics::PictureFormat::Tiff) quietTiff();
    return picture;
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

// Each file's format and size, from its header alone.
int info(const Options& o) {
    if (o.files.empty()) return usageError(u"info needs at least one file"_s);
    int status = 0;
    for (const std::string& file : o.files) {
        QString line;
        const auto failure = forOneInput(file, [&] {
            pics::PictureFile picture = openInput(file);
            const QSize size = picture.headerSize();
            line = u"%1: %2 %3 x %4"_s.arg(shown(file), pics::formatName(picture.format()))
                       .arg(size.width())
                       .arg(size.height());
        });
        say(stdout, failure.value_or(line));
        if (failure) status = exitFailed;
    }
    return status;
}

// Writes the output, or sends it to standard output; the line that says why it was not, or nothing.
std::optional<QString> writeOutput(const std::string& out, const QByteArray& bytes, bool force,
                                   host::Sync sync) {
    if (out != standardStream) {
        if (const auto why =
                batch::writeTarget(out, bytes.constData(), std::size_t(bytes.size()), force, sync))
            return shown(*why);
        return std::nullopt;
    }
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        return u"-: cannot be written (%1: %2)"_s.arg(
            platform::standardErrorText(platform::err::PathFileAccess),
            QString::fromStdString(host::reasonOf(errno)));
    return std::nullopt;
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
QByteArray iconBytes(pics::PictureFile picture, const batch::Options& o) {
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

// The bytes of the icon of `in`, to be written as `out`; the line that says why it cannot be, or nothing.
std::optional<QString> iconFor(const std::string& in, const std::string& out, const Options& o,
                               QByteArray& bytes) {
    if (const auto why = batch::checkTarget(out, o.force)) return shown(*why);
    return forOneInput(in, [&] { bytes = iconBytes(openInput(in), o); });
}

// Makes the icon of `in` as `out`; the line that says why it could not, or nothing.
std::optional<QString> makeIcon(const std::string& in, const std::string& out, const Options& o,
                                host::Sync sync) {
    QByteArray bytes;
    if (const auto failure = iconFor(in, out, o, bytes)) return failure;
    return writeOutput(out, bytes, o.force, sync);
}

// Folder mode's icons of every picture.
class QtIconMaker : public batch::IconMaker {
public:
    batch::Look look(const std::string& in) override {
        try {
            const pics::PictureFormat format = openInput(in).format();
            return format == pics::PictureFormat::Wmf || format == pics::PictureFormat::Svg
                       ? batch::Look::Drawn
                       : batch::Look::Picture;
        } catch (const platform::PlatformError& e) {
            // No picture at all, or a file found in a folder and gone since.
            if ((e.number() == platform::err::InvalidPicture &&
                 e.text() == platform::standardErrorText(e.number())) ||
                e.number() == platform::err::FileNotFound)
                return batch::Look::NoPicture;
            return batch::Look::Picture; // anything else is told when its icon is made
        }
    }

    // Metafiles and SVG may draw text.
    void prepareDrawing() override { startGui(); }

    batch::Icon make(const std::string& in, const batch::Options& o, batch::MemoryBudget& budget) override {
        batch::Icon icon;
        QByteArray bytes;
        const auto failure = forOneInput(in, [&] {
            pics::PictureFile picture = openInput(in);
            std::int64_t cost = 0;
            try {
                const QSize size = picture.headerSize();
                cost = batch::decodingCost(size.width(), size.height());
            } catch (const platform::PlatformError&) {
                // told by the decoding itself
            }
            const batch::MemoryBudget::Room room(budget, cost);
            bytes = iconBytes(std::move(picture), o);
        });
        if (failure)
            icon.failure = failure->toStdString();
        else
            icon.bytes.assign(bytes.begin(), bytes.end());
        return icon;
    }
};

QtIconMaker& qtIconMaker() {
    static QtIconMaker maker;
    return maker;
}

// Every input's icon as DIR/NAME.ico.
int iconFolder(const Options& o) {
    if (o.files.empty()) return usageError(u"icon --out needs at least one picture"_s);
    if (std::find(o.files.begin(), o.files.end(), standardStream) != o.files.end())
        return usageError(u"- goes with one picture, not with --out"_s);
    struct stat st {};
    if (::stat(o.outDir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(shown(*o.outDir) + u" is not a folder"_s);
    return batch::iconFolder(o, qtIconMaker(), nullptr).value_or(exitFailed);
}

bool toTerminal(const std::string& out) {
    return out == standardStream && ::isatty(STDOUT_FILENO);
}

int icon(const Options& o) {
    if (const auto why = batch::iconUsage(o)) return usageError(shown(*why));
    if (o.outDir) return iconFolder(o);
    const std::string &in = o.files[0], &out = o.files[1];
    if (toTerminal(out)) return usageError(u"standard output is a terminal; send it to a file or a pipe"_s);
    if (const auto why = makeIcon(in, out, o, host::Sync::Now)) return fail(*why);
    return 0;
}

int vti(const Options& o) {
    if (o.files.size() != 2) return usageError(u"vti needs IN and OUT"_s);
    if (!o.pictureSize) return usageError(u"vti needs --size WxH"_s);
    const std::string &in = o.files[0], &out = o.files[1];
    if (toTerminal(out)) return usageError(u"standard output is a terminal; send it to a file or a pipe"_s);
    if (const auto why = batch::checkTarget(out, o.force)) return fail(shown(*why));
    QImage prepared;
    if (const auto failure = forOneInput(in, [&] {
            pics::PictureFile picture = openInput(in);
            if (picture.format() == pics::PictureFormat::Wmf) startGui();
            // An SVG is drawn at the size asked for, never stretched from a raster.
            if (picture.format() == pics::PictureFormat::Svg) {
                const QByteArray bytes = picture.readNeeded();
                if (pics::svgDrawsText(bytes)) startGui();
                prepared = pics::openSvg(bytes).render(*o.pictureSize);
            } else {
                prepared = pics::stretched(picture.load().image, *o.pictureSize, pics::StretchMode::Halftone);
            }
            if (prepared.isNull()) pics::refuseForMemory();
        }))
        return fail(*failure);
    QByteArray bytes;
    if (const auto failure = forOneInput(out, [&] { bytes = pics::encodeBmp(prepared); }))
        return fail(*failure);
    if (const auto why = writeOutput(out, bytes, o.force, host::Sync::Now)) return fail(*why);
    return 0;
}

} // namespace

// Qt's own notes about damaged files are not ours to print: each file gets one line of its own.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) say(stderr, message);
}

// Folder mode's maker for the pictures the tool's own path leaves to this part, asked for on the main
// thread before its workers start.
extern "C" batch::IconMaker* picsmithBatchIconMaker() {
    qInstallMessageHandler(quietQt);
    QThread::currentThread();
    return &qtIconMaker();
}

extern "C" int picsmithBatchFull(int argc, char** argv) {
    if (const auto answered = common::answerHelpAndVersion(argc, argv, "picsmith-batch", helpText,
                                                           common::OtherOptions::Allowed))
        return *answered;
    qInstallMessageHandler(quietQt);
    // Qt takes the first thread that asks for its own as the main one: this one, before any worker does.
    QThread::currentThread();
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line out as it is made
    if (argc < 2) return usageError(u"no command given"_s);
    const std::string command = argv[1];
    Options options;
    if (const auto why = parse(std::vector<std::string>(argv + 2, argv + argc), options))
        return usageError(shown(*why));
    if (options.outDir && command != "icon") return usageError(u"--out goes with icon"_s);
    if (command == "info") return info(options);
    if (command == "icon") return icon(options);
    if (command == "vti") return vti(options);
    return usageError(u"unknown command "_s + shown(command));
}
