// Writes OBM picture files: a 422-byte header with a byte-sum checksum, the
// RGB565 rows (each stored right to left) and the 100-byte link records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/png.h"

namespace obm {

struct Link {
    int x0, y0, x1, y1;  // inclusive, picture coordinates
    int kind = 1;        // 0 = inactive area
    std::string target;  // card-relative page path
};

// Checks the limits of the format (width 1..800, height 1..65535, targets
// shorter than 59 characters, areas inside the picture); false with a reason.
bool check(const plat::RgbImage& img, const std::vector<Link>& links, std::string& error);
std::vector<std::uint8_t> encode(const plat::RgbImage& img, const std::vector<Link>& links);
bool write_file(const std::string& path, const plat::RgbImage& img,
                const std::vector<Link>& links, std::string& error);
// Sidecar lines "x y w h target" (# starts a comment).
bool read_links(const std::string& path, std::vector<Link>& out, std::string& error);

}  // namespace obm
