// The JPEG rows of picsmith-batch on a phone's photo: turned a quarter by its Exif orientation and in Display
// P3, against the same photo stored upright with no profile; and the scan bombs, which must be refused at
// once. The pictures are made with libjpeg, so that the two photos differ in their markers alone.

#include "bench/photo.h"
#include "platform/pictures/core/area_average.h"
#include "platform/pictures/core/encoders.h"
#include "platform/pictures/core/file_writes.h"
#include "platform/pictures/core/jpeg.h"
#include "platform/pictures/core/source.h"
#include "tests/pictures/colour_profiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

// Builds four JPEG files in memory, writes them once to a temporary folder, and times work on them
// in two ways. One way runs the icon code inside this process through makeIcon. The other starts
// the finished tool through batchTool and checks its exit status. All benchmarks share the single
// Photos object, and the tool runs write to its one output path. The plain and turned timings are
// compared by GoalReporter in pictures_bench.cpp, which looks them up by function name, so a
// renamed benchmark silently loses its goal line.
extern char** environ;

namespace core = platform::pictures::core;

namespace {

// An Exif block with the orientation alone.
std::string exif(unsigned orientation) {
    // The explicit length keeps the embedded zero bytes, at which a plain C string would end. With
    // the orientation byte and seven zeros the block is 32 bytes.
    std::string t("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
    return t + char(orientation) + std::string(7, '\0');
}

// The photo as a camera writes it: quality 90, colour at half resolution; with Exif and profile when told.
std::string photoJpeg(bool turnedInP3) {
    const QImage image = photo(4000, 3000);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates its own and grows it as needed; out and size are
    // final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 4;
    // Four bytes a pixel, blue first, is how Format_RGB32 lies in memory on a little-endian
    // machine, so rows go in unconverted. It must be set before jpeg_set_defaults, which derives
    // the file's colour space from it.
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg takes extra markers only between jpeg_start_compress and the first scanline.
    // Orientation 6 is the quarter turn.
    if (turnedInP3) {
        const std::string e = exif(6), p3 = colour_profiles::displayP3();
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(e.data()),
                          unsigned(e.size()));
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(p3.data()), unsigned(p3.size()));
    }
    for (int y = 0; y < image.height(); ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(y));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    // The library allocated the buffer with malloc and leaves it to the caller, so it is freed
    // here once copied.
    std::free(out);
    return bytes;
}

// Makes a progressive JPEG whose scans are headers with no coded data behind them. The size is 108
// + 10 x scans bytes, so 1,000 scans give 10,108 bytes and 10,000 give 100,108, however large the
// picture claims to be.
std::string emptyScans(int width, int height, int scans) {
    std::string j = "\xFF\xD8";
    j += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    // Height and width go in high byte first, two bytes each, so neither may exceed 65535: 8192
    // becomes 0x20 0x00.
    j += std::string("\xFF\xC2\x00\x0B\x08", 5) + char(height >> 8) + char(height & 0xFF) + char(width >> 8) +
         char(width & 0xFF) + std::string("\x01\x01\x11\x00", 4);
    j += std::string("\xFF\xC4\x00\x14\x00\x01", 6) + std::string(16, '\0');
    for (int i = 0; i < scans; ++i)
        j += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10);
    return j + "\xFF\xD9";
}

struct Photos {
    // Must stay the first member, since the paths below are initialised from it. Its destructor
    // removes the folder and the files.
    QTemporaryDir dir;
    std::string plain = dir.filePath("plain.jpg").toStdString(),
                turned = dir.filePath("turned.jpg").toStdString(),
                bomb10k = dir.filePath("bomb10k.jpg").toStdString(),
                bomb100k = dir.filePath("bomb100k.jpg").toStdString(),
                out = dir.filePath("out.ico").toStdString();

    Photos() {
        write(plain, photoJpeg(false));
        write(turned, photoJpeg(true));
        write(bomb10k, emptyScans(16384, 8192, 1000));
        write(bomb100k, emptyScans(16384, 8192, 10000));
    }
    static void write(const std::string& path, const std::string& bytes) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            std::abort();
    }
};

Photos& photos() {
    static Photos p;
    return p;
}

// The icon as picsmith-batch's own path makes it, in this process.
void makeIcon(const std::string& path, const core::IconLook& look) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
    {
        core::FileSource source(fd, st.st_size);
        const auto rows = core::openJpegRows(source, core::leastReadFor(look));
        // Rows are pulled one at a time through the callback, so decoding happens inside this
        // call.
        const std::vector<core::Image> images =
            core::iconImages(look, rows->fullWidth(), rows->fullHeight(), rows->scale(),
                             [&](int& y) { return rows->next(y); });
        // A look with no sizes has only its first image encoded; otherwise all of them go into one
        // icon.
        benchmark::DoNotOptimize(look.sizes.empty() ? core::encodeIco32(images.front())
                                                    : core::encodeIcoImages(images));
    }
    ::close(fd);
}

void jpegRowsIconPlain(benchmark::State& state) {
    for (auto _ : state)
        makeIcon(photos().plain, {});
}
BENCHMARK(jpegRowsIconPlain)->Unit(benchmark::kMillisecond);

void jpegRowsIconTurnedP3(benchmark::State& state) {
    for (auto _ : state)
        makeIcon(photos().turned, {});
}
BENCHMARK(jpegRowsIconTurnedP3)->Unit(benchmark::kMillisecond);

// picsmith-batch started as a user starts it, waited for; its status.
int batchTool(const std::vector<std::string>& args) {
    std::vector<std::string> words{VASTO_TOOLS_DIR "/picsmith-batch"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, which must not change or go away before the
    // spawn.
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Stays -1 if the spawn fails, which WIFEXITED does not take for a normal exit, so the
    // function then returns -1.
    int status = -1;
    if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&files);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void jpegRowsProcessPlain(benchmark::State& state) {
    for (auto _ : state)
        if (batchTool({"icon", "--force", photos().plain, photos().out}) != 0) state.SkipWithError("failed");
}
// Real time, because the work is done in a child process whose processor time is not counted as
// this one's.
BENCHMARK(jpegRowsProcessPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

void jpegRowsProcessTurnedP3(benchmark::State& state) {
    for (auto _ : state)
        if (batchTool({"icon", "--force", photos().turned, photos().out}) != 0) state.SkipWithError("failed");
}
BENCHMARK(jpegRowsProcessTurnedP3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 10 KB and a 100 KB progressive JPEG of 16384 x 8192 and 1,000 and 10,000 empty scans, refused.
void scanBomb(benchmark::State& state, bool large) {
    // Only exit status 1 counts as a refusal: a finished icon (0) and a crash (-1) are both
    // reported as errors.
    for (auto _ : state)
        if (batchTool({"icon", "--force", large ? photos().bomb100k : photos().bomb10k, photos().out}) != 1)
            state.SkipWithError("not refused");
}
BENCHMARK_CAPTURE(scanBomb, of10KB, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(scanBomb, of100KB, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
