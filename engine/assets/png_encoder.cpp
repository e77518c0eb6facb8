#include "engine/assets/png_encoder.h"

#include <png.h>

namespace engine {

namespace {

constexpr int kMostSide = 16384;

// libpng with zlib level 3 and the Up filter: a 1920x1080 frame in about a fifth of the time
// of libpng's defaults, for a file about 40 % larger (a capture is shared once, not stored).
constexpr int kZlibLevel = 3;

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}
}  // namespace

bool encodePng(glm::ivec2 size, const std::uint8_t* rgba, std::size_t pitch,
               std::vector<std::uint8_t>& out, std::string& error) {
    if (size.x <= 0 || size.y <= 0 || size.x > kMostSide || size.y > kMostSide || !rgba ||
        pitch < static_cast<std::size_t>(size.x) * 4) {
        error = "picture size " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                " is out of range";
        return false;
    }
    std::string why;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, pngFailed, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error = "PNG encoding failed: out of memory";
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(size.x) * size.y);
    std::vector<png_const_bytep> rows(static_cast<std::size_t>(size.y));
    for (int y = 0; y < size.y; ++y) rows[static_cast<std::size_t>(y)] = rgba + y * pitch;
    // libpng reports failures by jumping back here; nothing with a destructor is made below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "PNG encoding failed: " + why;
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.x), static_cast<png_uint_32>(size.y), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kZlibLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(size.y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace engine
