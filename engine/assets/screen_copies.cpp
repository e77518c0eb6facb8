/*
 * Reads a PNG's size from its first 24 bytes and picks the smallest prepared copy of a large
 * picture that still covers the size it is drawn at. forScreen works out the drawn size, then
 * takes the first fraction in kCopies that is large enough and exists as a file, falling back to
 * the picture itself.
 */
#include "engine/assets/screen_copies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::screen_copies {

namespace fs = std::filesystem;

namespace {

// The copies' sizes as fractions of the picture, smallest first, rounded to the nearest pixel
// as cmake/art.cmake rounds them.
struct Fraction {
    int num, den;
};
constexpr std::array<Fraction, 2> kCopies{{{1, 2}, {2, 3}}};

// Rounds halves up in whole numbers, for sizes of 0 or more: 1081 at 1/2 gives (2162 + 2) / 4 =
// 541.
int scaled(int pixels, Fraction f) {
    return (pixels * f.num * 2 + f.den) / (2 * f.den);
}

std::uint32_t bigEndian(const unsigned char* p) {
    // Widened before shifting, since a byte of 0x80 or more shifted by 24 would not fit an int.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

}  // namespace

std::optional<glm::ivec2> pngSize(const unsigned char* head, std::size_t n) {
    // The signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested first, so neither memcmp reads past a short buffer.
    if (n < 24 || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint32_t w = bigEndian(head + 16), h = bigEndian(head + 20);
    if (w == 0 || h == 0 || w > 1u << 24 || h > 1u << 24) return std::nullopt;
    return glm::ivec2(static_cast<int>(w), static_cast<int>(h));
}

std::optional<glm::ivec2> pngSize(const fs::path& file) {
    unsigned char head[24];
    std::FILE* f = std::fopen(file.string().c_str(), "rb");
    if (!f) return std::nullopt;
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return pngSize(head, n);
}

fs::path forScreen(const fs::path& picture, glm::ivec2 pixels, float artScale, glm::ivec2 screen) {
    // Written as a negation so that a NaN scale is refused too.
    if (!(artScale > 0) || screen.x <= 0 || screen.y <= 0) return picture;
    const glm::vec2 canvas = glm::vec2(pixels) / artScale;
    if (canvas.x < kReferenceScreen.x || canvas.y < kReferenceScreen.y) return picture;
    // A 1024x768 screen gives max(0.533, 0.711), so a 1920x1080 canvas is drawn at about 1365x768
    // and a copy of 1280x720 is too small.
    const float cover = std::max(static_cast<float>(screen.x) / kReferenceScreen.x,
                                 static_cast<float>(screen.y) / kReferenceScreen.y);
    // Drawn on the screen's pixels; a hair of float error must not pass over an exact fit.
    const float drawnW = canvas.x * cover - 1e-3f, drawnH = canvas.y * cover - 1e-3f;
    // Smallest first, so the first match is the smallest; a missing file moves on to the next
    // larger copy.
    for (Fraction f : kCopies) {
        const glm::ivec2 size{scaled(pixels.x, f), scaled(pixels.y, f)};
        if (size.x < drawnW || size.y < drawnH) continue;
        fs::path copy = picture;
        copy.replace_filename(picture.stem().string() + "@" + std::to_string(size.x) + "x" +
                              std::to_string(size.y) + picture.extension().string());
        std::error_code ec;
        if (fs::is_regular_file(copy, ec)) return copy;
    }
    return picture;
}

}  // namespace engine::screen_copies
