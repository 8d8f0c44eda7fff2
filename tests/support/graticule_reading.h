// Reading a scope screenshot as a technician would: where the graticule's
// frame stands and whether a trace crosses a column. Shared so that every
// test finds the frame the same way when the layout moves.
#pragma once

#include "tests/support/run_program.h"

namespace orbatest::graticule {

inline constexpr unsigned FRAME = 0x000000;
inline constexpr unsigned TRACE_A = 0x0000FF;
inline constexpr unsigned TRACE_B = 0xFF0000;

// The first row in [from, to) that is black across the graph: a graticule
// edge.
inline int black_row(const plat::RgbImage& img, int from, int to) {
    for (int y = from; y < to; ++y) {
        int n = 0;
        for (int x = 150; x < 550; ++x) n += pixel(img, x, y) == FRAME;
        if (n > 360) return y;
    }
    return -1;
}

// The column of the graticule's vertical border in [from, to]: the one with
// the most black pixels down the graph.
inline int border_column(const plat::RgbImage& img, int from, int to) {
    int best = -1, most = 0;
    for (int x = from; x <= to; ++x) {
        int n = 0;
        for (int y = 60; y < 400; ++y)
            if (pixel(img, x, y) == FRAME) ++n;
        if (n > most) {
            most = n;
            best = x;
        }
    }
    return best;
}

inline bool trace_in_column(const plat::RgbImage& img, int x) {
    for (int y = 45; y < 415; ++y) {
        const unsigned c = pixel(img, x, y);
        if (c == TRACE_A || c == TRACE_B) return true;
    }
    return false;
}

}  // namespace orbatest::graticule
