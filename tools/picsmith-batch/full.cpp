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

#include "platform/files/file_error.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QThread>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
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
    std::fputs(common::usageOf(helpText).c_str(), stderr);
    return exitUsage;
}

// A colour's name, as Qt knows it, as a classic colour value.
std::optional<std::uint32_t> colourNamed(const std::string& name) {
    const QColor color = QColor::fromString(QString::fromStdString(name));
    if (!color.isValid()) return std::nullopt;
    return pics::classicColor(color.rgb());
}

// Names are bytes, as the system holds them; a name is shown as its text where it is text, each byte that is
// not (no UTF-8, or a control character) as \xNN.
QString shown(const std::string& bytes) {
    QString text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool text8 = length > 0 && i + length <= bytes.size() && c >= 0x20 && c != 0x7F;
        for (std::size_t k = 1; text8 && k < length; ++k)
            text8 = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        const QString decoded = text8 ? QString::fromUtf8(bytes.data() + i, qsizetype(length)) : QString();
        if (text8 && !decoded.contains(QChar::ReplacementCharacter)) {
            text += decoded;
            i += length;
        } else {
            text += u"\\x%1"_s.arg(c, 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return text;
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

// Before the workers start: for any picture that may draw text.
void startGuiIfMetafile(pics::PictureFormat format) {
    if (format == pics::PictureFormat::Wmf || format == pics::PictureFormat::Svg) startGui();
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

// The memory the pictures being decoded at once may take together: a worker waits for room before it
// decodes a large picture, and one larger than all of it is decoded alone, so that a folder makes the same
// icons on 2 cores or 64.
class MemoryBudget {
public:
    explicit MemoryBudget(std::int64_t bytes) : total(std::max<std::int64_t>(bytes, 1)) {}

    // Holds room for one picture while it lives.
    class Room {
    public:
        Room(MemoryBudget& budget, std::int64_t bytes) : budget(budget), held(std::min(bytes, budget.total)) {
            std::unique_lock lock(budget.mutex);
            budget.freed.wait(lock, [&] { return budget.used == 0 || budget.used + held <= budget.total; });
            budget.used += held;
        }
        ~Room() {
            {
                const std::lock_guard lock(budget.mutex);
                budget.used -= held;
            }
            budget.freed.notify_all();
        }
        Room(const Room&) = delete;
        Room& operator=(const Room&) = delete;

    private:
        MemoryBudget& budget;
        const std::int64_t held;
    };

private:
    const std::int64_t total;
    std::int64_t used = 0;
    std::mutex mutex;
    std::condition_variable freed;
};

// What decoding a picture of this size may take at its peak: its pixels at four bytes, and as much again
// for the decoder's own copy (a 128-megapixel WebP peaks near 1 GB).
std::int64_t decodingCost(QSize size) {
    return std::int64_t(std::max(size.width(), 0)) * std::max(size.height(), 0) * 8;
}

// A run's memory: half of the machine's, and within an address-space limit what is left of it once the
// workers' stacks and their memory pools are reserved.
std::int64_t runBudget(int workers) {
    const std::int64_t page = ::sysconf(_SC_PAGESIZE);
    std::int64_t budget = std::int64_t(::sysconf(_SC_PHYS_PAGES)) * page / 2;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::int64_t mapped = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            long long pages = 0;
            if (std::fscanf(statm, "%lld", &pages) == 1) mapped = pages * page;
            std::fclose(statm);
        }
        constexpr std::int64_t perWorker = (64 + 8) << 20; // a malloc arena's reservation and a stack
        constexpr std::int64_t spare = 256 << 20;          // the encoders, fonts and what is loaded later
        budget = std::min(budget, std::int64_t(limit.rlim_cur) - mapped - workers * perWorker - spare);
    }
    return std::max<std::int64_t>(budget, 64 << 20);
}

// The bytes of the icon of `in`, to be written as `out`; the line that says why it cannot be, or nothing.
// With a budget, the picture is decoded once there is room for it.
std::optional<QString> iconFor(const std::string& in, const std::string& out, const Options& o,
                               QByteArray& bytes, MemoryBudget* budget = nullptr) {
    if (const auto why = batch::checkTarget(out, o.force)) return shown(*why);
    return forOneInput(in, [&] {
        pics::PictureFile picture = openInput(in);
        std::optional<MemoryBudget::Room> room;
        if (budget) {
            std::int64_t cost = 0;
            try {
                cost = decodingCost(picture.headerSize());
            } catch (const platform::PlatformError&) {
                // told by the decoding itself
            }
            room.emplace(*budget, cost);
        }
        bytes = iconBytes(std::move(picture), o);
    });
}

// Makes the icon of `in` as `out`; the line that says why it could not, or nothing.
std::optional<QString> makeIcon(const std::string& in, const std::string& out, const Options& o,
                                host::Sync sync, MemoryBudget* budget = nullptr) {
    QByteArray bytes;
    if (const auto failure = iconFor(in, out, o, bytes, budget)) return failure;
    return writeOutput(out, bytes, o.force, sync);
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

// Icons written in full under no name, named in groups by a thread of their own once one sync of their file
// system has put them all on the disk: the order of a durable write (the file, its name, its folder), at
// the cost of a few syncs for a whole folder instead of one for each icon, while the workers go on.
class Naming {
public:
    using Done = std::function<void(std::size_t job, const std::optional<QString>& failure)>;
    Naming(std::size_t most, Done done) : most(most), done(std::move(done)), thread([this] { run(); }) {}

    // Waits while as many as may are waiting already.
    void add(std::size_t job, std::string out, host::Unnamed file) {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return waiting.size() < most; });
        waiting.push_back({job, std::move(out), std::move(file)});
        arrived.notify_one();
    }

    // Names the icons still waiting, once every worker is done.
    void finish() {
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        arrived.notify_one();
        thread.join();
    }

private:
    struct Waiting {
        std::size_t job;
        std::string out;
        host::Unnamed file;
    };

    void run() {
        for (;;) {
            std::vector<Waiting> group;
            {
                std::unique_lock lock(mutex);
                arrived.wait(lock, [&] { return ended || !waiting.empty(); });
                if (waiting.empty()) return;
                group.swap(waiting);
            }
            room.notify_all();
            name(group);
        }
    }

    void name(std::vector<Waiting>& group) {
        // Each file system the group's icons are on, once (a mirrored subfolder may be another).
        std::map<dev_t, int> synced;
        for (Waiting& w : group) {
            struct stat st {};
            const dev_t device = ::fstat(w.file.descriptor(), &st) == 0 ? st.st_dev : dev_t(0);
            if (!synced.count(device)) synced[device] = w.file.syncFileSystem();
            const int error = synced[device];
            const auto why = error ? batch::whyNotWritten(w.out, {host::Written::Outcome::Failed, error})
                                   : batch::whyNotWritten(w.out, w.file.name());
            w.file = host::Unnamed(); // its descriptors closed at once
            done(w.job, why ? std::optional<QString>(shown(*why)) : std::nullopt);
        }
    }

    const std::size_t most;
    const Done done;
    std::mutex mutex;
    std::condition_variable arrived, room;
    std::vector<Waiting> waiting;
    bool ended = false;
    std::thread thread; // last: it starts once the rest is there
};

// How many written icons may wait for their names at once: two descriptors each, well within what the
// process may open.
// The soft limit is raised as far as the hard one allows first, as the process is allowed to.
std::size_t namingGroup(int workers) {
    struct rlimit open {};
    if (::getrlimit(RLIMIT_NOFILE, &open) != 0) return 1;
    if (open.rlim_cur < open.rlim_max) {
        open.rlim_cur = std::min<rlim_t>(open.rlim_max, 1 << 16);
        ::setrlimit(RLIMIT_NOFILE, &open);
        ::getrlimit(RLIMIT_NOFILE, &open);
    }
    const std::int64_t limit = open.rlim_cur == RLIM_INFINITY ? (1 << 16) : std::int64_t(open.rlim_cur);
    return std::size_t(std::clamp<std::int64_t>((limit - 64 - 4 * workers) / 2, 1, 2048));
}

// From this many icons on, they are named in groups.
constexpr std::size_t namedInGroupsFrom = 64;

struct Job {
    std::string in, out;                       // the bytes of their names
    std::optional<QString> failure;            // known before any work
    std::optional<pics::PictureFormat> format; // once the input has been looked at
    bool found = false;                        // in a folder, where a file that is no picture is passed over
    bool noPicture = false;
};

// Runs work(i) for each i below count on all cores.
template <typename Work> void onAllCores(std::size_t count, int workers, Work work) {
    std::atomic<std::size_t> next = 0;
    auto each = [&] {
        for (std::size_t i; (i = next++) < count;)
            work(i);
    };
    std::vector<std::jthread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(each);
    each();
}

std::string joined(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A picture's name without its last extension, as its icon is named.
std::string baseName(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a folder and those it is in that are missing; false when it cannot.
bool makeFolders(const std::string& path) {
    if (path.empty() || isFolder(path)) return true;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return false;
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// The pictures of a folder, by their content, listed by the bytes of their names (whatever they are):
// files that are no picture at all are passed over, pictures of formats we do not read are kept, to be told,
// and so is a name that cannot be looked at (a path too long). With `recursive`, its subfolders' too (not
// those reached through a symbolic link, which might lead back), their icons in the same subfolders under
// `outDir`.
void addFolder(const std::string& folder, const std::string& outDir, bool recursive, std::vector<Job>& jobs) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        jobs.push_back({folder,
                        {},
                        u"%1: the folder cannot be read (%2)"_s.arg(
                            shown(folder), QString::fromStdString(host::reasonOf(errno))),
                        {}});
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name); // hidden ones are not listed
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = joined(folder, name);
        struct stat st {
        }, named{};
        if (::stat(path.c_str(), &st) != 0) {
            // Gone since, or a link that leads nowhere: nothing to make. Anything else is told.
            if (errno != ENOENT)
                jobs.push_back({path,
                                {},
                                u"%1: cannot be read (%2)"_s.arg(
                                    shown(path), QString::fromStdString(host::reasonOf(errno))),
                                {}});
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (recursive && ::lstat(path.c_str(), &named) == 0 && !S_ISLNK(named.st_mode))
                addFolder(path, joined(outDir, name), true, jobs);
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue; // a pipe or a device is no picture file
        jobs.push_back({path, joined(outDir, baseName(name) + ".ico"), {}, {}, true});
    }
}

// Every input's icon as DIR/NAME.ico, on all cores within one memory budget. Each icon is put on the disk
// by its worker before it gets its name; each output folder once its last icon is named.
int iconFolder(const Options& o) {
    if (o.files.empty()) return usageError(u"icon --out needs at least one picture"_s);
    if (std::find(o.files.begin(), o.files.end(), standardStream) != o.files.end())
        return usageError(u"- goes with one picture, not with --out"_s);
    const std::string& outDir = *o.outDir;
    if (!isFolder(outDir)) return fail(shown(outDir) + u" is not a folder"_s);
    std::vector<Job> jobs;
    for (const std::string& in : o.files) {
        if (isFolder(in))
            addFolder(in, outDir, o.recursive, jobs);
        else
            jobs.push_back({in, joined(outDir, baseName(in) + ".ico"), {}, {}});
    }
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::max(1, int(jobs.size())));
    // Every input's format from its first bytes: files found that are no picture at all are passed over.
    onAllCores(jobs.size(), workers, [&](std::size_t i) {
        Job& job = jobs[i];
        if (job.failure) return;
        try {
            job.format = openInput(job.in).format();
        } catch (const platform::PlatformError& e) {
            job.noPicture = job.found && e.number() == platform::err::InvalidPicture &&
                            e.text() == platform::standardErrorText(e.number());
            // anything else is told when its icon is made
        }
    });
    std::erase_if(jobs, [](const Job& job) { return job.noPicture; });
    std::map<std::string, std::string> madeFrom; // each output and the input it is made from
    for (Job& job : jobs) {
        if (job.failure) continue;
        if (const auto first = madeFrom.find(job.out); first != madeFrom.end())
            job.failure = u"%1: %2 is the icon of %3 already"_s.arg(shown(job.in), shown(job.out),
                                                                    shown(first->second));
        else
            madeFrom.emplace(job.out, job.in);
        // Qt's GUI application is made here, before the threads, if a metafile needs it.
        if (!job.failure && job.format) startGuiIfMetafile(*job.format);
    }

    MemoryBudget budget(runBudget(workers));
    Progress progress(int(jobs.size()));
    std::atomic<size_t> nextJob = 0;
    std::vector<char> made(jobs.size(), 0);
    auto finished = [&](std::size_t job, const std::optional<QString>& failure) {
        made[job] = !failure;
        progress.finished(failure);
    };
    Naming naming(namingGroup(workers), finished);
    const bool inGroups = jobs.size() >= namedInGroupsFrom;
    auto work = [&] {
        for (size_t i; (i = nextJob++) < jobs.size();) {
            const Job& job = jobs[i];
            std::optional<QString> failure = job.failure;
            if (!failure && !makeFolders(host::folderOfTarget(job.out))) // a mirrored subfolder
                failure = u"%1: the folder it goes in cannot be made (%2)"_s.arg(
                    shown(job.out), QString::fromStdString(host::reasonOf(errno)));
            if (failure || !inGroups) {
                finished(i, failure ? failure : makeIcon(job.in, job.out, o, host::Sync::FileOnly, &budget));
                continue;
            }
            QByteArray bytes;
            if ((failure = iconFor(job.in, job.out, o, bytes, &budget))) {
                finished(i, failure);
                continue;
            }
            host::Unnamed file;
            const host::Written written = file.write(job.out, bytes.constData(), std::size_t(bytes.size()),
                                                     o.force ? host::Replace::Yes : host::Replace::No);
            if (const auto why = batch::whyNotWritten(job.out, written))
                finished(i, shown(*why));
            else
                naming.add(i, job.out, std::move(file));
        }
    };
    std::vector<std::jthread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    threads.clear(); // joins them
    naming.finish();
    // Each folder that got an icon, once its last icon has its name.
    std::set<std::string> folders;
    for (size_t i = 0; i < jobs.size(); ++i)
        if (made[i]) folders.insert(host::folderOfTarget(jobs[i].out));
    for (const std::string& folder : folders)
        if (const int error = host::syncFolder(folder))
            return fail(u"%1: the icons could not be put on the disk (%2: %3)"_s.arg(
                shown(folder), platform::standardErrorText(platform::err::PathFileAccess),
                QString::fromStdString(host::reasonOf(error))));
    return progress.failures() ? exitFailed : 0;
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
