/*
 * Places boxes in whole canvas units and writes the result as level text. `layOutLargest` drives a
 * layout callback through the allowed growths; the packing functions turn box sizes into centres,
 * and the node builders turn centres into JSON that `writeLevel` prints. Positions are centres
 * with y pointing up, so rows are laid from the top by subtracting. Random choices draw from the
 * `SeedRandom` passed in, so adding, dropping or reordering a draw changes what a seed gives from
 * there on. A layout that does not fit is reported by an empty optional or empty text.
 */
#include "game/mechanics/LevelMaker.h"

#include <algorithm>

#include "game/mechanics/HeldItem.h"

namespace game {

std::optional<LevelShape> shapeNamed(std::string_view name) {
    if (name == "landscape") return LevelShape::Landscape;
    if (name == "portrait") return LevelShape::Portrait;
    return std::nullopt;
}

// An empty text means that growth failed. `why` is shared by the tries and not cleared between
// them, so after an upright success it can still hold the reason an earlier growth failed.
std::string layOutLargest(const LevelAsk& ask, std::string& why, LayOut layOut) {
    LevelAsk sized = ask;
    if (ask.shape != LevelShape::Portrait) {
        sized.growth = 100;
        return layOut(sized, why);
    }
    // The first growth that works ends the search, so the order of `kUprightGrowths` decides which
    // one wins.
    for (int growth : kUprightGrowths) {
        sized.growth = growth;
        std::string text = layOut(sized, why);
        if (!text.empty()) return text;
    }
    return {};
}

// This is the SplitMix64 generator: the state moves by a fixed odd step, wrapping at 64 bits, and
// the shifts and multiplications mix a copy of it. Changing a constant changes the layouts of
// existing seeds.
std::uint64_t SeedRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SeedRandom::below(int n) {
    // This also avoids a division by zero, and returns without drawing, so the random sequence
    // does not advance.
    if (n <= 0) return 0;
    // The remainder is taken in 64 unsigned bits before narrowing; narrowing first could give a
    // negative result.
    return int(next() % std::uint64_t(n));
}

// Both ends can come up: between(2, 5) is 2 + below(4), so 2 to 5. Equal ends still use up one
// draw.
int SeedRandom::between(int low, int high) {
    if (high < low) std::swap(low, high);
    return low + below(high - low + 1);
}

bool SeedRandom::chance(int percent) {
    // The draw is 0 to 99, so 0 percent never passes and 100 always does.
    return below(100) < percent;
}

bool Box::overlaps(const Box& o, int gap) const {
    // The gap widens this box alone, so it is the full distance asked for, not half of it. The
    // comparisons are strict: spans -50..50 and 50..150 do not overlap at gap 0, but at gap 10 the
    // first reaches 60 and they do.
    glm::ivec2 a0 = low() - gap, a1 = high() + gap, b0 = o.low(), b1 = o.high();
    return a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y;
}

glm::ivec2 levelSize(LevelShape shape) {
    return shape == LevelShape::Portrait ? glm::ivec2(1080, 1920) : glm::ivec2(1920, 1080);
}

Box playArea(LevelShape shape) {
    // Whole boxes lie inside the area where held items' centres are kept, so every item starts
    // where it can be taken. Upright, the top bar and the banner take the ends of a taller canvas.
    glm::ivec2 low(held::kFreeAreaLow), high(held::kFreeAreaHigh);
    if (shape == LevelShape::Portrait)
        low = glm::ivec2(held::kUprightFreeAreaLow), high = glm::ivec2(held::kUprightFreeAreaHigh);
    // Upright this gives centre (0, -60) and size 880 x 1400. Integer halving drops a fraction:
    // the landscape centre's y is -85 / 2 = -42.
    return {(low + high) / 2, high - low};
}

Box levelBounds(LevelShape shape, int margin) {
    // The margin comes off both sides: 20 on a landscape level leaves 1880 x 1040.
    return {{0, 0}, levelSize(shape) - 2 * margin};
}

namespace {
// `slack` split into `parts` random whole shares.
std::vector<int> shares(SeedRandom& rng, int slack, int parts) {
    // Sorted random cuts divide the slack, and the distances between them are the shares. Slack 30
    // in 3 parts with cuts 20 and 5 gives 5, 15, 10. The shares add up to the slack, or to 0 when
    // it is negative.
    std::vector<int> cuts;
    for (int i = 0; i + 1 < parts; ++i) cuts.push_back(rng.between(0, std::max(0, slack)));
    std::sort(cuts.begin(), cuts.end());
    std::vector<int> out;
    int last = 0;
    for (int c : cuts) out.push_back(c - last), last = c;
    out.push_back(std::max(0, slack) - last);
    return out;
}
}  // namespace

// The centres come back in the order of `sizes`, not in placing order, so callers can match them
// by index.
std::optional<std::vector<glm::ivec2>> pack(SeedRandom& rng, const Box& area,
                                            const std::vector<glm::ivec2>& sizes, int gap,
                                            bool spread) {
    std::vector<std::size_t> order(sizes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    rng.shuffle(order);
    // Rows filled left to right; a second try takes the tallest first.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t a, std::size_t b) { return sizes[a].y > sizes[b].y; });
        std::vector<std::vector<std::size_t>> rowsOf(1);
        std::vector<int> widths(1, 0), heights(1, 0);
        bool fits = true;
        for (std::size_t i : order) {
            glm::ivec2 s = sizes[i];
            if (s.x > area.size.x) fits = false;
            int need = widths.back() + (rowsOf.back().empty() ? 0 : gap) + s.x;
            // An empty row takes its box whatever the width, so an oversized box opens no blank
            // row; `fits` rejects the layout instead.
            if (!rowsOf.back().empty() && need > area.size.x) {
                rowsOf.emplace_back();
                widths.push_back(0);
                heights.push_back(0);
                need = s.x;
            }
            rowsOf.back().push_back(i);
            widths.back() = need;
            heights.back() = std::max(heights.back(), s.y);
        }
        int total = (int(rowsOf.size()) - 1) * gap;
        for (int h : heights) total += h;
        if (!fits || total > area.size.y) continue;
        std::vector<glm::ivec2> out(sizes.size());
        const int parts = int(rowsOf.size()) + 1;
        // One share goes above the first row, one below the last and one between each pair, on top
        // of `gap`. With `spread`, 300 spare units around 3 rows become 75 each.
        std::vector<int> vertical =
            spread ? std::vector<int>(std::size_t(parts), (area.size.y - total) / parts)
                   : shares(rng, area.size.y - total, parts);
        int top = area.high().y - vertical[0];
        for (std::size_t r = 0; r < rowsOf.size(); ++r) {
            std::vector<int> across =
                shares(rng, area.size.x - widths[r], int(rowsOf[r].size()) + 1);
            int left = area.low().x + across[0];
            for (std::size_t k = 0; k < rowsOf[r].size(); ++k) {
                glm::ivec2 s = sizes[rowsOf[r][k]];
                // A box shorter than its row hangs at a random height within it, and so never
                // reaches into the next row.
                int drop = rng.between(0, heights[r] - s.y);
                out[rowsOf[r][k]] = {left + s.x / 2, top - drop - s.y / 2};
                left += s.x + gap + across[k + 1];
            }
            top -= heights[r] + gap + vertical[r + 1];
        }
        return out;
    }
    return std::nullopt;
}

std::optional<std::vector<glm::ivec2>> looseSpots(SeedRandom& rng, LevelShape shape,
                                                  const Box& region,
                                                  const std::vector<glm::ivec2>& sizes, int gap) {
    Box area = playArea(shape);
    for (int attempt = 0; attempt < 12; ++attempt) {
        auto spots = pack(rng, region, sizes, gap, shape == LevelShape::Portrait);
        if (!spots) return spots;  // never fits, whatever the order
        // `region` may reach past the play area. Pulling centres back inside can push boxes into
        // one another, which is why they are compared again below and a clash costs one of the 12
        // attempts.
        for (glm::ivec2& c : *spots) c = glm::clamp(c, area.low(), area.high());
        bool apart = true;
        for (std::size_t i = 0; i < spots->size() && apart; ++i)
            for (std::size_t j = i + 1; j < spots->size() && apart; ++j)
                apart = !Box{(*spots)[i], sizes[i]}.overlaps({(*spots)[j], sizes[j]});
        if (apart) return spots;
    }
    return std::nullopt;
}

glm::ivec2 tiltedSize(glm::ivec2 size, int degrees) {
    // Turned by t, a w x h box covers w cos t + h sin t by h cos t + w sin t; sin t <= t in
    // radians (0.01746 a degree) and cos t <= 1 bound it from above.
    int t = std::clamp(degrees < 0 ? -degrees : degrees, 0, 45);
    // Only the middle 0.8 of a picture is turned, the same part `checkLevel` compares start
    // positions on (kPictureCore).
    glm::ivec2 core = size * 8 / 10;
    // A 100 x 200 item at 10 degrees has an 80 x 160 core, giving 80 + 27 + 1 = 108 by 160 + 13 +
    // 1 = 174. The result is then 108 x 200, since it never shrinks below the untilted size.
    glm::ivec2 turned(core.x + (core.y * t * 1746) / 100000 + 1,
                      core.y + (core.x * t * 1746) / 100000 + 1);
    return glm::max(size, turned);
}

Box grown(const Box& area, int by, const Box& bounds) {
    glm::ivec2 low = glm::max(area.low() - by, bounds.low());
    glm::ivec2 high = glm::min(area.high() + by, bounds.high());
    // The centre is worked out again because clipping may cut one side more than the other.
    return {(low + high) / 2, high - low};
}

std::optional<std::vector<glm::ivec2>> rows(const Box& area, glm::ivec2 cell, int count, int perRow,
                                            int gap) {
    // Nothing to place counts as success with an empty list, unlike the empty optional for a grid
    // that is too big.
    if (count <= 0 || perRow <= 0) return std::vector<glm::ivec2>{};
    int rowCount = (count + perRow - 1) / perRow;
    // Five cells at up to 4 a row need 2 rows, so they go 3 and 2 rather than 4 and 1.
    int inRow = (count + rowCount - 1) / rowCount;  // balanced rows
    int width = inRow * cell.x + (inRow - 1) * gap,
        height = rowCount * cell.y + (rowCount - 1) * gap;
    if (width > area.size.x || height > area.size.y) return std::nullopt;
    std::vector<glm::ivec2> out;
    for (int r = 0; r < rowCount; ++r) {
        int here = std::min(inRow, count - r * inRow);
        // Each row is centred by its own width, so a short last row sits in the middle.
        int rowWidth = here * cell.x + (here - 1) * gap;
        int y = area.centre.y + height / 2 - cell.y / 2 - r * (cell.y + gap);
        for (int k = 0; k < here; ++k)
            out.emplace_back(area.centre.x - rowWidth / 2 + cell.x / 2 + k * (cell.x + gap), y);
    }
    return out;
}

LevelJson levelNode(std::string name, const Box& rect, LevelJson components, LevelJson children,
                    int rotation, bool popIn) {
    LevelJson n = LevelJson::object();
    n["name"] = std::move(name);
    n["rect"] = {{"pos", {rect.centre.x, rect.centre.y}}, {"size", {rect.size.x, rect.size.y}}};
    if (rotation != 0) n["rotation"] = rotation;
    // Items that pop in must start at scale 0; `checkLevel` warns about those that do not.
    if (popIn) n["scale"] = 0;
    if (!components.empty()) n["components"] = std::move(components);
    if (!children.empty()) n["children"] = std::move(children);
    return n;
}

LevelJson groupNode(std::string name, LevelJson children) {
    LevelJson n = LevelJson::object();
    n["name"] = std::move(name);
    // Unlike `levelNode`, this writes the children even when there are none, so the group keeps
    // its key.
    n["children"] = std::move(children);
    return n;
}

LevelJson imageOf(std::string sprite, bool raycast, std::string colour) {
    LevelJson c = {{"type", "Image"}, {"sprite", std::move(sprite)}};
    if (!raycast) c["raycastTarget"] = false;
    if (!colour.empty()) c["color"] = std::move(colour);
    return c;
}

LevelJson component(std::string type, LevelJson settings) {
    LevelJson c = {{"type", std::move(type)}};
    for (auto& [k, v] : settings.items()) c[k] = v;
    return c;
}

LevelJson levelRoot(std::string name, LevelShape shape, std::string levelType,
                    LevelJson modelInfoSettings, LevelJson children) {
    // No hint picture is drawn for a generated level.
    LevelJson info = {{"type", "ModelInfo"},
                      {"Bg_Color", {1, 1, 1, 1}},
                      {"leveltype", levelType},
                      {"isHint", false}};
    // Copied after the defaults, so a caller's setting replaces one of the same name.
    for (auto& [k, v] : modelInfoSettings.items()) info[k] = v;
    glm::ivec2 size = levelSize(shape);
    LevelJson root = LevelJson::object();
    root["name"] = std::move(name);
    // The level starts off screen: its left edge is at 2000 - 960 = 1040 in landscape, past the
    // canvas's right edge at 960.
    root["rect"] = {{"pos", {2000, 0}}, {"size", {size.x, size.y}}};
    // The explicit array matters, since braces around a single JSON value may copy it instead of
    // wrapping it.
    root["components"] = LevelJson::array({info});
    root["children"] = std::move(children);
    return root;
}

namespace {

// JSON as the level files write it: ", " and ": " between parts, on one line.
void writeValue(const LevelJson& v, std::string& out) {
    if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto& [k, x] : v.items()) {
            if (!first) out += ", ";
            first = false;
            // Dumping the key as a JSON string adds the quotes and escapes.
            out += LevelJson(k).dump();
            out += ": ";
            writeValue(x, out);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            writeValue(v[i], out);
        }
        out += ']';
    } else {
        out += v.dump();
    }
}

// A node with its children on lines of their own.
void writeNode(const LevelJson& node, int depth, std::string& out) {
    out.append(std::size_t(depth) * 2, ' ');
    const LevelJson* children = nullptr;
    // An empty children list does not count, so such a node is written on one line like a leaf.
    if (auto it = node.find("children"); it != node.end() && it->is_array() && !it->empty())
        children = &*it;
    if (!children) {
        writeValue(node, out);
        return;
    }
    out += '{';
    bool first = true;
    for (auto& [k, x] : node.items()) {
        // Children are held back and written last, wherever the key stands in the node.
        if (k == "children") continue;
        if (!first) out += ", ";
        first = false;
        out += LevelJson(k).dump();
        out += ": ";
        writeValue(x, out);
    }
    out += first ? "\"children\": [\n" : ", \"children\": [\n";
    for (std::size_t i = 0; i < children->size(); ++i) {
        writeNode((*children)[i], depth + 1, out);
        out += i + 1 < children->size() ? ",\n" : "\n";
    }
    out.append(std::size_t(depth) * 2, ' ');
    out += "]}";
}

}  // namespace

std::string writeLevel(const LevelJson& root) {
    std::string out;
    writeNode(root, 0, out);
    out += '\n';
    return out;
}

}  // namespace game
