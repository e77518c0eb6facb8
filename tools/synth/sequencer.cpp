/*
 * Turns text for melodies, drum hits and chords into notes and chords timed in beats, then mixes a
 * song's parts down to audio. The parsers share one path: split cuts the text into bars, words
 * cuts up each bar, and bad throws with the bar number. Times stay in beats until renderSong,
 * where frameAt adds swing and converts them to frames. Rendering has two stages: every note is
 * summed into a dry mix and two effect sends, and only then do delay, reverb and lowpass run,
 * because in a loop the first frames may hold tails of the last notes.
 */
#include "sequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "dsp.h"

namespace synth {

namespace {

// The pieces are views into `text`, so they are valid only as long as its characters are. Empty
// pieces are kept: "a|b|" gives "a", "b" and "", and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // Running one past the last character lets the end of the text close the final piece as a
    // separator would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Runs of whitespace count as one gap, so a blank text gives no words; the parsers use that to
// spot a blank last bar. The casts matter because std::isspace is undefined for negative char
// values.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// `bar` counts from 0 and is reported from 1.
[[noreturn]] void bad(std::string_view what, std::string_view token, std::size_t bar) {
    throw std::invalid_argument(std::string(what) + " '" + std::string(token) + "' in bar " +
                                std::to_string(bar + 1));
}

// Indexed by letter minus 'a', in semitones above C. Octaves turn over at C, so a and b hold the
// largest values.
constexpr int kLetter[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g

// Semitones above C of a note letter with an optional '#' or 'b' (so -1 for "cb"), or -100 when
// the token starts with no note letter; `used` is the number of characters read.
int noteOffset(std::string_view token, std::size_t& used) {
    if (token.empty()) return -100;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(token[0])));
    if (c < 'a' || c > 'g') return -100;
    int offset = kLetter[c - 'a'];
    used = 1;
    if (token.size() > 1 && (token[1] == '#' || token[1] == 'b')) {
        offset += token[1] == '#' ? 1 : -1;
        used = 2;
    }
    return offset;
}

int pitchClass(std::string_view token, std::size_t& used) {
    int offset = noteOffset(token, used);
    // Real offsets run from -1 ("cb") to 12 ("b#"), so anything below -12 can only be the -100
    // marker. Adding 12 before the remainder keeps the result in 0..11: "cb" gives 11 and "b#"
    // gives 0.
    return offset < -12 ? -1 : (offset + 12) % 12;
}

// Built on the first call and shared afterwards, so iterators from separate calls can be compared.
// std::less<> allows lookup by string_view without building a string. Intervals are semitones
// above the root and may pass the octave, as 14 does.
const std::map<std::string, std::vector<int>, std::less<>>& chordKinds() {
    static const std::map<std::string, std::vector<int>, std::less<>> kinds = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},   {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},     {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},
        {"7sus4", {0, 5, 7, 10}}, {"add9", {0, 4, 7, 14}}, {"9", {0, 4, 10, 14}},
        {"dim", {0, 3, 6}},       {"aug", {0, 4, 8}},
    };
    return kinds;
}

}  // namespace

int parsePitch(std::string_view token) {
    std::size_t used = 0;
    int offset = noteOffset(token, used);
    // One octave digit: "c4" is middle C; the octave follows the letter, so "cb4" is B3.
    if (offset < -12 || token.size() != used + 1 ||
        !std::isdigit(static_cast<unsigned char>(token[used])))
        throw std::invalid_argument("not a pitch: " + std::string(token));
    // The +1 puts octave 4 at 60: "c4" is 12 * 5 + 0, "cb4" is 59, and "b#3" is 12 * 4 + 12, again
    // 60.
    return 12 * (token[used] - '0' + 1) + offset;
}

std::vector<Note> parseMelody(std::string_view text, double stepBeats, int stepsPerBar,
                              double startBeat, double velocity) {
    std::vector<Note> notes;
    bool holding = false;
    auto bars = split(text, '|');
    // A closing '|' leaves one blank piece, which is dropped here. A blank bar elsewhere stays and
    // fails the step count, so the bars after it can't slip out of place.
    if (!bars.empty() && words(bars.back()).empty()) bars.pop_back();
    double beat = startBeat;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        auto tokens = words(bars[b]);
        if (static_cast<int>(tokens.size()) != stepsPerBar)
            bad("wrong step count (" + std::to_string(tokens.size()) + ") starting",
                tokens.empty() ? "" : tokens[0], b);
        for (auto t : tokens) {
            if (t == "_") {
                // `holding` is true only after a note has been pushed, which makes notes.back()
                // valid below. It carries over bar lines, so a bar may open with "_" to lengthen
                // the last note of the bar before.
                if (!holding) bad("hold without a note", t, b);
                notes.back().beats += stepBeats;
            } else if (t == ".") {
                holding = false;
            } else {
                int midi = 0;
                try {
                    midi = parsePitch(t);
                } catch (const std::invalid_argument&) {
                    // parsePitch knows only the token, so its error is replaced by one that also
                    // names the bar.
                    bad("not a pitch", t, b);
                }
                notes.push_back({beat, stepBeats, static_cast<double>(midi), velocity});
                holding = true;
            }
            // Holds and rests take up a step too. With half-beat steps, "e5 _ . g5" gives e5 at
            // beat 0 for 1 beat and g5 at beat 1.5.
            beat += stepBeats;
        }
    }
    return notes;
}

std::vector<Note> parseHits(std::string_view text, double stepBeats, int stepsPerBar,
                            double startBeat) {
    std::vector<Note> notes;
    auto bars = split(text, '|');
    if (!bars.empty() && words(bars.back()).empty()) bars.pop_back();
    double beat = startBeat;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        std::string steps;
        // Joining the words lets spaces group the hits freely; only the characters count as steps.
        for (auto w : words(bars[b])) steps += w;
        if (static_cast<int>(steps.size()) != stepsPerBar)
            bad("wrong step count (" + std::to_string(steps.size()) + ") in hits", steps, b);
        for (char c : steps) {
            // -1 marks any character that isn't a hit; of those, '.' alone gets past the next
            // check, and it adds no note.
            double v = c == 'X' ? 1.0 : c == 'x' ? 0.72 : c == 'o' ? 0.45 : -1;
            if (v < 0 && c != '.') bad("not a hit", std::string(1, c), b);
            if (v > 0) notes.push_back({beat, stepBeats, 60, v});
            beat += stepBeats;
        }
    }
    return notes;
}

std::vector<Chord> parseChords(std::string_view text, double beatsPerBar, double startBeat) {
    std::vector<Chord> chords;
    auto bars = split(text, '|');
    if (!bars.empty() && words(bars.back()).empty()) bars.pop_back();
    for (std::size_t b = 0; b < bars.size(); ++b) {
        auto names = words(bars[b]);
        if (names.empty()) bad("empty bar", "", b);
        // In a bar of 4 beats, "C A7" gives each chord 2 beats, with A7 starting 2 beats into the
        // bar.
        double each = beatsPerBar / static_cast<double>(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::size_t used = 0;
            int root = pitchClass(names[i], used);
            // noteOffset takes either case, so the capital is required here.
            if (root < 0 || !std::isupper(static_cast<unsigned char>(names[i][0])))
                bad("not a chord", names[i], b);
            // What follows the root is the kind: "F#m7" has root 6, two characters used and kind
            // "m7", while "Bb" leaves the empty kind, a major triad.
            auto kind = chordKinds().find(names[i].substr(used));
            if (kind == chordKinds().end()) bad("unknown chord kind", names[i], b);
            chords.push_back({startBeat + b * beatsPerBar + i * each, each, root, kind->second});
        }
    }
    return chords;
}

// Tries each inversion in close position and keeps the cheapest. `low` is a hard floor, but `high`
// is only a heavy penalty, so a chord that can't fit still gets a voicing. From 60 64 67 to a G
// triad within 55..67, 55 59 62 costs 5 + 1 + 2 = 8, 59 62 67 costs 1 + 2 + 0 = 3, and 62 67 71
// costs 6 plus 400 for passing `high`, so 59 62 67 wins.
std::vector<int> voiceChord(const Chord& chord, const std::vector<int>& previous, int low,
                            int high) {
    const std::size_t count = chord.intervals.size();
    std::vector<int> best;
    double bestCost = std::numeric_limits<double>::max();
    for (std::size_t inversion = 0; inversion < count; ++inversion) {
        for (int bottom = low; bottom < low + 12; ++bottom) {
            // Twelve neighbouring pitches hold exactly one match, so each inversion yields one
            // candidate. The difference may be negative, which does no harm when the remainder is
            // only compared with 0.
            if ((bottom - chord.root - chord.intervals[inversion]) % 12 != 0) continue;
            std::vector<int> v{bottom};
            for (std::size_t k = 1; k < count; ++k) {
                int pc = chord.root + chord.intervals[(inversion + k) % count];
                // Each tone goes to the first matching pitch above the one before, so the voicing
                // rises strictly.
                int n = v.back() + 1;
                while ((n - pc) % 12 != 0) ++n;
                v.push_back(n);
            }
            double cost = 0;
            if (v.back() > high) cost += 100.0 * (v.back() - high);
            // With nothing to lead from, the voicing whose average lies nearest the middle of the
            // range wins.
            if (previous.empty()) {
                double mean = 0;
                for (int n : v) mean += n;
                cost += std::abs(mean / count - 0.5 * (low + high));
            } else {
                for (int n : v) {
                    int nearest = 1000;
                    for (int p : previous) nearest = std::min(nearest, std::abs(n - p));
                    cost += nearest;
                }
            }
            // Strictly less, so a tie goes to the earlier inversion.
            if (cost < bestCost) {
                bestCost = cost;
                best = v;
            }
        }
    }
    return best;
}

void append(std::vector<Note>& to, const std::vector<Note>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

double Song::framesPerBeat() const {
    return 60.0 * kRate / bpm;
}

std::size_t Song::loopFrames() const {
    // Rounded once for the whole loop, so fractions of a frame don't add up from bar to bar.
    return static_cast<std::size_t>(std::lround(bars * beatsPerBar * framesPerBeat()));
}

double Song::frameAt(double beat) const {
    double whole = std::floor(beat);
    double frac = beat - whole;
    if (swing > 0) {
        // The half-beat point moves to `mid` and both halves stretch or shrink to meet it, so
        // whole beats stay put and order is kept. With swing 0.17, 0.5 becomes 0.67, 0.25 becomes
        // 0.335 and 0.75 becomes 0.835.
        double mid = 0.5 + swing;
        frac = frac < 0.5 ? frac * mid / 0.5 : mid + (frac - 0.5) * (1.0 - mid) / 0.5;
    }
    return (whole + frac) * framesPerBeat();
}

Audio renderSong(const Song& song, std::uint64_t seed) {
    const std::size_t length = song.loopFrames() + (song.loop ? 0 : frames(song.tailSeconds));
    const int outChannels = song.stereo ? 2 : 1;
    Audio dry = song.stereo ? Audio::stereo(length) : Audio::mono(length);
    std::vector<float> reverbSend(length, 0.f), delaySend(length, 0.f);

    Rng rng(seed);
    std::vector<float> buffer;
    for (std::size_t p = 0; p < song.parts.size(); ++p) {
        const Part& part = song.parts[p];
        const Instrument& ins = part.instrument;
        double angle = (std::clamp(ins.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        // Equal-power panning scaled so the centre has gain 1 on both sides; hard left gives about
        // 1.41 and 0.
        double gl = std::cos(angle) * std::sqrt(2.0), gr = std::sin(angle) * std::sqrt(2.0);
        if (!song.stereo) gl = gr = 1.0;
        Rng partRng = rng.fork(p + 1);
        for (const Note& note : part.notes) {
            // One offset shifts both start and end, so jitter never changes the held length.
            double jitter = song.timingJitter * ins.humanise * partRng.bipolar() * kRate;
            double start = song.frameAt(note.beat) + jitter;
            double end = song.frameAt(note.beat + note.beats) + jitter;
            NoteContext ctx;
            ctx.hz = midiToHz(note.midi);
            ctx.gate = std::max(0.0, (end - start) / kRate);
            ctx.velocity = std::clamp(
                note.velocity * (1.0 + song.velocityJitter * ins.humanise * partRng.bipolar()), 0.0,
                1.0);
            // Each note takes three draws in a fixed order: timing, velocity, seed. Adding or
            // moving a draw changes the notes that follow in the part.
            ctx.seed = partRng.next();
            buffer.assign(frames(ctx.gate + ins.tail), 0.f);
            ins.voice(buffer, ctx);
            fadeOut(buffer, 0.002);  // a voice cut short by its tail must still end silent
            // Notes past the end wrap to the top: the loop hears its own tails.
            auto first = static_cast<long long>(std::llround(start));
            const auto len = static_cast<long long>(length);
            for (std::size_t i = 0; i < buffer.size(); ++i) {
                long long pos = first + static_cast<long long>(i);
                if (!song.loop && (pos < 0 || pos >= len)) continue;
                // The second remainder handles notes that jitter pushes before the top: with len
                // 100, position -3 lands on 97.
                std::size_t at = static_cast<std::size_t>((pos % len + len) % len);
                float v = static_cast<float>(buffer[i] * ins.gain);
                dry.channels[0][at] += static_cast<float>(v * gl);
                if (outChannels == 2) dry.channels[1][at] += static_cast<float>(v * gr);
                // The sends are mono and taken before panning, but after the instrument's gain.
                reverbSend[at] += static_cast<float>(v * ins.reverb);
                delaySend[at] += static_cast<float>(v * ins.delay);
            }
        }
    }

    // A loop's effects run around it twice and keep the second lap, so their state at the top
    // of the loop is what the end of the loop left behind.
    PingPongDelay delay(song.delayBeats * 60.0 / song.bpm, song.delayFeedback, 3500);
    Reverb reverb(song.reverbRoom, song.reverbDamping);
    Svf toneL, toneR;
    toneL.set(song.lowpassHz, 0.6);
    toneR.set(song.lowpassHz, 0.6);
    Audio out = song.stereo ? Audio::stereo(length) : Audio::mono(length);
    // A one-shot starts at lap 1, so it makes a single pass from fresh effect state.
    for (int lap = song.loop ? 0 : 1; lap < 2; ++lap) {
        for (std::size_t i = 0; i < length; ++i) {
            float dl, dr, rl, rr;
            delay.process(delaySend[i], delaySend[i], dl, dr);
            // Echoes feed the reverb as well, so the delay has to run first. `delayReturn` doesn't
            // scale this feed: at 0 the echoes are still heard through the reverb.
            reverb.process(reverbSend[i] + 0.3f * (dl + dr), reverbSend[i] + 0.3f * (dl + dr), rl,
                           rr);
            double l, r;
            if (song.stereo) {
                l = dry.channels[0][i] + song.delayReturn * dl + song.reverbReturn * rl;
                r = dry.channels[1][i] + song.delayReturn * dr + song.reverbReturn * rr;
            } else {
                l = r = dry.channels[0][i] + song.delayReturn * 0.5 * (dl + dr) +
                        song.reverbReturn * 0.5 * (rl + rr);
            }
            double ol = toneL.lowpass(l), orr = toneR.lowpass(r);
            if (lap == 1) {
                out.channels[0][i] = static_cast<float>(ol);
                if (song.stereo) out.channels[1][i] = static_cast<float>(orr);
            }
        }
    }
    if (song.loop) removeMean(out);
    return out;
}

}  // namespace synth
