// PNG files for screenshots, reference images and the data generators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// 8-bit RGB image, rows top to bottom, 3 bytes a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

bool png_write(const std::string& path, const RgbImage& img);
// Reads any 8-bit PNG (grey, palette, RGB, with or without alpha) as RGB;
// alpha is composed over white.
bool png_read(const std::string& path, RgbImage& img, std::string& error);
// Host colours 0x00BBGGRR, as the canvas holds them, to RGB.
RgbImage image_from_host(const std::uint32_t* pixels, int width, int height);

}  // namespace plat
