// The item art generated levels are made from: each loose item the game draws, with its
// picture's size in canvas units (the size its SVG gives, which the authored levels use too), the
// outline picture of its place where it has one, and the family it belongs to. Items of one
// family look alike (two toys, two sweets): a harder level mixes them.
#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <vector>

namespace game {

enum class ArtFamily { Kitchen, Fruit, Toys, Clothes, Desk, Garden, Dressing, Sweets };

struct ArtPiece {
    std::string_view name;    // the item's name: its place, bin or jar carries the same
    std::string_view sprite;  // "items/cup"
    std::string_view place;   // its outline, "places/cup", or empty
    glm::ivec2 size;
    ArtFamily family;
    bool holes = false;  // see-through gaps (a handle's loop): touches fall through them
};

// Every piece, in a fixed order (generators pick by index, so the order is part of what a seed
// gives: add new pieces at the end).
const std::vector<ArtPiece>& itemArt();
// The pieces with a place outline (placing levels), and those of one family.
std::vector<const ArtPiece*> piecesWithPlaces();
std::vector<const ArtPiece*> piecesOf(ArtFamily family);

}  // namespace game
