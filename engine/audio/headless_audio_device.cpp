/*
 * Imitates playback with a map of voices, each stamped with the clock at its start; whether one
 * still plays is worked out from that stamp.
 */
#include "engine/audio/headless_audio_device.h"

#include "engine/assets/resources.h"

namespace engine {

bool HeadlessAudioDevice::load(const AudioClip&, std::string&) {
    return true;
}

int HeadlessAudioDevice::play(const AudioClip& clip, float volume, bool loop, std::string&) {
    // Ids count up from 1 and are not reused, so an old id cannot reach a newer voice.
    int id = next_++;
    voices_[id] = Voice{clock_, clip.length, volume, loop};
    return id;
}

void HeadlessAudioDevice::setVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void HeadlessAudioDevice::stop(int voice) {
    voices_.erase(voice);
}

bool HeadlessAudioDevice::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && !ended(it->second);
}

float HeadlessAudioDevice::volume(int voice) const {
    return isPlaying(voice) ? voices_.at(voice).volume : -1.f;
}

void HeadlessAudioDevice::advance(float seconds) {
    // A negative or NaN step is ignored, so the clock never runs backwards.
    if (seconds > 0) clock_ += seconds;
    std::erase_if(voices_, [this](const auto& kv) { return ended(kv.second); });
}

}  // namespace engine
