// The sound manager: background music and the short sound effects.
//
// There is one per process. The home screen creates it from its template the first time it
// starts and keeps it across scene loads; everyone else reaches it through `controller`, which
// is set when it starts (its first frame), and calls an operation below or plays one of its
// sources directly. It applies the stored sound and music settings ("IsSoundOn", "IsMusicOn")
// by muting sources and never stores a setting itself. A muted source still plays, silently,
// so switching music back on makes the track heard where it has got to.
//
// The music follows the scene: Home plays the home track (`BgMusics` 0), every other scene the
// level track (1). A scene load that keeps the track keeps it playing on, without a break. A
// scene with music of its own (the record player) holds the track silent while it plays, and
// the track is heard again where it has got to, never from the top.
//
// The sources' own settings (the background source playing when its object becomes active,
// looping, volumes) are settings of the template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class AudioClip;
}

namespace game {

class SoundsManager : public engine::Behaviour {
  public:
    static engine::Handle<SoundsManager> controller;
    static constexpr int kHomeTrack = 0, kLevelTrack = 1;

    // Settings.
    std::vector<std::shared_ptr<engine::AudioClip>> BgMusics;  // only 0 and 1 are chosen
    std::shared_ptr<engine::AudioClip> PanelSoundAudioClip;
    std::shared_ptr<engine::AudioClip> clickSoundAudioClip;
    engine::Handle<engine::AudioSource> backgroundSource;  // the one source music governs
    engine::Handle<engine::AudioSource> clickSource;       // click and panel sounds
    engine::Handle<engine::AudioSource> completionSource;
    engine::Handle<engine::AudioSource> StarSource;
    engine::Handle<engine::AudioSource> PickSource;
    engine::Handle<engine::AudioSource> DropSource;
    engine::Handle<engine::AudioSource> WrongSource;  // a refused move

    void music();           // background muted exactly when IsMusic is 0 (or the music is held)
    void music(int value);  // background volume = value (a scene control's entry point)
    void sound();           // every effect source muted exactly when IsSound is 0
    void click();
    void panelSound();  // also leaves clickSource at volume 0.7 for later clicks
    void completionSound();
    void StarSound();
    void PickSound();
    void DropSound();
    void WrongSound();

    // The track of scene `scene`: kHomeTrack for "Home", kLevelTrack for the others.
    static int trackFor(const std::string& scene);
    // Plays BgMusics[index] on the background source, unless it is already playing it.
    void playTrack(int index);
    // While held, the background track plays on silently (another tune is playing).
    void holdMusic(bool held);
    bool isMusicHeld() const { return musicHeld_; }

    void start() override;
    static void describe(engine::TypeBuilder<SoundsManager>& t);

  private:
    enum SourceSlot { kBackground, kClick, kCompletion, kStar, kPick, kDrop, kWrong };
    engine::AudioSource* source(SourceSlot slot);  // null (logged once per slot) when unset
    std::shared_ptr<engine::AudioClip> track(int index) const;
    void play(SourceSlot slot);
    unsigned reportedMissing_ = 0;  // one bit per source field, so each is logged once
    bool musicHeld_ = false;
};

// The run's sound manager, or nullptr before it starts (scripts and tests may run without one).
inline SoundsManager* sounds() {
    return SoundsManager::controller.get();
}

}  // namespace game
