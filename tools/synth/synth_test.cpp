/*
 * Checks the synthesiser in layers: WAV writing and reading, text notation, the song renderer, the
 * finished clips and the command-line tool. File tests work in temp folders from freshDir, and the
 * songs in the loop tests use a plain sine voice, so expected times and energies can be worked out
 * by hand. The clip tests share one cached set of renders, built on first use and read-only
 * afterwards, which keeps the tests independent of their running order. Numeric limits are mostly
 * bounds rather than exact waveforms, so a clip's sound may be retuned as long as its length,
 * level and loop seam stay inside them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "audio.h"
#include "clips.h"
#include "dsp.h"
#include "instruments.h"
#include "sequencer.h"

namespace synth {
namespace {

namespace fs = std::filesystem;

// The path depends on the name alone, so leftovers of an earlier run are deleted first. Each test
// needs its own name: two tests sharing one would wipe each other's files.
fs::path freshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("neatly_synth_test_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Directory iteration order is unspecified; sorting lets callers compare the result with a literal
// list.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ---- WAV files -------------------------------------------------------------------------------

TEST(Wav, SamplesSaturateInsteadOfWrapping) {
    struct Case {
        float in;
        std::int16_t out;
    };
    // Full scale is 32767 in both directions, so -1 gives -32767 and -32768 appears just when
    // clamping: -1.5 scales to about -49150 and stops there. 0.5 scales to 16383.5 and rounds to
    // 16384.
    for (Case c : {Case{0.f, 0}, Case{1.f, 32767}, Case{-1.f, -32767}, Case{1.5f, 32767},
                   Case{-1.5f, -32768}, Case{0.5f, 16384}, Case{1e9f, 32767}})
        EXPECT_EQ(toPcm16(c.in), c.out) << "input " << c.in;
}

TEST(Wav, RoundTripKeepsChannelsLengthAndSamples) {
    fs::path dir = freshDir("roundtrip");
    for (int channels : {1, 2}) {
        Audio a = channels == 1 ? Audio::mono(1000) : Audio::stereo(1000);
        // The second channel runs at twice the frequency of the first, so swapped or duplicated
        // channels would fail the comparison below.
        for (std::size_t c = 0; c < a.channels.size(); ++c)
            for (std::size_t i = 0; i < 1000; ++i)
                a.channels[c][i] = static_cast<float>(0.5 * std::sin(0.01 * i * (c + 1)));
        std::string error;
        fs::path file = dir / ("x" + std::to_string(channels) + ".wav");
        ASSERT_TRUE(writeWav(file, a, error)) << error;
        // A 44-byte header plus two bytes per sample: 2044 bytes for mono, 4044 for stereo.
        EXPECT_EQ(fs::file_size(file), 44u + 1000u * 2u * channels);

        Audio back;
        ASSERT_TRUE(readWav(file, back, error)) << error;
        ASSERT_EQ(back.channels.size(), a.channels.size());
        ASSERT_EQ(back.frames(), 1000u);
        // Every 97th frame is enough to catch a shift or a scaling error. The tolerance is one
        // 16-bit step, since quantising loses the rest.
        for (std::size_t c = 0; c < a.channels.size(); ++c)
            for (std::size_t i = 0; i < 1000; i += 97)
                EXPECT_NEAR(back.channels[c][i], a.channels[c][i], 1.0 / 32767);
    }
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"x1.wav", "x2.wav"}));  // no .part left
}

TEST(Wav, HeaderFieldsAreConsistent) {
    fs::path file = freshDir("header") / "h.wav";
    std::string error;
    ASSERT_TRUE(writeWav(file, Audio::stereo(10), error)) << error;
    std::ifstream in(file, std::ios::binary);
    // The empty braces become a default-constructed iterator, which marks the end of the stream,
    // so the whole file is read.
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // 44 header bytes plus 10 frames of 4 bytes. This must be an ASSERT, because the lookups below
    // index the vector without a bounds check.
    ASSERT_EQ(b.size(), 84u);
    // Assembles little-endian bytes by hand, so the check does not depend on the byte order of the
    // machine or on the reader under test.
    auto u32 = [&](std::size_t at) {
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24;
    };
    auto u16 = [&](std::size_t at) { return b[at] | b[at + 1] << 8; };
    EXPECT_EQ(u32(4), 76u);       // RIFF size: file minus 8
    EXPECT_EQ(u16(20), 1);        // PCM
    EXPECT_EQ(u16(22), 2);        // channels
    EXPECT_EQ(u32(24), 44100u);   // rate
    EXPECT_EQ(u32(28), 176400u);  // bytes per second
    EXPECT_EQ(u16(32), 4);        // bytes per frame
    EXPECT_EQ(u16(34), 16);       // bits
    EXPECT_EQ(u32(40), 40u);      // data bytes
}

TEST(Wav, FailuresNameTheFileAndLeaveNothingBehind) {
    fs::path dir = freshDir("fail");
    std::string error;
    EXPECT_FALSE(writeWav(dir / "missing" / "a.wav", Audio::mono(10), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // Audio without channels is refused, and so are channels of unequal length (3 and 4 frames) in
    // the next call.
    EXPECT_FALSE(writeWav(dir / "b.wav", Audio{}, error));
    EXPECT_FALSE(
        writeWav(dir / "c.wav", Audio{{std::vector<float>(3), std::vector<float>(4)}}, error));
    // Also rules out a partly written or temporary file remaining after a refused write.
    EXPECT_TRUE(filesIn(dir).empty());

    // The explicit length is needed because the text holds zero bytes, at which a plain C string
    // would end. The data stops right after the "fmt " tag, before that chunk's size.
    const std::string truncated("RIFF\x10\0\0\0WAVEfmt ", 16);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // readWav opens the file.
    std::ofstream(dir / "short.wav", std::ios::binary) << truncated;
    Audio a;
    EXPECT_FALSE(readWav(dir / "short.wav", a, error));
    EXPECT_NE(error.find("short.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("at byte"), std::string::npos) << error;
}

// ---- notation --------------------------------------------------------------------------------

TEST(Notation, Pitches) {
    // The octave belongs to the letter and the accidental is applied afterwards: cb4 is 60 - 1 =
    // 59, and b#3 is 59 + 1 = 60, the same key as c4. In bb3 the first b is the note and the
    // second the flat.
    const std::map<std::string, int> cases = {{"c4", 60},  {"a4", 69},  {"C4", 60},  {"f#5", 78},
                                              {"bb3", 58}, {"cb4", 59}, {"b#3", 60}, {"c0", 12}};
    for (const auto& [token, midi] : cases) EXPECT_EQ(parsePitch(token), midi) << token;
    for (const char* bad : {"", "h4", "c", "c#", "c44", "4c", "c-1", "c4x"})
        EXPECT_THROW(parsePitch(bad), std::invalid_argument) << bad;
}

TEST(Notation, MelodyHoldsRestsAndBars) {
    // Steps last 0.5 beat, four to a bar, starting at beat 8. The e4 is the fourth step, so it
    // falls at 8 + 3 * 0.5 = 9.5; g4 opens the second bar at 10 and its three holds stretch it to
    // 2 beats.
    auto notes = parseMelody("c4 _ . e4 | g4 _ _ _", 0.5, 4, 8.0, 0.7);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_DOUBLE_EQ(notes[0].beat, 8.0);
    EXPECT_DOUBLE_EQ(notes[0].beats, 1.0);
    EXPECT_DOUBLE_EQ(notes[1].beat, 9.5);
    EXPECT_DOUBLE_EQ(notes[1].beats, 0.5);  // the bar line does not tie it on
    EXPECT_DOUBLE_EQ(notes[2].beat, 10.0);
    EXPECT_DOUBLE_EQ(notes[2].beats, 2.0);
    EXPECT_DOUBLE_EQ(notes[2].velocity, 0.7);
    // A hold may carry a note over a bar line.
    auto tied = parseMelody("c4 _ _ _ | _ _ . .", 1, 4);
    // One struck step plus five holds, of one beat each, make a single note of 6 beats.
    ASSERT_EQ(tied.size(), 1u);
    EXPECT_DOUBLE_EQ(tied[0].beats, 6.0);
}

TEST(Notation, MistakesAreReportedWithTheBar) {
    struct Case {
        const char* text;
        const char* mention;
    };
    // A hold is an error both at the very start and after a rest, since a rest ends the note it
    // would extend.
    for (Case c : {Case{"c4 _ _ _ | c4 _ _", "bar 2"}, Case{"_ c4 . .", "hold without a note"},
                   Case{"c4 . . . | . x4 . .", "bar 2"}, Case{"c4 . _ .", "hold without a note"}}) {
        // EXPECT_THROW would not look at the message, so the exception is caught here. Reaching
        // the line after the call means the bad text was accepted.
        try {
            parseMelody(c.text, 1, 4);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
        }
    }
    // The second bar has three steps instead of four; the next line has a full bar with an unknown
    // symbol.
    EXPECT_THROW(parseHits("x..x|x..", 0.25, 4), std::invalid_argument);
    EXPECT_THROW(parseHits("x.?x", 0.25, 4), std::invalid_argument);
    EXPECT_THROW(parseChords("C | Hm7", 4), std::invalid_argument);
    EXPECT_THROW(parseChords("C | Cmaj13", 4), std::invalid_argument);
    // An empty bar between two others is an error, whereas the trailing bar line in
    // ChordsShareTheirBar is accepted.
    EXPECT_THROW(parseChords("C | | G", 4), std::invalid_argument);
}

TEST(Notation, HitsCarryAccents) {
    // The space takes up no step. The hits are on steps 0, 2 and 4 of a quarter beat each, counted
    // from beat 4, and loudness falls from X to x to o.
    auto hits = parseHits("X.x. o...", 0.25, 8, 4);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_DOUBLE_EQ(hits[0].beat, 4.0);
    EXPECT_DOUBLE_EQ(hits[1].beat, 4.5);
    EXPECT_DOUBLE_EQ(hits[2].beat, 5.0);
    EXPECT_GT(hits[0].velocity, hits[1].velocity);
    EXPECT_GT(hits[1].velocity, hits[2].velocity);
}

TEST(Notation, ChordsShareTheirBar) {
    // Two chords in a bar split its four beats evenly, so C7 starts at 4 + 2 = 6. Roots are
    // semitones above C: F is 5, B flat is 10.
    auto chords = parseChords("Fmaj7 | Gm7 C7 | Bb |", 4);
    ASSERT_EQ(chords.size(), 4u);
    EXPECT_EQ(chords[0].root, 5);
    EXPECT_EQ(chords[0].intervals, (std::vector<int>{0, 4, 7, 11}));
    EXPECT_DOUBLE_EQ(chords[1].beat, 4);
    EXPECT_DOUBLE_EQ(chords[1].beats, 2);
    EXPECT_EQ(chords[2].root, 0);
    EXPECT_DOUBLE_EQ(chords[2].beat, 6);
    EXPECT_EQ(chords[3].root, 10);
    EXPECT_EQ(chords[3].intervals, (std::vector<int>{0, 4, 7}));
}

TEST(Notation, VoicingStaysInRangeAndMovesLittle) {
    auto chords = parseChords("C | F | G7 | Am", 4);
    std::vector<int> previous;
    for (const Chord& c : chords) {
        auto v = voiceChord(c, previous, 55, 72);
        ASSERT_EQ(v.size(), c.intervals.size());
        for (int n : v) {
            EXPECT_GE(n, 55);
            EXPECT_LE(n, 72);
            bool inChord = false;
            // A voice may sit in any octave, so it belongs to the chord when its distance from
            // some chord tone is a multiple of 12.
            for (int i : c.intervals) inChord |= (n - c.root - i) % 12 == 0;
            EXPECT_TRUE(inChord) << n;
        }
        if (!previous.empty()) {
            // Every voice finds a note of the last chord within a fourth.
            for (int n : v) {
                // Starts above any possible distance, as notes between 55 and 72 are at most 17
                // apart. Voices are matched by nearness, not index, because G7 has four notes and
                // its neighbours three.
                int nearest = 99;
                for (int p : previous) nearest = std::min(nearest, std::abs(n - p));
                EXPECT_LE(nearest, 5);
            }
        }
        previous = v;
    }
}

// ---- the loop renderer -----------------------------------------------------------------------

Voice steadyTone() {
    // Fills the whole buffer it is given with an enveloped sine at the note's pitch. It keeps no
    // state between notes, so what a test measures comes from the renderer.
    return [](std::vector<float>& out, const NoteContext& n) {
        const Envelope env{0.01, 1, 1, 0.05};
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            out[i] = static_cast<float>(env.at(t, n.gate) * std::sin(kTwoPi * n.hz * t));
        }
    };
}

// Sum of squares over the half-open range from..to, not divided by its length, so thresholds
// depend on the window. The caller must keep the range inside the vector.
double energy(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double e = 0;
    for (std::size_t i = from; i < to; ++i) e += static_cast<double>(x[i]) * x[i];
    return e;
}

TEST(Loop, ANoteOverTheEndSoundsAtTheTopOfALoopButNotOfAOneShot) {
    // At 120 bpm one bar lasts 2 s, and the note runs from 1.75 s to 2.25 s, a quarter second past
    // the end. Effects and jitter are off, so sound at the top can come from nothing but that
    // note.
    Song s;
    s.bpm = 120;
    s.bars = 1;
    s.reverbReturn = 0;
    s.delayReturn = 0;
    s.timingJitter = 0;
    s.stereo = false;
    s.parts.push_back(
        {{steadyTone(), 0.1, 1, 0, 0, 0}, {{3.5, 1.0, 69, 1}}});  // beats 3.5-4.5 of 4
    Audio loop = renderSong(s, 1);
    ASSERT_EQ(loop.frames(), frames(2.0));
    const auto& x = loop.channels[0];
    EXPECT_GT(energy(x, 0, frames(0.2)), 100.0);           // the wrapped half
    EXPECT_LT(energy(x, frames(0.5), frames(1.5)), 1e-3);  // silence in between
    EXPECT_LT(seamRoughness(loop), 1.0);

    // Same song without looping: the overhang must no longer be folded back onto the start.
    s.loop = false;
    Audio once = renderSong(s, 1);
    EXPECT_LT(energy(once.channels[0], 0, frames(0.2)), 1e-3);
}

TEST(Loop, EffectTailsWrapAroundToo) {
    // A short note just before the end: its reverb must ring on at the top of the loop.
    Song s;
    s.bpm = 120;
    s.bars = 2;
    s.delayReturn = 0;
    s.timingJitter = 0;
    // Two bars last 4 s and the note is held from 3.75 s to 3.875 s, ending before the seam. With
    // the delay off, energy at the top has to be reverb.
    s.parts.push_back({{steadyTone(), 0.1, 1, 0, 1.0, 0}, {{7.5, 0.25, 69, 1}}});
    Audio loop = renderSong(s, 1);
    EXPECT_GT(energy(loop.channels[0], 0, frames(0.3)), 1e-3);
    EXPECT_LT(seamRoughness(loop), 1.0);
}

TEST(Loop, SwingMovesOnlyTheOffbeats) {
    Song s;
    // At 60 bpm a beat is one second, so frame positions read directly as beats. The half beat is
    // pushed back by 0.17 of a beat, from 1.5 to 1.67, while whole beats stay put.
    s.bpm = 60;
    s.swing = 0.17;
    EXPECT_DOUBLE_EQ(s.frameAt(0), 0);
    EXPECT_DOUBLE_EQ(s.frameAt(1), kRate);
    EXPECT_NEAR(s.frameAt(1.5), 1.67 * kRate, 1e-6);
}

// ---- the clips -------------------------------------------------------------------------------

const std::map<std::string, Audio>& rendered() {
    static const std::map<std::string, Audio> all = [] {
        std::map<std::string, Audio> m;
        for (const auto& c : allClips()) m[c.name] = renderClip(c);
        return m;
    }();
    return all;
}

TEST(Clips, TableMatchesTheBuild) {
    std::string names;
    // Joined with commas in table order, so a reordered table fails just like a missing name.
    for (const auto& c : allClips()) names += std::string(names.empty() ? "" : ",") + c.name;
    EXPECT_EQ(names, NEATLY_SOUND_CLIP_LIST);
}

TEST(Clips, LengthsAndChannels) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
        std::size_t channels;
    };
    const Case cases[] = {
        {"click", 0.03, 0.2, 1},         {"panel", 0.2, 0.6, 1},
        {"pick", 0.1, 0.5, 1},           {"drop", 0.3, 1.0, 1},
        {"star", 0.5, 1.5, 1},           {"completion", 1.5, 2.5, 1},
        {"wrong", 0.2, 0.8, 1},          {"toast", 0.1, 0.5, 1},
        {"music_home", 30, 120, 2},      {"music_game", 30, 120, 2},
        {"record_switch", 0.05, 0.4, 1}, {"record_spin", 4, 8, 1},
        {"record_needle", 0.5, 2.5, 1},  {"record_music", 20, 30, 1},
        {"record_scratch", 0.2, 1.0, 1},
    };
    // Together with the lookup by name, which throws for an unknown clip, the equal count means a
    // new clip needs a row here too.
    ASSERT_EQ(std::size(cases), allClips().size());
    for (const Case& c : cases) {
        const Audio& a = rendered().at(c.name);
        EXPECT_GE(a.seconds(), c.minSeconds) << c.name;
        EXPECT_LE(a.seconds(), c.maxSeconds) << c.name;
        EXPECT_EQ(a.channels.size(), c.channels) << c.name;
    }
}

TEST(Clips, LevelsAreSane) {
    for (const auto& c : allClips()) {
        const Audio& a = rendered().at(c.name);
        Levels l = measure(a);
        // The 0.01 dB allows for rounding in the level calculation.
        EXPECT_LE(l.peakDb, kPeakCeilingDb + 0.01) << c.name;
        EXPECT_LT(std::abs(l.dcOffset), 1e-3) << c.name;
        // Music is set by its peak; the other clips are set by loudness and may be held back by
        // the peak ceiling.
        if (c.finish == Finish::Music) {
            EXPECT_NEAR(l.peakDb, kMusicPeakDb, 0.01) << c.name;
            EXPECT_GT(l.rmsDb, -24) << c.name;  // not a few peaks over near-silence
        } else {
            // At the target, or as close as the peak ceiling lets it come.
            double target = kEffectLoudnessDb + c.loudnessOffsetDb;
            // A clip touching the ceiling may be quieter than its target by less than 4 dB. One
            // with headroom left has no such excuse and must hit the target within 0.01 dB.
            bool atCeiling = std::abs(l.peakDb - kPeakCeilingDb) < 0.01;
            EXPECT_LE(l.loudnessDb, target + 0.01) << c.name;
            if (!atCeiling) {
                EXPECT_NEAR(l.loudnessDb, target, 0.01) << c.name;
            }
            EXPECT_GT(l.loudnessDb, target - 4) << c.name;
        }
    }
}

TEST(Clips, OneShotsStartAndEndInSilence) {
    for (const auto& c : allClips()) {
        if (c.finish != Finish::Effect) continue;
        for (const auto& ch : rendered().at(c.name).channels) {
            // Compares the value after 16-bit conversion, so a tiny float that rounds to zero
            // still counts as silence.
            EXPECT_EQ(toPcm16(ch.front()), 0) << c.name;
            EXPECT_EQ(toPcm16(ch.back()), 0) << c.name;
        }
    }
}

TEST(Clips, LoopsJoinWithoutAStep) {
    for (const auto& c : allClips()) {
        if (c.finish == Finish::Effect) continue;
        EXPECT_LT(seamRoughness(rendered().at(c.name)), 1.0) << c.name;
    }
}

TEST(Clips, MusicNeverFallsSilent) {
    // A loop with a dead second would sound like the track stopped.
    for (const char* name : {"music_home", "music_game", "record_music", "record_spin"}) {
        const Audio& a = rendered().at(name);
        const std::size_t window = frames(1.0);
        // Steps through whole one-second windows; a remainder shorter than a second at the end is
        // not measured.
        for (std::size_t start = 0; start + window <= a.frames(); start += window) {
            // Dividing by the window length gives the mean square, whose root is the RMS level
            // compared in dB below.
            double e = energy(a.channels[0], start, start + window) / static_cast<double>(window);
            EXPECT_GT(gainToDb(std::sqrt(e)), -45) << name << " at " << start / kRate << " s";
        }
    }
}

TEST(Clips, RenderingIsDeterministic) {
    for (const char* name : {"star", "record_spin", "record_scratch", "completion"}) {
        // Rendered a second time and compared float for float with the cached copy, so random
        // state carried over from earlier renders would show up.
        Audio again = renderClip(*findClip(name));
        EXPECT_EQ(again.channels, rendered().at(name).channels) << name;
    }
}

// ---- the command line ------------------------------------------------------------------------

TEST(Tool, WritesOnlyTheNamedClips) {
    fs::path dir = freshDir("named") / "out";  // created by the tool
    std::ostringstream out, err;
    // The first argument is the folder, the rest are clips. A .wav ending is accepted, and a
    // repeated name is no error.
    EXPECT_EQ(runTool({dir.string(), "toast", "click.wav", "toast"}, out, err), 0) << err.str();
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"click.wav", "toast.wav"}));
    Audio a;
    std::string error;
    ASSERT_TRUE(readWav(dir / "toast.wav", a, error)) << error;
    ASSERT_EQ(a.frames(), rendered().at("toast").frames());
    EXPECT_NE(out.str().find("toast.wav"), std::string::npos);
}

TEST(Tool, BadUsageWritesNothing) {
    fs::path dir = freshDir("bad");
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    // Usage errors give code 2. In the third case a valid name precedes the unknown one, so the
    // names must be checked before the first clip is written.
    const Case cases[] = {
        {{}, 2},
        {{"--bogus"}, 2},
        {{dir.string(), "click", "nosuch"}, 2},
        {{dir.string(), "../click"}, 2},
        {{dir.string(), "sounds/click"}, 2},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(runTool(c.args, out, err), c.code);
        EXPECT_FALSE(err.str().empty());
    }
    EXPECT_TRUE(filesIn(dir).empty());
}

TEST(Tool, ReportsAnOutputFolderItCannotMake) {
    fs::path dir = freshDir("blocked");
    // A regular file stands where a parent folder is needed, so creating "sub" beneath it fails on
    // any platform. The result is code 1, distinct from the 2 for bad usage.
    std::ofstream(dir / "file") << "x";
    std::ostringstream out, err;
    EXPECT_EQ(runTool({(dir / "file" / "sub").string(), "click"}, out, err), 1);
    EXPECT_NE(err.str().find("file"), std::string::npos) << err.str();
}

TEST(Tool, ListsEveryClip) {
    std::ostringstream out, err;
    EXPECT_EQ(runTool({"--list"}, out, err), 0);
    std::string expected;
    // One name per line in table order, with a newline after the last one as well.
    for (const auto& c : allClips()) expected += std::string(c.name) + "\n";
    EXPECT_EQ(out.str(), expected);
}

}  // namespace
}  // namespace synth
