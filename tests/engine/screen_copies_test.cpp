// Full-screen pictures loaded from the copy the screen asks for (engine/assets/screen_copies.h).
#include "engine/assets/screen_copies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/png_encoder.h"
#include "engine/assets/resources.h"

namespace fs = std::filesystem;

namespace {

// A flat picture of `size` in `colour`, written as PNG to `file`.
void writePicture(const fs::path& file, glm::ivec2 size, std::uint8_t colour) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.x) * size.y * 4, colour);
    std::vector<std::uint8_t> png;
    std::string error;
    ASSERT_TRUE(engine::encodePng(size, rgba.data(), size.x * 4, png, error)) << error;
    fs::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
}

class ScreenCopiesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("neatly_screen_copies_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        // A backdrop with both copies, one with only its larger copy, and a small picture.
        writePicture(sprites() / "ui/back.png", {1920, 1080}, 10);
        writePicture(sprites() / "ui/back@1280x720.png", {1280, 720}, 20);
        writePicture(sprites() / "ui/back@960x540.png", {960, 540}, 30);
        writePicture(sprites() / "ui/room.png", {1920, 1080}, 40);
        writePicture(sprites() / "ui/room@1280x720.png", {1280, 720}, 50);
        writePicture(sprites() / "ui/icon.png", {400, 300}, 60);
        writePicture(sprites() / "ui/icon@200x150.png", {200, 150}, 70);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path sprites() const { return root_ / "sprites"; }

    fs::path root_;
};

TEST_F(ScreenCopiesTest, TheSmallestCopyAtLeastAsLargeAsThePictureIsDrawnIsChosen) {
    struct Case {
        const char* picture;
        glm::ivec2 screen;
        const char* chosen;
    };
    const Case cases[] = {
        {"ui/back.png", {1920, 1080}, "ui/back.png"},  // drawn whole: the picture itself
        {"ui/back.png", {1280, 720}, "ui/back@1280x720.png"},
        {"ui/back.png", {960, 540}, "ui/back@960x540.png"},
        {"ui/back.png", {800, 450}, "ui/back@960x540.png"},
        {"ui/back.png", {1000, 540}, "ui/back@1280x720.png"},  // wider: its width decides
        {"ui/back.png", {1280, 1024}, "ui/back.png"},          // taller: 1820x1024 drawn
        {"ui/back.png", {1366, 768}, "ui/back.png"},
        {"ui/back.png", {3840, 2160}, "ui/back.png"},
        {"ui/back.png", {0, 0}, "ui/back.png"},               // the screen not known yet
        {"ui/room.png", {960, 540}, "ui/room@1280x720.png"},  // the smaller copy is missing
        {"ui/icon.png", {640, 360}, "ui/icon.png"},           // smaller than the screen: no copies
    };
    for (const Case& c : cases) {
        const fs::path picture = sprites() / c.picture;
        auto size = engine::screen_copies::pngSize(picture);
        ASSERT_TRUE(size);
        EXPECT_EQ(engine::screen_copies::forScreen(picture, *size, 1.f, c.screen),
                  sprites() / c.chosen)
            << c.picture << " on " << c.screen.x << "x" << c.screen.y;
    }
    // At two pixels per canvas unit a 1920x1080 picture is half the screen: no copies.
    EXPECT_EQ(
        engine::screen_copies::forScreen(sprites() / "ui/back.png", {1920, 1080}, 2.f, {960, 540}),
        sprites() / "ui/back.png");
    EXPECT_FALSE(engine::screen_copies::pngSize(root_ / "missing.png"));
}

TEST_F(ScreenCopiesTest, ASpriteHeldAsACopyKeepsThePicturesSizeAndGrowsWithTheScreen) {
    glm::ivec2 screen{1280, 720};
    engine::Resources res({root_});
    res.setScreenSize([&] { return screen; });
    auto back = res.sprite("ui/back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelSize, glm::ivec2(1280, 720));
    EXPECT_EQ(back->rgba.at(0), 20) << "the copy's pixels";
    EXPECT_EQ(back->size, glm::vec2(1920, 1080)) << "laid out at the picture's size";
    EXPECT_EQ(back->picturePixels(), glm::ivec2(1920, 1080));
    EXPECT_EQ(back->file, sprites() / "ui/back.png");
    EXPECT_EQ(res.sprite("ui/icon")->pixelSize, glm::ivec2(400, 300));

    screen = {1000, 600};  // smaller: what is held still does
    res.fitPicturesToScreen();
    EXPECT_EQ(back->pixelSize, glm::ivec2(1280, 720));
    screen = {1920, 1080};
    res.fitPicturesToScreen();
    EXPECT_EQ(res.sprite("ui/back"), back) << "the same sprite, loaded again in place";
    EXPECT_EQ(back->pixelSize, glm::ivec2(1920, 1080));
    EXPECT_EQ(back->rgba.size(), 1920u * 1080 * 4);
    EXPECT_EQ(back->rgba.at(0), 10) << "the picture's own pixels";
    EXPECT_EQ(back->size, glm::vec2(1920, 1080));

    // Without a screen (a tool, a test of its own) every picture is loaded whole.
    engine::Resources whole({root_});
    EXPECT_EQ(whole.sprite("ui/back")->pixelSize, glm::ivec2(1920, 1080));
}

}  // namespace
