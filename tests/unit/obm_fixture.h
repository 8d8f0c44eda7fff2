// Builds OBM picture files byte by byte for the viewer and help tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gui/bc_obm_file.h"

namespace {

struct FixtureLink {
    u16 x0;
    u32 y0;
    u16 x1;
    u32 y1;
    u16 kind;
    std::string target;
};

// Builds an OBM file byte by byte: rows given left to right on screen are
// stored right to left.
inline std::string make_obm(u16 width, u16 height, const std::vector<u16>& screen_pixels,
                     const std::vector<FixtureLink>& links, bool with_pixels = true,
                     u16 bpp = 16) {
    std::string b(422, '\0');
    auto put16 = [&](std::size_t at, u32 v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::size_t at, u32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::memcpy(&b[0], "TEST OBM", 8);
    put16(22, bpp);
    put16(24, height);
    put16(26, width);
    const u32 pix_at = 422, pix_len = static_cast<u32>(screen_pixels.size() * 2);
    std::size_t entry = 32;
    if (with_pixels) {
        put32(entry, 1);
        put32(entry + 4, pix_at);
        put32(entry + 8, pix_len);
        entry += 12;
    }
    if (!links.empty()) {
        put32(entry, 2);
        put32(entry + 4, pix_at + pix_len);
        put32(entry + 8, static_cast<u32>(links.size() * 100));
    }
    put16(416, static_cast<u32>(links.size()));
    u32 sum = 0;
    for (int i = 0; i < 418; ++i) sum += static_cast<u8>(b[i]);
    put32(418, sum);
    for (u32 y = 0; width && y < screen_pixels.size() / width; ++y)
        for (int x = width - 1; x >= 0; --x) {
            const u16 p = screen_pixels[y * width + x];
            b += static_cast<char>(p & 0xFF);
            b += static_cast<char>(p >> 8);
        }
    for (const FixtureLink& l : links) {
        std::string r(100, '\0');
        ObmLink rec{};
        rec.x0 = l.x0;
        rec.y0 = l.y0;
        rec.x1 = l.x1;
        rec.y1 = l.y1;
        rec.kind = l.kind;
        std::memcpy(rec.target, l.target.data(), std::min<std::size_t>(l.target.size(), 80));
        std::memcpy(&r[0], &rec, 100);
        b += r;
    }
    return b;
}

}  // namespace
