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

// Writes a little-endian header field of an OBM file (bytes 2 or 4 wide) and
// brings the header's checksum up to date, so that only what the field says
// is wrong with the file.
inline void obm_set_field(std::string& b, std::size_t at, u32 value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    u32 sum = 0;
    for (int i = 0; i < 418; ++i) sum += static_cast<u8>(b[i]);
    for (int i = 0; i < 4; ++i) b[418 + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);
}

// The offset of the first block of a type in an OBM file's directory, and
// the place of that offset in the header; 0 when there is none.
inline std::size_t obm_block_offset_field(const std::string& b, u32 type) {
    for (std::size_t e = 32; e < 416; e += 12) {
        u32 t = 0, off = 0;
        for (int i = 0; i < 4; ++i) {
            t |= static_cast<u32>(static_cast<u8>(b[e + i])) << (8 * i);
            off |= static_cast<u32>(static_cast<u8>(b[e + 4 + i])) << (8 * i);
        }
        if (t == type && off != 0) return e + 4;
    }
    return 0;
}

// A sound page damaged as a card may deliver it: the header is whole and its
// checksum right, but the file does not hold what the header promises.
enum class ObmDamage {
    CUT_AFTER_HEADER,  // the 422 header bytes and nothing more
    CUT_IN_HALF,
    ROWS_PAST_END,     // the pixel block ends one byte past the end of the file
    LINKS_PAST_END,    // the link table ends one byte past the end (the page has links)
    WIDTH_ZERO,
};

inline std::string obm_damaged(std::string b, ObmDamage d) {
    const auto u16_at = [&](std::size_t at) {
        return static_cast<u32>(static_cast<u8>(b[at]) | static_cast<u8>(b[at + 1]) << 8);
    };
    const u32 size = static_cast<u32>(b.size());
    switch (d) {
        case ObmDamage::CUT_AFTER_HEADER: b.resize(422); break;
        case ObmDamage::CUT_IN_HALF: b.resize(b.size() / 2); break;
        case ObmDamage::ROWS_PAST_END:
            obm_set_field(b, obm_block_offset_field(b, 1), size - u16_at(24) * u16_at(26) * 2 + 1, 4);
            break;
        case ObmDamage::LINKS_PAST_END:
            obm_set_field(b, obm_block_offset_field(b, 2), size - u16_at(416) * 100 + 1, 4);
            break;
        case ObmDamage::WIDTH_ZERO: obm_set_field(b, 26, 0, 2); break;
    }
    return b;
}

}  // namespace
