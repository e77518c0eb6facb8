/*
 * Plays clips by passing requests to the current engine's AudioSystem, which keeps the voices,
 * while the source remembers only the voice of its main clip. With no current engine nothing
 * sounds, though the setters still store their values. Enabling can start the clip and disabling
 * stops everything, so new sounds are refused while the source is inactive.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {

namespace {
AudioSystem* audioSystem() {
    Engine* e = Engine::current();
    return e ? &e->audio() : nullptr;
}
}  // namespace

void AudioSource::play() {
    AudioSystem* audio = audioSystem();
    if (!audio) return;
    if (!isActiveAndEnabled()) {
        log::warning("cannot play a disabled audio source ('" + name() + "')");
        return;
    }
    // Ends only the previous main clip; one-shots have other voices and carry on.
    audio->stop(voice_);
    voice_ = audio->play(*this, clip, 1.f, loop, false);
}

void AudioSource::stop() {
    if (AudioSystem* audio = audioSystem()) audio->stopAll(*this);
    voice_ = -1;
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    AudioSystem* audio = audioSystem();
    if (!audio || !c) return;
    if (!isActiveAndEnabled()) {
        log::warning("cannot play a disabled audio source ('" + name() + "')");
        return;
    }
    // The voice id is dropped, so isPlaying() and time() do not see one-shots; stopAll() reaches
    // them through the source.
    audio->play(*this, c, volumeScale, false, true);
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = audioSystem();
    return audio && audio->isPlaying(voice_);
}

double AudioSource::time() const {
    AudioSystem* audio = audioSystem();
    return audio ? audio->time(voice_) : 0.0;
}

void AudioSource::setVolume(float v) {
    // Tested first because std::clamp would let NaN through; infinity becomes 0 as well, not 1.
    volume = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
    if (AudioSystem* audio = audioSystem()) audio->applyVolume(*this);
}

void AudioSource::setMute(bool m) {
    mute = m;
    if (AudioSystem* audio = audioSystem()) audio->applyVolume(*this);
}

float AudioSource::effectiveVolume() const {
    // The field is public and can be written without setVolume(), so the range is enforced again
    // here.
    if (mute || !std::isfinite(volume)) return 0.f;
    return std::clamp(volume, 0.f, 1.f);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("mute", &AudioSource::mute);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    // The null setter makes these two read-only.
    t.property("isPlaying", &AudioSource::isPlaying, nullptr);
    t.property("time", &AudioSource::time, nullptr);
    t.method("Play", &AudioSource::play);
    t.method("Stop", &AudioSource::stop);
    t.method("PlayOneShot", &AudioSource::PlayOneShot);
}

}  // namespace engine
