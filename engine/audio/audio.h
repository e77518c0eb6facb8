// Audio: clips played by sources through a device.
//
// An `AudioSource` (audio_source.h) is the behaviour game code plays sounds with. The
// `AudioSystem` turns sources into voices of an `AudioDevice` and looks after them once per
// frame (after lateUpdate): it applies volume and mute changes, forgets voices that ended, and
// stops the voices of sources that were destroyed or disabled. A scene load stops nothing by
// itself: the old scene's sources stop because they are disabled on the way out, and a source
// on a keep-alive node plays on (the background music).
//
// Devices: the headless device (headless_audio_device.h) is silent and keeps time on the frame
// clock; the SDL device (engine/backend/sdl/sdl_audio_device.h) plays through SDL2_mixer. With no
// device the system uses a headless one of its own. Every play is recorded in the engine's
// recorder as kind "sound": {"source": node path, "clip": clip name, "volume": v, "muted": bool,
// "loop": bool} (one-shots add "oneShot": true and record the scaled volume).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace engine {

class AudioClip;

// What a backend provides to make sound. Volumes are 0..1 and already include mute. Voice ids
// are the device's own; an id whose sound ended or was stopped reads as not playing, and
// stopping it or setting its volume does nothing.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Prepares a clip's sound data (cached by file). False, with the reason, when it cannot play.
    virtual bool load(const AudioClip& clip, std::string& error) = 0;
    // Starts a clip from its beginning on a free voice. The voice id, or -1 with the reason.
    virtual int play(const AudioClip& clip, float volume, bool loop, std::string& error) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    // Called once per frame with the frame's real seconds (devices on the frame clock use it).
    virtual void advance(float /*seconds*/) {}
};

class AudioSystem {
  public:
    // `device` may be null: silent, timed on the frame clock. The device must outlive the system.
    explicit AudioSystem(AudioDevice* device);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Once per frame, after lateUpdate.
    void update();

    AudioDevice& device() { return *device_; }
    int playingVoices() const { return static_cast<int>(voices_.size()); }

    // --- used by AudioSource --------------------------------------------------------------------
    // Starts `clip` for `source` at source volume x `volumeScale`; the voice id or -1.
    int play(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale,
             bool loop, bool oneShot);
    void stop(int voice);
    void stopAll(const AudioSource& source);
    bool isPlaying(int voice) const;
    double time(int voice) const;  // seconds into the clip, wrapped when looping
    void applyVolume(const AudioSource& source);

  private:
    struct Voice {
        int id = -1;
        Handle<AudioSource> source;
        const AudioSource* owner = nullptr;  // identity only, never dereferenced
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        float applied = -1;  // volume last given to the device
        bool loop = false;
        double elapsed = 0;
    };
    Voice* find(int voice);
    const Voice* find(int voice) const;
    static float volumeOf(const AudioSource& source, float scale);

    std::unique_ptr<AudioDevice> ownDevice_;
    AudioDevice* device_;
    std::vector<Voice> voices_;
    std::set<std::string> reported_;  // clips whose failure was logged
};

}  // namespace engine
