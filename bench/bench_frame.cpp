// The scene frame on the real surface class, against a baseline of one fill
// plus one 750 x 550 picture.
#include "game/Frames.h"
#include "platform/Surface.h"
#include "shell/Catalogue.h"

#include <QDir>
#include <benchmark/benchmark.h>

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
};

void BM_BaselineFillAndTable(benchmark::State& state) {
    Pictures p;
    DrawSurface surface;
    p.images.refresh(ItemHintergrund);
    for (auto _ : state) {
        surface.fillBlack();
        surface.draw(p.images.find(ItemHintergrund), 0, 0);
        benchmark::DoNotOptimize(surface.backBuffer().constBits());
    }
}
BENCHMARK(BM_BaselineFillAndTable)->Unit(benchmark::kMicrosecond);

void BM_SceneFrame(benchmark::State& state) {
    Pictures p;
    DrawSurface surface;
    for (auto _ : state) {
        DrawScene(p.images, surface, p.s);
        benchmark::DoNotOptimize(surface.presented().constBits());
    }
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// A stain picture loaded in the tick: the next frame rebuilds its drawable.
void BM_SceneFrameAfterNewStain(benchmark::State& state) {
    Pictures p;
    DrawSurface surface;
    const QString stain = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Pictures/Stain5.bmp");
    for (auto _ : state) {
        p.images.loadBitmap(ItemPunkt, stain);
        DrawScene(p.images, surface, p.s);
    }
}
BENCHMARK(BM_SceneFrameAfterNewStain)->Unit(benchmark::kMicrosecond);

} // namespace
