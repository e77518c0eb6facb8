// The headless audio device: silent, timed on the frame clock.
//
// A voice starts at the device's clock and, unless it loops, ends once the clock has gone on by
// the clip's length (AudioClip::length, read from the WAV header). The clock moves only by
// `advance`, once per frame, so runs on the fixed 1/60 s clock are repeatable. It follows real
// time, not game time: pausing the game (time scale 0) does not pause sound.
#pragma once

#include <map>

#include "engine/audio/audio.h"

namespace engine {

class HeadlessAudioDevice : public AudioDevice {
  public:
    bool load(const AudioClip& clip, std::string& error) override;
    int play(const AudioClip& clip, float volume, bool loop, std::string& error) override;
    void setVolume(int voice, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void advance(float seconds) override;

    double clock() const { return clock_; }
    float volume(int voice) const;  // -1 when the voice is not playing

  private:
    struct Voice {
        double start = 0;
        float length = 0;
        float volume = 1;
        bool loop = false;
    };
    bool ended(const Voice& v) const { return !v.loop && clock_ - v.start >= v.length - 1e-6; }

    std::map<int, Voice> voices_;
    double clock_ = 0;
    int next_ = 1;
};

}  // namespace engine
