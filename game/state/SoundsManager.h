// The sound manager: background music and the short sound effects.
//
// There is one per process. The home screen creates it from its template the first time it
// starts and keeps it across scene loads; everyone else reaches it through `controller`, which
// is set when it starts (its first frame), and calls an operation below or plays one of its
// sources directly. It applies the stored sound and music settings ("IsSoundOn", "IsMusicOn")
// by muting sources and never stores a setting itself. A muted source still plays, silently,
// so switching music back on makes the track heard where it has got to.
//
// The sources' own settings (the background source playing when its object becomes active,
// looping, volumes) are settings of the template.
#pragma once

#include <memory>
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

    void music();           // background muted exactly when IsMusic is 0
    void music(int value);  // background volume = value (a scene control's entry point)
    void sound();           // every effect source muted exactly when IsSound is 0
    void click();
    void panelSound();  // also leaves clickSource at volume 0.7 for later clicks
    void completionSound();
    void StarSound();
    void PickSound();
    void DropSound();
    void WrongSound();

    void start() override;
    static void describe(engine::TypeBuilder<SoundsManager>& t);

  private:
    enum SourceSlot { kBackground, kClick, kCompletion, kStar, kPick, kDrop, kWrong };
    engine::AudioSource* source(SourceSlot slot);  // null (logged once per slot) when unset
    void play(SourceSlot slot);
    unsigned reportedMissing_ = 0;  // one bit per source field, so each is logged once
};

// The run's sound manager, or nullptr before it starts (scripts and tests may run without one).
inline SoundsManager* sounds() {
    return SoundsManager::controller.get();
}

}  // namespace game
