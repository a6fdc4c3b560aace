// One game tick: the rules alone, the rules with the scene frame, and a tick in
// which a stain is wiped up (a picture read from disk and the next place drawn).
#include "game/Frames.h"
#include "game/Rules.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "shell/Catalogue.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace scrubbix;

namespace {

const QString Data = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/");

struct FixedRandom : Random {
    std::mt19937 g{7};
    int random(int n) override { return int(g() % unsigned(n)); }
    void reseed() override {}
};

// The window's side of a tick, without controls: pictures load into the image
// list and the frame goes onto a surface only when asked to draw.
struct BenchEvents : GameEvents {
    ImageList images;
    DrawSurface surface;
    GameState* s = nullptr;
    bool drawing = false;

    BenchEvents() {
        AddCatalogueItems(images);
        images.loadBitmap(ItemPunkt, Data + "Pictures/Stain3.bmp");
        images.loadBitmap(ItemName(Bonus::Green12), Data + "Pictures/BonusGreen12.bmp");
    }
    void playSound(GameSound) override {}
    void showNotice(Notice) override {}
    void startNoticeTimer() override {}
    void startBonusNoticeTimer() override {}
    void pointsChanged() override {}
    void hideLifeIcon(int) override {}
    void stopTick() override {}
    void wallChanged() override {}
    void blackenWall() override {}
    bool loadStainPicture(int stainPicture) override {
        images.loadBitmap(ItemPunkt, DataPath(Data, StainPicturePath(stainPicture)));
        return true;
    }
    bool loadBonusPicture(Bonus b) override {
        images.loadBitmap(ItemName(b), DataPath(Data, LabelledPicture(b)));
        return true;
    }
    void drawScene() override {
        if (drawing)
            DrawScene(images, surface, *s);
    }
};

// Running right along the top band past a shown bonus and a standing wall's
// far side, turned back before the right edge so that no tick crashes.
GameState Running() {
    GameState s;
    ResetForNewGame(s);
    s.PlayerX = 100;
    s.PlayerY = 20;
    s.Direction = Rechts;
    s.StainX = 660;
    s.StainY = 460;
    s.bonusX(Bonus::Green12) = 0;
    s.bonusY(Bonus::Green12) = 525;
    s.WallTop = WallBottomBand;
    return s;
}

void KeepOnTrack(GameState& s) {
    if (s.PlayerX > 600)
        s.PlayerX = 100;
}

void BM_TickWithoutDrawing(benchmark::State& state) {
    GameState s = Running();
    FixedRandom r;
    BenchEvents e;
    e.s = &s;
    for (auto _ : state) {
        RunTick(s, r, e);
        KeepOnTrack(s);
        benchmark::DoNotOptimize(s.PlayerX);
    }
}
BENCHMARK(BM_TickWithoutDrawing);

void BM_TickWithSceneFrame(benchmark::State& state) {
    GameState s = Running();
    FixedRandom r;
    BenchEvents e;
    e.s = &s;
    e.drawing = true;
    for (auto _ : state) {
        RunTick(s, r, e);
        KeepOnTrack(s);
        benchmark::DoNotOptimize(e.surface.presented().constBits());
    }
}
BENCHMARK(BM_TickWithSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_StainPickupTickWithoutDrawing(benchmark::State& state) {
    GameState s = Running();
    FixedRandom r;
    BenchEvents e;
    e.s = &s;
    for (auto _ : state) {
        s.StainX = s.PlayerX + 15;
        s.StainY = s.PlayerY + 15;
        RunTick(s, r, e);
        KeepOnTrack(s);
        s.BonusCount = 0; // no draw: the bonus stays as it is
        benchmark::DoNotOptimize(s.Points);
    }
}
BENCHMARK(BM_StainPickupTickWithoutDrawing)->Unit(benchmark::kMicrosecond);

} // namespace
