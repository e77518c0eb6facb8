// Building blocks for writing parts from a chord chart: comping rhythms, bass lines and
// arpeggios, so a track is written as a chart and a few patterns rather than note by note.
#pragma once

#include <string_view>
#include <vector>

#include "sequencer.h"

namespace synth {

struct Hit {
    double beat;   // from the start of the chord
    double beats;  // held length, cut at the chord's end
    double velocity;
};

enum class Degree { Root, Fifth, Octave, Approach };

struct BassStep {
    double beat;
    double beats;
    Degree degree;
    double velocity;
};

struct ChordSpan {
    std::vector<Chord> chords;
    std::vector<std::vector<int>> voicings;
};

// Voice-led voicings of a whole chart within [low, high].
ChordSpan voiceAll(const std::vector<Chord>& chords, int low, int high);
// The chords that start within [fromBeat, toBeat).
ChordSpan between(const ChordSpan& span, double fromBeat, double toBeat);

// Every voicing played on the pattern's hits, moved by `transpose` semitones.
std::vector<Note> comp(const ChordSpan& span, const std::vector<Hit>& pattern, int transpose);
// One of two patterns per chord: `whole` for chords of a full bar, `part` for shorter ones.
// Roots sit in the octave from `low`; an approach note leads a half step into the next root.
std::vector<Note> bassLine(const std::vector<Chord>& chords, const std::vector<BassStep>& whole,
                           const std::vector<BassStep>& part, int low, double barBeats);
// Voicing tones (plus the bottom note an octave up) in the given order, one per step.
std::vector<Note> arpeggio(const ChordSpan& span, const std::vector<int>& order, double stepBeats);

}  // namespace synth
