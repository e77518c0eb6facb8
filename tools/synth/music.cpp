// The two background tracks. Each is 32 bars in four 8-bar sections (A A' B A''), the last bar
// a dominant that leads back into the first, so the loop reads as one piece played again.
#include <algorithm>

#include "clips.h"
#include "dsp.h"
#include "instruments.h"
#include "music_parts.h"

namespace synth {

// Voices the chords in order, handing each voicing on to the next call so that it can follow from
// it; the first gets an empty one. chords and voicings stay parallel, and the functions below rely
// on equal indexes.
ChordSpan voiceAll(const std::vector<Chord>& chords, int low, int high) {
    ChordSpan span{chords, {}};
    std::vector<int> previous;
    for (const Chord& c : chords) {
        previous = voiceChord(c, previous, low, high);
        span.voicings.push_back(previous);
    }
    return span;
}

// Picks chords by where they start, from fromBeat up to but not including toBeat, so neighbouring
// sections never share one. Beats stay counted from the start of the song, and a chord is kept
// whole even if it runs past toBeat.
ChordSpan between(const ChordSpan& span, double fromBeat, double toBeat) {
    ChordSpan out;
    for (std::size_t c = 0; c < span.chords.size(); ++c) {
        if (span.chords[c].beat < fromBeat || span.chords[c].beat >= toBeat) continue;
        out.chords.push_back(span.chords[c]);
        out.voicings.push_back(span.voicings[c]);
    }
    return out;
}

// Plays the pattern afresh from the start of each chord, not of each bar. Hits that start after
// the chord has ended are dropped and long ones are cut at its end. With hits at 0 for 2.5 beats
// and at 2.5 for 1.5, a two-beat chord gets a single hit of 2 beats.
std::vector<Note> comp(const ChordSpan& span, const std::vector<Hit>& pattern, int transpose) {
    std::vector<Note> out;
    for (std::size_t c = 0; c < span.chords.size(); ++c) {
        const Chord& chord = span.chords[c];
        for (const Hit& h : pattern) {
            if (h.beat >= chord.beats) continue;
            double len = std::min(h.beats, chord.beats - h.beat);
            for (int m : span.voicings[c])
                out.push_back(
                    {chord.beat + h.beat, len, static_cast<double>(m + transpose), h.velocity});
        }
    }
    return out;
}

// Writes one bass figure per chord: `whole` for chords that last a bar or more, `part` for shorter
// ones. `low` is the lowest note a root may take.
std::vector<Note> bassLine(const std::vector<Chord>& chords, const std::vector<BassStep>& whole,
                           const std::vector<BassStep>& part, int low, double barBeats) {
    std::vector<Note> out;
    // Lifts a pitch class into the octave from low to low + 11. In C++ the remainder of a negative
    // number is negative, hence the second + 12. With low 36 and F (5): -31 % 12 is -7, which
    // becomes 5, so the note is 41.
    auto place = [low](int pc) { return low + ((pc - low) % 12 + 12) % 12; };
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const Chord& chord = chords[c];
        // The last chord looks ahead to the first, so its approach note leads across the loop
        // point.
        const Chord& next = chords[(c + 1) % chords.size()];
        const int root = place(chord.root);
        // Takes the fifth below when the one above would climb past low + 14. With low 36, F at 41
        // goes up to 48, but B flat at 46 goes down to 41.
        const int fifth = root + 7 > low + 14 ? root - 5 : root + 7;
        for (const BassStep& s : chord.beats >= barBeats ? whole : part) {
            if (s.beat >= chord.beats) continue;
            int pitch = root;
            switch (s.degree) {
                case Degree::Root:
                    break;
                case Degree::Fifth:
                    pitch = fifth;
                    break;
                case Degree::Octave:
                    pitch = root + 12;
                    break;
                case Degree::Approach: {
                    // Leads in from a semitone below the next root. If the root doesn't change,
                    // the fifth is played instead, so the line still moves. A target equal to low
                    // gives low - 1, the one case that dips under the range.
                    int target = place(next.root);
                    pitch = target == root ? fifth : target - 1;
                    break;
                }
            }
            double len = std::min(s.beats, chord.beats - s.beat);
            out.push_back({chord.beat + s.beat, len, static_cast<double>(pitch), s.velocity});
        }
    }
    return out;
}

// Runs through the voicing in the given order, starting over at each chord. `order` and the
// voicings must not be empty.
std::vector<Note> arpeggio(const ChordSpan& span, const std::vector<int>& order, double stepBeats) {
    std::vector<Note> out;
    for (std::size_t c = 0; c < span.chords.size(); ++c) {
        std::vector<int> tones = span.voicings[c];
        // Adds the lowest tone again an octave up, so a three-note chord offers indexes 0 to 3.
        // This works on a copy, as the chart is shared with other parts.
        tones.push_back(tones.front() + 12);
        const Chord& chord = span.chords[c];
        // The half rounds to the nearest count; a plain cast could lose a step when the division
        // lands just under a whole number.
        const int steps = static_cast<int>(chord.beats / stepBeats + 0.5);
        for (int s = 0; s < steps; ++s) {
            // The second remainder folds an index too large for a small chord back into range.
            int index =
                order[static_cast<std::size_t>(s) % order.size()] % static_cast<int>(tones.size());
            double v = s == 0 ? 0.8 : s % 2 == 0 ? 0.65 : 0.5;
            // Each note lasts half a step into the next, so the line sounds joined. The last one
            // also rings over the chord change, by a quarter beat when steps are half a beat.
            out.push_back({chord.beat + s * stepBeats, stepBeats * 1.5,
                           static_cast<double>(tones[index]), v});
        }
    }
    return out;
}

// ---- "Sunday tidy": the home screen --------------------------------------------------------

Audio homeMusicClip() {
    constexpr double kBar = 4;
    Song s;
    // 32 bars of 4 beats are 128 beats, about 85 seconds at this tempo.
    s.bpm = 90;
    s.bars = 32;
    s.reverbRoom = 0.85;
    s.reverbDamping = 0.5;
    s.delayBeats = 0.75;
    s.delayFeedback = 0.32;
    s.lowpassHz = 8500;

    // Each row holds eight bars, one section of the form. The total has to match s.bars, and the
    // phrases below are written against these chords.
    const auto chords = parseChords(
        "Fmaj7 | Dm7 | Gm7 | C7 | Fmaj7 | Am7 | Bbmaj7 | C7sus4 C7 |"
        "Fmaj7 | Dm7 | Gm7 | C7 | Am7 | Dm7 | Gm7 C7 | F |"
        "Bbmaj7 | Am7 | Gm7 | Fmaj7 | Bbmaj7 | Am7 | Gm7 | C7 |"
        "Fmaj7 | Dm7 | Gm7 | C7 | Am7 | Dm7 | Gm7 | C7sus4 C7 |",
        kBar);
    // Piano, pad and the bell answers share this one chart, so their chord tones agree. The bass
    // works from the plain chords, as it needs roots only.
    const ChordSpan chart = voiceAll(chords, 53, 72);

    // Each bar has eight entries of half a beat, matching the 0.5 and 8 passed to parseMelody.
    const char* phraseA =
        "c5 _ _ a4 c5 _ f5 _ | e5 _ d5 _ _ _ . . | bb4 _ _ d5 f5 _ e5 d5 | e5 _ _ _ c5 _ . . |"
        "c5 _ _ a4 c5 _ f5 _ | g5 _ e5 _ c5 _ . . | d5 _ _ f5 _ d5 c5 _ | c5 _ _ _ bb4 _ g4 _ |";
    const char* phraseA2 =
        "c5 _ _ a4 c5 _ f5 _ | a5 _ g5 _ f5 _ d5 _ | bb4 _ d5 _ f5 _ a5 _ | g5 _ _ _ e5 _ c5 _ |"
        "e5 _ _ c5 e5 _ a5 _ | g5 _ f5 _ d5 _ . . | f5 _ e5 _ d5 _ e5 _ | f5 _ _ _ _ _ . . |";
    const char* phraseB =
        "f5 _ _ _ a5 _ _ g5 | e5 _ _ _ _ _ c5 _ | d5 _ _ f5 _ _ bb5 _ | a5 _ _ _ _ _ . . |"
        "f5 _ _ _ a5 _ _ c6 | c6 _ a5 _ g5 _ e5 _ | f5 _ _ d5 _ _ f5 _ | g5 _ _ _ _ _ . . |";
    const char* phraseA3 =
        "c5 _ _ a4 c5 _ f5 _ | e5 _ d5 _ _ _ . . | bb4 _ _ d5 f5 _ e5 d5 | e5 _ _ _ c5 _ . . |"
        "e5 _ _ c5 e5 _ g5 _ | f5 _ _ _ a5 _ _ _ | g5 _ f5 _ d5 _ bb4 _ | c5 _ _ _ . . . . |";

    // The opening phrase on a quiet celesta an octave up; the flute takes the tune from bar 9.
    Instrument bells{celesta(), 1.0, 0.2, 0.3, 0.4, 0.3};
    std::vector<Note> bellNotes = parseMelody(phraseA, 0.5, 8, 0, 0.6);
    for (auto& n : bellNotes) n.midi += 12;
    std::vector<Note> flute;
    // Offsets count bars from zero: 8 * kBar is beat 32, the start of bar 9.
    append(flute, parseMelody(phraseA2, 0.5, 8, 8 * kBar, 0.75));
    append(flute, parseMelody(phraseB, 0.5, 8, 16 * kBar, 0.8));
    append(flute, parseMelody(phraseA3, 0.5, 8, 24 * kBar, 0.75));
    // In the last section the celesta shadows the flute, softly, two octaves up.
    std::vector<Note> shadow = parseMelody(phraseA3, 0.5, 8, 24 * kBar, 0.4);
    for (auto& n : shadow) n.midi += 12;
    // The last section goes in before the bridge answers, so bellNotes is not in order of time.
    append(bellNotes, shadow);
    // In the bridge it answers the flute with chord tones on the offbeats.
    append(bellNotes,
           comp(between(chart, 16 * kBar, 24 * kBar), {{1.5, 0.5, 0.45}, {3.5, 0.5, 0.4}}, 24));

    s.parts.push_back({bells, bellNotes});
    s.parts.push_back({{softFlute(), 0.4, 0.34, 0.15, 0.35, 0.25}, flute});
    s.parts.push_back({{electricPiano(), 1.2, 0.3, -0.25, 0.3, 0.1},
                       comp(chart, {{0, 2.5, 0.6}, {2.5, 1.5, 0.48}}, 0)});
    // One hit of four beats holds each chord; comp() cuts it to two where a bar has two chords.
    auto pad = comp(chart, {{0, 4, 0.7}}, 0);
    // Holds the pad back during the first section, at 0.45 instead of 0.7.
    for (auto& n : pad)
        if (n.beat < 8 * kBar) n.velocity = 0.45;
    s.parts.push_back({{warmPad(), 1.5, 0.16, 0.05, 0.5, 0, 0.3}, pad});
    // In the first bar, F plays 41, its fifth 48, then 37, a semitone under the D that follows.
    // The second, shorter figure serves the bars split between two chords.
    s.parts.push_back(
        {{roundBass(), 0.3, 0.5, 0, 0.05, 0},
         bassLine(chords,
                  {{0, 2.5, Degree::Root, 0.85},
                   {2.5, 0.5, Degree::Fifth, 0.6},
                   {3, 1, Degree::Approach, 0.65}},
                  {{0, 1.5, Degree::Root, 0.8}, {1.5, 0.5, Degree::Approach, 0.6}}, 36, kBar)});

    // Percussion: shaker and a soft kick throughout, brushes from bar 9, a small fill every
    // eighth bar.
    std::vector<Note> kick, brush, shake;
    for (int bar = 0; bar < 32; ++bar) {
        double at = bar * kBar;
        bool fill = bar % 8 == 7;
        // Sixteen steps of a quarter beat fill the bar. The second kick is on step 10, beat 2.5,
        // together with the piano's second chord and the bass fifth.
        append(kick, parseHits("x.........o.....", 0.25, 16, at));
        append(shake, parseHits(bar < 8 ? "o.x.o.x.o.x.o.x." : "oox.oox.oox.oxxo", 0.25, 16, at));
        // The fill test also lets the brushes into bar 8, so their first fill announces the
        // section where they join in for good.
        if (bar >= 8 || fill)
            append(brush, parseHits(fill ? "....x.....o.x.oo" : "....x.......x..o", 0.25, 16, at));
    }
    s.parts.push_back({{softKick(), 0.4, 0.55, 0, 0.05, 0, 0.3}, kick});
    s.parts.push_back({{brushSnare(), 0.3, 0.2, 0.1, 0.25, 0, 0.5}, brush});
    s.parts.push_back({{shaker(), 0.2, 0.14, 0.35, 0.15, 0, 0.6}, shake});
    return renderSong(s, seedFrom("music_home"));
}

// ---- "Busy hands": the levels ----------------------------------------------------------------

Audio gameMusicClip() {
    constexpr double kBar = 4;
    Song s;
    // 128 beats at this tempo last about 69 seconds.
    s.bpm = 112;
    s.bars = 32;
    s.reverbRoom = 0.78;
    s.reverbDamping = 0.45;
    s.delayBeats = 0.75;
    s.delayFeedback = 0.28;
    s.lowpassHz = 10000;

    const auto chords = parseChords(
        "D | Bm | G | A | D | F#m | G | A7 |"
        "D | A | Bm | G | Em7 | A | D | A7 |"
        "G | A | F#m | Bm | Em7 | A | Bm | A7sus4 A7 |"
        "D | Bm | G | A | D | F#m | G | A7 |",
        kBar);
    const ChordSpan chart = voiceAll(chords, 57, 74);

    const char* phraseA =
        "f#5 . a5 . d6 _ a5 . | b5 _ a5 . f#5 _ d5 . | e5 _ g5 _ b5 _ a5 g5 | a5 _ _ _ e5 . . . |"
        "f#5 . a5 . d6 _ a5 . | c#6 _ a5 . f#5 _ e5 . | d5 _ e5 _ g5 _ b5 _ | a5 _ _ _ g5 _ e5 _ |";
    const char* phraseA2 =
        "f#5 . a5 . d6 _ a5 . | e5 _ a5 . c#6 _ a5 . | d6 _ c#6 _ b5 _ f#5 _ | g5 _ _ _ b5 . . . |"
        "g5 _ e5 . g5 _ b5 . | a5 _ c#6 . e6 _ c#6 . | d6 _ _ _ a5 _ f#5 _ | e5 _ _ _ . . . . |";
    const char* phraseB =
        "b5 _ _ a5 b5 _ d6 _ | c#6 _ _ b5 a5 _ e5 _ | a5 _ _ f#5 a5 _ c#6 _ | b5 _ _ _ _ _ . . |"
        "g5 _ _ f#5 g5 _ b5 _ | a5 _ _ g5 a5 _ c#6 _ | d6 _ c#6 _ b5 _ a5 _ | a5 _ _ _ g5 . e5 . |";

    // Bars 1-8: the tune on a light string pluck; from bar 9 the ocarina lead carries it.
    std::vector<Note> plucked = parseMelody(phraseA, 0.5, 8, 0, 0.7);
    std::vector<Note> lead;
    append(lead, parseMelody(phraseA2, 0.5, 8, 8 * kBar, 0.75));
    append(lead, parseMelody(phraseB, 0.5, 8, 16 * kBar, 0.8));
    // The last section brings back the opening tune note for note; the change of instrument and
    // the fuller backing make it sound new.
    append(lead, parseMelody(phraseA, 0.5, 8, 24 * kBar, 0.75));

    s.parts.push_back({{pluck(), 0.4, 0.42, 0.2, 0.25, 0.3}, plucked});
    s.parts.push_back({{ocarinaLead(), 0.3, 0.3, 0.1, 0.3, 0.2}, lead});
    // Eight half-beat steps make one full bar. A two-beat chord gets only the first four, a plain
    // climb through 0, 1, 2, 3.
    s.parts.push_back(
        {{marimba(), 0.6, 0.3, -0.35, 0.22, 0.08}, arpeggio(chart, {0, 1, 2, 3, 1, 2, 3, 2}, 0.5)});
    // Offbeat chord stabs and a soft pad lift the bridge and the last section.
    s.parts.push_back(
        {{pluck(), 0.3, 0.13, 0.4, 0.3, 0.1},
         comp(between(chart, 16 * kBar, 32 * kBar), {{1.5, 0.25, 0.6}, {3.5, 0.25, 0.55}}, 12)});
    // The pad stays within bars 17 to 24, while the stabs above go on to bar 32.
    s.parts.push_back({{warmPad(), 1.5, 0.12, -0.1, 0.5, 0, 0.3},
                       comp(between(chart, 16 * kBar, 24 * kBar), {{0, 4, 0.6}}, 0)});
    // With low 38 the first bar plays D at 38, 45 and 50, then 46 to lead up into B at 47.
    s.parts.push_back({{pluckBass(), 0.3, 0.55, 0, 0.04, 0},
                       bassLine(chords,
                                {{0, 0.75, Degree::Root, 0.9},
                                 {1.5, 0.5, Degree::Root, 0.6},
                                 {2, 0.75, Degree::Fifth, 0.75},
                                 {3, 0.5, Degree::Octave, 0.6},
                                 {3.5, 0.5, Degree::Approach, 0.65}},
                                {{0, 0.75, Degree::Root, 0.9},
                                 {1, 0.5, Degree::Fifth, 0.6},
                                 {1.5, 0.5, Degree::Approach, 0.65}},
                                38, kBar)});

    // Rim and clap are kept apart because they are different instruments, though they share the
    // backbeat: the rim has it up to bar 8 and the clap takes over from bar 9.
    std::vector<Note> kick, clap, rim, hat;
    for (int bar = 0; bar < 32; ++bar) {
        double at = bar * kBar;
        bool fill = bar % 8 == 7;
        append(kick, parseHits(bar < 8 ? "x.......x......." : "x.......x.x.....", 0.25, 16, at));
        // The hat thickens at bar 17, eight bars after the kick and clap have changed, so the
        // track builds in two stages.
        append(hat, parseHits(bar < 16 ? "..x...x...x...x." : "o.x.o.x.o.x.o.xo", 0.25, 16, at));
        if (bar < 8)
            append(rim, parseHits(fill ? "....o.......o.oo" : "....o.......o...", 0.25, 16, at));
        else
            append(clap, parseHits(fill ? "....x.......x.ox" : "....x.......x...", 0.25, 16, at));
    }
    s.parts.push_back({{softKick(), 0.4, 0.6, 0, 0.04, 0, 0.3}, kick});
    s.parts.push_back({{softClap(), 0.3, 0.22, 0.05, 0.3, 0, 0.4}, clap});
    s.parts.push_back({{rimClick(), 0.15, 0.16, -0.2, 0.25, 0, 0.4}, rim});
    s.parts.push_back({{closedHat(), 0.15, 0.1, 0.4, 0.1, 0, 0.5}, hat});
    return renderSong(s, seedFrom("music_game"));
}

}  // namespace synth
