/*
 * Plays each voice on a mixer channel once the output is open, and until then, or for good if
 * opening fails, lets silent_ time the sounds. The public calls branch on open_, while tried_
 * makes the opening a single attempt. Voices begun early sit in waiting_ until open() moves them
 * onto channels under their old ids. From then on channels_ maps voice to channel and owners_ maps
 * channel to voice, and playAs(), stop() and advance() keep the two in step.
 */
#include "engine/backend/sdl/sdl_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int kFirstChannels = 32;
// Doubling from 32 reaches this limit in four steps: 64, 128, 256, 512.
constexpr int kMostChannels = 512;
std::atomic<bool> g_warned{false};

// Maps 0..1 to the mixer's integer scale, so 0.5 gives 64 of 128. NaN and infinity are caught
// first because clamp passes NaN through and lround has no defined result for it.
int mixVolume(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudioDevice::SdlAudioDevice() = default;

void SdlAudioDevice::open() {
    if (tried_) return;
    // Set before the attempt, so a failed opening is not repeated every frame.
    tried_ = true;
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        // Undone here because the destructor returns early when the output never opened.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        open_ = true;
        Mix_Init(MIX_INIT_OGG);  // WAV needs nothing; OGG is optional
        // Sized by the count the mixer reports, which becomes the number of channels freeChannel()
        // searches.
        owners_.assign(Mix_AllocateChannels(kFirstChannels), 0);
    }
    if (!open_) {
        // exchange returns the previous value, so one caller alone sees false and logs, even with
        // several devices.
        if (!g_warned.exchange(true))
            log::warning("audio output cannot open (" + why + "); the game goes on without sound");
        return;  // the waiting sounds stay timed on the frame clock
    }
    // What was asked for before is heard from now, under the same voice ids.
    for (auto& [id, w] : waiting_) {
        // Keeps new ids clear of the carried-over ones: with 3 and 5 waiting, the next new voice
        // is 6.
        next_ = std::max(next_, id + 1);
        if (!silent_.isPlaying(id)) continue;
        std::string error;
        // The clip starts from its beginning, not from the point silent_ had reached.
        if (playAs(id, w.clip, silent_.volume(id), w.loop, error) < 0)
            log::warning("sound " + w.clip.name + " cannot play: " + error);
    }
    waiting_.clear();
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Failures are cached as well: a null chunk marks a file that could not be decoded, and later
// calls return the stored reason without touching the disk.
bool SdlAudioDevice::load(const AudioClip& clip, std::string& error) {
    if (!open_) return silent_.load(clip, error);
    std::string file = clip.file.string();
    if (auto it = chunks_.find(file); it != chunks_.end()) {
        if (it->second) return true;
        error = failures_[file];
        return false;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    chunks_[file] = chunk;
    if (!chunk) {
        error = file + ": " + Mix_GetError();
        failures_[file] = error;
        return false;
    }
    return true;
}

// Returns the lowest idle channel, or grows the pool. With 32 busy it asks for 64 and returns 32,
// the first new index; -1 means the limit is reached or the mixer gave no more.
int SdlAudioDevice::freeChannel() {
    for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
        int c = static_cast<int>(ch);
        if (!Mix_Playing(c)) return c;
    }
    int have = static_cast<int>(owners_.size());
    if (have >= kMostChannels) return -1;
    int now = Mix_AllocateChannels(std::min(have * 2, kMostChannels));
    owners_.resize(static_cast<std::size_t>(std::max(now, have)), 0);
    return now > have ? have : -1;
}

int SdlAudioDevice::play(const AudioClip& clip, float volume, bool loop, std::string& error) {
    if (!open_) {
        int id = silent_.play(clip, volume, loop, error);
        // Kept only while an opening is still to come; after a failed one nothing would ever take
        // these entries up.
        if (id >= 0 && !tried_) waiting_[id] = Waiting{clip, loop};
        return id;
    }
    return playAs(next_++, clip, volume, loop, error);
}

int SdlAudioDevice::playAs(int id, const AudioClip& clip, float volume, bool loop,
                           std::string& error) {
    if (!load(clip, error)) return -1;
    int ch = freeChannel();
    if (ch < 0) {
        error = "all " + std::to_string(owners_.size()) + " mixer channels are busy";
        return -1;
    }
    // Set before playback so the sound does not begin at the level left by the channel's previous
    // voice.
    Mix_Volume(ch, mixVolume(volume));
    // The last argument counts repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(ch, chunks_[clip.file.string()], loop ? -1 : 0) < 0) {
        error = Mix_GetError();
        return -1;
    }
    // The channel's previous voice, if any, has ended: it stops owning the channel.
    if (int old = owners_[static_cast<std::size_t>(ch)]) channels_.erase(old);
    owners_[static_cast<std::size_t>(ch)] = id;
    channels_[id] = ch;
    return id;
}

// A channel may have passed to another voice, so the entry in channels_ counts only if owners_
// agrees.
int SdlAudioDevice::channelOf(int voice) const {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return -1;
    return owners_[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void SdlAudioDevice::setVolume(int voice, float volume) {
    if (!open_) return silent_.setVolume(voice, volume);
    if (int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void SdlAudioDevice::stop(int voice) {
    if (!open_) {
        // Without this, open() would still hold a stopped sound's clip.
        waiting_.erase(voice);
        return silent_.stop(voice);
    }
    int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    owners_[static_cast<std::size_t>(ch)] = 0;
    channels_.erase(voice);
}

bool SdlAudioDevice::isPlaying(int voice) const {
    if (!open_) return silent_.isPlaying(voice);
    int ch = channelOf(voice);
    return ch >= 0 && Mix_Playing(ch);
}

void SdlAudioDevice::advance(float seconds) {
    // The first call leaves advances_ at 1 and the second opens the output, unless open() was
    // called earlier.
    if (!tried_ && ++advances_ >= 2) open();  // the first frame has been shown
    if (!open_) {
        silent_.advance(seconds);
        std::erase_if(waiting_, [this](const auto& kv) { return !silent_.isPlaying(kv.first); });
        return;
    }
    // Forget voices whose sound ended, so the map stays as small as what plays.
    for (auto it = channels_.begin(); it != channels_.end();) {
        // Clearing the owner along with the map entry keeps both tables agreeing; erase returns
        // the next iterator, so the loop steps forward only when it keeps an entry.
        if (!Mix_Playing(it->second)) {
            owners_[static_cast<std::size_t>(it->second)] = 0;
            it = channels_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
