// The picture paths that must stay quick: decoding a large photo, making its icon, the halftone stretch.

#include "bench/photo.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/stretch.h"
#include "platform/pictures/writers.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace pics = platform::pictures;

namespace {

struct Fixture {
    QTemporaryDir dir;
    QByteArray jpeg;
    QString jpegPath;
    QImage large = photo(4000, 3000), small = photo(400, 300);

    Fixture() {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        if (!writer.write(large)) std::abort();
        jpegPath = dir.filePath("photo.jpg");
        QFile file(jpegPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size()) std::abort();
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

// What "picsmith-batch icon" and Convert do: load, add to the image list at 32 x 32, extract, write.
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

} // namespace

int main(int argc, char** argv) {
    char platformOption[] = "-platform", offscreen[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, offscreen, nullptr};
    int qtArgc = 3;
    QApplication app(qtArgc, qtArgv); // the windows' benchmarks need widgets
    fixture();                        // made once, outside every timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
