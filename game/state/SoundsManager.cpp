/*
 * Plays the music and sound effects through one audio source per purpose, looked up by slot. Every
 * access goes through source(), so a missing source makes its sound silent instead of failing.
 * start() publishes the shared controller, sets the track for the scene at hand and subscribes to
 * scene loads, which later switch the track. Muting follows the stored settings: music() applies
 * them to the background source and sound() to the effect sources, so whoever changes a setting
 * has to call the matching one.
 */
#include "game/state/SoundsManager.h"

#include <algorithm>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/state/GlobalValues.h"

namespace game {

engine::Handle<SoundsManager> SoundsManager::controller;

namespace {
using Source = engine::Handle<engine::AudioSource> SoundsManager::*;
// Pairs a source member with its field name, so one lookup can serve all the slots and still name
// the missing one in its warning.
struct Slot {
    Source member;
    const char* field;
};
// In the order of SoundsManager::SourceSlot.
constexpr Slot kSlots[] = {{&SoundsManager::backgroundSource, "backgroundSource"},
                           {&SoundsManager::clickSource, "clickSource"},
                           {&SoundsManager::completionSource, "completionSource"},
                           {&SoundsManager::StarSource, "StarSource"},
                           {&SoundsManager::PickSource, "PickSource"},
                           {&SoundsManager::DropSource, "DropSource"},
                           {&SoundsManager::WrongSource, "WrongSource"}};
}  // namespace

engine::AudioSource* SoundsManager::source(SourceSlot slot) {
    // The slot value is the index into the table, so a change in the enum's order needs the same
    // change in the table.
    const Slot& s = kSlots[slot];
    if (engine::AudioSource* found = (this->*s.member).get()) return found;
    // One bit per slot limits the warning to once per source: slot 3 uses the bit of value 8. The
    // source itself is looked up on each call, so one assigned later is used.
    if (!(reportedMissing_ & (1u << slot))) {
        reportedMissing_ |= 1u << slot;
        engine::log::warning("SoundsManager on '" + name() + "' has no " + s.field +
                             "; its sounds are not played");
    }
    return nullptr;
}

void SoundsManager::play(SourceSlot slot) {
    if (engine::AudioSource* s = source(slot)) s->play();
}

void SoundsManager::music() {
    // Two independent reasons to mute: the stored setting and a temporary hold. Releasing the hold
    // therefore does not bring back music the player has turned off.
    if (engine::AudioSource* s = source(kBackground))
        s->setMute(GlobalValues::IsMusic() == 0 || musicHeld_);
}

void SoundsManager::holdMusic(bool held) {
    musicHeld_ = held;
    music();
}

int SoundsManager::trackFor(const std::string& scene) {
    // The match is exact and case-sensitive; any other scene name gets the level track.
    return scene == "Home" ? kHomeTrack : kLevelTrack;
}

std::shared_ptr<engine::AudioClip> SoundsManager::track(int index) const {
    // A shorter list plays its last track in place of the missing ones, never past its end.
    if (BgMusics.empty()) return nullptr;
    // With a single clip, index 1 is brought down to 0, so both kinds of scene share that clip.
    return BgMusics[std::size_t(std::clamp(index, 0, static_cast<int>(BgMusics.size()) - 1))];
}

void SoundsManager::playTrack(int index) {
    engine::AudioSource* bg = source(kBackground);
    std::shared_ptr<engine::AudioClip> wanted = track(index);
    if (!bg || !wanted) return;
    // Leaves a track that is already playing alone, so the music runs on across scenes that share
    // it instead of starting over.
    if (bg->clip == wanted && bg->isPlaying()) return;
    bg->setClip(wanted);
    if (bg->isActiveAndEnabled()) bg->play();
}

void SoundsManager::music(int value) {
    // Changes the volume and not the mute flag, so it does not override what music() without an
    // argument has set.
    if (engine::AudioSource* s = source(kBackground)) s->setVolume(static_cast<float>(value));
}

void SoundsManager::sound() {
    bool mute = GlobalValues::IsSound() == 0;
    // The background source is left out, as it follows the separate music setting.
    for (SourceSlot slot : {kClick, kCompletion, kStar, kPick, kDrop, kWrong})
        if (engine::AudioSource* s = source(slot)) s->setMute(mute);
}

void SoundsManager::click() {
    if (engine::AudioSource* s = source(kClick)) {
        // Set on each call, because panelSound uses the same source and may have left its own clip
        // there.
        s->setClip(clickSoundAudioClip);
        s->play();
    }
}

void SoundsManager::panelSound() {
    if (engine::AudioSource* s = source(kClick)) {
        s->setVolume(0.7f);
        s->setClip(PanelSoundAudioClip);
        s->play();
    }
}

void SoundsManager::completionSound() {
    play(kCompletion);
}
void SoundsManager::StarSound() {
    play(kStar);
}
void SoundsManager::PickSound() {
    play(kPick);
}
void SoundsManager::DropSound() {
    play(kDrop);
}
void SoundsManager::WrongSound() {
    play(kWrong);
}

void SoundsManager::start() {
    controller = this;
    // The callback holds a handle and checks it on each scene load, since it may be called when
    // this component no longer exists.
    engine::Handle<SoundsManager> self(this);
    engine::app().onSceneLoaded([self](const std::string& scene) {
        if (SoundsManager* s = self.get()) s->playTrack(trackFor(scene));
    });
    if (engine::AudioSource* bg = source(kBackground)) {
        // Loads announced later go through the callback; the scene that is current now gets its
        // track here.
        if (auto first = track(trackFor(engine::app().scene().name())))
            bg->setClip(first);
        else
            engine::log::warning("SoundsManager on '" + name() + "' has no BgMusics");
        // Muted before it starts, so music that is off is never heard, not even for a frame.
        music();
        // Read before the node is activated, since afterwards it would no longer tell whether the
        // template had left it active. If the node was inactive, no play call is made here and
        // starting is left to the activation.
        bool wasActive = bg->node()->activeSelf();
        bg->node()->setActive(true);
        // A template that left the source active has already started the template's clip.
        if (wasActive && bg->playOnAwake && bg->isActiveAndEnabled()) bg->play();
    }
    // Outside the block above, so the effect sources get their stored mute state even when there
    // is no background source.
    sound();
}

// Both overloads of music are registered under one name; the casts pick which member function each
// entry refers to.
void SoundsManager::describe(engine::TypeBuilder<SoundsManager>& t) {
    t.field("BgMusics", &SoundsManager::BgMusics)
        .field("PanelSoundAudioClip", &SoundsManager::PanelSoundAudioClip)
        .field("clickSoundAudioClip", &SoundsManager::clickSoundAudioClip)
        .field("backgroundSource", &SoundsManager::backgroundSource)
        .field("clickSource", &SoundsManager::clickSource)
        .field("completionSource", &SoundsManager::completionSource)
        .field("StarSource", &SoundsManager::StarSource)
        .field("PickSource", &SoundsManager::PickSource)
        .field("DropSource", &SoundsManager::DropSource)
        .field("WrongSource", &SoundsManager::WrongSource)
        .method("music", static_cast<void (SoundsManager::*)()>(&SoundsManager::music))
        .method("music", static_cast<void (SoundsManager::*)(int)>(&SoundsManager::music))
        .method("sound", &SoundsManager::sound)
        .method("click", &SoundsManager::click)
        .method("panelSound", &SoundsManager::panelSound)
        .method("completionSound", &SoundsManager::completionSound)
        .method("StarSound", &SoundsManager::StarSound)
        .method("PickSound", &SoundsManager::PickSound)
        .method("DropSound", &SoundsManager::DropSound)
        .method("WrongSound", &SoundsManager::WrongSound);
}

}  // namespace game
