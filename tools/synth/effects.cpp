// The interface and play sounds: short, soft-edged and never harsh, since they repeat all game
// long.
#include <cmath>

#include "clips.h"
#include "dsp.h"
#include "instruments.h"

namespace synth {

namespace {
Audio monoOf(double seconds) {
    return Audio::mono(frames(seconds));
}
}  // namespace

Audio clickClip() {
    // A fingertip on glass: a quick high tick that falls a little, with a rounder body under it.
    Audio a = monoOf(0.09);
    auto& x = a.channels[0];
    addTone(x, 0, 1500, 1150, 0.01, 0.0008, 0.012, 0.8, {1, 0.15});
    addTone(x, 0, 700, 650, 0.02, 0.001, 0.02, 0.35);
    addNoise(x, seedFrom("click"), 0, 4000, 1.0, 0.0003, 0.002, 0.6);
    return a;
}

Audio panelClip() {
    // Air rising through a band-pass, then a bubble-like pop as the panel lands.
    Audio a = monoOf(0.4);
    auto& x = a.channels[0];
    Rng rng(seedFrom("panel"));
    Svf whoosh, soft;
    soft.set(6000, 0.7071);  // keeps the air from turning into hiss
    for (std::size_t i = 0; i < x.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        if (i % 16 == 0) whoosh.set(500.0 * std::pow(6.0, std::min(t / 0.22, 1.0)), 1.2);
        double rise =
            t < 0.16 ? 0.5 - 0.5 * std::cos(kPi * t / 0.16) : std::exp(-(t - 0.16) / 0.05);
        x[i] += static_cast<float>(0.7 * rise * soft.lowpass(whoosh.bandpass(rng.bipolar())));
    }
    addTone(x, 0.165, 350, 850, 0.012, 0.001, 0.05, 0.6, {1, 0.2});
    return a;
}

Audio pickClip() {
    // A light string pluck with a small upward blip: the item leaves the table.
    Audio a = monoOf(0.3);
    auto& x = a.channels[0];
    addVoice(x, pluck(), 0, midiToHz(81), 0.12, 0.8, seedFrom("pick"), 1.0, 0.15);  // A5
    addTone(x, 0, 660, 990, 0.012, 0.002, 0.04, 0.25);
    return a;
}

Audio dropClip() {
    // A wooden block struck once (three damped modes and a small thump), then a two-note chime
    // that says "that was right".
    Audio a = monoOf(0.75);
    auto& x = a.channels[0];
    addModes(x, 0, {{780, 1.0, 0.035}, {1980, 0.5, 0.018}, {3350, 0.25, 0.01}}, 0.7);
    addNoise(x, seedFrom("drop"), 0, 5000, 0.7, 0.0003, 0.0015, 0.8);
    addTone(x, 0, 160, 120, 0.02, 0.001, 0.04, 0.5);
    addVoice(x, celesta(), 0.025, midiToHz(84), 0.05, 0.7, 1, 0.32, 0.5);  // C6
    addVoice(x, celesta(), 0.025, midiToHz(91), 0.05, 0.5, 2, 0.14, 0.5);  // G6
    return a;
}

Audio starClip() {
    // A bell ding with a few high grains of glitter around it.
    Audio a = monoOf(1.0);
    auto& x = a.channels[0];
    const std::size_t n = x.size();
    const double f = midiToHz(88);  // E6
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate, ph = kTwoPi * f * t;
        double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.45);
        double bell = fastSin(ph + 1.0 * std::exp(-t / 0.15) * fastSin(2 * ph)) +
                      0.3 * std::exp(-t / 0.3) * fastSin(2 * ph);
        x[i] += static_cast<float>(0.6 * env * bell);
    }
    Rng rng(seedFrom("star"));
    const int glitter[] = {95, 97, 100, 102, 104};  // B6 C#7 E7 F#7 G#7: E major pentatonic
    for (int g = 0; g < 7; ++g) {
        double at = 0.02 + 0.05 * g + rng.range(0, 0.02);
        double hz = midiToHz(glitter[static_cast<int>(rng.uniform() * 5)]);
        addTone(x, at, hz, hz, 1, 0.001, rng.range(0.04, 0.07), rng.range(0.12, 0.22));
    }
    addNoise(x, seedFrom("star air"), 0, 9000, 0.7071, 0.01, 0.2, 0.05, true);
    return a;
}

Audio completionClip() {
    // "Ta-da": a quick rising arpeggio into a held C major chord with a sparkle on top.
    Song s;
    s.bpm = 140;
    s.bars = 1;
    s.loop = false;
    s.tailSeconds = 0.55;
    s.stereo = false;
    s.timingJitter = 0;
    s.velocityJitter = 0;
    s.reverbReturn = 0.8;
    s.delayReturn = 0.3;
    auto run = parseMelody("g4 c5 e5 g5 c6 _ _ _ _ _ _ _ _ . . .", 0.25, 16);
    s.parts.push_back({{ocarinaLead(), 0.3, 0.5, 0, 0.25, 0.2}, run});
    s.parts.push_back({{marimba(), 0.6, 0.45, 0, 0.2, 0},
                       parseMelody("g5 c6 e6 g6 c7 . . . . . . . . . . .", 0.25, 16)});
    std::vector<Note> chord;
    for (int m : {60, 64, 67, 72}) chord.push_back({1.0, 2.25, static_cast<double>(m), 0.75});
    s.parts.push_back({{electricPiano(), 0.6, 0.32, 0, 0.25, 0}, chord});
    s.parts.push_back({{roundBass(), 0.3, 0.5, 0, 0.05, 0}, {{1.0, 2.25, 48, 0.8}}});
    s.parts.push_back({{celesta(), 0.6, 0.22, 0, 0.3, 0.3},
                       parseMelody(". . . . . . g6 c7 e7 _ g7 _ . . . .", 0.25, 16, 0, 0.6)});
    s.parts.push_back({{softKick(), 0.4, 0.5, 0, 0, 0}, {{1.0, 0.25, 60, 0.8}}});
    s.parts.push_back({{shaker(), 0.2, 0.25, 0, 0.1, 0}, parseHits("...x.o.o.o.o.o..", 0.25, 16)});
    return renderSong(s, seedFrom("completion"));
}

Audio wrongClip() {
    // A rubbery "bonk" that bounces once, lower and softer: no, but kindly.
    Audio a = monoOf(0.45);
    auto& x = a.channels[0];
    addTone(x, 0, 300, 190, 0.04, 0.002, 0.09, 0.8, {1, 0.25, 0.1});
    addTone(x, 0.14, 240, 160, 0.035, 0.002, 0.08, 0.4, {1, 0.25, 0.1});
    addNoise(x, seedFrom("wrong"), 0, 900, 0.8, 0.0005, 0.006, 0.4);
    Svf soft;
    soft.set(1500, 0.7071);
    for (float& v : x) v = static_cast<float>(soft.lowpass(v));
    return a;
}

Audio toastClip() {
    // Two soft sine blips, a fourth apart, rising: a message has arrived.
    Audio a = monoOf(0.3);
    auto& x = a.channels[0];
    addTone(x, 0, midiToHz(83), midiToHz(83), 1, 0.004, 0.05, 0.6, {1, 0.1});     // B5
    addTone(x, 0.06, midiToHz(88), midiToHz(88), 1, 0.004, 0.08, 0.6, {1, 0.1});  // E6
    return a;
}

}  // namespace synth
