// An audio source: a behaviour that plays clips.
//
// A source plays one clip at a time: `play()` starts `clip` from its beginning, cutting off what
// the source was playing. One-shots (`playOneShot`) play beside it and are not counted by
// `isPlaying()`. A muted source plays on silently, so unmuting makes it heard at its current
// point. Volume and mute changes apply to sounds already playing: at once through the setters,
// by the end of the frame when the fields are written directly (scene data, the driver). `loop`
// is taken when a play starts.
//
// With `playOnAwake` (the default) the source plays its clip each time it becomes enabled and
// active. Disabling the source or its node, or destroying it, stops everything it plays.
#pragma once

#include <memory>

#include "engine/core/component.h"

namespace engine {

class AudioClip;
template <class T>
class TypeBuilder;

class AudioSource : public Behaviour {
  public:
    // Settings (scene fields of the same names).
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;

    void play();  // "Play"
    void stop();  // "Stop": the clip and every one-shot
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    bool isPlaying() const;
    double time() const;  // seconds into the current clip; 0 when not playing

    void setVolume(float v);  // clamped to 0..1
    void setMute(bool m);
    void setClip(std::shared_ptr<AudioClip> c) { clip = std::move(c); }
    float effectiveVolume() const;        // what is heard: 0 when muted
    int voice() const { return voice_; }  // the device voice of the last play, -1 for none

    void onEnable() override;
    void onDisable() override;
    bool wantsUpdate() const override { return false; }

    static void describe(TypeBuilder<AudioSource>& t);

  private:
    void PlayOneShot(std::shared_ptr<AudioClip> c) { playOneShot(std::move(c)); }
    int voice_ = -1;
};

}  // namespace engine
