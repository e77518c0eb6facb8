/*
 * Maps clip names to renderers, finishes what they render and writes the results from the command
 * line. runTool resolves names through findClip, then sends each chosen clip through renderClip,
 * writeWav and describe, so the printed levels are those of the finished audio. The add helpers at
 * the end mix into a buffer the caller has already sized: they add to what is there, drop what
 * runs past the end and never grow it.
 */
#include "clips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "dsp.h"

namespace synth {

namespace fs = std::filesystem;

// Built on the first call and unchanged afterwards, so pointers to its entries stay valid and can
// be compared by address. Its order is also the order of --list and of a full run. The loudness
// offset has no effect on Music entries.
const std::vector<ClipSpec>& allClips() {
    // Softer roles sit below the shared loudness: the refusal must not sound like a scolding,
    // the turntable's motor is a bed under the music.
    static const std::vector<ClipSpec> clips = {
        {"click", Finish::Effect, -2.0, clickClip},
        {"panel", Finish::Effect, -1.0, panelClip},
        {"pick", Finish::Effect, -1.0, pickClip},
        {"drop", Finish::Effect, 0.0, dropClip},
        {"star", Finish::Effect, -1.0, starClip},
        {"completion", Finish::Effect, 0.0, completionClip},
        {"wrong", Finish::Effect, -3.0, wrongClip},
        {"toast", Finish::Effect, -3.0, toastClip},
        {"music_home", Finish::Music, 0.0, homeMusicClip},
        {"music_game", Finish::Music, 0.0, gameMusicClip},
        {"record_switch", Finish::Effect, -2.0, recordSwitchClip},
        {"record_spin", Finish::LoopEffect, -12.0, recordSpinClip},
        {"record_needle", Finish::Effect, -4.0, recordNeedleClip},
        {"record_music", Finish::Music, 0.0, recordMusicClip},
        {"record_scratch", Finish::Effect, -2.0, recordScratchClip},
    };
    return clips;
}

const ClipSpec* findClip(const std::string& name) {
    std::string base = name;
    // One suffix is removed, and only if something stands before it; matching is case-sensitive.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".wav") == 0)
        base.resize(base.size() - 4);
    for (const auto& c : allClips())
        if (base == c.name) return &c;
    return nullptr;
}

Audio renderClip(const ClipSpec& clip) {
    Audio audio = clip.render();
    switch (clip.finish) {
        case Finish::Effect:
            // Fades come before levelling so the loudness is measured on the final shape. They
            // last 22 and 441 frames here.
            finishOneShot(audio, 0.0005, 0.01);
            // The offset moves the target: click aims for -15 - 2 = -17 dB, or less if the peak
            // ceiling stops it first.
            normaliseLoudness(audio, kEffectLoudnessDb + clip.loudnessOffsetDb, kPeakCeilingDb);
            break;
        case Finish::LoopEffect:
            // No fades here, as silence at both ends would be heard at the loop point.
            removeMean(audio);
            normaliseLoudness(audio, kEffectLoudnessDb + clip.loudnessOffsetDb, kPeakCeilingDb);
            break;
        case Finish::Music:
            removeMean(audio);
            normalisePeak(audio, kMusicPeakDb);
            break;
    }
    return audio;
}

namespace {

void usage(std::ostream& os) {
    os << "usage: neatly_synth OUT_DIR [clip ...]\n"
          "       neatly_synth --list\n"
          "Writes the game's sound clips as OUT_DIR/NAME.wav (16-bit PCM, "
       << kRate << " Hz); all of them when no clip is named.\n";
}

std::string describe(const std::string& file, const Audio& a) {
    Levels l = measure(a);
    char line[200];
    // snprintf cuts an overlong line to the buffer and still terminates it.
    std::snprintf(line, sizeof line,
                  "%-20s %6.2f s %s  peak %6.1f dBFS  rms %6.1f dBFS  loudness %6.1f dB",
                  file.c_str(), a.seconds(), a.channels.size() == 2 ? "stereo" : "mono  ", l.peakDb,
                  l.rmsDb, l.loudnessDb);
    return line;
}

}  // namespace

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        usage(out);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--list") {
        for (const auto& c : allClips()) out << c.name << "\n";
        return 0;
    }
    // Help and list are accepted only as the sole argument, so "--list click" ends up here as bad
    // usage.
    if (args.empty() || args[0].empty() || args[0][0] == '-') {
        usage(err);
        return 2;
    }
    // Names only select from the table; they never become part of a path themselves.
    std::vector<const ClipSpec*> chosen;
    // All names are resolved before the folder is created, so one unknown name stops the run with
    // nothing written.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const ClipSpec* c = findClip(args[i]);
        if (!c) {
            err << "neatly_synth: unknown clip '" << args[i] << "'; known clips:";
            for (const auto& k : allClips()) err << " " << k.name;
            err << "\n";
            return 2;
        }
        // "click" and "click.wav" find the same entry, which is then rendered once.
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
    }
    if (chosen.empty())
        for (const auto& c : allClips()) chosen.push_back(&c);

    const fs::path dir = args[0];
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An existing folder is no error for create_directories, so success is judged by ec and by
    // what is at the path.
    if (ec || !fs::is_directory(dir)) {
        err << "neatly_synth: " << dir.string() << ": cannot create the output folder"
            << (ec ? ": " + ec.message() : std::string()) << "\n";
        return 1;
    }
    int status = 0;
    for (const ClipSpec* c : chosen) {
        Audio audio = renderClip(*c);
        fs::path file = dir / (std::string(c->name) + ".wav");
        std::string error;
        if (!writeWav(file, audio, error)) {
            err << "neatly_synth: " << error << "\n";
            // One failed file does not stop the others, but the exit code stays 1.
            status = 1;
            continue;
        }
        out << describe(file.filename().string(), audio) << "\n";
    }
    return status;
}

// ---- helpers ---------------------------------------------------------------------------------

void addVoice(std::vector<float>& out, const Voice& voice, double at, double hz, double gate,
              double velocity, std::uint64_t seed, double level, double tail) {
    // The note gets its own buffer, with the tail leaving room for the release after the gate. The
    // short fade then brings a voice still sounding at the buffer's end to zero instead of cutting
    // it.
    std::vector<float> note(frames(gate + tail), 0.f);
    voice(note, {hz, gate, velocity, seed});
    fadeOut(note, 0.002);
    const std::size_t start = frames(at);
    for (std::size_t i = 0; i < note.size() && start + i < out.size(); ++i)
        out[start + i] += static_cast<float>(level * note[i]);
}

void addTone(std::vector<float>& out, double at, double from, double to, double glide,
             double attack, double decay, double level, const std::vector<double>& harmonics) {
    const std::size_t start = frames(at);
    double phase = 0;
    for (std::size_t i = start; i < out.size(); ++i) {
        double t = static_cast<double>(i - start) / kRate;
        // At t = 0 the exponent is 1 and f equals `from`; later it tends to 0 and f approaches
        // `to`. Gliding from 200 to 100 Hz gives about 129 Hz after one time constant. Both
        // pitches must be positive.
        double f = to * std::pow(from / to, std::exp(-t / std::max(glide, 1e-6)));
        double env =
            (t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0) * std::exp(-t / decay);
        // The level starts at zero during the attack, hence the second condition. Past it, the
        // tone stops at -100 dB, about 11.5 decay constants in.
        if (env < 1e-5 && t > attack) break;
        double x = 0;
        for (std::size_t h = 0; h < harmonics.size(); ++h)
            if ((h + 1) * f < 0.45 * kRate)
                x += harmonics[h] * fastSin(static_cast<double>(h + 1) * phase);
        out[i] += static_cast<float>(level * env * x);
        // Summing the phase step by step keeps the wave continuous while f changes; computing it
        // as f * t would bend the pitch.
        phase += kTwoPi * f / kRate;
    }
}

void addNoise(std::vector<float>& out, std::uint64_t seed, double at, double centreHz, double q,
              double attack, double decay, double level, bool highpass) {
    // The generator and filter start afresh on each call, so equal arguments add identical noise.
    Rng rng(seed);
    Svf filter;
    filter.set(centreHz, q);
    const std::size_t start = frames(at);
    for (std::size_t i = start; i < out.size(); ++i) {
        double t = static_cast<double>(i - start) / kRate;
        double env =
            (t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0) * std::exp(-t / decay);
        if (env < 1e-5 && t > attack) break;
        auto f = filter.process(rng.bipolar());
        out[i] += static_cast<float>(level * env * (highpass ? f.high : f.band));
    }
}

void addModes(std::vector<float>& out, double at, const std::vector<Mode>& modes, double level) {
    // Equal start and end pitches make the ratio 1, so the glide time has no effect.
    for (const Mode& m : modes) addTone(out, at, m.hz, m.hz, 1, 0.0004, m.decay, level * m.level);
}

}  // namespace synth
