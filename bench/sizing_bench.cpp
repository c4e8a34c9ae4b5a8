// The image-sizing window: one step of a thumb drag must cost the same for a photo as for a small
// picture, and Process Image makes the image from the whole source (floor: halftoneStretch).

#include "bench/installation.h"
#include "bench/photo.h"
#include "installer/image_sizing_window.h"

#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An installer on its own data folder, with C:\VASTO\LARGE.BMP (4000 x 3000) and SMALL.BMP (400 x 300).
struct Installation : BenchInstallation {
    Installation() {
        if (!photo(4000, 3000).save(files.toHost(u"C:\\VASTO\\LARGE.BMP"_s), "BMP") ||
            !photo(400, 300).save(files.toHost(u"C:\\VASTO\\SMALL.BMP"_s), "BMP"))
            std::abort();
    }

    // A fresh window on slot 1 of two, whose picture is `name`.
    installer::Form4& open(const QString& name) {
        app = std::make_unique<installer::Installer>(desktop, files, store, links);
        app->writeSlot(u"Image1"_s, u"C:\\VASTO\\"_s + name);
        app->writeSlot(u"Image2"_s, u"C:\\VASTO\\"_s + name);
        app->slotCount = 2;
        app->currentSlot = 1;
        return app->form4();
    }
};

Installation& installation() {
    static Installation i;
    return i;
}

// The thumb moves and the preview is drawn at its new width, as the repaint draws it.
void sizingStep(benchmark::State& state, const char* picture) {
    installer::Form4& form = installation().open(QString::fromLatin1(picture));
    auto* bar = static_cast<QScrollBar*>(form.HScroll1.qtWidget());
    bar->setSliderDown(true);
    int width = 300;
    for (auto _ : state) {
        width = width == 300 ? 301 : 300;
        bar->setSliderPosition(width);
        benchmark::DoNotOptimize(form.Image1.shownImage());
    }
    bar->setSliderDown(false);
    if (form.Image1.width() != width) std::abort();
    installation().app.reset();
}
BENCHMARK_CAPTURE(sizingStep, from4000x3000, "LARGE.BMP")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sizingStep, from400x300, "SMALL.BMP")->Unit(benchmark::kMicrosecond);

void processImage(benchmark::State& state) {
    installer::Form4& form = installation().open(u"LARGE.BMP"_s);
    form.HScroll1.userDragThumb({320});
    form.VScroll1.userDragThumb({200});
    form.Text2.setText(u"Bench"_s);
    for (auto _ : state) {
        form.Text1.setText(u"bench"_s);
        form.Command2.userClick();
    }
    if (form.Text1.text() != u"BENCH.VTI"_s) std::abort(); // refused: the benchmark measured nothing
    installation().app.reset();
}
BENCHMARK(processImage)->Name("processImage/from4000x3000to320x200")->Unit(benchmark::kMillisecond);

} // namespace
