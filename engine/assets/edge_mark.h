// The mark of a PNG whose clear pixels already carry the colour beside them (edge_bleed.h),
// written by the art pipeline (tools/art/bleed_edges.cpp) so that loading skips the work.
//
// It is a tEXt chunk right after the header, keyword "neatly", text "edges bled": found in the
// file's first bytes without decoding it. A picture without it is bled when first drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

inline constexpr char kEdgeMarkKeyword[] = "neatly";
inline constexpr char kEdgeMarkText[] = "edges bled";

// Whether the first `n` bytes of a PNG file carry the mark: the 8-byte signature, the 25-byte
// IHDR chunk, then the tEXt chunk (length, type, keyword, NUL, text).
inline bool hasEdgeMark(const std::uint8_t* bytes, std::size_t n) {
    constexpr std::size_t kKey = sizeof(kEdgeMarkKeyword), kText = sizeof(kEdgeMarkText) - 1;
    constexpr std::size_t kAt = 8 + 25;
    if (n < kAt + 8 + kKey + kText) return false;
    const std::uint8_t* c = bytes + kAt;
    const std::size_t length = (std::size_t(c[0]) << 24) | (std::size_t(c[1]) << 16) |
                               (std::size_t(c[2]) << 8) | std::size_t(c[3]);
    return length == kKey + kText && std::memcmp(c + 4, "tEXt", 4) == 0 &&
           std::memcmp(c + 8, kEdgeMarkKeyword, kKey) == 0 &&
           std::memcmp(c + 8 + kKey, kEdgeMarkText, kText) == 0;
}

}  // namespace engine
