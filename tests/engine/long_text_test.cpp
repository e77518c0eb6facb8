// A text far longer than anything a player reads (a broken or hostile content file): only its
// first characters are drawn, the log says so once naming the node, and it is laid out once
// however many frames draw it. Ten megabytes used to bring the font library down, and a hundred
// thousand characters took seconds to lay out.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using engine::Text;

std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

class LongTextTest : public test::EngineTest {};

TEST_F(LongTextTest, TenMegabytesAreCutToTheCapAndLaidOutOnce) {
    engine::log::Capture logs;
    engine::Node* canvas = root("Canvas");
    canvas->addComponent<engine::Canvas>();
    engine::Node* notice = canvas->addChild("Notice");
    notice->setSizeDelta({1400, 900});
    auto* text = notice->addComponent<Text>();
    text->fontSize = 24;
    // Two-byte letters among plain ones, so the cut must fall between the bytes of characters.
    const std::string phrase = "tidy the étagère ";
    while (text->text.size() < 10u << 20) text->text += phrase;

    engine::HeadlessBackend backend({{1920, 1080}, true});
    for (int frame = 0; frame < 5; ++frame) {
        frames(1);
        engine::DrawList list;
        engine::buildDrawList(eng(), list);
        ASSERT_EQ(list.commands.size(), 1u);
        const std::string& drawn = list.commands[0].text;
        EXPECT_EQ(characters(drawn), Text::kMaxDrawnCharacters);
        EXPECT_EQ(drawn, text->text.substr(0, drawn.size()));
        backend.render(list);
    }
    EXPECT_EQ(backend.renderer().stats().textRenders, 1) << "laid out once for five frames";
    int told = 0;
    for (const auto& line : logs.lines())
        told += line.text.find("Canvas/Notice") != std::string::npos;
    EXPECT_EQ(told, 1);
}

TEST(Utf8PrefixTest, CutsBetweenCharacters) {
    const std::string s =
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
        "b";  // a, é, €, 😀, b
    const struct {
        std::size_t characters, bytes;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {4, 10}, {5, 11}, {99, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(engine::utf8Prefix(s, c.characters), c.bytes) << c.characters;
}

}  // namespace
