/*
 * Writes RGB images to PNG files with libpng, reads any 8-bit PNG back as RGB with alpha composed
 * over white, and turns canvas pixels into an RgbImage. Any libpng error longjmps to the setjmp
 * set just after the structs are created, where they are destroyed and false is returned. FilePtr
 * closes the file on every return path.
 */
#include "platform/png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace plat {

namespace {
// Lets unique_ptr close the file on every return, the longjmp error path included.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool png_write(const std::string& path, const RgbImage& img) {
    // Rejects an empty image or a buffer of the wrong size: a 2 x 3 image needs exactly 18 bytes.
    if (img.width <= 0 || img.height <= 0 ||
        img.rgb.size() != static_cast<size_t>(img.width) * img.height * 3)
        return false;
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&img.rgb[static_cast<size_t>(y) * img.width * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes can still fail to reach the file here, so success rests on this flush.
    // FilePtr closes the file as the function returns.
    return std::fflush(f.get()) == 0;
}

bool png_read(const std::string& path, RgbImage& img, std::string& error) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not a readable PNG: " + path;
        return false;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    // These transforms turn every input into 8-bit RGBA, so one loop below handles grey, palette
    // and RGB alike. Images without alpha get an opaque 0xFF filler.
    png_set_strip_16(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info));
    const int h = static_cast<int>(png_get_image_height(png, info));
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; ++y) rows[y] = &rgba[static_cast<size_t>(y) * w * 4];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    img.width = w;
    img.height = h;
    img.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
        const unsigned a = rgba[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            img.rgb[i * 3 + c] =
                static_cast<std::uint8_t>((rgba[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
    }
    return true;
}

RgbImage image_from_host(const std::uint32_t* pixels, int width, int height) {
    RgbImage img;
    img.width = width;
    img.height = height;
    img.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        // Red sits in the low byte, so 0x00336699 gives R 0x99, G 0x66, B 0x33.
        img.rgb[i * 3 + 0] = pixels[i] & 0xFF;
        img.rgb[i * 3 + 1] = (pixels[i] >> 8) & 0xFF;
        img.rgb[i * 3 + 2] = (pixels[i] >> 16) & 0xFF;
    }
    return img;
}

}  // namespace plat
