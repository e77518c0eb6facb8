/*
 * Places a node's active children in a grid of equal cells, and reads and writes its padding. A
 * layout pass picks the landscape or upright settings, derives columns and rows from the child
 * count, records them in gridSize_, may resize the node, and then anchors, sizes and positions
 * each cell. The pass repeats every late update, so setters are called only where a value differs.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/codecs.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace engine {

template struct CompiledCodec<Padding>;

Json Codec<Padding>::write(const Padding& v, const WriteContext&) {
    return Json::array({v.left, v.right, v.top, v.bottom});
}

void Codec<Padding>::read(const Json& j, Padding& v, ReadContext&) {
    if (j.is_number()) {
        // One number sets all four sides.
        float p = j.get<float>();
        v = {p, p, p, p};
        return;
    }
    if (j.is_array()) {
        float f[4];
        detail::readFloats(j, f, 4, "padding [left, right, top, bottom]");
        v = {f[0], f[1], f[2], f[3]};
        return;
    }
    if (j.is_object()) {
        // Starts from the current value, so sides not named keep theirs: {"left": 5} over 1, 2, 3,
        // 4 gives 5, 2, 3, 4. Working on a copy leaves v untouched when a key or value throws.
        Padding p = v;
        for (auto& [key, value] : j.items()) {
            float* slot = key == "left"     ? &p.left
                          : key == "right"  ? &p.right
                          : key == "top"    ? &p.top
                          : key == "bottom" ? &p.bottom
                                            : nullptr;
            if (!slot) throw ValueError("unknown padding side '" + key + "'");
            if (!value.is_number())
                throw ValueError("expected a number for padding " + key + ", found " +
                                 describeJson(value));
            *slot = value.get<float>();
        }
        v = p;
        return;
    }
    throw ValueError("expected padding [left, right, top, bottom], found " + describeJson(j));
}

// Asks the canvas on the root of the tree, not the nearest one. Without a node or a root canvas
// the grid counts as landscape.
bool GridLayoutGroup::uprightNow() const {
    Node* n = node();
    if (!n) return false;
    auto* c = n->root()->getComponent<Canvas>();
    return c && c->upright();
}

void GridLayoutGroup::layoutNow() {
    Node* n = node();
    if (!n) return;
    std::vector<Node*> cells;
    // Inactive children take no slot, so the cells after them close up.
    for (auto& c : n->children())
        if (c->activeSelf()) cells.push_back(c.get());
    int count = static_cast<int>(cells.size());
    bool up = uprightNow();
    // The floor of 1 keeps the divisions below from dividing by zero. An upright count of 0 or
    // less falls back to constraintCount.
    int fixed =
        std::max(1, up && uprightConstraintCount > 0 ? uprightConstraintCount : constraintCount);
    const glm::vec2 cellSize = cellSizeFor(up);
    const glm::vec2 spacing = spacingFor(up);
    glm::vec2 step = cellSize + spacing;
    float padX = padding.left + padding.right, padY = padding.top + padding.bottom;

    int cols = 1, rows = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        cols = fixed;
        // Rounds up so that a part-filled row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
        // rows.
        rows = std::max(1, (count + cols - 1) / cols);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
        cols = std::max(1, (count + rows - 1) / rows);
    } else {
        glm::vec2 size = n->size();
        auto fit = [](float room, float cell, float gap) {
            // A cell and gap that add up to nothing or less cannot be divided by, so one cell is
            // taken to fit.
            if (cell + gap <= 0) return 1;
            // n cells need only n - 1 gaps, hence the extra gap in the room: 320 wide with cells
            // of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps float rounding from
            // losing a cell that fits exactly.
            return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
        };
        if (startAxis == GridAxis::Horizontal) {
            cols = fit(size.x - padX, cellSize.x, spacing.x);
            rows = std::max(1, (count + cols - 1) / cols);
        } else {
            rows = fit(size.y - padY, cellSize.y, spacing.y);
            cols = std::max(1, (count + rows - 1) / rows);
        }
    }
    // An empty grid reports 0 by 0 and, with fitContent, shrinks to its padding. The cell loop,
    // which divides by these, does not run then.
    if (count == 0) cols = rows = 0;
    gridSize_ = {cols, rows};

    if (fitContent) {
        // Only the axis that was not used to derive the counts may grow. A flexible horizontal
        // grid gets its columns from the width, so resizing the width would feed back into the
        // next layout.
        bool growsRight =
            constraint == GridConstraint::FixedRowCount ||
            (constraint == GridConstraint::Flexible && startAxis == GridAxis::Vertical);
        glm::vec2 size = n->size();
        if (growsRight)
            size.x = padX + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
        else
            size.y = padY + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
        if (size != n->size()) n->setSize(size);
    }

    bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    bool fromBottom = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    const glm::vec2 topLeft{0, 1};
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (startAxis == GridAxis::Horizontal) {
            x = i % cols;
            y = i / cols;
        } else {
            x = i / rows;
            y = i % rows;
        }
        // Mirrors the index, so filling starts at the far edge: with 4 columns, x = 1 becomes 2. A
        // part-filled last row then leaves its gap on the left.
        if (fromRight) x = cols - 1 - x;
        if (fromBottom) y = rows - 1 - y;
        Node* c = cells[i];
        // Example for column 1, row 0 with cells of 100, gaps of 10, padding of 5 and a centred
        // pivot: x = 5 + 110 + 50 = 165 and y = -(5 + 0 + 50) = -55.
        glm::vec2 pivot = c->pivot();
        // Offsets from the parent's top-left corner to the cell's pivot (y down is negative).
        glm::vec2 pos{padding.left + x * step.x + pivot.x * cellSize.x,
                      -(padding.top + y * step.y + (1 - pivot.y) * cellSize.y)};
        // With both anchors on one point, the size delta is the whole cell size.
        if (c->anchorMin() != topLeft || c->anchorMax() != topLeft) c->setAnchors(topLeft, topLeft);
        if (c->sizeDelta() != cellSize) c->setSizeDelta(cellSize);
        if (c->anchoredPosition() != pos) c->setAnchoredPosition(pos);
    }
}

void GridLayoutGroup::describe(TypeBuilder<GridLayoutGroup>& t) {
    t.field("cellSize", &GridLayoutGroup::cellSize);
    t.field("spacing", &GridLayoutGroup::spacing);
    t.field("padding", &GridLayoutGroup::padding);
    t.field("startCorner", &GridLayoutGroup::startCorner);
    t.field("startAxis", &GridLayoutGroup::startAxis);
    t.field("constraint", &GridLayoutGroup::constraint);
    t.field("constraintCount", &GridLayoutGroup::constraintCount);
    t.field("fitContent", &GridLayoutGroup::fitContent);
    t.field("uprightConstraintCount", &GridLayoutGroup::uprightConstraintCount);
    t.field("uprightCellSize", &GridLayoutGroup::uprightCellSize);
    t.field("uprightSpacing", &GridLayoutGroup::uprightSpacing);
    t.method("LayoutNow", &GridLayoutGroup::layoutNow);
}

}  // namespace engine
