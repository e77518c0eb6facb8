// Grid layout: arranges the active children of a node in cells of one size.
//
// Cells are filled from `startCorner` along `startAxis` (Horizontal: along a row first), with a
// fixed number of columns or rows (`constraint`) or as many columns (rows) as fit. Each child
// is anchored at the node's top-left corner and given the cell's size; its pivot is kept, so
// scale tweens still grow a cell about its own pivot. With `fitContent` the node's own size
// along the growing axis (width for a fixed row count, height for a fixed column count)
// becomes the grid's. Layout runs every late update and on demand (`layoutNow`).
//
// Under a canvas that is upright (canvas.h) a grid may take other cells: `uprightConstraintCount`
// (0: the same count), `uprightCellSize` and `uprightSpacing` (not given: the same), so a grid of
// three rows in landscape can have five upright and show fewer columns at a time.
#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

inline const EnumTable& enumTable(GridCorner*) {
    static const EnumTable t{
        {"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}};
    return t;
}
inline const EnumTable& enumTable(GridAxis*) {
    static const EnumTable t{{"Horizontal", 0}, {"Vertical", 1}};
    return t;
}
inline const EnumTable& enumTable(GridConstraint*) {
    static const EnumTable t{{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}};
    return t;
}

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

template <>
struct Codec<Padding> : PlainCodec<Padding> {
    static std::string name() { return "padding [left, right, top, bottom]"; }
    static void read(const Json& j, Padding& v, ReadContext& ctx);
    static Json write(const Padding& v, const WriteContext& w);
};
template <>
struct ValueCodecFor<Padding> : CompiledCodec<Padding> {};

class GridLayoutGroup : public Behaviour {
  public:
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    Padding padding;
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;  // held at 1 or more
    bool fitContent = false;
    int uprightConstraintCount = 0;  // 0: constraintCount upright too
    std::optional<glm::vec2> uprightCellSize, uprightSpacing;

    void layoutNow();
    glm::ivec2 gridSize() const { return gridSize_; }  // columns, rows of the last layout
    bool uprightNow() const;                           // under a canvas that is upright
    // The cell size and spacing of the layout in use (upright or landscape).
    glm::vec2 cellSizeNow() const { return cellSizeFor(uprightNow()); }
    glm::vec2 spacingNow() const { return spacingFor(uprightNow()); }

    void onEnable() override { layoutNow(); }
    void lateUpdate() override { layoutNow(); }

    static void describe(TypeBuilder<GridLayoutGroup>& t);

  private:
    glm::vec2 cellSizeFor(bool up) const {
        return up && uprightCellSize ? *uprightCellSize : cellSize;
    }
    glm::vec2 spacingFor(bool up) const { return up && uprightSpacing ? *uprightSpacing : spacing; }
    glm::ivec2 gridSize_{0, 0};
};

}  // namespace engine
