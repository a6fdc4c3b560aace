// The scene frame on the real surface class, painted where it changed into a
// stand-in for the window's backing store, against a baseline of one fill plus
// one 750 x 550 picture (a frame drawn whole). The player moves every frame as
// in play, so each frame has something to draw.
#include "ShownFrame.h"
#include "catalogue/Catalogue.h"
#include "platform/Surface.h"
#include "shell/SceneFrame.h"

#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

using namespace scrubbix;

namespace {

// Loads the delivered pictures the way the window does.
struct Pictures {
    ImageList images;
    GameState s;
    Pictures() {
        const QString data = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/");
        AddCatalogueItems(images);
        images.loadBitmap(ItemPunkt, data + "Pictures/Stain3.bmp");
        images.loadBitmap(ItemName(Bonus::Green12), data + "Pictures/BonusGreen12.bmp");
        ResetForNewGame(s);
        s.PlayerX = 300;
        s.PlayerY = 20;
        s.StainX = 500;
        s.StainY = 40;
        s.bonusX(Bonus::Green12) = 0;
        s.bonusY(Bonus::Green12) = 525;
    }
    // Six pixels right along the top band, back to the left before the corner.
    void movePlayer() { s.PlayerX = s.PlayerX >= 600 ? 100 : s.PlayerX + 6; }
};

void BM_BaselineFillAndTable(benchmark::State& state) {
    Pictures p;
    p.images.refresh(ItemOf(SceneItem::Table));
    const QImage& table = p.images.find(ItemOf(SceneItem::Table)).drawable;
    QImage frame(750, 550, QImage::Format_RGB32);
    for (auto _ : state) {
        frame.fill(Qt::black);
        QPainter(&frame).drawImage(0, 0, table);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_BaselineFillAndTable)->Unit(benchmark::kMicrosecond);

// Back to back: the caches stay warm.
void BM_SceneFrame(benchmark::State& state) {
    Pictures p;
    DrawSurface surface;
    ShownFrame shown(surface);
    for (auto _ : state) {
        p.movePlayer();
        DrawScene(p.images, surface, p.s);
        benchmark::DoNotOptimize(shown.store.constBits());
    }
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// Once every 16.7 ms, as in play: between frames the thread sleeps, and the
// frame finds its caches cold. Reports the median and the 90th percentile.
void BM_SceneFramePaced(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Pictures p;
    DrawSurface surface;
    ShownFrame shown(surface);
    DrawScene(p.images, surface, p.s);
    std::vector<double> us;
    auto due = Clock::now();
    for (auto _ : state) {
        due += std::chrono::nanoseconds(1'000'000'000 / 60);
        std::this_thread::sleep_until(due);
        const auto start = Clock::now();
        p.movePlayer();
        DrawScene(p.images, surface, p.s);
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        us.push_back(took.count() * 1e6);
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p90_us"] = us[us.size() * 9 / 10];
}
BENCHMARK(BM_SceneFramePaced)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

// A stain picture loaded in the tick: the next frame rebuilds its drawable.
void BM_SceneFrameAfterNewStain(benchmark::State& state) {
    Pictures p;
    DrawSurface surface;
    ShownFrame shown(surface);
    const QString stain = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Pictures/Stain5.bmp");
    for (auto _ : state) {
        p.images.loadBitmap(ItemPunkt, stain);
        p.movePlayer();
        DrawScene(p.images, surface, p.s);
    }
}
BENCHMARK(BM_SceneFrameAfterNewStain)->Unit(benchmark::kMicrosecond);

} // namespace
