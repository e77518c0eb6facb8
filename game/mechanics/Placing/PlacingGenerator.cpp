#include "game/mechanics/Placing/PlacingGenerator.h"

#include <algorithm>
#include <array>

#include "game/mechanics/ItemArt.h"

namespace game {

namespace {

constexpr const char* kPlaceColour = "#FFCB3DCC";
constexpr std::array<const char*, 5> kMatColours = {"#9BD9FFFF", "#A8E6A3FF", "#FFD19AFF",
                                                    "#D8CCFAFF", "#F6E7CCFF"};

// Something that shows and takes no touch: a mat, a stand, a spot's outline.
struct Decor {
    std::string name;
    std::string sprite;
    Box rect;
    std::string colour;
    int rotation = 0;
};

// One piece and its place.
struct Piece {
    std::string name;
    std::string sprite;       // the item
    std::string placeSprite;  // its place's outline and the place that lights up
    glm::ivec2 size{0, 0};
    Box place;          // where it goes
    int placeTurn = 0;  // the place's angle
    glm::ivec2 start{0, 0};
    int tilt = 0;
    bool holes = false;
    bool keepTilt = false;  // held at its tilt
};

// Items (decor, then the group of pieces) and Places (a name for each decor node, then the
// group of places): child k of Places belongs to child k of Items.
LevelJson placementChildren(const std::vector<Decor>& decor, const std::string& group,
                            const std::vector<Piece>& pieces) {
    LevelJson items = LevelJson::array(), places = LevelJson::array();
    for (const Decor& d : decor) {
        items.push_back(levelNode(d.name, d.rect,
                                  LevelJson::array({imageOf(d.sprite, false, d.colour)}),
                                  LevelJson::array(), d.rotation));
        places.push_back({{"name", d.name}});
    }
    LevelJson loose = LevelJson::array(), targets = LevelJson::array();
    for (const Piece& p : pieces) {
        LevelJson drag = LevelJson::object();
        if (p.holes) drag["isTrancsperancy"] = true;
        if (p.keepTilt) drag["isrotaion"] = false;
        loose.push_back(levelNode(p.name, {p.start, p.size},
                                  LevelJson::array({imageOf(p.sprite), component("CanvasGroup"),
                                                    component("DragManager", drag)}),
                                  LevelJson::array(), p.tilt, true));
        LevelJson target = levelNode(
            p.name, p.place,
            LevelJson::array({imageOf(p.placeSprite, true, kPlaceColour), component("Dropitem")}),
            LevelJson::array(), p.placeTurn);
        // Places light up only while their item is held.
        LevelJson ordered = LevelJson::object();
        ordered["name"] = target["name"];
        ordered["active"] = false;
        for (auto& [k, v] : target.items())
            if (k != "name") ordered[k] = v;
        targets.push_back(std::move(ordered));
    }
    items.push_back(groupNode(group, std::move(loose)));
    places.push_back(groupNode(group, std::move(targets)));
    return LevelJson::array(
        {groupNode("Items", std::move(items)), groupNode("Places", std::move(places))});
}

// The box a turned picture covers.
glm::ivec2 turned(glm::ivec2 size, int degrees) {
    return (degrees / 90) % 2 ? glm::ivec2(size.y, size.x) : size;
}

// Where the pieces start: beside the layout (to its right; below it upright), never on it;
// every centre where a held item's centre may be.
std::optional<std::vector<glm::ivec2>> startSpots(SeedRandom& rng, LevelShape shape,
                                                  const Box& layout, std::vector<Piece>& pieces,
                                                  int tiltRange) {
    // Whole pieces may reach a little past the area their centres keep to.
    Box reach = grown(playArea(shape), 90, levelBounds(shape));
    Box beside = shape == LevelShape::Portrait
                     ? Box{{reach.centre.x, (reach.low().y + layout.low().y - 30) / 2},
                           {reach.size.x, layout.low().y - 30 - reach.low().y}}
                     : Box{{(layout.high().x + 30 + reach.high().x) / 2, reach.centre.y},
                           {reach.high().x - layout.high().x - 30, reach.size.y}};
    std::vector<glm::ivec2> sizes;
    // Tilted pieces cover more than their rectangles.
    for (const Piece& p : pieces) sizes.push_back(tiltedSize(p.size, tiltRange) + 8);
    return looseSpots(rng, shape, beside, sizes);
}

}  // namespace

// The level laid out at `ask.growth`.
static std::string layOutPlacingLevel(const LevelAsk& ask, std::string& why) {
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    const bool upright = ask.shape == LevelShape::Portrait;
    // Six places in two rows fill a mat; more would crowd it.
    int count = std::clamp(2 + (d + 1) / 2, 3, 6);

    std::vector<const ArtPiece*> pool = piecesWithPlaces();
    if (d >= 5) {
        // Look-alikes: most pieces from one family.
        ArtFamily family = rng.pick(
            std::vector<ArtFamily>{ArtFamily::Kitchen, ArtFamily::Garden, ArtFamily::Dressing});
        std::vector<const ArtPiece*> same = piecesOf(family), withPlaces;
        for (const ArtPiece* p : same)
            if (!p->place.empty()) withPlaces.push_back(p);
        rng.shuffle(withPlaces);
        std::vector<const ArtPiece*> rest;
        for (const ArtPiece* p : pool)
            if (std::find(withPlaces.begin(), withPlaces.end(), p) == withPlaces.end())
                rest.push_back(p);
        rng.shuffle(rest);
        pool = withPlaces;
        pool.insert(pool.end(), rest.begin(), rest.end());
    } else {
        rng.shuffle(pool);
    }
    pool.resize(std::size_t(count));

    Box area = playArea(ask.shape);
    // The mat: the left part of the table, the top part upright.
    const int matHeight = ask.grown(640);
    Box mat = upright ? Box{{0, area.high().y - 10 - matHeight / 2}, {880, matHeight}}
                      : Box{{area.low().x + 340, area.centre.y}, {860, 700}};
    std::vector<Piece> pieces;
    std::vector<glm::ivec2> placeSizes;
    for (const ArtPiece* a : pool) {
        Piece p;
        p.name = std::string(a->name);
        p.sprite = std::string(a->sprite);
        p.placeSprite = std::string(a->place);
        p.size = ask.grown(a->size);
        p.holes = a->holes;
        // Long pieces may lie turned on harder levels.
        if (d >= 6 && a->size.y > 2 * a->size.x && rng.chance(40)) p.placeTurn = 90;
        placeSizes.push_back(turned(p.size, p.placeTurn));
        pieces.push_back(std::move(p));
    }
    Box inside{mat.centre, mat.size - 40};
    auto placeSpots = pack(rng, inside, placeSizes, 24);
    if (!placeSpots) {
        why = std::to_string(count) + " places do not fit on the mat";
        return {};
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pieces[i].place = {(*placeSpots)[i], pieces[i].size};
    int tiltRange = 8 + 2 * d;
    auto starts = startSpots(rng, ask.shape, mat, pieces, tiltRange);
    if (!starts) {
        why = std::to_string(count) + " items do not fit beside the mat";
        return {};
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].start = (*starts)[i];
        pieces[i].tilt = rng.between(-tiltRange, tiltRange);
    }

    std::vector<Decor> decor;
    decor.push_back({"Mat", "ui/white_rounded", mat,
                     rng.pick(std::vector<std::string>(kMatColours.begin(), kMatColours.end()))});
    for (const Piece& p : pieces)
        decor.push_back({p.name + " spot", p.placeSprite, p.place, {}, p.placeTurn});
    return writeLevel(levelRoot("Placing " + std::to_string(ask.seed), ask.shape, "Placing",
                                LevelJson::object(), placementChildren(decor, "Table", pieces)));
}

namespace {

// A stacking set: its stand and the places of its pieces, bottom first, from the stand's centre.
struct StackPart {
    glm::ivec2 offset;
    glm::ivec2 size;
};
struct StackSet {
    std::string title, folder, pieceName, group;
    std::vector<Decor> stand;  // rects from the set's centre
    std::vector<StackPart> parts;
    std::vector<bool> holes;
};

const std::vector<StackSet>& stackSets() {
    static const std::vector<StackSet> sets = {
        {"Rings",
         "stack",
         "ring",
         "Rings",
         {{"Mat", "ui/white_circle", {{0, -150}, {600, 190}}, "#F6E7CCFF"},
          {"Pole", "stack/pole", {{0, 0}, {300, 380}}, ""}},
         {{{0, -104}, {260, 84}},
          {{0, -48}, {228, 84}},
          {{0, 8}, {196, 84}},
          {{0, 64}, {164, 84}},
          {{0, 120}, {132, 84}}},
         {false, false, false, false, false}},
        {"Cake",
         "cake",
         "layer",
         "Layers",
         {{"Doily", "ui/white_circle", {{0, -130}, {560, 190}}, "#FFFFFFB3"},
          {"Stand", "cake/stand", {{0, -110}, {320, 110}}, ""}},
         {{{0, -21}, {268, 124}},
          {{0, 70}, {228, 114}},
          {{0, 151}, {188, 104}},
          {{0, 257}, {104, 164}}},
         {false, false, false, false}},
        {"Sandwich",
         "sandwich",
         "slice",
         "Sandwich",
         {{"Placemat", "ui/white_circle", {{0, 60}, {640, 560}}, "#FFD19AFF"},
          {"Board", "sandwich/board", {{15, -100}, {350, 76}}, ""}},
         {{{0, -48}, {268, 84}},
          {{0, 0}, {280, 68}},
          {{0, 44}, {264, 76}},
          {{0, 89}, {256, 70}},
          {{0, 171}, {268, 150}}},
         {false, false, false, false, true}},
        {"Books",
         "books",
         "book",
         "Books",
         {{"Left leg", "ui/white_rounded", {{-190, -124}, {26, 200}}, "#9B5E3CFF"},
          {"Right leg", "ui/white_rounded", {{190, -124}, {26, 200}}, "#9B5E3CFF"},
          {"Table top", "ui/white_rounded", {{0, -39}, {520, 28}}, "#C98B55FF"}},
         {{{0, 0}, {260, 80}}, {{8, 50}, {240, 76}}, {{-6, 101}, {222, 82}}, {{3, 150}, {196, 72}}},
         {false, false, false, false}},
    };
    return sets;
}

}  // namespace

// The level laid out at `ask.growth`.
static std::string layOutSequenceLevel(const LevelAsk& ask, std::string& why) {
    SeedRandom rng(ask.seed);
    const int d = ask.difficulty;
    const StackSet& set = rng.pick(stackSets());
    Box area = playArea(ask.shape);
    const bool upright = ask.shape == LevelShape::Portrait;

    // The set's centre: left of the table, a little to either side; upright, in the top half.
    // One draw a statement: the order of a call's arguments is the compiler's to choose.
    glm::ivec2 centre;
    if (upright) {
        centre = {rng.between(-120, 120), area.high().y - ask.grown(420)};
    } else {
        int x = area.low().x + 300 + rng.between(0, 120);
        int y = rng.between(-60, 20);
        centre = {x, y};
    }
    std::vector<Decor> decor;
    glm::ivec2 low(1 << 20), high(-(1 << 20));
    for (Decor part : set.stand) {
        part.rect = {centre + ask.grown(part.rect.centre), ask.grown(part.rect.size)};
        low = glm::min(low, part.rect.low());
        high = glm::max(high, part.rect.high());
        decor.push_back(part);
    }
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < set.parts.size(); ++i) {
        Piece p;
        p.name = std::to_string(i);
        p.sprite = set.folder + "/" + p.name;
        p.placeSprite = set.folder + "/place_" + p.name;
        p.size = ask.grown(set.parts[i].size);
        p.place = {centre + ask.grown(set.parts[i].offset), p.size};
        p.holes = set.holes[i];
        p.keepTilt = d >= 8;
        low = glm::min(low, p.place.low());
        high = glm::max(high, p.place.high());
        decor.push_back({set.pieceName + " " + p.name + " spot", p.placeSprite, p.place, {}});
        pieces.push_back(std::move(p));
    }
    Box layout{(low + high) / 2, high - low + 40};
    int tiltRange = 8 + 3 * d;
    auto starts = startSpots(rng, ask.shape, layout, pieces, tiltRange);
    if (!starts) {
        why = "the pieces do not fit beside the " + set.title;
        return {};
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].start = (*starts)[i];
        pieces[i].tilt = rng.between(-tiltRange, tiltRange);
    }
    return writeLevel(levelRoot(set.title + " " + std::to_string(ask.seed), ask.shape, "Sequence",
                                LevelJson::object(), placementChildren(decor, set.group, pieces)));
}

std::string generatePlacingLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutPlacingLevel);
}

std::string generateSequenceLevel(const LevelAsk& ask, std::string& why) {
    return layOutLargest(ask, why, layOutSequenceLevel);
}

}  // namespace game
