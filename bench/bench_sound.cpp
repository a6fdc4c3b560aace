// What the game's one voice costs while a sound plays: one second of sound
// converted to the output's 16-bit stereo at 44.1 kHz, in the blocks the
// sound server asks for. The time of one iteration in milliseconds over 10 is
// the share of a core in percent while such a sound plays. The game's own
// sounds are 44.1 kHz mono; the others are sounds a player may put in.
#include "platform/Voice.h"
#include "platform/Wav.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace scrubbix;

namespace {

// One second of a 1 kHz tone at half scale in every channel.
std::shared_ptr<const WavSound> Second(int channels, qint64 rate, int bits) {
    auto sound = std::make_shared<WavSound>();
    WavInfo& info = sound->info;
    info.playable = true;
    info.channels = channels;
    info.sampleRate = rate;
    info.bitsPerSample = bits;
    info.blockAlign = qint64(channels) * bits / 8;
    info.byteRate = rate * info.blockAlign;
    info.dataBytes = rate * info.blockAlign;
    sound->data.reserve(info.dataBytes);
    for (qint64 i = 0; i < rate; ++i) {
        const double v = 0.5 * std::sin(2 * M_PI * 1000 * double(i) / double(rate));
        const auto sample = qint64(std::lround(v * (std::ldexp(1.0, bits - 1) - 1))) + (bits == 8 ? 128 : 0);
        for (int c = 0; c < channels; ++c)
            for (int b = 0; b < bits / 8; ++b)
                sound->data.append(char((sample >> (8 * b)) & 0xFF));
    }
    return sound;
}

void Play(benchmark::State& state, int channels, qint64 rate, int bits) {
    const auto sound = Second(channels, rate, bits);
    Voice voice;
    // What one request of the server asks for, at the game's 20 ms buffer.
    static qint16 out[2 * 882];
    for (auto _ : state) {
        voice.start(sound);
        while (voice.fill(out, 882) > 0)
            benchmark::DoNotOptimize(out[0]);
    }
}

// As the game's own sounds are.
void BM_VoiceSecond_44100Mono16(benchmark::State& state) { Play(state, 1, 44100, 16); }
BENCHMARK(BM_VoiceSecond_44100Mono16)->Unit(benchmark::kMillisecond);

void BM_VoiceSecond_96000Stereo24(benchmark::State& state) { Play(state, 2, 96000, 24); }
BENCHMARK(BM_VoiceSecond_96000Stereo24)->Unit(benchmark::kMillisecond);

void BM_VoiceSecond_22050Mono16(benchmark::State& state) { Play(state, 1, 22050, 16); }
BENCHMARK(BM_VoiceSecond_22050Mono16)->Unit(benchmark::kMillisecond);

void BM_VoiceSecond_48000Six24(benchmark::State& state) { Play(state, 6, 48000, 24); }
BENCHMARK(BM_VoiceSecond_48000Six24)->Unit(benchmark::kMillisecond);

// Starting a sound at another rate makes its filter: the cost a hover pays
// before the first block when a player's sound is not at 44.1 kHz.
void BM_VoiceStart_96000Stereo24(benchmark::State& state) {
    const auto sound = Second(2, 96000, 24);
    Voice voice;
    qint16 out[2 * 64];
    for (auto _ : state) {
        voice.start(sound);
        benchmark::DoNotOptimize(voice.fill(out, 64));
    }
}
BENCHMARK(BM_VoiceStart_96000Stereo24)->Unit(benchmark::kMicrosecond);

} // namespace
