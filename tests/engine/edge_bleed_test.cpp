/*
 * Checks that engine::bleedClearPixels carries colour from visible pixels into fully clear ones of
 * an RGBA buffer, up to a given number of pixels away, and leaves alpha as it was.
 */
#include "engine/backend/common/edge_bleed.h"

#include <gtest/gtest.h>

#include <vector>

// One row: an opaque red pixel, a half-clear blue one, then clear black pixels.
TEST(EdgeBleedTest, ClearPixelsBesideThePictureTakeItsColourAndKeepTheirAlpha) {
    std::vector<std::uint8_t> row = {255, 0, 0, 255, 0, 0, 255, 128, 0, 0,
                                     0,   0, 0, 0,   0, 0, 0,   0,   0, 0};
    const std::vector<std::uint8_t> before = row;
    engine::bleedClearPixels(row.data(), 5, 1, 2);
    const std::vector<std::uint8_t> expected = {255, 0, 0, 255, 0,   0, 255, 128, 0, 0,
                                                255, 0, 0, 0,   255, 0, 0,   0,   0, 0};
    EXPECT_EQ(row, expected) << "two pixels out from the picture, the last one stays black";
    // Pixels filled by the first run still have alpha 0, so they are no source for the second.
    // Otherwise the blue would creep on into the last pixel.
    auto again = row;
    engine::bleedClearPixels(again.data(), 5, 1, 2);
    EXPECT_EQ(again, row) << "running it again changes nothing";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(row[i * 4 + 3], before[i * 4 + 3]) << "alpha of " << i;
}

TEST(EdgeBleedTest, AClearPixelTakesTheAverageOfItsColouredNeighbours) {
    // 3 x 1: red, clear, blue.
    std::vector<std::uint8_t> row = {200, 0, 0, 255, 0, 0, 0, 0, 0, 0, 100, 255};
    // Both neighbours weigh the same: (200 + 0) / 2 = 100 for red and (0 + 100) / 2 = 50 for blue.
    engine::bleedClearPixels(row.data(), 3, 1, 1);
    EXPECT_EQ((std::vector<std::uint8_t>{row[4], row[5], row[6], row[7]}),
              (std::vector<std::uint8_t>{100, 0, 50, 0}));
}
