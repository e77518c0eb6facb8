// The record player's sounds. The turntable runs at 33 1/3 turns a minute (1.8 s a turn): the
// loops hold whole turns so the once-a-turn pop and the wow land where they would.
#include <algorithm>
#include <cmath>

#include "clips.h"
#include "dsp.h"
#include "instruments.h"
#include "music_parts.h"

namespace synth {

namespace {

constexpr double kTurn = 1.8;  // seconds per revolution

// Runs a stateful step over a loop twice and keeps the second lap, so the step's state at the
// top of the loop is the one the end of the loop left.
template <class Step>
void aroundTheLoop(std::vector<float>& x, Step&& step) {
    for (int lap = 0; lap < 2; ++lap)
        for (float& v : x) {
            float y = static_cast<float>(step(v));
            if (lap == 1) v = y;
        }
}

void bandLimit(std::vector<float>& x, double lowHz, double highHz, bool loop) {
    Svf h1, h2, l1, l2;
    h1.set(lowHz, 0.7071);
    h2.set(lowHz, 0.7071);
    l1.set(highHz, 0.7071);
    l2.set(highHz, 0.7071);
    auto step = [&](double v) { return l2.lowpass(l1.lowpass(h2.highpass(h1.highpass(v)))); };
    if (loop)
        aroundTheLoop(x, step);
    else
        for (float& v : x) v = static_cast<float>(step(v));
}

// Dust in the groove: mostly tiny ticks, now and then a louder one.
void addCrackle(std::vector<float>& out, Rng& rng, double perSecond, double level, bool wrap) {
    const std::size_t n = out.size();
    const auto count = static_cast<int>(perSecond * static_cast<double>(n) / kRate);
    for (int k = 0; k < count; ++k) {
        std::size_t pos = static_cast<std::size_t>(rng.uniform() * static_cast<double>(n));
        double u = rng.uniform();
        double amp = level * (0.1 + 0.9 * u * u * u * u) * (rng.uniform() < 0.5 ? -1 : 1);
        std::size_t len = std::max<std::size_t>(4, frames(rng.range(0.0003, 0.0015)));
        double tau = static_cast<double>(len) / 3.0;
        for (std::size_t j = 0; j < len; ++j) {
            std::size_t at = pos + j;
            if (at >= n) {
                if (!wrap) break;
                at -= n;
            }
            double shape = j == 0 ? 1.0 : 0.6 * rng.bipolar();
            out[at] += static_cast<float>(amp * std::exp(-static_cast<double>(j) / tau) * shape);
        }
    }
}

// Surface noise of a spinning record: hiss, crackle and a little rumble, as a seamless loop of
// `seconds` (or a plain stretch when `loop` is off).
std::vector<float> surface(double seconds, std::uint64_t seed, double hiss, double crackle,
                           double rumble, bool loop) {
    Rng rng(seed);
    const std::size_t n = frames(seconds);
    std::vector<float> hissBuf(n), rumbleBuf(n), crackleBuf(n, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        hissBuf[i] = static_cast<float>(rng.bipolar());
        rumbleBuf[i] = static_cast<float>(rng.bipolar());
    }
    bandLimit(hissBuf, 2000, 7000, loop);
    bandLimit(rumbleBuf, 15, 60, loop);
    addCrackle(crackleBuf, rng, 12, 1.0, loop);
    bandLimit(crackleBuf, 900, 9000, loop);
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(hiss * hissBuf[i] + rumble * 6.0 * rumbleBuf[i] +
                                    crackle * crackleBuf[i]);
    return out;
}

// The once-a-turn pop of a scratch across the groove.
void addPop(std::vector<float>& x, double at, double level, std::uint64_t seed) {
    addNoise(x, seed, at, 2500, 0.8, 0.0002, 0.0012, level);
    addTone(x, at, 180, 120, 0.005, 0.0005, 0.01, 0.3 * level);
}

}  // namespace

Audio recordSwitchClip() {
    // A plastic rocker: the press, then the latch a moment later, with a tiny spring ring.
    Audio a = Audio::mono(frames(0.22));
    auto& x = a.channels[0];
    addModes(x, 0, {{2400, 1.0, 0.004}, {3900, 0.6, 0.003}, {6100, 0.3, 0.002}}, 0.5);
    addNoise(x, seedFrom("switch press"), 0, 3000, 0.7071, 0.0002, 0.001, 0.6, true);
    addModes(x, 0.045, {{1800, 1.0, 0.005}, {2900, 0.6, 0.005}, {4600, 0.3, 0.003}}, 0.7);
    addNoise(x, seedFrom("switch latch"), 0.045, 2000, 0.7071, 0.0002, 0.0015, 0.5, true);
    addTone(x, 0.045, 160, 140, 0.01, 0.001, 0.015, 0.5);
    addTone(x, 0.046, 5100, 5100, 1, 0.001, 0.03, 0.04);
    return a;
}

Audio recordSpinClip() {
    // Three turns of motor hum under surface noise; every frequency in it completes whole cycles
    // in the loop (100 Hz hum, once-a-turn swell).
    const double seconds = 3 * kTurn;
    Audio a = Audio::mono(frames(seconds));
    auto& x = a.channels[0];
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double turn = 1.0 + 0.15 * fastSin(kTwoPi * t / kTurn);
        double hum = fastSin(kTwoPi * 100 * t) + 0.35 * fastSin(kTwoPi * 200 * t) +
                     0.15 * fastSin(kTwoPi * 300 * t);
        x[i] = static_cast<float>(0.2 * turn * hum);
    }
    std::vector<float> bed = surface(seconds, seedFrom("record_spin"), 0.3, 0.35, 0.5, true);
    for (std::size_t i = 0; i < n; ++i) x[i] += bed[i];
    for (int k = 0; k < 3; ++k) addPop(x, 0.35 + k * kTurn, 0.6, seedFrom("spin pop"));
    return a;
}

Audio recordNeedleClip() {
    // The stylus lands (a soft thump and a bounce), then the groove's noise swells in and fades.
    const double seconds = 1.6;
    Audio a = Audio::mono(frames(seconds));
    auto& x = a.channels[0];
    addTone(x, 0.02, 110, 60, 0.02, 0.002, 0.07, 0.9);
    addNoise(x, seedFrom("needle thump"), 0.02, 250, 0.7071, 0.001, 0.03, 0.8);
    addNoise(x, seedFrom("needle touch"), 0.02, 6000, 0.7071, 0.0005, 0.012, 0.25, true);
    addTone(x, 0.09, 90, 60, 0.02, 0.002, 0.04, 0.3);
    std::vector<float> bed = surface(seconds, seedFrom("record_needle"), 0.5, 0.45, 0.4, false);
    for (std::size_t i = 0; i < x.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double in = std::clamp((t - 0.03) / 0.12, 0.0, 1.0);
        double level = (1.0 - fallCurve(in)) * fallCurve((t - 1.05) / 0.5);
        x[i] += static_cast<float>(level * bed[i]);
    }
    addPop(x, 0.7, 0.5, seedFrom("needle pop"));
    return a;
}

Audio recordMusicClip() {
    // "Dusty shelf": a swung two-beat tune in C on a 1930s-style band (stride piano, clarinet,
    // brushes), then played back through a worn record.
    constexpr double kBar = 4;
    Song s;
    s.bpm = 144;
    s.bars = 16;
    s.swing = 0.17;
    s.stereo = false;
    s.reverbRoom = 0.6;
    s.reverbDamping = 0.6;
    s.reverbReturn = 0.6;
    s.delayReturn = 0;
    s.lowpassHz = 7000;

    const auto chords = parseChords(
        "C | E7 | A7 | A7 | D7 | G7 | C | G7 |"
        "C | E7 | A7 | A7 | D7 | G7 | C A7 | D7 G7 |",
        kBar);
    const ChordSpan chart = voiceAll(chords, 55, 67);
    const char* tune =
        "e5 _ g5 _ e5 _ c5 _ | b4 _ _ _ g#4 _ b4 _ | c#5 _ e5 _ g5 _ e5 _ | a5 _ _ _ _ _ . . |"
        "f#5 _ a5 _ f#5 _ d5 _ | b4 _ d5 _ f5 _ d5 _ | e5 _ _ _ c5 _ _ _ | d5 _ _ _ . . g4 _ |"
        "e5 _ g5 _ e5 _ c5 _ | g#5 _ _ _ e5 _ b4 _ | c#5 _ e5 _ a5 _ g5 _ | e5 _ _ _ _ _ . . |"
        "a5 _ f#5 _ d5 _ c5 _ | b4 _ d5 _ g5 _ f5 _ | e5 _ _ _ c#5 _ _ _ | d5 _ _ _ b4 _ . . |";

    s.parts.push_back({{clarinet(), 0.3, 0.4, 0, 0.35, 0}, parseMelody(tune, 0.5, 8, 0, 0.75)});
    // Stride: bass notes on one and three, chords on two and four.
    s.parts.push_back(
        {{oldPiano(), 0.6, 0.45, 0, 0.25, 0},
         bassLine(chords, {{0, 0.9, Degree::Root, 0.85}, {2, 0.9, Degree::Fifth, 0.75}},
                  {{0, 0.9, Degree::Root, 0.85}}, 40, kBar)});
    s.parts.push_back(
        {{oldPiano(), 0.6, 0.3, 0, 0.25, 0}, comp(chart, {{1, 0.6, 0.55}, {3, 0.6, 0.5}}, 0)});
    std::vector<Note> snare, ride, kick;
    for (int bar = 0; bar < 16; ++bar) {
        append(snare, parseHits("..x...x.", 0.5, 8, bar * kBar));
        append(ride, parseHits("x.xox.xo", 0.5, 8, bar * kBar));
        append(kick, parseHits("o...o...", 0.5, 8, bar * kBar));
    }
    s.parts.push_back({{brushSnare(), 0.3, 0.25, 0, 0.2, 0, 0.5}, snare});
    s.parts.push_back({{brushTap(), 0.3, 0.12, 0, 0.2, 0, 0.5}, ride});
    s.parts.push_back({{softKick(), 0.4, 0.25, 0, 0, 0, 0.5}, kick});
    Audio band = renderSong(s, seedFrom("record_music"));
    normalisePeak(band, -2.0);

    // Playback: wow once a turn and a faster flutter, both whole cycles in the loop; the narrow
    // band of an old pressing; a little warmth; then the surface noise.
    const std::vector<float>& dry = band.channels[0];
    const std::size_t n = dry.size();
    const double loopSeconds = static_cast<double>(n) / kRate;
    const double wowCycles = std::round(loopSeconds / kTurn);
    const double flutterCycles = std::round(loopSeconds * 7.0);
    const double wowDepth = 0.0018 * kRate * loopSeconds / (kTwoPi * wowCycles);
    const double flutterDepth = 0.0004 * kRate * loopSeconds / (kTwoPi * flutterCycles);
    Audio a = Audio::mono(n);
    auto& x = a.channels[0];
    for (std::size_t i = 0; i < n; ++i) {
        double u = static_cast<double>(i) / static_cast<double>(n);
        double pos = static_cast<double>(i) + wowDepth * fastSin(kTwoPi * wowCycles * u) +
                     flutterDepth * fastSin(kTwoPi * flutterCycles * u + 1.0);
        double fl = std::floor(pos);
        double f = pos - fl;
        const auto len = static_cast<long long>(n);
        auto i0 = static_cast<std::size_t>((static_cast<long long>(fl) % len + len) % len);
        std::size_t i1 = (i0 + 1) % n;
        x[i] = static_cast<float>((1 - f) * dry[i0] + f * dry[i1]);
    }
    bandLimit(x, 280, 3800, true);
    for (float& v : x) v = static_cast<float>(std::tanh(1.4 * v) / 1.4);
    std::vector<float> bed =
        surface(loopSeconds, seedFrom("record_music surface"), 0.02, 0.18, 0.05, true);
    for (std::size_t i = 0; i < n; ++i) x[i] += bed[i];
    Rng rng(seedFrom("record_music pops"));
    for (double at = 0.4; at + 0.01 < loopSeconds; at += kTurn * 2)
        addPop(x, at + rng.range(0, 0.05), 0.25, rng.next());
    return a;
}

Audio recordScratchClip() {
    // A hand pulls the record back and forth under the needle: the music is read at the hand's
    // speed (backwards too), louder the faster it moves, with the friction of vinyl on felt.
    Audio src = Audio::mono(frames(1.6));
    auto& s = src.channels[0];
    for (int m : {60, 64, 67})
        addVoice(s, oldPiano(), 0.0, midiToHz(m), 1.2, 0.8, static_cast<std::uint64_t>(m), 0.4,
                 0.3);
    addVoice(s, clarinet(), 0.0, midiToHz(79), 1.3, 0.8, 1, 0.5, 0.2);

    struct Segment {
        double seconds, from, to;  // speed, 1 = normal play
    };
    const Segment moves[] = {{0.07, 0, -3.0}, {0.07, -3.0, 0}, {0.05, 0, 2.6}, {0.08, 2.6, 0},
                             {0.06, 0, -2.2}, {0.07, -2.2, 0}, {0.05, 0, 1.4}, {0.1, 1.4, 0}};
    double total = 0;
    for (const auto& m : moves) total += m.seconds;
    Audio a = Audio::mono(frames(total + 0.05));
    auto& x = a.channels[0];
    Rng rng(seedFrom("record_scratch"));
    Svf friction;
    double pos = 0.6 * kRate;
    std::size_t i = 0;
    for (const auto& m : moves) {
        const std::size_t len = frames(m.seconds);
        for (std::size_t j = 0; j < len && i < x.size(); ++j, ++i) {
            double u = static_cast<double>(j) / static_cast<double>(len);
            double speed = m.from + (m.to - m.from) * (0.5 - 0.5 * std::cos(kPi * u));
            pos = std::clamp(pos + speed, 0.0, static_cast<double>(s.size() - 2));
            auto k = static_cast<std::size_t>(pos);
            double f = pos - static_cast<double>(k);
            double music = (1 - f) * s[k] + f * s[k + 1];
            double loud = std::min(1.0, std::abs(speed) / 2.5);
            if (i % 16 == 0) friction.set(700 + 1400 * std::abs(speed), 1.5);
            double rub = friction.bandpass(rng.bipolar());
            x[i] = static_cast<float>(loud * (music + 0.25 * rub));
        }
    }
    bandLimit(x, 250, 5000, false);
    return a;
}

}  // namespace synth
