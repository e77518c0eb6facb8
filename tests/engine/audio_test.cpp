/*
 * Checks how sounds are started, changed and stopped, from the source component down to the device
 * that plays them. Most tests build a source on a headless device, act on it, step the frame
 * clock, and then compare the source's own state, the device's state for its voice, and the
 * "sound" events in the recorder. The voice number ties source and device together, so tests save
 * it before a step that may end the sound. The SDL tests run a real device under a driver set for
 * their scope and skip when SDL audio is already running. The last test measures clip files
 * without an engine.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "support/engine_fixture.h"

using engine::AudioSource;
using engine::Node;
using nlohmann::json;

namespace {

// A read context in which no node can be found. That is enough for the values passed through it
// here, which are numbers, booleans and clip names but no node references.
struct NoRefs : engine::ReadContext {
    engine::Node* findNode(std::string_view) override { return nullptr; }
};

class AudioTest : public test::EngineTest {
  protected:
    // The cast is to a reference, so an engine with any other device type throws std::bad_cast
    // here instead of handing back a null pointer.
    engine::HeadlessAudioDevice& device() {
        return dynamic_cast<engine::HeadlessAudioDevice&>(eng().audio().device());
    }
    std::shared_ptr<engine::AudioClip> clip(const std::string& name) {
        return eng().resources().clip(name);
    }
    // Copies the payloads in the order of the event list and clears nothing. Counts therefore add
    // up over a whole test unless the test clears the recorder itself.
    std::vector<json> sounds() {
        std::vector<json> out;
        for (auto& e : eng().recorder().events())
            if (e.kind == "sound") out.push_back(e.data);
        return out;
    }
    // A source on a new root, set up before it becomes active so playOnAwake does not fire.
    AudioSource* source(const std::string& name, const std::string& clipName, bool loop = false) {
        Node* n = root(name);
        n->setActive(false);
        auto* s = n->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip(clipName);
        s->loop = loop;
        n->setActive(true);
        return s;
    }
};

TEST_F(AudioTest, ClipLengthComesFromTheWavHeader) {
    // Asserted before the dereference below, so a missing blip fails the test instead of crashing
    // it.
    ASSERT_TRUE(clip("audio_blip"));
    EXPECT_NEAR(clip("audio_blip")->length, 0.2f, 1e-6);
    EXPECT_NEAR(clip("audio_tune")->length, 0.5f, 1e-6);
}

TEST_F(AudioTest, EachPlayIsRecordedWithVolumeMuteAndLoop) {
    struct Case {
        float volume;
        bool mute;
        bool loop;
        // The volume expected in the record, and on the device too unless the source is muted.
        float recorded;
    };
    // Volume is expected to be held to 0..1, so 1.7 becomes 1 and -2 becomes 0. Muting does not
    // change the recorded volume: the second row records 1 although its voice is at 0 on the
    // device.
    const Case cases[] = {{0.5f, false, false, 0.5f},
                          {1.f, true, true, 1.f},
                          {1.7f, false, false, 1.f},
                          {-2.f, true, false, 0.f}};
    for (const Case& c : cases) {
        // Starts each round with an empty record, so that rec[0] is the play of this round.
        eng().recorder().clear();
        AudioSource* s = source("Speaker", "audio_blip", c.loop);
        s->setVolume(c.volume);
        s->setMute(c.mute);
        s->play();
        auto rec = sounds();
        ASSERT_EQ(rec.size(), 1u);
        EXPECT_EQ(rec[0]["source"], "Speaker");
        EXPECT_EQ(rec[0]["clip"], "audio_blip");
        EXPECT_FLOAT_EQ(rec[0]["volume"].get<float>(), c.recorded);
        EXPECT_EQ(rec[0]["muted"], c.mute);
        EXPECT_EQ(rec[0]["loop"], c.loop);
        EXPECT_TRUE(s->isPlaying()) << "a muted source plays silently";
        EXPECT_FLOAT_EQ(device().volume(s->voice()), c.mute ? 0.f : c.recorded);
        // Destruction waits for the end of a frame, so one frame must pass before the next round
        // makes its own "Speaker".
        s->node()->destroy();
        frames(1);
    }
}

TEST_F(AudioTest, MuteAndVolumeApplyToWhatIsPlaying) {
    AudioSource* s = source("Music", "audio_tune", true);
    s->setVolume(0.8f);
    s->play();
    // Kept so that the later checks can tell a voice that went on from one that was started again.
    int voice = s->voice();
    frames(10);
    double before = s->time();

    s->setMute(true);
    EXPECT_FLOAT_EQ(device().volume(voice), 0.f) << "the setter applies at once";
    frames(5);
    s->setMute(false);
    EXPECT_FLOAT_EQ(device().volume(voice), 0.8f);
    EXPECT_EQ(s->voice(), voice) << "unmuting goes on where it was, without a restart";
    // The time was read before muting, so this shows that the clip kept moving through the five
    // silent frames.
    EXPECT_GT(s->time(), before);
    // Only play() leaves a record; the mute and volume changes above added none.
    EXPECT_EQ(sounds().size(), 1u);

    // Fields written by name (scene controls, the driver) reach the voice by the frame's end.
    const engine::FieldInfo* volume = s->typeInfo()->field("volume");
    const engine::FieldInfo* mute = s->typeInfo()->field("mute");
    ASSERT_TRUE(volume && mute);
    NoRefs ctx;
    // A write by name gets a frame to take effect before the device is checked, whereas setMute()
    // above is checked with no frame in between.
    volume->set(*s, 0.25, ctx);
    frames(1);
    EXPECT_FLOAT_EQ(device().volume(voice), 0.25f);
    mute->set(*s, true, ctx);
    frames(1);
    EXPECT_FLOAT_EQ(device().volume(voice), 0.f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, NonLoopingClipEndsAfterItsLengthOnTheFrameClock) {
    AudioSource* s = source("Click", "audio_blip");  // 0.2 s = 12 frames
    s->play();
    // 11 / 60 is about 0.183 s, still short of the clip's 0.2 s.
    frames(11);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 11.0 / 60, 1e-4);
    // 13 frames in all are about 0.217 s. Stepping one past the twelfth keeps rounding at exactly
    // 0.2 s from deciding the result.
    frames(2);
    EXPECT_FALSE(s->isPlaying());
    // A source that has ended reports zero, not the length of its clip.
    EXPECT_EQ(s->time(), 0.0);
    EXPECT_EQ(eng().audio().playingVoices(), 0);

    s->play();  // again from the start
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0);
    frames(6);
    s->play();  // a source plays one clip at a time: restarted, not doubled
    EXPECT_EQ(eng().audio().playingVoices(), 1);
    EXPECT_EQ(s->time(), 0.0);
    // The first play, the replay and the restart each count, although the restart added no voice.
    EXPECT_EQ(sounds().size(), 3u);
}

TEST_F(AudioTest, LoopingClipPlaysOnAndItsTimeWraps) {
    AudioSource* s = source("Music", "audio_blip", true);
    s->play();
    frames(75);  // 1.25 s of a 0.2 s clip
    EXPECT_TRUE(s->isPlaying());
    // Six full passes of 0.2 s take 1.2 s of the 1.25 s, which leaves 0.05 s into the seventh.
    EXPECT_NEAR(s->time(), 0.05, 1e-3);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(eng().audio().playingVoices(), 0);
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabledAndActive) {
    Node* n = root("Ambience");
    // Inactive before the component is added, so the clip and the loop flag are in place when
    // activation triggers the play.
    n->setActive(false);
    auto* s = n->addComponent<AudioSource>();
    s->clip = clip("audio_tune");
    s->loop = true;
    EXPECT_TRUE(s->playOnAwake) << "on by default, as content authors expect";
    EXPECT_TRUE(sounds().empty()) << "inactive: nothing yet";

    n->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(sounds().size(), 1u);

    n->setActive(false);
    EXPECT_FALSE(s->isPlaying()) << "deactivating stops it";
    // Disabled while the node is inactive, so the activation that follows has to respect the
    // component's own flag.
    s->setEnabled(false);
    n->setActive(true);
    EXPECT_FALSE(s->isPlaying()) << "a disabled source does not play on awake";
    // The node is active by now, so enabling the component is the only trigger left.
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying()) << "enabling it again plays again";
    // One record from the first activation and one from enabling; the activation while disabled
    // left none.
    EXPECT_EQ(sounds().size(), 2u);

    // The helper turns playOnAwake off, so becoming active starts nothing.
    AudioSource* quiet = source("Quiet", "audio_tune");
    EXPECT_FALSE(quiet->isPlaying());
    // Here playOnAwake keeps its default and the node is active, but there is no clip. It must
    // neither play nor leave a record.
    Node* empty = root("NoClip");
    EXPECT_FALSE(empty->addComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(sounds().size(), 2u);
}

TEST_F(AudioTest, DestroyedOrDisabledSourcesStopTheirVoices) {
    AudioSource* a = source("A", "audio_tune", true);
    AudioSource* b = source("B", "audio_tune", true);
    a->play();
    b->play();
    // Read now because the first source must not be touched once its node has been destroyed.
    int voiceA = a->voice(), voiceB = b->voice();
    frames(1);

    a->node()->destroy();
    EXPECT_TRUE(device().isPlaying(voiceA)) << "destruction waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(device().isPlaying(voiceA));

    // Unlike destruction, disabling is expected to silence the voice at once, with no frame in
    // between.
    b->setEnabled(false);
    EXPECT_FALSE(device().isPlaying(voiceB));
    EXPECT_EQ(eng().audio().playingVoices(), 0);

    engine::log::Capture log;
    b->play();
    EXPECT_TRUE(log.contains("cannot play a disabled audio source ('B')"));
    EXPECT_FALSE(b->isPlaying());
    // The two records are the plays at the top of the test.
    EXPECT_EQ(sounds().size(), 2u) << "a refused play is not recorded";
}

TEST_F(AudioTest, OneShotsPlayBesideTheClip) {
    AudioSource* s = source("Fx", "audio_tune", true);
    s->setVolume(0.5f);
    s->play();
    // The scale multiplies the source's own volume: 0.5 * 0.5 gives the 0.25 expected in rec[1]
    // below. The call after it leaves the scale at its default.
    s->playOneShot(clip("audio_blip"), 0.5f);
    s->playOneShot(clip("audio_blip"));
    EXPECT_EQ(eng().audio().playingVoices(), 3);
    auto rec = sounds();
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[1]["oneShot"], true);
    EXPECT_FLOAT_EQ(rec[1]["volume"].get<float>(), 0.25f);
    // The source loops, but its one-shots must not, or they would never free their voices.
    EXPECT_EQ(rec[1]["loop"], false);

    // 13 frames are about 0.217 s, past the 0.2 s of the one-shots and well within the looping
    // tune.
    frames(13);  // the one-shots end; the clip plays on
    EXPECT_EQ(eng().audio().playingVoices(), 1);
    EXPECT_TRUE(s->isPlaying());

    s->playOneShot(clip("audio_blip"));
    s->play();  // a restart keeps one-shots going
    // The restarted clip and the one-shot beside it.
    EXPECT_EQ(eng().audio().playingVoices(), 2);
    s->stop();  // stop silences everything the source plays
    EXPECT_EQ(eng().audio().playingVoices(), 0);
}

TEST_F(AudioTest, RegisteredWithItsSettingsAndMethods) {
    const engine::TypeInfo* t = engine::registry().find("AudioSource");
    ASSERT_TRUE(t);
    for (const char* f : {"clip", "volume", "mute", "loop", "playOnAwake", "isPlaying", "time"})
        EXPECT_TRUE(t->field(f)) << f;

    AudioSource* s = source("Bound", "audio_blip");
    NoRefs ctx;
    // Methods are called by their registered names, with null standing for no arguments.
    engine::registry().call(*s, "Play", nullptr, ctx);
    EXPECT_EQ(t->field("isPlaying")->get(*s, engine::WriteContext{}), true);
    // A clip is written out as its name, the same form that PlayOneShot takes as its argument
    // below.
    EXPECT_EQ(t->field("clip")->get(*s, engine::WriteContext{}), "audio_blip");
    engine::registry().call(*s, "Stop", nullptr, ctx);
    EXPECT_FALSE(s->isPlaying());
    engine::registry().call(*s, "PlayOneShot", json::array({"audio_tune"}), ctx);
    // Stop has already silenced the clip, so the one voice left is the one-shot.
    EXPECT_EQ(eng().audio().playingVoices(), 1);
}

TEST_F(AudioTest, ABrokenClipIsLoggedOnceAndNothingPlays) {
    // The headless device reads no sound data, so use a device that refuses.
    struct Refusing : engine::AudioDevice {
        int loads = 0;
        bool load(const engine::AudioClip&, std::string& error) override {
            ++loads;
            error = "not a sound file";
            return false;
        }
        // Returns a number that looks like a real voice, so a -1 from the audio system must come
        // from the refused load.
        int play(const engine::AudioClip&, float, bool, std::string&) override { return 7; }
        void setVolume(int, float) override {}
        void stop(int) override {}
        bool isPlaying(int) const override { return false; }
    } refusing;
    // A second audio system, apart from the engine's own. It is given the address of a local
    // device, which is declared first and so outlives it.
    engine::AudioSystem audio(&refusing);
    AudioSource* s = source("Broken", "audio_blip");
    engine::log::Capture log;
    // The source only supplies the name and the clip here; the calls go straight to the system
    // under test. Each of the three attempts must fail, yet the count below allows a single log
    // line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.play(*s, s->clip, 1, false, false), -1);
    int lines = 0;
    for (auto& l : log.lines())
        if (l.text.find("audio clip 'audio_blip' cannot play: not a sound file") !=
            std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(audio.playingVoices(), 0);
}

TEST_F(AudioTest, KeepAliveMusicPlaysOnAcrossSceneLoads) {
    // The load returns an error text, and an empty one means success.
    ASSERT_EQ(eng().loadSceneNow("audio_home"), "");
    Node* musicNode = eng().findNode("DontDestroyOnLoad/SoundKeeper/Music");
    ASSERT_TRUE(musicNode);
    auto* music = musicNode->getComponent<AudioSource>();
    auto* menu = eng().findNode("Menu")->getComponent<AudioSource>();
    ASSERT_TRUE(music && menu);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(menu->isPlaying());
    // Both voices are saved before the next load, because the menu source goes away with its
    // scene.
    int musicVoice = music->voice();
    int menuVoice = menu->voice();
    frames(6);
    double before = music->time();

    ASSERT_EQ(eng().loadSceneNow("audio_game"), "");
    EXPECT_FALSE(device().isPlaying(menuVoice)) << "the old scene's sources stop";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->voice(), musicVoice) << "the same voice, not a restart";
    frames(6);
    // Six frames add 0.1 s to the position read before the load, so the load itself neither
    // rewinds nor skips the music.
    EXPECT_NEAR(music->time(), before + 6.0 / 60, 1e-4);

    ASSERT_EQ(eng().loadSceneNow("audio_game"), "");  // the game scene again, as for a next level
    frames(60);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->voice(), musicVoice);
    EXPECT_EQ(eng().audio().playingVoices(), 2) << "music and the new scene's hum";

    int musicPlays = 0, humPlays = 0;
    for (auto& s : sounds()) {
        // Matched by the end of the path, so the count does not depend on which root the node was
        // under when it played.
        if (s["source"].get<std::string>().ends_with("SoundKeeper/Music")) ++musicPlays;
        if (s["source"] == "Board/Hum") ++humPlays;
    }
    EXPECT_EQ(musicPlays, 1);
    // The hum plays once for each of the two loads of audio_game, while the music played once for
    // all three scene loads.
    EXPECT_EQ(humPlays, 2);
}

// --- the SDL2_mixer device --------------------------------------------------------------------

class ScopedEnv {
  public:
    // Sets a variable until the end of the scope, then restores the old value or removes the
    // variable if there was none. Only the name's pointer is kept, so the name must outlive this
    // object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(AudioTest, SdlDevicePlaysStopsAndReportsBadFiles) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is already running";
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Declared after the variable is set, so it is destroyed before the old driver setting comes
    // back.
    engine::SdlAudioDevice sdl;
    auto blip = clip("audio_tune");
    std::string error;
    // Asked for before the output opens (the first frame): the loop is heard once it opens,
    // under the same voice; a sound stopped before then is not.
    int early = sdl.play(*blip, 0.f, true, error);
    int stopped = sdl.play(*blip, 0.f, true, error);
    ASSERT_GE(early, 0) << error;
    sdl.stop(stopped);
    EXPECT_FALSE(sdl.isOpen()) << "opened before the first frame was drawn";
    sdl.advance(1.f / 60);  // the first frame's update
    EXPECT_FALSE(sdl.isOpen());
    sdl.advance(1.f / 60);  // the second: the first frame is on the screen
    if (!sdl.isOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_TRUE(sdl.isPlaying(early));
    EXPECT_FALSE(sdl.isPlaying(stopped));
    sdl.stop(early);
    ASSERT_TRUE(sdl.load(*blip, error)) << error;

    int a = sdl.play(*blip, 0.5f, true, error);
    int b = sdl.play(*blip, 0.f, false, error);
    ASSERT_GE(a, 0) << error;
    ASSERT_GE(b, 0) << error;
    EXPECT_NE(a, b);
    EXPECT_TRUE(sdl.isPlaying(a));
    sdl.setVolume(a, 1.f);
    sdl.stop(a);
    EXPECT_FALSE(sdl.isPlaying(a));
    sdl.stop(a);  // a stale voice is harmless
    sdl.stop(b);

    // More voices than channels: the device grows instead of dropping sounds.
    int first = sdl.channelCount();
    std::vector<int> voices;
    // Loops do not end by themselves, so all of these voices are held at the same time. With 8
    // channels, for example, this asks for 12.
    for (int i = 0; i < first + 4; ++i) voices.push_back(sdl.play(*blip, 0.f, true, error));
    for (int v : voices) EXPECT_GE(v, 0) << error;
    EXPECT_GT(sdl.channelCount(), first);
    for (int v : voices) sdl.stop(v);

    // This test never creates the file, so the load has to fail and its message has to name the
    // path.
    engine::AudioClip bogus;
    bogus.name = "bogus";
    bogus.file = dataDir_ / "bogus.wav";
    EXPECT_FALSE(sdl.load(bogus, error));
    EXPECT_NE(error.find("bogus.wav"), std::string::npos) << error;
    EXPECT_EQ(sdl.play(bogus, 1, false, error), -1);
}

TEST_F(AudioTest, SdlDeviceFallsBackToSilenceWhenNoOutputOpens) {
    // The driver is chosen when SDL's audio starts; someone else holding it open would win.
    if (SDL_WasInit(SDL_INIT_AUDIO)) GTEST_SKIP() << "SDL audio is already running";
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    engine::log::Capture log;
    engine::SdlAudioDevice first;
    engine::SdlAudioDevice second;
    first.open();
    second.open();
    EXPECT_FALSE(first.isOpen());
    int warnings = 0;
    for (auto& l : log.lines())
        if (l.text.find("audio output cannot open") != std::string::npos) ++warnings;
    // Not exactly one, because an earlier device in the same process may already have given the
    // warning.
    EXPECT_LE(warnings, 1) << "warned once per process, not per device";

    // Silent, but timed like the headless device, so the game behaves the same.
    std::string error;
    int v = first.play(*clip("audio_blip"), 1, false, error);
    ASSERT_GE(v, 0);
    EXPECT_TRUE(first.isPlaying(v));
    // 13 frames are about 0.217 s, enough to end the 0.2 s clip although no sound comes out.
    for (int i = 0; i < 13; ++i) first.advance(1.f / 60);
    EXPECT_FALSE(first.isPlaying(v));
}

// The music ships as Ogg Vorbis: its length comes from the last page's granule position, and
// must match the WAV it was encoded from, or a looping track's position would drift.
TEST(ClipLength, OggMatchesTheWavItWasEncodedFromAndBrokenFilesReadAsZero) {
    namespace fs = std::filesystem;
    const fs::path generated = NEATLY_GENERATED_DIR;
    for (const char* clip : {"music_home", "music_game", "record_music"}) {
        fs::path ogg = generated / "sounds" / (std::string(clip) + ".ogg");
        fs::path wav = generated / "sound-sources" / (std::string(clip) + ".wav");
        ASSERT_TRUE(fs::exists(ogg)) << ogg;
        float want = engine::clipLength(wav);
        // Keeps the comparison below from passing when both files read as zero.
        EXPECT_GT(want, 1.f) << clip;
        EXPECT_NEAR(engine::clipLength(ogg), want, 0.01) << clip;
    }
    const fs::path dir = fs::temp_directory_path() / "neatly-cliplength";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The Ogg case gives its lengths explicitly, because a plain C string would end at its first
    // zero byte. Its 6 + 21 = 27 bytes are the fixed part of a page header, with no sound data
    // after it.
    const Case broken[] = {
        {"empty.ogg", ""},
        {"notogg.ogg", "RIFF....WAVEfmt "},
        {"cut.ogg", std::string("OggS\0\2", 6) + std::string(21, '\0')},
        {"cut.wav", "RIFF\x10\0\0\0WAVE"},
    };
    for (const Case& c : broken) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before clipLength opens it.
        std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        EXPECT_EQ(engine::clipLength(dir / c.name), 0.f) << c.name;
    }
    EXPECT_EQ(engine::clipLength(dir / "missing.ogg"), 0.f);
    fs::remove_all(dir);
}

}  // namespace
