// The picture paths that must stay quick: decoding a large photo, making its icon, the halftone stretch; and
// picsmith-batch's icons, each beside the bare decode of the same pictures, with the goals they must meet.

#include "bench/photo.h"
#include "bench/programs.h"
#include "platform/pictures/area_average.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/picture_rows.h"
#include "platform/pictures/stretch.h"
#include "platform/pictures/writers.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace pics = platform::pictures;

using namespace Qt::StringLiterals;

namespace {

QByteArray jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image)) std::abort();
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

constexpr int folderSize = 200;

struct Fixture {
    QTemporaryDir dir;
    QImage large = photo(4000, 3000), small = photo(400, 300);
    QByteArray jpeg = jpegOf(large);
    QString jpegPath = dir.filePath("photo.jpg"), bmpPath = dir.filePath("photo.bmp");
    QStringList folder; // 1000 x 750 parts of the photo
    QString icons = dir.filePath("icons");

    Fixture() {
        writeFile(jpegPath, jpeg);
        pics::saveBmp(large, bmpPath);
        QDir().mkpath(dir.filePath("folder"));
        QDir().mkpath(icons);
        for (int i = 0; i < folderSize; ++i) {
            folder << dir.filePath(u"folder/part%1.jpg"_s.arg(i));
            writeFile(folder.last(), jpegOf(large.copy((i * 137) % 3000, (i * 71) % 2250, 1000, 750)));
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void decodeJpegAlone(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(pics::decodeJpeg(fixture().jpeg));
}
BENCHMARK(decodeJpegAlone)->Unit(benchmark::kMillisecond);

// What Convert does: load, add to the image list at 32 x 32, extract, write.
void loadAndWriteIcon(benchmark::State& state) {
    const QString out = fixture().dir.filePath("photo.ico");
    for (auto _ : state) {
        pics::ImageList list;
        list.setImageSize(QSize(32, 32));
        list.setMaskColor(0);
        const int index = list.add(pics::loadPicture(fixture().jpegPath));
        pics::saveIco(list.extractIcon(index).image, out);
    }
}
BENCHMARK(loadAndWriteIcon)->Unit(benchmark::kMillisecond);

void halftoneStretch(benchmark::State& state, bool large) {
    const QImage& source = large ? fixture().large : fixture().small;
    for (auto _ : state)
        benchmark::DoNotOptimize(pics::stretched(source, QSize(320, 200), pics::StretchMode::Halftone));
}
BENCHMARK_CAPTURE(halftoneStretch, from4000x3000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(halftoneStretch, from400x300, false)->Unit(benchmark::kMicrosecond);

// picsmith-batch's icons. Each floor is the bare decode of the same picture at full size, every row once.

constexpr int everyPixel = 1 << 20; // more than any picture has each way: read at full size
constexpr int iconReads = 32 * 8;   // what picsmith-batch asks of a JPEG

void decodeWhole(const QString& path) {
    const auto rows = pics::openPictureRows(path, everyPixel);
    int y = 0;
    while (const QRgb* row = rows->next(y))
        benchmark::DoNotOptimize(row);
}

void writeIcon(const QString& picture, const QString& out) {
    const auto rows = pics::openPictureRows(picture, iconReads);
    pics::saveIco(pics::areaAverage(*rows, QSize(32, 32), std::nullopt), out);
}

// Runs `work(i)` for i in [0, count) on every core.
template <typename Work> void onAllCores(int count, Work work) {
    std::atomic<int> next = 0;
    std::vector<std::jthread> threads;
    for (int t = 0; t < QThread::idealThreadCount(); ++t)
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;)
                work(i);
        });
}

void jpegBareDecode(benchmark::State& state) {
    for (auto _ : state)
        decodeWhole(fixture().jpegPath);
}
BENCHMARK(jpegBareDecode)->Unit(benchmark::kMillisecond);

void jpegIcon(benchmark::State& state) {
    for (auto _ : state)
        writeIcon(fixture().jpegPath, fixture().dir.filePath("jpeg.ico"));
}
BENCHMARK(jpegIcon)->Unit(benchmark::kMillisecond);

void bmpBareDecode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(pics::loadPicture(fixture().bmpPath));
}
BENCHMARK(bmpBareDecode)->Unit(benchmark::kMillisecond);

void bmpIcon(benchmark::State& state) {
    for (auto _ : state)
        writeIcon(fixture().bmpPath, fixture().dir.filePath("bmp.ico"));
}
BENCHMARK(bmpIcon)->Unit(benchmark::kMillisecond);

void folderBareDecode(benchmark::State& state) {
    for (auto _ : state)
        onAllCores(folderSize, [](int i) { decodeWhole(fixture().folder[i]); });
}
BENCHMARK(folderBareDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

const QByteArray batchTool = QByteArrayLiteral(VASTO_TOOLS_DIR "/picsmith-batch");

// picsmith-batch, started as a user starts it (through vasto-peak, which tells its peak memory in kilobytes);
// its standard error is not shown.
struct Started {
    long peakKilobytes = 0;
    int status = -1;
};

Started startBatch(const QStringList& args) {
    std::vector<QByteArray> words{QByteArrayLiteral(VASTO_PEAK), batchTool};
    for (const QString& a : args)
        words.push_back(QFile::encodeName(a));
    const std::vector<char*> argv = argvOf(words);
    int told[2];
    if (pipe(told) != 0) return {};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, told[1], 1);
    posix_spawn_file_actions_addclose(&files, told[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    Started s;
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    close(told[1]);
    char text[32] = {};
    const ssize_t got = read(told[0], text, sizeof text - 1);
    close(told[0]);
    int status = 0;
    if (spawned && waitpid(child, &status, 0) == child && WIFEXITED(status) && got > 0) {
        s.status = WEXITSTATUS(status);
        s.peakKilobytes = std::atol(text);
    }
    return s;
}

const QByteArray everySize = "16,24,32,48,64,128,256";
// The same sizes as ImageMagick is told them.
const QByteArray magickEverySize = "icon:auto-resize=256,128,64,48,32,16";

// Every size from the photo, as a user starts it, against the bare decode and against ImageMagick told the
// same sizes.
void jpegEverySize(benchmark::State& state) {
    const QByteArray out = QFile::encodeName(fixture().dir.filePath("sizes.ico"));
    for (auto _ : state)
        startOrSkip(state, {batchTool, "icon", "--force", "--sizes", everySize,
                            QFile::encodeName(fixture().jpegPath), out});
}
BENCHMARK(jpegEverySize)->Unit(benchmark::kMillisecond)->UseRealTime();

void jpegEverySizeImageMagick(benchmark::State& state) {
    const QByteArray out = QFile::encodeName(fixture().dir.filePath("magick.ico"));
    for (auto _ : state)
        startOrSkip(state, {"/usr/bin/convert", QFile::encodeName(fixture().jpegPath), "-define",
                            magickEverySize, out});
}
BENCHMARK(jpegEverySizeImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime();

void jpegBareDecodeElapsed(benchmark::State& state) {
    for (auto _ : state)
        decodeWhole(fixture().jpegPath);
}
BENCHMARK(jpegBareDecodeElapsed)->Unit(benchmark::kMillisecond)->UseRealTime();

// One icon of the photo, the whole process, against libjpeg's own tool decoding at an eighth.
void jpegIconProcess(benchmark::State& state) {
    const QByteArray out = QFile::encodeName(fixture().dir.filePath("process.ico"));
    for (auto _ : state)
        startOrSkip(state, {batchTool, "icon", "--force", QFile::encodeName(fixture().jpegPath), out});
}
BENCHMARK(jpegIconProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void djpegEighth(benchmark::State& state) {
    for (auto _ : state)
        startOrSkip(state, {"djpeg", "-scale", "1/8", QFile::encodeName(fixture().jpegPath)});
}
BENCHMARK(djpegEighth)->Unit(benchmark::kMillisecond)->UseRealTime();

// The folder with every size, against mogrify told the same sizes, and today's icons against 15 mogrify
// batches side by side, all written to the disk the fixture is on.
std::vector<QByteArray> withFolder(std::vector<QByteArray> words) {
    for (const QString& f : fixture().folder)
        words.push_back(QFile::encodeName(f));
    return words;
}

// mogrify's words up to what it is told to do, its icons going into a folder of the fixture's.
std::vector<QByteArray> mogrifyInto(const QString& name) {
    const QString out = fixture().dir.filePath(name);
    QDir().mkpath(out);
    return {"/usr/bin/mogrify", "-path", QFile::encodeName(out), "-format", "ico"};
}

void folderEverySize(benchmark::State& state) {
    const std::vector<QByteArray> words = withFolder(
        {batchTool, "icon", "--out", QFile::encodeName(fixture().icons), "--force", "--sizes", everySize});
    for (auto _ : state)
        startOrSkip(state, words);
}
BENCHMARK(folderEverySize)->Unit(benchmark::kMillisecond)->UseRealTime();

void folderEverySizeMogrify(benchmark::State& state) {
    std::vector<QByteArray> words = mogrifyInto("mogrify");
    words.insert(words.end(), {"-define", magickEverySize});
    words = withFolder(std::move(words));
    for (auto _ : state)
        startOrSkip(state, words);
}
BENCHMARK(folderEverySizeMogrify)->Unit(benchmark::kMillisecond)->UseRealTime();

// A folder of photos for the parallel peers: the fixture's 200, or 2000 made once when first asked for.
const QStringList& photos(int count) {
    if (count == folderSize) return fixture().folder;
    static const QStringList many = [count] {
        QStringList made;
        const QString folder = fixture().dir.filePath(u"folder%1"_s.arg(count));
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i) {
            made << folder + u"/part%1.jpg"_s.arg(i);
            if (i < folderSize)
                QFile::copy(fixture().folder[i], made.last());
            else
                writeFile(made.last(),
                          jpegOf(fixture().large.copy((i * 137) % 3000, (i * 71) % 2250, 1000, 750)));
        }
        return made;
    }();
    if (many.size() != count) std::abort();
    return many;
}

// The file names one a line, as a user's `ls | xargs` would give them; xargs's words for 15 batches of 14.
std::vector<QByteArray> xargsOver(const QStringList& files, const QString& name) {
    const QString list = fixture().dir.filePath(name + u".txt"_s);
    QFile names(list);
    if (!names.open(QIODevice::WriteOnly)) std::abort();
    for (const QString& f : files)
        names.write(QFile::encodeName(f) + '\n');
    names.close();
    return {"xargs", "-a", QFile::encodeName(list), "-P15", "-n14"};
}

// ImageMagick as a user who knows it runs it: told the size it needs, so that libjpeg reads at a scale.
void folderXargsMogrify(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<QByteArray> words = xargsOver(photos(count), u"mogrify%1"_s.arg(count));
    for (const QByteArray& w : mogrifyInto(u"xargs%1"_s.arg(count)))
        words.push_back(w);
    words.insert(words.end(), {"-define", "jpeg:size=64x64", "-resize", "32x32!"});
    for (auto _ : state)
        startOrSkip(state, words);
}

// libvips's thumbnailer, 15 at once, each writing a 32 x 32 PNG (it writes no icons).
void folderXargsVips(benchmark::State& state) {
    const int count = int(state.range(0));
    const QString out = fixture().dir.filePath(u"vips%1"_s.arg(count));
    QDir().mkpath(out);
    std::vector<QByteArray> words = xargsOver(photos(count), u"vips%1"_s.arg(count));
    words.insert(words.end(), {"vipsthumbnail", "-s", "32x32!", "-o", QFile::encodeName(out) + "/%s.png"});
    for (auto _ : state)
        startOrSkip(state, words);
}

// Folder mode as a user starts it, on the folder itself; every icon and folder is on the disk when it ends.
void folderIconsOf(benchmark::State& state) {
    const int count = int(state.range(0));
    const QString out = fixture().dir.filePath(u"icons%1"_s.arg(count));
    QDir().mkpath(out);
    const QString in = QFileInfo(photos(count).front()).absolutePath();
    for (auto _ : state)
        if (startBatch({"icon", "--out", out, "--force", in}).status != 0)
            state.SkipWithError("picsmith-batch failed");
}

BENCHMARK(folderXargsMogrify)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(folderXargsVips)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(folderIconsOf)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void folderIcons(benchmark::State& state) {
    for (auto _ : state)
        if (startBatch(QStringList{"icon", "--out", fixture().icons, "--force"} + fixture().folder).status !=
            0)
            state.SkipWithError("picsmith-batch failed");
}
BENCHMARK(folderIcons)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak memory of picsmith-batch above its own floor (its peak on the icon of an 8 x 8 JPEG), against the
// decoded picture: width x height x 4 bytes, at full size and at the eighth every size is read at.
void peakMemory(benchmark::State& state) {
    const QString tiny = fixture().dir.filePath("tiny.jpg"), out = fixture().dir.filePath("peak.ico");
    writeFile(tiny, jpegOf(photo(8, 8)));
    const double picture = 4000.0 * 3000 * 4 / 1024, eighth = 500.0 * 375 * 4 / 1024;
    // Each floor is the same work on a picture of 8 x 8: what the tool needs whatever the picture, the
    // entries of every size included, so that what is above it is what the picture itself costs.
    long floor = 0, sizesFloor = 0, jpeg = 0, bmp = 0, sizes = 0;
    for (auto _ : state) {
        floor = startBatch({"icon", tiny, out, "--force"}).peakKilobytes;
        sizesFloor = startBatch({"icon", "--sizes", everySize, tiny, out, "--force"}).peakKilobytes;
        jpeg = startBatch({"icon", fixture().jpegPath, out, "--force"}).peakKilobytes;
        bmp = startBatch({"icon", fixture().bmpPath, out, "--force"}).peakKilobytes;
        sizes = startBatch({"icon", "--sizes", everySize, fixture().jpegPath, out, "--force"}).peakKilobytes;
    }
    if (!floor || !sizesFloor || !jpeg || !bmp || !sizes) state.SkipWithError("picsmith-batch did not run");
    state.counters["floorMB"] = floor / 1024.0;
    state.counters["jpegVsPicture"] = (jpeg - floor) / picture;
    state.counters["bmpVsPicture"] = (bmp - floor) / picture;
    state.counters["sizesVsEighth"] = (sizes - sizesFloor) / eighth;
}
BENCHMARK(peakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Remembers each run's times and counters, to hold them against the goals at the end. Work on one thread is
// compared by its processor time, which a busy machine disturbs least; work on all cores by the time it took.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    GoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                const bool onAllCores = run.run_name.time_type == "real_time";
                const std::string name =
                    run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
                times[name] = onAllCores ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
                for (const auto& [name, counter] : run.counters)
                    counters[name] = counter.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }

    void printGoals() const {
        bool first = true;
        auto heading = [&] {
            if (std::exchange(first, false)) std::printf("\nGoals, each against its floor in this run:\n");
        };
        // `goal` 0: no goal, the figure is shown for its own sake.
        auto against = [&](const char* what, const std::string& work, const std::string& floor, double goal) {
            if (!times.count(work) || !times.count(floor)) return;
            heading();
            const double ratio = times.at(work) / times.at(floor);
            std::printf("  %-40s %8.1f ms, floor %8.1f ms: %5.2f x", what, times.at(work), times.at(floor),
                        ratio);
            if (goal > 0)
                std::printf("  (at most %.2f x) %s\n", goal, ratio <= goal ? "met" : "MISSED");
            else
                std::printf("\n");
        };
        against("icon of the 4000 x 3000 JPEG", "jpegIcon", "jpegBareDecode", 1.0);
        against("icon of the 4000 x 3000 BMP", "bmpIcon", "bmpBareDecode", 1.0);
        against("200 icons of 1000 x 750 JPEGs (--out)", "folderIcons", "folderBareDecode", 0);
        against("every size of the JPEG (process)", "jpegEverySize", "jpegBareDecodeElapsed", 1.1);
        against("every size: ImageMagick convert", "jpegEverySizeImageMagick", "jpegBareDecodeElapsed", 0);
        against("every size, against convert", "jpegEverySize", "jpegEverySizeImageMagick", 1.0);
        against("one icon, whole process, against djpeg 1/8", "jpegIconProcess", "djpegEighth", 1.05);
        against("200 photos every size, against mogrify", "folderEverySize", "folderEverySizeMogrify", 1.0);
        for (const char* count : {"200", "2000"}) {
            const std::string n = count;
            against((n + " icons, against xargs -P15 mogrify (told the size)").c_str(), "folderIconsOf/" + n,
                    "folderXargsMogrify/" + n, 0.8);
            against((n + " icons, against xargs -P15 vipsthumbnail").c_str(), "folderIconsOf/" + n,
                    "folderXargsVips/" + n, 0.6);
        }
        against("icon, turned and in Display P3", "jpegRowsIconTurnedP3", "jpegRowsIconPlain", 1.05);
        against("the same, whole process", "jpegRowsProcessTurnedP3", "jpegRowsProcessPlain", 1.05);
        auto memory = [&](const char* what, const std::string& counter, double goal) {
            if (!counters.count(counter)) return;
            heading();
            const double ratio = counters.at(counter);
            std::printf("  %-40s peak above its floor %5.3f x the picture  (at most %.1f x) %s\n", what,
                        ratio, goal, ratio <= goal ? "met" : "MISSED");
        };
        memory("picsmith-batch icon, 4000 x 3000 JPEG", "jpegVsPicture", 0.1);
        memory("picsmith-batch icon, 4000 x 3000 BMP", "bmpVsPicture", 1.1);
        memory("every size, against the picture at 1/8", "sizesVsEighth", 1.0);
    }

private:
    std::map<std::string, double> times, counters;
};

} // namespace

int main(int argc, char** argv) {
    char platformOption[] = "-platform", offscreen[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, offscreen, nullptr};
    int qtArgc = 3;
    QApplication app(qtArgc, qtArgv); // the windows' benchmarks need widgets
    benchmark::Initialize(&argc, argv);
    fixture(); // made once, outside every timing
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
    benchmark::Shutdown();
    return 0;
}
