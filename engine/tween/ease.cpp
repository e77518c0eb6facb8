/*
 * Turns a time fraction into an eased fraction with plain float formulas and no state. evaluate
 * clamps t and switches on the ease, handing Spring on to spring(). punch stays outside the enum
 * because it returns an offset to add to a start value, not a fraction. enumTable pairs the curves
 * with the names used in data.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float clamp01(float t) {
    if (!(t > 0.f)) return 0.f;  // also NaN
    return t < 1.f ? t : 1.f;
}

}  // namespace

float spring(float t) {
    // Needed for direct callers too: t above 1 makes u negative, and std::pow of a negative base
    // to 2.2 is NaN.
    t = clamp01(t);
    float u = 1.f - t;
    // At t = 1, u is 0, which leaves exactly 1. At t = 0.5 the result is already about 1.05.
    return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f) + t) *
           (1.f + 1.2f * u);
}

float punch(float amount, float t) {
    // The formula alone would leave about 0.0008 of the amount at t = 1, so the ends are cut to
    // exactly 0.
    if (!(t > 0.f) || t >= 1.f) return 0.f;
    return amount * std::exp2(-10.f * t) * std::sin(2.f * kPi * t / 0.3f);
}

float evaluate(Ease ease, float t) {
    t = clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::Spring:
            return spring(t);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad: {
            // v is 1 at t = 0.5, so both halves meet at 0.5.
            float v = -2.f * t + 2.f;
            return t < 0.5f ? 2.f * t * t : 1.f - v * v / 2.f;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: {
            float v = -2.f * t + 2.f;
            return t < 0.5f ? 4.f * t * t * t : 1.f - v * v * v / 2.f;
        }
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::OutExpo:
            // At t = 1 the formula stops at about 0.999, so the end is returned outright.
            return t >= 1.f ? 1.f : 1.f - std::exp2(-10.f * t);
        case Ease::OutElastic: {
            if (t <= 0.f || t >= 1.f) return t;
            constexpr float c4 = 2.f * kPi / 3.f;
            return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.f;
            float u = t - 1.f;
            return 1.f + c3 * u * u * u + c1 * u * u;
        }
    }
    // Reached only by a value outside the enum, which is then treated as linear.
    return t;
}

const EnumTable& enumTable(Ease*) {
    static const EnumTable t{
        {"Linear", static_cast<int>(Ease::Linear)},
        {"Spring", static_cast<int>(Ease::Spring)},
        {"InQuad", static_cast<int>(Ease::InQuad)},
        {"OutQuad", static_cast<int>(Ease::OutQuad)},
        {"InOutQuad", static_cast<int>(Ease::InOutQuad)},
        {"InCubic", static_cast<int>(Ease::InCubic)},
        {"OutCubic", static_cast<int>(Ease::OutCubic)},
        {"InOutCubic", static_cast<int>(Ease::InOutCubic)},
        {"InOutSine", static_cast<int>(Ease::InOutSine)},
        {"OutExpo", static_cast<int>(Ease::OutExpo)},
        {"OutElastic", static_cast<int>(Ease::OutElastic)},
        {"OutBack", static_cast<int>(Ease::OutBack)},
    };
    return t;
}

}  // namespace engine
