// Game-wide values and stored preferences.
//
// `GlobalValues` holds what the home scene and the game scene hand to each other while the app
// runs. Its statics start from their initial values at every launch, survive every scene load
// and are never stored; the registry knows each one ("GlobalValues.isLevelSelected"), so the
// scripted driver can read and write them and a relaunch puts them back.
//
// Everything that outlives a launch is in the preference store, under the keys of `PrefKey`.
// Booleans are stored as the integers 0 and 1; a numbered key is the key text followed at once
// by the number in decimal (LevelCompleted7). Every read goes to the store, every write is
// saved at once. A number that indexes something (a catalogue position, a rotation level, a
// link) is brought into range when it is read, with a warning, so a tampered store can never
// send the game out of bounds; what is written keeps the stored format exactly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/state/Catalogue.h"

namespace game {

class GlobalValues {
  public:
    GlobalValues() = delete;

    // --- values handed between scenes (not stored) --------------------------------------------
    static bool isRunObjectsCreated;          // home screen made its run-wide objects
    static std::vector<std::string> appUrls;  // cross-promotion list; empty until the tile fills it
    static bool isLevelSelected;              // play CurLevelSelected instead of "RuduviZivur"
    static int CurLevelSelected;              // catalogue position of the picked level
    static bool ShowRatePnl;                  // the rate prompt may still be considered
    static int LeftPuzzleModels;              // number of catalogue positions (Catalogue.h)
    // The most catalogue positions the game is built for (one grid cell each).
    static constexpr int kMostPuzzleModels = Catalogue::kMaxPositions;

    // --- properties backed by the store (no cached copy) --------------------------------------
    static float scrollPos();  // "ScrollPosition", default 0, read back within 0..1
    static void scrollPos(float value);
    // "IsSoundOn" / "IsMusicOn", default 1. Non-zero means on, so a stray stored value (5, -1)
    // reads as 1: flipping it (1 - value) must still reach 0.
    static int IsSound();
    static void IsSound(int value);
    static int IsMusic();
    static void IsMusic(int value);

    // Registers every static with the engine registry (called by game::registerGameTypes).
    static void registerStatics();
};

// Every key the game stores.
namespace PrefKey {
inline constexpr std::string_view ScrollPosition = "ScrollPosition";
inline constexpr std::string_view IsSoundOn = "IsSoundOn";
inline constexpr std::string_view IsMusicOn = "IsMusicOn";
inline constexpr std::string_view RuduviZivur = "RuduviZivur";
inline constexpr std::string_view LevelCompleted = "LevelCompleted";  // + model number
inline constexpr std::string_view LittleTutorial = "LittleTutorial";
inline constexpr std::string_view GameStartLevel = "GameStartLevel";
inline constexpr std::string_view IsRated = "IsRated";
inline constexpr std::string_view RotationLevel = "RotationLevel";
inline constexpr std::string_view RotationTutorial = "RotationTutorial";
inline constexpr std::string_view Ads = "Ads";
}  // namespace PrefKey

// "LevelCompleted" with 7 gives "LevelCompleted7": decimal, no separator, no leading zeros.
std::string numberedKey(std::string_view key, int number);

// Typed access to the keys above. Getters return the key's default when it is missing (or
// holds another type); boolean getters treat any non-zero integer as true.
namespace Prefs {

// The store operations the whole game uses.
int getInt(std::string_view key, int fallback);
void setInt(std::string_view key, int value);
float getFloat(std::string_view key, float fallback);
void setFloat(std::string_view key, float value);

// "RuduviZivur": the current catalogue position, wrapped into 0..LeftPuzzleModels-1 on read.
int RuduviZivur();
void setRuduviZivur(int position);  // stored as given (callers wrap where their rule says so)

// "LevelCompleted" + number: the stored integer as it stands (1 means completed; readers
// compare as their rule says, so a stray 2 stays distinguishable from 1).
int LevelCompleted(int number);
void setLevelCompleted(int number);  // stores 1; a flag is never set back

bool LittleTutorial();
void setLittleTutorial(bool done);

// "GameStartLevel": count of next-level loads. The increment saturates instead of overflowing.
int GameStartLevel();
void setGameStartLevel(int count);
void incrementGameStartLevel();

bool IsRated();
void setIsRated(bool rated);

// "RotationLevel": wrapped into 0..levelCount-1 on read (0 when levelCount is not positive).
int RotationLevel(int levelCount);
void setRotationLevel(int level);

bool RotationTutorial();
void setRotationTutorial(bool shown);

// "Ads": index into appUrls, wrapped into 0..linkCount-1 on read.
int Ads(int linkCount);
void setAds(int index);

}  // namespace Prefs
}  // namespace game
