/*
 * Starts sounds on an audio device and keeps one record for each voice it started. Playing stores
 * the id the device returned beside the source, the clip and the volume last sent. The update
 * advances the device clock first, then drops records whose voice ended or whose source is gone or
 * disabled, and sends changed volumes for the rest. Stopping removes a voice from both the device
 * and the list, so the two stay in step.
 */
#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/recorder.h"

namespace engine {

AudioSystem::AudioSystem(AudioDevice* device) : device_(device) {
    if (!device_) {
        ownDevice_ = std::make_unique<HeadlessAudioDevice>();
        device_ = ownDevice_.get();
    }
}

AudioSystem::~AudioSystem() {
    for (auto& v : voices_) device_->stop(v.id);
}

namespace {
// The finite check comes first because clamp would let NaN through. A volume of 0.8 scaled by 2
// gives 1.6 and ends at 1.
float unitVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}
}  // namespace

float AudioSystem::volumeOf(const AudioSource& source, float scale) {
    return source.mute ? 0.f : unitVolume(source.volume * scale);
}

AudioSystem::Voice* AudioSystem::find(int voice) {
    for (auto& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::find(int voice) const {
    for (auto& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

// Returns the device's voice id, or -1 for a null clip or a failed load or play. The request is
// recorded before the device is asked, so a clip that fails still appears in the recording.
int AudioSystem::play(AudioSource& source, const std::shared_ptr<AudioClip>& clip,
                      float volumeScale, bool loop, bool oneShot) {
    if (!clip) return -1;
    Engine* engine = Engine::current();
    if (engine) {
        nlohmann::json entry = {{"source", engine->pathOf(source.node())},
                                {"clip", clip->name},
                                {"volume", unitVolume(source.volume * volumeScale)},
                                {"muted", source.mute},
                                {"loop", loop}};
        if (oneShot) entry["oneShot"] = true;
        engine->recorder().record("sound", std::move(entry));
    }

    std::string error;
    float volume = volumeOf(source, volumeScale);
    int id = -1;
    if (device_->load(*clip, error)) id = device_->play(*clip, volume, loop, error);
    if (id < 0) {
        // Once per clip: a broken file pressed a hundred times is one line, not a hundred.
        if (reported_.insert(clip->name).second)
            log::error("audio clip '" + clip->name + "' cannot play: " + error);
        return -1;
    }
    Voice v;
    v.id = id;
    v.source = &source;
    // Kept for comparing addresses only; update reads the source through the other member, which
    // can turn null.
    v.owner = &source;
    v.clip = clip;
    v.volumeScale = volumeScale;
    v.applied = volume;
    v.loop = loop;
    voices_.push_back(std::move(v));
    return id;
}

void AudioSystem::stop(int voice) {
    if (voice < 0) return;
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    device_->stop(voice);
    voices_.erase(it);
}

void AudioSystem::stopAll(const AudioSource& source) {
    // The predicate also stops the device voice, while its id is still at hand.
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.owner != &source) return false;
        device_->stop(v.id);
        return true;
    });
}

bool AudioSystem::isPlaying(int voice) const {
    return voice >= 0 && find(voice) && device_->isPlaying(voice);
}

// Gives 0 for an unknown or ended voice. With 5 seconds elapsed on a 2 second clip, a loop reports
// 1 and a single play reports 2.
double AudioSystem::time(int voice) const {
    const Voice* v = find(voice);
    if (!v || !device_->isPlaying(voice)) return 0;
    double length = v->clip->length;
    // A length of zero would make fmod return NaN.
    if (length <= 0) return v->elapsed;
    return v->loop ? std::fmod(v->elapsed, length) : std::min(v->elapsed, length);
}

void AudioSystem::applyVolume(const AudioSource& source) {
    for (auto& v : voices_) {
        if (v.owner != &source) continue;
        float volume = volumeOf(source, v.volumeScale);
        if (volume != v.applied) {
            device_->setVolume(v.id, volume);
            v.applied = volume;
        }
    }
}

void AudioSystem::update() {
    float dt = 0;
    if (Engine* engine = Engine::current()) dt = engine->time().unscaledDeltaTime;
    // Advancing before the sweep lets a voice that ends in this step be dropped in the same call.
    device_->advance(dt);
    std::erase_if(voices_, [&](Voice& v) {
        AudioSource* source = v.source.get();
        // onDisable stops a source's voices; this catches sources deleted without hooks.
        if (!source || !source->isActiveAndEnabled()) {
            device_->stop(v.id);
            return true;
        }
        if (!device_->isPlaying(v.id)) return true;
        v.elapsed += dt;
        float volume = volumeOf(*source, v.volumeScale);
        if (volume != v.applied) {
            device_->setVolume(v.id, volume);
            v.applied = volume;
        }
        return false;
    });
}

}  // namespace engine
