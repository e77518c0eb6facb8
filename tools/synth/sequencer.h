// A tiny sequencer: notes written as text on a step grid, chords by name, instruments as note
// renderers, and a loop renderer whose tails and effects wrap around so the last bar flows into
// the first without a seam.
//
// Melody text: one token per step, bars split by '|' (each bar must hold exactly
// `stepsPerBar` tokens). A pitch ("c5", "f#4", "bb3") starts a note, "_" holds the previous note
// one more step, "." is a rest. Hit text (drums): 'X' accent, 'x' normal, 'o' soft, '.' nothing.
// Chord text: chord names, bars split by '|'; chords within a bar share it equally. Names are a
// root ("C", "F#", "Bb") and a kind: "", "m", "7", "maj7", "m7", "6", "m6", "sus2", "sus4",
// "7sus4", "add9", "9", "dim", "aug".
//
// A malformed text is a mistake in this program, so it throws std::invalid_argument naming the
// token and the bar.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "audio.h"

namespace synth {

struct Note {
    double beat = 0;   // start, in beats from the top of the loop
    double beats = 1;  // held length
    double midi = 60;
    double velocity = 0.8;
};

struct Chord {
    double beat = 0;
    double beats = 4;
    int root = 0;  // pitch class, C = 0
    std::vector<int> intervals;
};

int parsePitch(std::string_view token);  // "c4" = 60, "a4" = 69
std::vector<Note> parseMelody(std::string_view text, double stepBeats, int stepsPerBar,
                              double startBeat = 0, double velocity = 0.8);
std::vector<Note> parseHits(std::string_view text, double stepBeats, int stepsPerBar,
                            double startBeat = 0);
std::vector<Chord> parseChords(std::string_view text, double beatsPerBar, double startBeat = 0);
// The chord's notes between `low` and `high` (MIDI), placed as close as possible to the
// previous voicing so that chord changes move smoothly.
std::vector<int> voiceChord(const Chord& chord, const std::vector<int>& previous, int low,
                            int high);
void append(std::vector<Note>& to, const std::vector<Note>& more);

struct NoteContext {
    double hz = 440;
    double gate = 0.5;  // seconds the note is held
    double velocity = 0.8;
    std::uint64_t seed = 0;
};
// Fills `out` (already sized to gate + tail) with one note, mono.
using Voice = std::function<void(std::vector<float>& out, const NoteContext& note)>;

struct Instrument {
    Voice voice;
    double tail = 0.3;  // seconds rendered past the gate
    double gain = 1.0;
    double pan = 0.0;     // -1 left .. 1 right
    double reverb = 0.2;  // send levels
    double delay = 0.0;
    double humanise = 1.0;  // scales the song's timing and velocity jitter
};

struct Part {
    Instrument instrument;
    std::vector<Note> notes;
};

struct Song {
    double bpm = 100;
    int bars = 32;
    int beatsPerBar = 4;
    double swing = 0;             // offbeat eighths move this fraction of a beat later
    double timingJitter = 0.003;  // seconds
    double velocityJitter = 0.06;
    double reverbRoom = 0.82, reverbDamping = 0.45, reverbReturn = 1.0;
    double delayBeats = 0.75, delayFeedback = 0.3, delayReturn = 0.6;
    double lowpassHz = 9000;
    bool stereo = true;
    // A one-shot instead of a loop: nothing wraps, and `tailSeconds` of ring-out follow the bars.
    bool loop = true;
    double tailSeconds = 0;
    std::vector<Part> parts;

    double framesPerBeat() const;
    std::size_t loopFrames() const;
    double frameAt(double beat) const;  // with swing
};

// Renders the song, unnormalised: as a seamless loop, or as a one-shot when `loop` is off.
Audio renderSong(const Song& song, std::uint64_t seed);

}  // namespace synth
