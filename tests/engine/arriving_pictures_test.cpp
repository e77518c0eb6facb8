// A picture still on its way (the web page's art packages) is not missing: the loader hands out a
// stand-in, fills that same object once the file is there, and says whether any is still empty.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/assets/resources.h"

namespace {

namespace fs = std::filesystem;

struct ArrivingPictures : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("neatly-arriving-" + std::to_string(::getpid()));
    fs::path source = fs::path(NEATLY_GENERATED_DIR) / "sprites/ui/star_gold.png";
    std::set<std::string> coming;  // full paths the "page" is still fetching
    engine::Resources res{{root}};

    void SetUp() override {
        fs::create_directories(root / "sprites/art");
        res.setArriving([this](const std::string& file) { return coming.count(file) > 0; });
    }
    void TearDown() override { fs::remove_all(root); }
    std::string file(const std::string& name) const {
        return (root / "sprites" / (name + ".png")).string();
    }
    void arrive(const std::string& name) {
        fs::copy_file(source, file(name));
        coming.erase(file(name));
    }
};

TEST_F(ArrivingPictures, AStandInIsWaitedForAndFilledInPlace) {
    coming = {file("art/cup"), file("art/plate")};
    std::shared_ptr<engine::Sprite> cup = res.sprite("art/cup");
    ASSERT_TRUE(cup) << "on its way, not missing";
    EXPECT_EQ(cup->pixelSize, glm::ivec2(0, 0));
    EXPECT_TRUE(res.awaiting());
    EXPECT_EQ(res.awaitedCount(), 1);
    EXPECT_FALSE(res.sprite("art/never")) << "a picture no package brings is missing as before";

    // Asked for again (a scene opened again while it waits): the same stand-in, waited for again.
    EXPECT_EQ(res.sprite("art/cup"), cup);
    EXPECT_EQ(res.awaitedCount(), 2);
    std::shared_ptr<engine::Sprite> plate = res.sprite("art/plate");

    arrive("art/cup");
    EXPECT_EQ(res.arrived(), 1) << "the plate is still on its way";
    EXPECT_GT(cup->pixelSize.x, 0) << "the object the scene holds now has its pixels";
    EXPECT_FALSE(cup->rgba.empty());
    EXPECT_EQ(res.sprite("art/cup"), cup);
    EXPECT_EQ(res.awaitedCount(), 3) << "a filled picture is not waited for";
    EXPECT_TRUE(res.awaiting());

    // One that arrives unreadable is let go rather than waited for for ever.
    fs::create_directories(root / "sprites/art");
    {
        std::FILE* f = std::fopen(file("art/plate").c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    coming.clear();
    EXPECT_EQ(res.arrived(), 0);
    EXPECT_FALSE(res.awaiting());
    EXPECT_EQ(plate->pixelSize, glm::ivec2(0, 0));
}

TEST_F(ArrivingPictures, WithoutAnythingArrivingAMissingPictureIsMissing) {
    engine::Resources plain{{root}};
    EXPECT_FALSE(plain.sprite("art/cup"));
    EXPECT_FALSE(plain.awaiting());
    coming = {file("../outside")};
    EXPECT_FALSE(res.sprite("../outside")) << "a name outside the roots is refused first";
}

}  // namespace
