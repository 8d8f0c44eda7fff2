// Turns a PNG picture (and an optional sidecar of link areas) into an OBM
// picture file.
//   obm_convert IN.png OUT.obm [LINKS.txt]
// LINKS.txt holds one area a line: "x y w h target", e.g.
//   20 140 300 40 USERMAN/UM_SCOPE.OBM
#include <cstdio>

#include "tools/obm/obm_writer.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s IN.png OUT.obm [LINKS.txt]\n", argv[0]);
        return 2;
    }
    plat::RgbImage img;
    std::string error;
    if (!plat::png_read(argv[1], img, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<obm::Link> links;
    if (argc == 4 && !obm::read_links(argv[3], links, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!obm::write_file(argv[2], img, links, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    return 0;
}
