// The SDL2_mixer audio device: one mixer channel per voice.
//
// Opens the audio output at 44100 Hz stereo and starts with 32 channels, doubling them when all
// are busy. Each clip's sound is decoded once (a Mix_Chunk per file) and kept until the device
// goes. Volume is v x MIX_MAX_VOLUME, set on the channel before the sound starts.
//
// The output opens at the second frame's update, once the first frame is on the screen: opening
// it can take 100 ms or more (with no sound card SDL waits for its audio thread to give up), and
// a player should see the game first. Sounds asked for before then are timed on the frame clock;
// those still playing when the output opens (the music, a long clip) start then, at the volume
// they have by then. When the output cannot open (no sound card, a CI machine) a warning is
// logged once per process and the device goes on silently, timed on the frame clock like the
// headless device, so the game runs the same. The SDL backend owns one and hands it out from
// audioDevice(); it starts and stops SDL's audio itself, so the backend need not.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/headless_audio_device.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioDevice : public AudioDevice {
  public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool load(const AudioClip& clip, std::string& error) override;
    int play(const AudioClip& clip, float volume, bool loop, std::string& error) override;
    void setVolume(int voice, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void advance(float seconds) override;

    // Opens the output now if it was not tried yet (advance() does it at the second frame).
    void open();
    bool isOpen() const { return open_; }  // false: not open yet, or the silent fallback
    int channelCount() const { return static_cast<int>(owners_.size()); }

  private:
    int channelOf(int voice) const;  // -1 when the voice no longer owns a channel
    int freeChannel();
    int playAs(int id, const AudioClip& clip, float volume, bool loop, std::string& error);

    struct Waiting {  // a sound asked for before the output opened
        AudioClip clip;
        bool loop = false;
    };
    bool open_ = false;
    bool tried_ = false;  // the output was opened, or failed to
    int advances_ = 0;
    std::map<int, Waiting> waiting_;  // by silent_'s voice id
    HeadlessAudioDevice silent_;
    std::map<std::string, Mix_Chunk*> chunks_;  // by file; null: failed, with the reason below
    std::map<std::string, std::string> failures_;
    std::vector<int> owners_;      // voice id per channel, 0 for none
    std::map<int, int> channels_;  // voice id -> channel
    int next_ = 1;
};

}  // namespace engine
