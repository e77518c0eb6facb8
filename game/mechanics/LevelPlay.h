// What a mechanic may ask of the level in play: the narrow seam between the mechanics and the
// level play controller (`GameController`, which implements it).
//
// A mechanic's behaviours find it when they are created (`LevelPlay::find()`) and hold it by
// handle. They read the level and its two halves (the item groups, child 0, and the places,
// child 1), the level's descriptor, whether the level takes moves now (`islvlPlaying`: false
// during the tutorial and once the level is done), and keep the placed names (`Taken`) and the
// next Sequence number (`sequenceTack`). They report the count (`SetObjs`: reaching the total
// completes the level), a refused move (`WrongMove`) and a level solved by other means than the
// count (`LevelSolved`, then `OnComplete`). Nothing here calls a mechanic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Node;
}

namespace game {

class ModelInfo;

class LevelPlay : public engine::Behaviour {
  public:
    // --- the level in play, set by the controller; read by the mechanics ----------------------
    engine::Handle<engine::Node> levelNode;
    engine::Handle<engine::Node> LevelReference;  // child 1 of the level (places)
    engine::Handle<engine::Node> ChildReference;  // child 0 of the level (item groups)
    engine::Handle<ModelInfo> modelInfo;
    bool islvlPlaying = true;

    // --- kept by the mechanics -----------------------------------------------------------------
    std::vector<std::string> Taken;  // names of the items placed so far
    std::int32_t sequenceTack = 0;   // the number of the next item of a Sequence level

    // --- reports -------------------------------------------------------------------------------
    // The placed count; setting it to the level's total completes the level.
    virtual std::int32_t getSetObjs() const = 0;
    virtual void setSetObjs(std::int32_t value) = 0;
    // A move was refused (a drop on the wrong place, an item pressed out of turn).
    virtual void WrongMove() = 0;
    // The level is solved and its completion (`OnComplete`) follows a moment later: from now on
    // the level is held.
    virtual void LevelSolved() = 0;
    virtual void OnComplete() = 0;

    // Whether `name` is among the placed names.
    bool isTaken(const std::string& name) const;

    // The level in play of the current scene (on its main camera object first), or null.
    static LevelPlay* find();
};

}  // namespace game
