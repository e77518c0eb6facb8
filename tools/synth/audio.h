// Rendered sound: one float vector per channel at `kRate`, nominal range -1..1; its WAV file
// form (16-bit PCM); the level measurements and the finishing steps every clip goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace synth {

struct Audio {
    std::vector<std::vector<float>> channels;

    static Audio mono(std::size_t frames) { return {{std::vector<float>(frames, 0.f)}}; }
    static Audio stereo(std::size_t frames) {
        return {{std::vector<float>(frames, 0.f), std::vector<float>(frames, 0.f)}};
    }
    std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
    double seconds() const;
};

// Float to 16-bit: rounded and clamped, so an overshoot saturates instead of wrapping around.
std::int16_t toPcm16(float sample);

// Writes a RIFF/WAVE file (PCM, 16-bit, kRate) through a temporary file renamed into place, so
// an interrupted build never leaves a truncated clip that looks up to date. Returns false and
// fills `error` (naming the file) on failure.
bool writeWav(const std::filesystem::path& file, const Audio& audio, std::string& error);

// Reads back what writeWav writes (16-bit PCM, any rate is rejected but kRate). For checks.
bool readWav(const std::filesystem::path& file, Audio& audio, std::string& error);

struct Levels {
    double peakDb = -200;      // highest absolute sample, dBFS
    double rmsDb = -200;       // whole clip
    double loudnessDb = -200;  // loudest 50 ms window, after a rough ear weighting
    double dcOffset = 0;       // mean sample value, largest of the channels
};
Levels measure(const Audio& audio);

// How the loop point compares with the audio around it: the bend (second difference) across
// the join from the last frames to the first, divided by the largest bend within 10 ms on either
// side. Below 1 the join is no rougher than the audio next to it; a cut shows up far above.
double seamRoughness(const Audio& audio);

// ---- finishing -------------------------------------------------------------------------------
void scale(Audio& audio, double gain);
void normalisePeak(Audio& audio, double peakDb);
// Gain so the loudness reaches `loudnessDb`, unless the peak would pass `peakCeilingDb`.
void normaliseLoudness(Audio& audio, double loudnessDb, double peakCeilingDb);
// One-shots: a 20 Hz high-pass to take away any offset, then short fades at both ends so the
// first and last samples are silent.
void finishOneShot(Audio& audio, double fadeInSeconds, double fadeOutSeconds);
// Loops: subtracting the mean keeps the seam intact (a filter would not, unless run around).
void removeMean(Audio& audio);

}  // namespace synth
