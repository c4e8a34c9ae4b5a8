// Today's pictures: a 12-megapixel HEIC and AVIF (4032 x 3024, as a phone writes them) to the installer's
// sizing preview and to a 32 x 32 icon with picsmith-batch, each beside the bare decode of the same file by
// libheif's own heif-convert; an SVG logo to an icon of every size beside rsvg-convert drawing the largest
// size alone. The fixtures are made here, at the start.

#include "bench/installation.h"
#include "bench/photo.h"
#include "bench/programs.h"
#include "installer/image_sizing_window.h"
#include "tests/pictures/today_fixtures.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <vector>

extern char** environ;

using namespace Qt::StringLiterals;

namespace {

const QByteArray batchProgram = QByteArrayLiteral(VASTO_TOOLS_DIR "/picsmith-batch");

// A logo as designers draw one: gradients, curves, strokes and transparency, no text.
QByteArray logoSvg() {
    QByteArray svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#1e88e5"/>
<stop offset="1" stop-color="#8e24aa"/></linearGradient>
<radialGradient id="r" cx="0.5" cy="0.4" r="0.6"><stop offset="0" stop-color="#fff" stop-opacity="0.8"/>
<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>
<rect x="16" y="16" width="480" height="480" rx="96" fill="url(#g)"/>
<circle cx="256" cy="220" r="150" fill="url(#r)"/>)svg";
    for (int i = 0; i < 48; ++i) {
        const int a = i * 15;
        svg += "<path d=\"M256 256 L" + QByteArray::number(256 + (i % 7) * 20) + " " +
               QByteArray::number(80 + (i % 5) * 30) + " Q" + QByteArray::number(300 + i) + " " +
               QByteArray::number(120 + i * 3) +
               " 256 256 Z\" fill=\"#ffffff\" fill-opacity=\"0.12\" "
               "stroke=\"#ffeb3b\" stroke-width=\"2\" transform=\"rotate(" +
               QByteArray::number(a) + " 256 256)\"/>";
    }
    return svg + "</svg>";
}

struct Fixture : BenchInstallation {
    QString heic, avif, svg;

    Fixture() {
        const QImage picture = photo(4032, 3024);
        heic = files.toHost(u"C:\\VASTO\\PHOTO.HEIC"_s);
        avif = files.toHost(u"C:\\VASTO\\PHOTO.AVIF"_s);
        svg = dir.filePath(u"logo.svg"_s);
        if (!save(heic, fixtures::heifEncoded(picture, heif_compression_HEVC, heif_orientation_normal, {}, 85,
                                              true)) ||
            !save(avif, fixtures::heifEncoded(picture, heif_compression_AV1, heif_orientation_normal, {}, 85,
                                              true)) ||
            !save(svg, logoSvg()))
            std::abort();
    }

    static bool save(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

QByteArray hostPath(const QString& path) {
    return QFile::encodeName(path);
}

// The floor: libheif's own tool decoding the file, written as raw planes (no encoding of its own to pay).
void heifConvert(benchmark::State& state, QString Fixture::*which) {
    const QByteArray in = hostPath(fixture().*which), out = hostPath(fixture().dir.filePath(u"bare.y4m"_s));
    for (auto _ : state)
        startOrSkip(state, {"heif-convert", in, out});
}

// The installer's sizing window opened on the picture, its preview drawn.
void sizingPreview(benchmark::State& state, const char* name) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.app = std::make_unique<installer::Installer>(f.desktop, f.files, f.store, f.links);
        f.app->writeSlot(u"Image1"_s, u"C:\\VASTO\\"_s + QString::fromLatin1(name));
        f.app->slotCount = 1;
        f.app->currentSlot = 1;
        installer::Form4& form = f.app->form4();
        benchmark::DoNotOptimize(form.Image1.shownImage());
        if (form.Image1.shownImage().isNull()) state.SkipWithError("no preview");
        f.app.reset();
    }
}

// A 32 x 32 icon with picsmith-batch, the whole process.
void batchIcon(benchmark::State& state, QString Fixture::*which) {
    const QByteArray in = hostPath(fixture().*which), out = hostPath(fixture().dir.filePath(u"icon.ico"_s));
    for (auto _ : state)
        startOrSkip(state, {batchProgram, "icon", "--force", in, out});
}

void heicBareDecode(benchmark::State& state) {
    heifConvert(state, &Fixture::heic);
}
void heicSizingPreview(benchmark::State& state) {
    sizingPreview(state, "PHOTO.HEIC");
}
void heicIcon(benchmark::State& state) {
    batchIcon(state, &Fixture::heic);
}
void avifBareDecode(benchmark::State& state) {
    heifConvert(state, &Fixture::avif);
}
void avifSizingPreview(benchmark::State& state) {
    sizingPreview(state, "PHOTO.AVIF");
}
void avifIcon(benchmark::State& state) {
    batchIcon(state, &Fixture::avif);
}
BENCHMARK(heicBareDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(heicSizingPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(heicIcon)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(avifBareDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(avifSizingPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(avifIcon)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every size from the logo, each drawn afresh, against rsvg-convert drawing the largest alone.
void svgEverySize(benchmark::State& state) {
    const QByteArray out = hostPath(fixture().dir.filePath(u"logo.ico"_s));
    for (auto _ : state)
        startOrSkip(state, {batchProgram, "icon", "--force", "--sizes", "16,24,32,48,64,128,256",
                            hostPath(fixture().svg), out});
}
void svgLargestAloneByRsvg(benchmark::State& state) {
    const QByteArray out = hostPath(fixture().dir.filePath(u"logo256.png"_s));
    for (auto _ : state)
        startOrSkip(state, {"rsvg-convert", "-w", "256", "-h", "256", "-o", out, hostPath(fixture().svg)});
}
BENCHMARK(svgEverySize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(svgLargestAloneByRsvg)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
