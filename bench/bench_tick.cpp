// One game tick: the rules alone, the rules with the scene frame, and a tick in
// which a stain is wiped up (a picture read from disk and the next place drawn);
// and the rate of the real tick timer driving ticks that draw into a shown
// surface widget (on the platform QT_QPA_PLATFORM names: offscreen unless set).
#include "ShownFrame.h"
#include "catalogue/Catalogue.h"
#include "game/Rules.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "platform/SurfaceWidget.h"
#include "platform/TickTimer.h"
#include "shell/SceneFrame.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace scrubbix;

namespace {

const QString Data = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/");

struct FixedRandom : Random {
    std::mt19937 g{7};
    int random(int n) override { return int(g() % unsigned(n)); }
    void reseed() override {}
};

// The window's side of a tick, without controls: pictures load into the image
// list; a frame goes onto the surface where a benchmark draws one after the tick.
struct BenchEvents : GameEvents {
    ImageList images;
    DrawSurface surface;
    ShownFrame shown{surface};

    BenchEvents() {
        AddCatalogueItems(images);
        images.loadBitmap(ItemPunkt, Data + "Pictures/Stain3.bmp");
        images.loadBitmap(ItemName(Bonus::Green12), Data + "Pictures/BonusGreen12.bmp");
    }
    bool stainPictureWanted(int stainPicture) override {
        images.loadBitmap(ItemPunkt, DataPath(Data, StainPicturePath(stainPicture)));
        return true;
    }
    bool bonusPictureWanted(Bonus b) override {
        images.loadBitmap(ItemName(b), DataPath(Data, LabelledPicture(b)));
        return true;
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
    for (auto _ : state) {
        RunTick(s, r, e);
        DrawScene(e.images, e.surface, s);
        KeepOnTrack(s);
        benchmark::DoNotOptimize(e.shown.store.constBits());
    }
}
BENCHMARK(BM_TickWithSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_StainPickupTickWithoutDrawing(benchmark::State& state) {
    GameState s = Running();
    FixedRandom r;
    BenchEvents e;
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

// The real tick timer for SCRUBBIX_TICK_SECONDS (3 unless set), each tick
// moving the player and presenting the scene: mean ticks a second, the
// largest gap between two ticks and how many gaps were longer than 25 ms.
void BM_TickRate(benchmark::State& state) {
    const int seconds = qEnvironmentVariableIsSet("SCRUBBIX_TICK_SECONDS")
                            ? std::max(1, qEnvironmentVariableIntValue("SCRUBBIX_TICK_SECONDS"))
                            : 3;
    GameState s = Running();
    FixedRandom r;
    BenchEvents e;
    SurfaceWidget widget(e.surface, nullptr);
    widget.resize(SurfaceWidth, SurfaceHeight);
    widget.show();
    for (auto _ : state) {
        TickTimer timer;
        timer.setActiveQuery([] { return true; });
        QElapsedTimer clock;
        std::vector<qint64> at;
        at.reserve(std::size_t(seconds) * 70);
        QObject::connect(&timer, &TickTimer::tick, [&] {
            at.push_back(clock.nsecsElapsed());
            RunTick(s, r, e);
            DrawScene(e.images, e.surface, s);
            KeepOnTrack(s);
        });
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        clock.start();
        timer.start();
        loop.exec();
        timer.stop();
        if (at.size() < 2) {
            state.SkipWithError("no ticks");
            return;
        }
        qint64 largest = 0;
        int over25ms = 0;
        for (std::size_t i = 1; i < at.size(); ++i) {
            largest = std::max(largest, at[i] - at[i - 1]);
            over25ms += at[i] - at[i - 1] > 25'000'000 ? 1 : 0;
        }
        state.counters["ticks_per_s"] = double(at.size() - 1) * 1e9 / double(at.back() - at.front());
        state.counters["largest_gap_ms"] = double(largest) / 1e6;
        state.counters["gaps_over_25ms"] = over25ms;
    }
}
BENCHMARK(BM_TickRate)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
