/*
 * Keeps the item pictures in one table and derives two filtered lists from it. `itemArt` builds
 * the table on its first call and returns that same vector from then on. The filters walk it front
 * to back and hand out pointers into it rather than copies, so their lists keep the table's order
 * and the pointers stay good until static objects are torn down at exit.
 */
#include "game/mechanics/ItemArt.h"

namespace game {

// The vector is handed out const because the filters' pointers depend on it: a row added after the
// first call could move the others and leave those pointers dangling.
const std::vector<ArtPiece>& itemArt() {
    using F = ArtFamily;
    // Names and paths are views of string literals, which live as long as the program. A row that
    // stops at its family, such as cup, gets `holes` false; an empty place path, as for banana,
    // means no outline.
    static const std::vector<ArtPiece> pieces = {
        {"cup", "items/cup", "places/cup", {210, 172}, F::Kitchen},
        {"apple", "items/apple", "places/apple", {190, 212}, F::Fruit},
        {"plate", "items/plate", "places/plate", {232, 232}, F::Kitchen},
        {"knife", "items/knife", "places/knife", {80, 256}, F::Kitchen},
        {"spoon", "items/spoon", "places/spoon", {100, 256}, F::Kitchen},
        {"kettle", "items/kettle", "places/kettle", {230, 220}, F::Kitchen, true},
        {"pan", "items/pan", "places/pan", {260, 150}, F::Kitchen, true},
        {"bowl", "items/bowl", "places/bowl", {230, 160}, F::Kitchen},
        {"whisk", "items/whisk", "places/whisk", {130, 256}, F::Kitchen, true},
        {"rolling pin", "items/rolling_pin", "places/rolling_pin", {260, 84}, F::Kitchen},
        {"banana", "items/banana", "", {250, 150}, F::Fruit},
        {"watering can", "items/watering_can", "places/watering_can", {256, 200}, F::Garden, true},
        {"flower pot", "items/flower_pot", "places/flower_pot", {200, 252}, F::Garden},
        {"glove", "items/glove", "places/glove", {200, 240}, F::Garden},
        {"trowel", "items/trowel", "places/trowel", {100, 256}, F::Garden, true},
        {"sun hat", "items/sun_hat", "places/sun_hat", {250, 156}, F::Garden},
        {"plant", "items/plant", "places/plant", {200, 252}, F::Garden},
        {"duck", "items/duck", "", {222, 192}, F::Toys},
        {"car", "items/car", "", {256, 158}, F::Toys},
        {"ball", "items/ball", "", {190, 190}, F::Toys},
        {"teddy", "items/teddy", "", {224, 252}, F::Toys},
        {"skateboard", "items/skateboard", "", {260, 120}, F::Toys},
        {"drum", "items/drum", "", {230, 210}, F::Toys},
        {"lamp", "items/lamp", "places/lamp", {200, 252}, F::Dressing, true},
        {"mirror", "items/mirror", "places/mirror", {150, 256}, F::Dressing},
        {"hairbrush", "items/hairbrush", "places/hairbrush", {124, 256}, F::Dressing, true},
        {"hat", "items/hat", "places/hat", {246, 150}, F::Clothes},
        {"glasses", "items/glasses", "places/glasses", {260, 112}, F::Dressing, true},
        {"comb", "items/comb", "places/comb", {250, 112}, F::Dressing, true},
        {"shoe", "items/shoe", "", {250, 156}, F::Clothes},
        {"sock", "items/sock", "", {180, 236}, F::Clothes},
        {"shirt", "items/shirt", "", {248, 212}, F::Clothes},
        {"pencil", "items/pencil", "", {260, 70}, F::Desk},
        {"eraser", "items/eraser", "", {196, 124}, F::Desk},
        {"ruler", "items/ruler", "", {260, 86}, F::Desk},
        {"crayon", "items/crayon", "", {250, 80}, F::Desk},
        {"notebook", "items/notebook", "", {196, 246}, F::Desk},
        {"calculator", "items/calculator", "", {170, 240}, F::Desk},
        {"glue stick", "items/glue_stick", "", {110, 244}, F::Desk},
        {"scissors", "items/scissors", "", {200, 256}, F::Desk},
        {"book", "items/book", "", {180, 250}, F::Desk},
        {"candy", "sweets/candy", "", {150, 84}, F::Sweets},
        {"cookie", "sweets/cookie", "", {110, 110}, F::Sweets},
        {"strawberry", "sweets/strawberry", "", {100, 120}, F::Sweets},
        {"cupcake", "sweets/cupcake", "", {110, 124}, F::Sweets},
    };
    return pieces;
}

// The outline path alone decides, whatever the family. An index into this list is not an index
// into the table: banana (10) is left out, so watering can moves from 11 to 10.
std::vector<const ArtPiece*> piecesWithPlaces() {
    std::vector<const ArtPiece*> out;
    for (const ArtPiece& p : itemArt())
        if (!p.place.empty()) out.push_back(&p);
    return out;
}

// Pieces with and without an outline both count: Fruit gives apple, then banana, while strawberry
// comes with Sweets. A family no row names would give an empty list.
std::vector<const ArtPiece*> piecesOf(ArtFamily family) {
    std::vector<const ArtPiece*> out;
    for (const ArtPiece& p : itemArt())
        if (p.family == family) out.push_back(&p);
    return out;
}

}  // namespace game
