/*
 * Tests the easing curves, the punch offset and the naming of eases in scene data. A table of
 * hand-worked points is run through evaluate(), then each curve in the enum table is tried at its
 * ends, outside them and on NaN. The punch test checks peaks, zero crossings and the exact stop at
 * both ends, and the last test sends names through the codec both ways. No state is shared between
 * the tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/codecs.h"
#include "engine/core/registry.h"
#include "engine/tween/ease.h"

using engine::Ease;

namespace {

// One point of a curve: evaluate(ease, t) must come to expected within 2e-5.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Each value worked by hand from the curve's equation.
const EaseCase kCases[] = {
    {Ease::Linear, 0.3f, 0.3f},
    // spring(t) = (sin(t·π·(0.2 + 2.5·t³))·(1 − t)^2.2 + t)·(1 + 1.2·(1 − t))
    // t = 0.25: t³ = 0.015625, 0.2 + 0.0390625 = 0.2390625, sin(0.0597656·π) = 0.186658,
    //           0.75^2.2 = 0.531049 → (0.099125 + 0.25)·1.9 = 0.663337
    {Ease::Spring, 0.25f, 0.663337f},
    // t = 0.5: 0.2 + 2.5·0.125 = 0.5125, sin(0.25625·π) = 0.720854, 0.5^2.2 = 0.217638
    //          → (0.156885 + 0.5)·1.6 = 1.051016 (the overshoot)
    {Ease::Spring, 0.5f, 1.051016f},
    // t = 0.75: 0.2 + 2.5·0.421875 = 1.2546875, sin(0.941016·π) = 0.184246,
    //           0.25^2.2 = 0.047366 → (0.008727 + 0.75)·1.3 = 0.986345
    {Ease::Spring, 0.75f, 0.986345f},
    // t = 0.9: sin(1.82025·π) = −0.535163, 0.1^2.2 = 0.0063096 → (−0.003377 + 0.9)·1.12 = 1.004218
    {Ease::Spring, 0.9f, 1.004218f},
    {Ease::InQuad, 0.3f, 0.09f},          // 0.3²
    {Ease::OutQuad, 0.3f, 0.51f},         // 1 − 0.7²
    {Ease::InOutQuad, 0.25f, 0.125f},     // 2·0.25²
    {Ease::InOutQuad, 0.75f, 0.875f},     // 1 − 0.5²/2
    {Ease::InCubic, 0.5f, 0.125f},        // 0.5³
    {Ease::OutCubic, 0.5f, 0.875f},       // 1 − 0.5³
    {Ease::InOutCubic, 0.25f, 0.0625f},   // 4·0.25³
    {Ease::InOutCubic, 0.75f, 0.9375f},   // 1 − (−1.5 + 2)³/2 = 1 − 0.0625
    {Ease::InOutSine, 0.25f, 0.146447f},  // (1 − cos(π/4))/2 = (1 − 0.707107)/2
    {Ease::InOutSine, 0.5f, 0.5f},        // (1 − cos(π/2))/2
    {Ease::OutExpo, 0.1f, 0.5f},          // 1 − 2^−1
    {Ease::OutExpo, 0.5f, 0.96875f},      // 1 − 2^−5
    // out elastic: 2^(−10t)·sin((10t − 0.75)·2π/3) + 1
    {Ease::OutElastic, 0.1f, 1.25f},      // 0.5·sin(0.25·2π/3 = π/6) + 1
    {Ease::OutElastic, 0.5f, 1.015625f},  // 2^−5·sin(4.25·2π/3 ≡ 5π/6) + 1 = 0.03125·0.5 + 1
    // out back: 1 + 2.70158·(t − 1)³ + 1.70158·(t − 1)²
    {Ease::OutBack, 0.5f, 1.0876975f},   // 1 − 2.70158·0.125 + 1.70158·0.25
    {Ease::OutBack, 0.2f, 0.70580224f},  // 1 − 2.70158·0.512 + 1.70158·0.64
};

TEST(Ease, CurvesMatchTheirEquations) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(engine::Codec<Ease>::write(c.ease, engine::WriteContext{}).dump() + " at " +
                     std::to_string(c.t));
        // The expected values are rounded to about six decimals and evaluate() works in floats, so
        // equality would be too strict.
        EXPECT_NEAR(engine::evaluate(c.ease, c.t), c.expected, 2e-5f);
    }
}

TEST(Ease, EveryCurveRunsFromZeroToExactlyOneAndClampsItsInput) {
    // The null pointer just picks the table of the enum by its type. Looping over the table means
    // a curve added to it is tested here without a change.
    for (const auto& [name, value] : engine::enumTable(static_cast<Ease*>(nullptr))) {
        SCOPED_TRACE(name);
        Ease e = static_cast<Ease>(value);
        EXPECT_EQ(engine::evaluate(e, 0.f), 0.f);
        // Exact equality is meant: the OutExpo formula alone would give 1 − 2^−10, about 0.99902,
        // at t = 1.
        EXPECT_EQ(engine::evaluate(e, 1.f), 1.f);
        EXPECT_EQ(engine::evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(engine::evaluate(e, 7.f), 1.f);
        // Comparisons with NaN are false, so a plain clamp could let it through; the result must
        // be 0.
        EXPECT_EQ(engine::evaluate(e, std::nanf("")), 0.f);
    }
    EXPECT_EQ(engine::kDefaultEase, Ease::OutExpo);
}

TEST(Ease, PunchSwingsAndDiesAwayToNothingAtBothEnds) {
    // amount·2^(−10t)·sin(2πt/0.3)
    EXPECT_NEAR(engine::punch(1.f, 0.075f), 0.594604f, 1e-5f);          // 2^−0.75·sin(π/2)
    EXPECT_NEAR(engine::punch(1.f, 0.15f), 0.f, 1e-5f);                 // sin(π)
    EXPECT_NEAR(engine::punch(1.f, 0.225f), -0.210224f, 1e-5f);         // −2^−2.25
    EXPECT_NEAR(engine::punch(0.2f, 0.5f), 0.2f * -0.0270633f, 1e-6f);  // 2^−5·sin(10π/3)
    // A negative amount gives the negated offset of its magnitude.
    EXPECT_FLOAT_EQ(engine::punch(-0.2f, 0.075f), -engine::punch(0.2f, 0.075f));
    // Exactly nothing at the ends, where the formula itself would leave 2^−10·sin(20π/3).
    EXPECT_EQ(engine::punch(1.f, 0.f), 0.f);
    EXPECT_EQ(engine::punch(1.f, 1.f), 0.f);
    EXPECT_EQ(engine::punch(1.f, 1.5f), 0.f);
    EXPECT_EQ(engine::punch(1.f, -0.1f), 0.f);
}

TEST(Ease, SceneDataNamesEases) {
    // The codec asks for a ReadContext; this one finds no node, and the reads below must work with
    // it.
    struct NoRefs : engine::ReadContext {
        engine::Node* findNode(std::string_view) override { return nullptr; }
    } ctx;
    Ease e = Ease::Linear;
    engine::Codec<Ease>::read("Spring", e, ctx);
    EXPECT_EQ(e, Ease::Spring);
    engine::Codec<Ease>::read("InOutCubic", e, ctx);
    EXPECT_EQ(e, Ease::InOutCubic);
    EXPECT_EQ(engine::Codec<Ease>::write(Ease::OutExpo, engine::WriteContext{}), "OutExpo");
    try {
        engine::Codec<Ease>::read("Bouncy", e, ctx);
        ADD_FAILURE() << "an unknown ease was read";
    } catch (const engine::ValueError& err) {
        // The message has to name a valid ease, tested by Spring, and the failed read must leave e
        // at its last good value, InOutCubic.
        EXPECT_NE(std::string(err.what()).find("Spring"), std::string::npos) << err.what();
    }
    EXPECT_EQ(e, Ease::InOutCubic);
}

}  // namespace
