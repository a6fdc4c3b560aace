/*
 * Synthesises the game's sound effects sample by sample and hands them out as finished float
 * buffers. Oscillators and filtered noise are shaped by envelopes into notes, mixInto places notes
 * on a time line, and withRoom may add reverberation. finish then centres, fades and levels the
 * result, so the gains inside a sound matter only relative to each other. Oscillator and Biquad
 * carry state from one sample to the next: they must be called once per sample, in order, with a
 * separate instance for every voice.
 */
#include "Sounds.h"

#include "Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRate = kSampleRate;
using Buffer = std::vector<double>;

// A fraction of a sample is cut off.
Buffer silence(double seconds) { return Buffer(std::size_t(seconds * kRate), 0.0); }
double timeOf(std::size_t i) { return double(i) / kRate; }
// 0 before `start`, 1 after `start + length`, linear between.
double ramp(double t, double start, double length) { return std::clamp((t - start) / length, 0.0, 1.0); }
// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds to what is there and lengthens the target when the source runs past its end, so a sound's
// initial silence is only a minimum length. start must not be negative.
void mixInto(Buffer& target, const Buffer& source, double start, double gain = 1.0) {
    const auto offset = std::size_t(start * kRate);
    if (target.size() < offset + source.size())
        target.resize(offset + source.size(), 0.0);
    for (std::size_t i = 0; i < source.size(); ++i)
        target[offset + i] += source[i] * gain;
}

// Attack then exponential decay with time constant `tau`.
double pluck(double t, double attack, double tau) {
    // The linear attack ends at 1, where the decay begins, so there is no step between them.
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Attack, hold, release: for sustained notes.
double gate(double t, double attack, double length, double release) {
    // `length` counts from the start of the note and includes the attack; the sound ends at length
    // + release. Buffers are made a little longer than that, as in brass: 0.12 added for a release
    // of 0.1.
    if (t < attack)
        return std::sin(0.5 * kPi * t / attack);
    if (t < length)
        return 1.0;
    if (t < length + release)
        return 0.5 + 0.5 * std::cos(kPi * (t - length) / release);
    return 0.0;
}

enum class Wave { Sine, Triangle, Square, Saw };

// Band-limited oscillator built from harmonics below Nyquist; keeps sweeps free of aliasing.
class Oscillator {
public:
    // brightness scales harmonic n by brightness^(n - 1), so values below 1 dull the tone. A sine
    // ignores it.
    explicit Oscillator(Wave wave, double brightness = 1.0) : m_wave(wave), m_brightness(brightness) {}

    double next(double frequency) {
        // The phase is counted in turns and accumulated, so the wave stays continuous when the
        // frequency changes between samples. Dropping whole turns does not disturb the harmonics,
        // whose numbers are integers.
        m_phase += frequency / kRate;
        m_phase -= std::floor(m_phase);
        if (m_wave == Wave::Sine)
            return std::sin(2 * kPi * m_phase);
        // Stops at 45 per cent of the sample rate, a little under Nyquist, and at 60 harmonics for
        // low notes. The frequency must be above zero.
        const int limit = std::max(1, std::min(60, int(kRate * 0.45 / frequency)));
        double sum = 0.0;
        for (int n = 1; n <= limit; ++n) {
            const bool odd = (n & 1) != 0;
            double a = 0.0;
            switch (m_wave) {
            // Odd harmonics with alternating sign: 1, -1/9, 1/25 and so on.
            case Wave::Triangle: a = odd ? ((n / 2) % 2 ? -1.0 : 1.0) / double(n * n) : 0.0; break;
            case Wave::Square: a = odd ? 1.0 / n : 0.0; break;
            case Wave::Saw: a = 1.0 / n; break;
            case Wave::Sine: break;
            }
            if (a != 0.0)
                sum += a * std::pow(m_brightness, n - 1) * std::sin(2 * kPi * n * m_phase);
        }
        // The triangle series peaks near 1.23, so 0.81 brings it to about 1.
        return sum * (m_wave == Wave::Triangle ? 0.81 : 0.6);
    }

private:
    Wave m_wave;
    double m_brightness;
    double m_phase = 0.0;
};

// RBJ biquad whose frequency may change every sample.
class Biquad {
public:
    enum class Type { LowPass, BandPass, HighPass };
    explicit Biquad(Type type) : m_type(type) {}

    // Works out the coefficients anew on every call, which is what lets the cutoff sweep. q must
    // be above zero; higher values narrow the band or sharpen the resonance.
    double process(double x, double frequency, double q) {
        // Keeps the angle above 0 and below pi, where the filter is stable, even if a sweep
        // overshoots.
        const double w = 2 * kPi * std::clamp(frequency, 20.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double cosw = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (m_type) {
        case Type::LowPass:
            b0 = (1 - cosw) / 2;
            b1 = 1 - cosw;
            b2 = b0;
            break;
        case Type::HighPass:
            b0 = (1 + cosw) / 2;
            b1 = -(1 + cosw);
            b2 = b0;
            break;
        case Type::BandPass:
            // This form passes the centre frequency at a gain of 1 whatever q is.
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        }
        const double a0 = 1 + alpha;
        const double a1 = -2 * cosw;
        const double a2 = 1 - alpha;
        const double y = (b0 * x + b1 * m_x1 + b2 * m_x2 - a1 * m_y1 - a2 * m_y2) / a0;
        // The older value must be moved before the newer one is overwritten.
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    Type m_type;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// A small room: four combs and two all-passes, mixed in lightly.
Buffer withRoom(const Buffer& dry, double wet, double tail) {
    Buffer out = dry;
    // Room for the echoes to ring on after the dry sound; what still sounds at the end is cut
    // there.
    out.resize(dry.size() + std::size_t(tail * kRate), 0.0);
    // Delays in samples. They differ so that the echoes of the four combs do not pile up on the
    // same moments.
    const int combs[] = {1557, 1617, 1491, 1422};
    Buffer reverb(out.size(), 0.0);
    for (int length : combs) {
        Buffer line(std::size_t(length), 0.0);
        std::size_t pos = 0;
        double low = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double in = i < dry.size() ? dry[i] : 0.0;
            const double delayed = line[pos];
            // Smooths the fed-back signal, so high tones die away sooner than low ones, as in a
            // real room.
            low = delayed * 0.7 + low * 0.3;
            // The factor must stay below 1 or the echoes would grow instead of fading.
            line[pos] = in + low * 0.78;
            pos = (pos + 1) % line.size();
            // The four combs run side by side from the dry signal, and a quarter of each makes
            // their average.
            reverb[i] += delayed * 0.25;
        }
    }
    // The all-passes run one after the other, in place on the combs' sum. They smear the echoes in
    // time without changing the balance of frequencies.
    for (int length : {225, 556}) {
        Buffer line(std::size_t(length), 0.0);
        std::size_t pos = 0;
        for (double& s : reverb) {
            const double delayed = line[pos];
            const double fed = s + delayed * 0.5;
            line[pos] = fed;
            s = delayed - fed * 0.5;
            pos = (pos + 1) % line.size();
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += reverb[i] * wet;
    return out;
}

// ---- the sounds ----

Buffer menuMove() {
    Buffer b = silence(0.07);
    Random random(11);
    Biquad band(Biquad::Type::BandPass);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double tone = std::sin(2 * kPi * 1760 * t) + 0.3 * std::sin(2 * kPi * 3520 * t);
        // A noise burst of a few milliseconds round 5200 Hz gives the tone its click.
        const double tick = band.process(random.signedUnit(), 5200, 3.0) * pluck(t, 0.0005, 0.004);
        b[i] = tone * pluck(t, 0.002, 0.011) * 0.6 + tick * 0.8;
    }
    return b;
}

Buffer menuClick() {
    Buffer b = silence(0.13);
    Random random(12);
    Biquad band(Biquad::Type::BandPass);
    Biquad band2(Biquad::Type::BandPass);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double pitch = 650 + 600 * std::exp(-t / 0.012);
        // The pitch falls from 1250 towards 650 Hz, so the phase is summed up step by step;
        // multiplying the current pitch by t would give a wrong frequency while it changes.
        phase += pitch / kRate;
        const double body = std::sin(2 * kPi * phase) * pluck(t, 0.001, 0.03);
        const double press = band.process(random.signedUnit(), 2600, 2.0) * pluck(t, 0.0003, 0.005);
        // The button springs back a moment later.
        const double rt = t - 0.045;
        // Silent for the first 45 ms. It has its own filter, since sharing `band` would mix the
        // histories of two signals.
        const double release = rt > 0 ? band2.process(random.signedUnit(), 3600, 2.5) * pluck(rt, 0.0003, 0.004) : 0.0;
        b[i] = body * 0.7 + press * 2.2 + release * 1.1;
    }
    return b;
}

// A struck bell: slightly inharmonic partials that die away at different rates.
Buffer bell(double frequency, double length) {
    Buffer b = silence(length);
    const double ratios[] = {1.0, 2.0, 3.01, 4.16, 5.43};
    const double levels[] = {1.0, 0.42, 0.22, 0.1, 0.05};
    // Time constants in seconds, shorter for higher partials, so the tone starts bright and
    // mellows.
    const double decays[] = {0.32, 0.2, 0.12, 0.08, 0.05};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        double s = 0.0;
        for (int p = 0; p < 5; ++p)
            s += levels[p] * std::sin(2 * kPi * frequency * ratios[p] * t) * pluck(t, 0.0015, decays[p]);
        b[i] = s;
    }
    return b;
}

Buffer point() {
    // Grows to 0.615 s when the second bell, 0.55 long, is placed at 0.065.
    Buffer b = silence(0.05);
    mixInto(b, bell(noteHz(83), 0.5), 0.0, 0.8); // B5
    mixInto(b, bell(noteHz(88), 0.55), 0.065);   // E6
    return withRoom(b, 0.18, 0.15);
}

Buffer moreSpeed() {
    const double length = 0.75;
    Buffer b = silence(length);
    Oscillator saw(Wave::Saw);
    Oscillator fifth(Wave::Square);
    Biquad filter(Biquad::Type::LowPass);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double rise = std::min(t / 0.6, 1.0);
        // The exponent is rise * rise + rise: 196 Hz at the start, about 330 halfway and 784, two
        // octaves up, from 0.6 s on.
        const double f = 196.0 * std::pow(2.0, 2.0 * rise * rise * 0.5 + rise);
        const double wobble = 1.0 + 0.25 * std::sin(2 * kPi * (14 + 30 * rise) * t);
        // The square runs at 1.5 times the frequency, a fifth above, and follows the sweep.
        const double x = saw.next(f) + 0.35 * fifth.next(f * 1.5);
        b[i] = filter.process(x, 700 + 5200 * rise, 1.6) * gate(t, 0.02, length - 0.12, 0.1) * wobble;
    }
    return b;
}

Buffer bonusSlow() {
    // Like a tape running down: two voices sag in pitch and darken.
    const double length = 1.1;
    Buffer b = silence(length);
    Oscillator a(Wave::Triangle);
    Oscillator c(Wave::Saw, 0.8);
    Biquad filter(Biquad::Type::LowPass);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double progress = t / length;
        // Falls from 1 to about 0.064, so the pitch slides from 880 to roughly 57 Hz. The cutoff
        // below follows it from 5300 to about 620 Hz.
        const double sag = std::pow(1.0 - 0.82 * progress, 1.6);
        const double wow = 1.0 + 0.02 * std::sin(2 * kPi * 5.0 * t);
        const double f = noteHz(81) * sag * wow;
        const double x = a.next(f) + 0.3 * c.next(f * 0.5);
        b[i] = filter.process(x, 5000 * sag + 300, 0.9) * gate(t, 0.01, length - 0.25, 0.24);
    }
    return b;
}

// Brass-like note: saw with a filter that opens with the attack.
Buffer brass(double frequency, double length, double vibrato) {
    Buffer b = silence(length + 0.12);
    Oscillator saw(Wave::Saw);
    Oscillator sub(Wave::Square, 0.7);
    Biquad filter(Biquad::Type::LowPass);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double env = gate(t, 0.012, length, 0.1);
        // Vibrato stays out for the first 0.15 s and grows over the next 0.2, so short notes keep
        // a steady pitch.
        const double vib = 1.0 + vibrato * std::sin(2 * kPi * 5.5 * t) * ramp(t, 0.15, 0.2);
        const double x = saw.next(frequency * vib) + 0.25 * sub.next(frequency * 0.5 * vib);
        // Starts at 4700 Hz and settles near 1800 while the note is held, which gives the bright
        // bite at the front.
        const double cutoff = 900 + 3800 * std::exp(-t / 0.12) + 900 * env;
        b[i] = filter.process(x, cutoff, 1.1) * env;
    }
    return b;
}

Buffer bonus12() {
    Buffer b = silence(0.1);
    const int run[] = {67, 72, 76}; // G4 C5 E5
    // Notes start at 0, 0.09 and 0.18 s, and the chord enters at 0.27, one more equal step.
    for (int i = 0; i < 3; ++i)
        mixInto(b, brass(noteHz(run[i]), 0.075, 0.0), 0.09 * i, 0.8);
    for (int note : {72, 76, 79}) // held C major chord, G5 on top
        mixInto(b, brass(noteHz(note), 0.5, 0.006), 0.27, note == 79 ? 0.8 : 0.45);
    return withRoom(b, 0.2, 0.25);
}

Buffer bonusFast() {
    const double length = 0.8;
    Buffer b = silence(length);
    Random random(15);
    Biquad band(Biquad::Type::BandPass);
    Biquad band2(Biquad::Type::BandPass);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        const double p = t / length;
        // Passes by: rising, peaking at a third, then falling away.
        const double centre = 260 * std::pow(10.0, std::sin(kPi * std::min(p * 1.4, 1.0)) * 0.85 + p * 0.2);
        // Zero at both ends and loudest where p^0.7 is one half, at p = 0.37 or about 0.3 s, close
        // to the peak of the sweep.
        const double loud = std::pow(std::sin(kPi * std::pow(p, 0.7)), 2.0);
        // Drawn once and fed to both filters, so the two bands move together like one source.
        const double n = random.signedUnit();
        b[i] = (band.process(n, centre, 1.8) + 0.6 * band2.process(n, centre * 2.1, 3.0)) * loud;
    }
    return b;
}

Buffer bonusWall() {
    Buffer b = silence(0.55);
    Random random(16);
    Biquad low(Biquad::Type::LowPass);
    Biquad crack(Biquad::Type::BandPass);
    double phase = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        // The thump drops from 132 to 42 Hz within a fraction of a second; the changing pitch
        // again needs a summed phase.
        const double f = 42 + 90 * std::exp(-t / 0.05);
        phase += f / kRate;
        const double boom = std::sin(2 * kPi * phase) * pluck(t, 0.002, 0.13);
        const double n = random.signedUnit();
        const double dust = low.process(n, 700, 0.8) * pluck(t, 0.001, 0.05);
        const double hit = crack.process(n, 1500, 1.5) * pluck(t, 0.0005, 0.012);
        b[i] = boom + dust * 1.2 + hit * 0.9;
    }
    return withRoom(b, 0.12, 0.1);
}

Buffer lifeLost() {
    // Three sinking steps, then a long slide down an octave.
    Buffer b = silence(0.1);
    const int steps[] = {71, 70, 69};
    // Notes start every 0.2 s. The first three end at 0.24, so their release overlaps the next one
    // slightly. `steps` has three entries and is not read for the last note.
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const double length = last ? 0.6 : 0.17;
        Buffer note = silence(length + 0.08);
        // Made anew for every note, so phase and filter memory do not carry over.
        Oscillator square(Wave::Square, 0.9);
        Biquad filter(Biquad::Type::LowPass);
        const double base = noteHz(last ? 68 : steps[i]);
        for (std::size_t s = 0; s < note.size(); ++s) {
            const double t = timeOf(s);
            double f = base * (1.0 + 0.012 * std::sin(2 * kPi * 6.0 * t));
            // Halves the frequency between 0.12 and 0.57 s, from about 415 to 208 Hz. The ramp
            // sits in the exponent, so the slide sounds even.
            if (last)
                f *= std::pow(0.5, ramp(t, 0.12, 0.45));
            note[s] = filter.process(square.next(f), 2400, 0.8) * gate(t, 0.008, length, 0.07);
        }
        mixInto(b, note, 0.2 * i);
    }
    return withRoom(b, 0.15, 0.2);
}

// Soft lead for the closing phrase: square and triangle blended.
Buffer leadNote(double frequency, double length, bool vibrato) {
    Buffer b = silence(length + 0.15);
    Oscillator square(Wave::Square, 0.85);
    Oscillator tri(Wave::Triangle);
    Biquad filter(Biquad::Type::LowPass);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        // Modulation of 1 per cent that begins at 0.3 s and is full at 0.7.
        const double vib =
            vibrato ? 1.0 + 0.01 * std::sin(2 * kPi * 5.0 * t) * std::clamp((t - 0.3) / 0.4, 0.0, 1.0) : 1.0;
        const double f = frequency * vib;
        const double x = 0.55 * square.next(f) + tri.next(f);
        // The flag picks the envelope too: a vibrato note keeps dying away, the others drop
        // quickly to 85 per cent and hold.
        const double env =
            gate(t, 0.01, length, 0.14) * (vibrato ? std::exp(-t / 1.6) : 0.85 + 0.15 * std::exp(-t / 0.08));
        b[i] = filter.process(x, 3200, 0.8) * env;
    }
    return b;
}

Buffer bassNote(double frequency, double length) {
    Buffer b = silence(length + 0.1);
    Oscillator tri(Wave::Triangle);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = timeOf(i);
        b[i] = tri.next(frequency) * gate(t, 0.01, length, 0.09) * (0.8 + 0.2 * std::exp(-t / 0.1));
    }
    return b;
}

Buffer gameOver() {
    // E D C B | A over Am - F - E - Am.
    Buffer b = silence(0.1);
    // Seconds per melody note; the final chord falls on beat 4, at 1.2 s.
    const double beat = 0.3;
    const int melody[] = {76, 74, 72, 71};
    for (int i = 0; i < 4; ++i)
        mixInto(b, leadNote(noteHz(melody[i]), beat * 0.92, false), beat * i, 0.7);
    mixInto(b, leadNote(noteHz(69), 1.45, true), beat * 4, 0.8);

    const int bass[] = {45, 41, 40};
    // A lasts two beats, F and E one each, then the low A an octave further down enters with the
    // last melody note.
    const double bassStart[] = {0.0, 0.6, 0.9};
    const double bassLength[] = {0.58, 0.28, 0.28};
    for (int i = 0; i < 3; ++i)
        mixInto(b, bassNote(noteHz(bass[i]), bassLength[i]), bassStart[i], 0.55);
    mixInto(b, bassNote(noteHz(33), 1.4), beat * 4, 0.6);
    // A low gain per voice keeps the three together behind the melody.
    for (int note : {57, 60, 64}) // A minor underneath the last note
        mixInto(b, leadNote(noteHz(note), 1.3, false), beat * 4, 0.16);
    return withRoom(b, 0.22, 0.35);
}

// ---- finishing ----

double activeRms(const Buffer& b) {
    // Loudness is measured in windows of 10 ms, and an incomplete last one is left out. The buffer
    // must hold at least one window, otherwise there is no maximum to read.
    const std::size_t window = std::size_t(kRate * 0.01);
    std::vector<double> energies;
    for (std::size_t start = 0; start + window <= b.size(); start += window) {
        double e = 0.0;
        for (std::size_t i = start; i < start + window; ++i)
            e += b[i] * b[i];
        energies.push_back(e / double(window));
    }
    // Only windows near this level count, so a long quiet tail does not lower the average and make
    // finish raise the gain. The loudest one passes its own test, so count is at least 1.
    const double loudest = *std::max_element(energies.begin(), energies.end());
    double sum = 0.0;
    int count = 0;
    for (double e : energies) {
        if (e >= loudest * 0.01) { // within 20 dB of the loudest part
            sum += e;
            ++count;
        }
    }
    return std::sqrt(sum / count);
}

std::vector<float> finish(Buffer b) {
    // Remove any DC offset the filters left.
    double mean = 0.0;
    // Comes before the fades: subtracting the mean afterwards would lift the ends off zero again
    // and cause clicks.
    for (double s : b)
        mean += s;
    mean /= double(b.size());
    for (double& s : b)
        s -= mean;

    // Fade lengths in samples, 3 ms in and 20 ms out. The first and last samples become exactly 0.
    const double fadeIn = kRate * 0.003;
    const double fadeOut = kRate * 0.02;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double fromEnd = double(b.size() - 1 - i);
        if (double(i) < fadeIn)
            b[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / fadeIn);
        if (fromEnd < fadeOut)
            b[i] *= 0.5 - 0.5 * std::cos(kPi * fromEnd / fadeOut);
    }

    // As plain factors these are about 0.141 for the average level and 0.841 for the peak.
    const double targetRms = std::pow(10.0, -17.0 / 20.0);
    const double peakLimit = std::pow(10.0, -1.5 / 20.0);
    double peak = 0.0;
    for (double s : b)
        peak = std::max(peak, std::abs(s));
    // The smaller gain wins, so peaks never pass the limit. At an RMS of 0.2 the level asks for
    // 0.71: a peak of 1.0 allows 0.84 and the level decides, a peak of 1.5 allows only 0.56. The
    // buffer must not be silent, as both values are divisors.
    const double gain = std::min(targetRms / activeRms(b), peakLimit / peak);
    std::vector<float> out;
    out.reserve(b.size());
    for (double s : b)
        out.push_back(float(s * gain));
    return out;
}

} // namespace

std::vector<Sound> makeSounds() {
    // Takes the buffer by value and moves it into finish, so no sound leaves without being
    // levelled. The name, spaces included, becomes the file name.
    const auto sound = [](const char* name, Buffer b) {
        return Sound{QStringLiteral("data/Sounds/%1.wav").arg(QLatin1String(name)), finish(std::move(b))};
    };
    return {
        sound("Menu Move", menuMove()),   sound("Menu Click", menuClick()), sound("Point", point()),
        sound("More speed", moreSpeed()), sound("Bonus Slow", bonusSlow()), sound("Bonus 12", bonus12()),
        sound("Bonus Fast", bonusFast()), sound("Bonus Wall", bonusWall()), sound("Life lost", lifeLost()),
        sound("Game over", gameOver()),
    };
}

} // namespace artgen
