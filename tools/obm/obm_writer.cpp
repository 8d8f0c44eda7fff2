/*
 * Validates a picture and its link areas, builds the OBM file bytes in memory and writes them to
 * disk, and reads sidecar link lines. write_file runs check before encode, so encode can rely on
 * the width, height and areas being inside the format's limits. encode lays out a 422-byte header,
 * then the pixel block, then one 100-byte record per link. It stores the checksum before any pixel
 * is written, because the checksum covers only the first 418 header bytes. read_links turns "x y w
 * h target" lines into the inclusive areas that check and encode expect.
 */
#include "tools/obm/obm_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/file_block.h"

namespace obm {
namespace {
// Stores the low 16 bits of V little-endian at AT; higher bits are dropped, so 0x12345 is stored
// as 0x45, 0x23.
void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
// Little-endian 32-bit store; AT+3 must lie inside B, which encode ensures by sizing the whole
// buffer before writing.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}
}  // namespace

// Stops at the first violation and leaves its reason in ERROR. The height bound of 65535 is the
// largest value the 16-bit height field at offset 24 can hold.
bool check(const plat::RgbImage& img, const std::vector<Link>& links, std::string& error) {
    if (img.width < 1 || img.width > 800) {
        error = "width " + std::to_string(img.width) + " outside 1..800";
        return false;
    }
    if (img.height < 1 || img.height > 65535) {
        error = "height " + std::to_string(img.height) + " outside 1..65535";
        return false;
    }
    for (const Link& l : links) {
        if (l.target.empty() || l.target.size() > 58) {
            error = "link target '" + l.target + "' must be 1..58 characters";
            return false;
        }
        // Areas are inclusive, so on a 300-wide picture x1 = 299 passes and x1 = 300 fails.
        if (l.x0 < 0 || l.y0 < 0 || l.x1 < l.x0 || l.y1 < l.y0 || l.x1 >= img.width ||
            l.y1 >= img.height) {
            error = "link area for '" + l.target + "' lies outside the picture";
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> encode(const plat::RgbImage& img, const std::vector<Link>& links) {
    // Two bytes per pixel: a 740 x 100 picture gives 148000 pixel bytes, so the link records start
    // at 422 + 148000 = 148422.
    const std::size_t pix_bytes = static_cast<std::size_t>(img.width) * img.height * 2;
    const std::size_t pix_at = 422;
    const std::size_t link_at = pix_at + pix_bytes;
    // Zero-filled, so header fields that are not set and the unused bytes of each target stay
    // zero.
    std::vector<std::uint8_t> b(link_at + links.size() * 100, 0);
    const char tag[] = "KESTROVA OBM 1";
    // The loop stops one byte short, so the tag's terminating NUL is not copied and the remaining
    // header bytes stay zero.
    for (std::size_t i = 0; i + 1 < sizeof tag; ++i) b[i] = static_cast<std::uint8_t>(tag[i]);
    put16(b, 22, 16);
    put16(b, 24, static_cast<unsigned>(img.height));
    put16(b, 26, static_cast<unsigned>(img.width));
    put32(b, 32, 1);
    put32(b, 36, static_cast<std::uint32_t>(pix_at));
    put32(b, 40, static_cast<std::uint32_t>(pix_bytes));
    // Without links, the second block entry (type, offset, length at 44..55) stays all zero.
    if (!links.empty()) {
        put32(b, 44, 2);
        put32(b, 48, static_cast<std::uint32_t>(link_at));
        put32(b, 52, static_cast<std::uint32_t>(links.size() * 100));
    }
    put16(b, 416, static_cast<unsigned>(links.size()));
    // The checksum covers bytes 0..417 only, so it must be taken after every header field is set.
    // The pixels and links written afterwards do not change it.
    put32(b, 418, file_byte_sum(b.data(), 418));
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3];
            // Round to the nearest 5/6/5 level so light greys stay neutral.
            const unsigned r = (p[0] * 31 + 127) / 255, g = (p[1] * 63 + 127) / 255,
                           bl = (p[2] * 31 + 127) / 255;
            const unsigned v = (r << 11) | (g << 5) | bl;
            // The first stored pixel is the rightmost on screen.
            const std::size_t at =
                pix_at + (static_cast<std::size_t>(y) * img.width + (img.width - 1 - x)) * 2;
            put16(b, at, v);
        }
    }
    for (std::size_t n = 0; n < links.size(); ++n) {
        const Link& l = links[n];
        const std::size_t at = link_at + n * 100;
        // Record layout: x0 (16 bit) at +0, y0 (32 bit) at +4, x1 at +8, y1 at +12, kind at +16
        // and the target bytes from +20. The zero fill ends the target.
        put16(b, at, static_cast<unsigned>(l.x0));
        put32(b, at + 4, static_cast<std::uint32_t>(l.y0));
        put16(b, at + 8, static_cast<unsigned>(l.x1));
        put32(b, at + 12, static_cast<std::uint32_t>(l.y1));
        put16(b, at + 16, static_cast<unsigned>(l.kind));
        for (std::size_t i = 0; i < l.target.size() && i < 79; ++i)
            b[at + 20 + i] = static_cast<std::uint8_t>(l.target[i]);
    }
    return b;
}

bool write_file(const std::string& path, const plat::RgbImage& img,
                const std::vector<Link>& links, std::string& error) {
    // Must run before encode, which does no range checks of its own.
    if (!check(img, links, error)) return false;
    const std::vector<std::uint8_t> bytes = encode(img, links);
    std::error_code ec;
    const std::filesystem::path p(path);
    // A failure to create the directories is left in ec and is not reported here; it shows up as a
    // failed stream below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A single test covers both a failed open and a failed write, because writing to an unopened
    // stream sets its failbit.
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool read_links(const std::string& path, std::vector<Link>& out, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
        ++n;
        // Anything from '#' onward is dropped, so "20 140 300 40 A.OBM # note" keeps only its five
        // fields.
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        Link l;
        int w = 0, h = 0;
        // A line whose first field is not a number, such as a blank or comment-only line, is
        // skipped without an error.
        if (!(in >> l.x0)) continue;
        if (!(in >> l.y0 >> w >> h >> l.target) || w < 1 || h < 1) {
            error = path + ":" + std::to_string(n) + ": expected 'x y w h target'";
            return false;
        }
        // Converts the size to an inclusive far corner: x = 20 with w = 300 gives x1 = 319. Areas
        // are appended to OUT, which is not cleared first.
        l.x1 = l.x0 + w - 1;
        l.y1 = l.y0 + h - 1;
        out.push_back(l);
    }
    return true;
}

}  // namespace obm
