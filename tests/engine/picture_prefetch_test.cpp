// Pictures decoded on the worker while the window opens are the pictures the loader would
// decode, and each is handed out once.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/picture_prefetch.h"
#include "engine/assets/resources.h"

namespace {

namespace fs = std::filesystem;
namespace prefetch = engine::picture_prefetch;

TEST(PicturePrefetch, TheScenesPicturesComeDecodedOnceAndAsTheLoaderDecodesThem) {
    const std::vector<fs::path> roots = {NEATLY_ASSET_DIR, NEATLY_GENERATED_DIR};
    std::vector<fs::path> files = prefetch::scenePictures(roots, "Home");
    ASSERT_GE(files.size(), 3u) << "Home names its backdrop, buttons and cells";
    EXPECT_TRUE(prefetch::scenePictures(roots, "NoSuchScene").empty());
    EXPECT_TRUE(prefetch::scenePictures(roots, "../scenes/Home").empty()) << "outside the roots";

    prefetch::start(files);
    for (const fs::path& file : files) {
        glm::ivec2 size, expectedSize;
        std::vector<std::uint8_t> rgba, expected;
        std::string error;
        ASSERT_TRUE(engine::Resources::decodePng(file, expectedSize, expected, error)) << error;
        if (prefetch::take(file, size, rgba)) {
            EXPECT_EQ(size, expectedSize) << file;
            EXPECT_TRUE(rgba == expected) << file;
        }
        EXPECT_FALSE(prefetch::take(file, size, rgba)) << "handed out once: " << file;
    }
    glm::ivec2 size;
    std::vector<std::uint8_t> rgba;
    EXPECT_FALSE(prefetch::take(fs::path(NEATLY_GENERATED_DIR) / "nothing.png", size, rgba));
    prefetch::finish();

    // What was not taken is let go; a picture asked for before the worker reached it is the
    // caller's to decode.
    prefetch::start(files);
    EXPECT_FALSE(prefetch::take(files.back(), size, rgba) && rgba.empty());
    prefetch::finish();
    EXPECT_FALSE(prefetch::take(files.front(), size, rgba)) << "finished: nothing left";
}

}  // namespace
