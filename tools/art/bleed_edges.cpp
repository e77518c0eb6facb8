// Bakes the edge bleed into a rendered sprite (engine/backend/common/edge_bleed.h): reads the
// PNG the SVG renderer wrote, gives its clear pixels the colour beside them and writes it again
// with the mark (edge_mark.h) that lets the game skip that work when it loads the picture. An
// opaque picture has no clear pixel and is only marked (and written without alpha). Usage:
// neatly_bleed_edges IN.png OUT.png
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/edge_mark.h"
#include "engine/backend/common/edge_bleed.h"

namespace {

bool write(const char* file, int w, int h, const std::vector<png_byte>& rgba, std::string& why) {
    std::FILE* out = std::fopen(file, "wb");
    if (!out) {
        why = "cannot be written";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[y] = const_cast<png_bytep>(rgba.data()) + static_cast<std::size_t>(y) * w * 4;
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, out);
        // An opaque picture (a backdrop) is written without its alpha, as the SVG renderer
        // wrote it: a quarter less to inflate when the game loads it.
        bool opaque = true;
        for (std::size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
        png_set_IHDR(png, info, w, h, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Written before the picture's other chunks, right after the header, where loading
        // looks for it.
        png_text mark{};
        mark.compression = PNG_TEXT_COMPRESSION_NONE;
        mark.key = const_cast<char*>(engine::kEdgeMarkKeyword);
        mark.text = const_cast<char*>(engine::kEdgeMarkText);
        png_set_text(png, info, &mark, 1);
        png_write_info(png, info);
        if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // rows stay RGBA in memory
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    } else {
        why = "libpng failed";
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: neatly_bleed_edges IN.png OUT.png\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
        return 1;
    }
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    engine::bleedClearPixels(rgba.data(), w, h);
    std::string why;
    if (!write(argv[2], w, h, rgba, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], why.c_str());
        return 1;
    }
    return 0;
}
