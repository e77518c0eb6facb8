// The game's clips: their names, how each is rendered and how it is finished (levelled, faded,
// made loop-safe), and the command line of the tool that writes them.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "audio.h"
#include "sequencer.h"

namespace synth {

enum class Finish {
    Effect,      // one-shot: faded ends, levelled to the effects' loudness
    LoopEffect,  // seamless loop levelled like an effect
    Music,       // seamless loop, peak at the music level
};

struct ClipSpec {
    const char* name;  // file name without ".wav"
    Finish finish;
    double loudnessOffsetDb;  // effects: relative to the shared loudness target
    std::function<Audio()> render;
};

constexpr double kEffectLoudnessDb = -15.0;
constexpr double kPeakCeilingDb = -3.0;
constexpr double kMusicPeakDb = -3.0;

const std::vector<ClipSpec>& allClips();
const ClipSpec* findClip(const std::string& name);  // "click" or "click.wav"
Audio renderClip(const ClipSpec& clip);             // rendered and finished

// neatly_synth OUT_DIR [clip ...]: writes the named clips (all when none are named) as
// OUT_DIR/NAME.wav. Returns the process exit code: 0 done, 1 a file could not be written,
// 2 bad usage (nothing is written then).
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// ---- rendering helpers shared by the clip files ----------------------------------------------

// Adds one note of a sequencer voice at `at` seconds, scaled by `level`.
void addVoice(std::vector<float>& out, const Voice& voice, double at, double hz, double gate,
              double velocity, std::uint64_t seed, double level, double tail = 0.5);

// Adds a tone whose pitch glides exponentially from `from` to `to` Hz (time constant `glide`),
// with a raised-cosine attack and an exponential decay; `harmonics` are relative levels of
// partials 1, 2, 3...
void addTone(std::vector<float>& out, double at, double from, double to, double glide,
             double attack, double decay, double level, const std::vector<double>& harmonics = {1});

// Adds band-passed (or, with `highpass`, high-passed) noise with an attack and a decay.
void addNoise(std::vector<float>& out, std::uint64_t seed, double at, double centreHz, double q,
              double attack, double decay, double level, bool highpass = false);

// Adds a few damped modes at once, as struck wood, plastic or metal rings.
struct Mode {
    double hz, level, decay;
};
void addModes(std::vector<float>& out, double at, const std::vector<Mode>& modes, double level);

// The clip renderers, one per file.
Audio clickClip();
Audio panelClip();
Audio pickClip();
Audio dropClip();
Audio starClip();
Audio completionClip();
Audio wrongClip();
Audio toastClip();
Audio homeMusicClip();
Audio gameMusicClip();
Audio recordSwitchClip();
Audio recordSpinClip();
Audio recordNeedleClip();
Audio recordMusicClip();
Audio recordScratchClip();

}  // namespace synth
