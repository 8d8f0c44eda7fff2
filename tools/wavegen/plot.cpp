// Renders every waveform pair for review: the whole tables on top, and below
// what the scope shows for the pair's preset (one simulated acquisition at
// 100 points per screen, the preset's ranges as the screen's full scale).
//   wavegen_plot OUT_DIR   ->  OUT_DIR/pair_NN.png
#include <cmath>
#include <cstdio>
#include <string>

#include "acquisition/acq.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/rtl_random.h"
#include "platform/png.h"

namespace {

// Draws one 1000x620 review image per waveform pair. The top panels hold both tables scaled to
// fit, and the bottom panel holds the sample codes of one simulated acquisition with the pair's
// preset. Canvas is a white RGB buffer whose pixel writes drop anything off the image. Lines use
// integer Bresenham steps and labels use a 3x5 glyph set drawn at double size. Before each preset
// is loaded, the random generator is reseeded with 55, so each pair's image does not depend on the
// pairs drawn before it.
constexpr int W = 1000, H = 620;

struct Canvas {
    plat::RgbImage img;
    Canvas() {
        img.width = W;
        img.height = H;
        // Three bytes per pixel, row-major, and 255 in every byte makes the canvas white.
        img.rgb.assign(W * H * 3, 255);
    }
    void px(int x, int y, unsigned c) {
        // Points off the canvas are dropped without error, so panels and labels may run past the
        // edge.
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        auto* p = &img.rgb[(y * W + x) * 3];
        p[0] = (c >> 16) & 255;
        p[1] = (c >> 8) & 255;
        p[2] = c & 255;
    }
    void line(int x0, int y0, int x1, int y1, unsigned c) {
        // Integer Bresenham: dy is kept negative so that one error term serves every octant.
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            px(x0, y0, c);
            // Both endpoints are drawn.
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    }
    void rect(int l, int t, int r, int b, unsigned c) {
        line(l, t, r, t, c); line(r, t, r, b, c); line(r, b, l, b, c); line(l, b, l, t, c);
    }
};

// 3x5 digits and a few letters for the panel labels.
const char* glyph(char ch) {
    // Each glyph is five rows of three cells, read left to right, with '1' lit. Any other
    // character, including lowercase letters and '+', draws blank.
    switch (ch) {
    case '0': return "111101101101111"; case '1': return "010110010010111";
    case '2': return "111001111100111"; case '3': return "111001111001111";
    case '4': return "101101111001001"; case '5': return "111100111001111";
    case '6': return "111100111101111"; case '7': return "111001001001001";
    case '8': return "111101111101111"; case '9': return "111101111001111";
    case '.': return "000000000000010"; case '-': return "000000111000000";
    case 'V': return "101101101101010"; case 'M': return "101111111101101";
    case 'S': return "111100111001111"; case 'P': return "111101111100100";
    case 'A': return "010101111101101"; case 'B': return "110101110101110";
    case 'E': return "111100110100111"; case 'W': return "101101111111101";
    case 'R': return "110101110101101"; case 'O': return "111101101101111";
    case 'L': return "100100100100111"; case 'T': return "111010010010010";
    case 'N': return "110101101101101"; case 'I': return "111010010010111";
    case 'C': return "111100100100111"; case 'D': return "110101101101110";
    default: return "000000000000000";
    }
}

void text(Canvas& c, int x, int y, const std::string& s, unsigned col) {
    for (char ch : s) {
        const char* g = glyph(ch);
        // Each lit cell becomes a 2x2 block, so a glyph is 6x10 pixels and the advance of 8 leaves
        // a 2-pixel gap.
        for (int i = 0; i < 15; ++i)
            if (g[i] == '1')
                for (int a = 0; a < 2; ++a)
                    for (int b = 0; b < 2; ++b) c.px(x + (i % 3) * 2 + a, y + (i / 3) * 2 + b, col);
        x += 8;
    }
}

std::string num(double v) {
    char b[32];
    // Four significant digits. Large or small values switch to exponent form, such as 12346
    // becoming "1.235e+04", whose 'e' and '+' draw as blanks.
    std::snprintf(b, sizeof b, "%.4g", v);
    return b;
}

// Whole table scaled into the box.
void plot_table(Canvas& c, const WaveformTable* t, int l, int top, int r, int b, unsigned col) {
    f32 lo = 1e9f, hi = -1e9f;
    for (u32 i = 0; i < t->count; ++i) {
        lo = std::fmin(lo, t->points[i].value);
        hi = std::fmax(hi, t->points[i].value);
    }
    // A flat table has a zero value span, so the span is widened to 1 to avoid dividing by zero.
    if (hi - lo < 1e-6f) { hi += 0.5f; lo -= 0.5f; }
    // The x scale runs from time 0 to the last point's time, and it relies on the table having at
    // least one point.
    const f32 d = t->points[t->count - 1].time_ms;
    c.rect(l, top, r, b, 0xC0C0C0);
    auto X = [&](f32 ms) { return l + static_cast<int>((r - l) * ms / d); };
    // A 4-pixel margin on each side. Example: top 24, b 204 gives 172 pixels of span, so lo maps
    // to y 200 and hi maps to y 28.
    auto Y = [&](f32 v) { return b - 4 - static_cast<int>((b - top - 8) * (v - lo) / (hi - lo)); };
    // The zero line is drawn only when the values cross zero.
    if (lo < 0 && hi > 0) c.line(l, Y(0), r, Y(0), 0xE0E0E0);
    for (u32 i = 0; i + 1 < t->count; ++i)
        c.line(X(t->points[i].time_ms), Y(t->points[i].value), X(t->points[i + 1].time_ms), Y(t->points[i + 1].value), col);
    text(c, l + 4, top + 4, num(d) + "MS " + num(lo) + ".." + num(hi) + "V " + num(t->count) + "P", 0x404040);
}

// Sample codes of the acquisition, 1..254 over the box height.
void plot_codes(Canvas& c, const u8* buf, u32 first, u32 n, int l, int top, int r, int b, unsigned col) {
    c.rect(l, top, r, b, 0xC0C0C0);
    for (int k = 1; k < 10; ++k) c.line(l + (r - l) * k / 10, top, l + (r - l) * k / 10, b, 0xEEEEEE);
    // Eight rows of grid, with the middle line (k == 4) darker.
    for (int k = 1; k < 8; ++k) c.line(l, top + (b - top) * k / 8, r, top + (b - top) * k / 8, k == 4 ? 0xD0D0D0 : 0xEEEEEE);
    // Code 1 maps to the bottom edge and code 254 to the top edge. Code 0 falls just below the box
    // and code 255 just above it.
    auto Y = [&](u8 code) { return b - static_cast<int>((b - top) * (code - 1) / 253.0); };
    int px = -1, py = 0;
    for (u32 i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last sample on the right edge; a single sample uses 1 to
        // avoid dividing by zero.
        const int x = l + static_cast<int>((r - l) * static_cast<double>(i) / (n > 1 ? n - 1 : 1));
        const int y = Y(buf[first + i]);
        // px = -1 marks that there is no previous point yet, so the first sample only sets where
        // the first line starts.
        if (px >= 0) c.line(px, py, x, y, col);
        px = x;
        py = y;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    // The defaults are loaded once, before any preset is loaded in the loop.
    cfg_defaults();
    for (int n = 0; n < WAVEFORM_PAIR_COUNT; ++n) {
        Canvas c;
        const WaveformPair pair = WAVEFORM_PAIRS[n];
        text(c, 10, 6, "P" + std::to_string(n), 0);
        plot_table(c, pair.a, 10, 24, W / 2 - 5, 204, 0x0000FF);
        plot_table(c, pair.b, W / 2 + 5, 24, W - 10, 204, 0xFF0000);

        rtl_srand(55);
        mode_load_preset(static_cast<u32>(n));
        acq_prepare();
        const DeviceMode& m = mode_current;
        // Sweep mode, or any sampling other than single, goes through a triggered start and stop.
        // Roll and recorder with single sampling go through the stream.
        if (m.time_mode == TIME_MODE_SWEEP || m.sampling_mode != SAMPLING_SINGLE) {
            acq_start();
            acq_stop();
            const u32 s = acq_regs.samples;
            if (m.sampling_mode == SAMPLING_SINGLE) {
                // The shown window only: skip the window before when three are recorded.
                const u32 win = acq_windows_before + acq_windows_after + 1;
                // Example: one window before and one after gives win = 3, so s = 300 gives per =
                // 100 and the shown window starts at sample 100.
                const u32 per = s / win;
                const u32 first = acq_windows_before * per;
                plot_codes(c, acq_buffer_a, first, per, 10, 214, W - 10, 604, 0x0000FF);
                if (m.channel_count == 2) plot_codes(c, acq_buffer_b, first, per, 10, 214, W - 10, 604, 0xFF0000);
                // The pretrigger is shown relative to the window drawn, and " -" is added when the
                // simulation set its no-trigger flag.
                text(c, 14, 590, "SWEEP " + num(m.sweep_window * 1000) + "MS PRE " + num(acq_regs.pretrigger - first) +
                                     " " + num(acq_regs.period) + " " + num(per) + (sim_no_trigger_flag ? " -" : ""), 0);
            } else {
                // Four-segment sampling splits the panel in four; every other mode on this path
                // splits it in two.
                const u32 parts = m.sampling_mode == SAMPLING_FOUR_SEGMENT ? 4 : 2;
                for (u32 k = 0; k < parts; ++k) {
                    // Equal slices of the panel width, each ending 6 pixels early to leave a gap.
                    const int l = 10 + static_cast<int>((W - 20) * k / parts), r = 10 + static_cast<int>((W - 20) * (k + 1) / parts) - 6;
                    // Segment k is read at k * s with length s. The first segment is blue and the
                    // rest are green.
                    plot_codes(c, acq_buffer_a, k * s, s, l, 214, r, 604, k == 0 ? 0x0000FF : 0x008000);
                }
            }
        } else {
            // Roll and recorder: the stream over one window of the table.
            const f32 window = m.time_mode == TIME_MODE_ROLL ? m.roll_window : m.recorder_window;
            // The stream is rewound and its fill and position set to zero, so the plot holds only
            // this window.
            sim_stream_rewind();
            acq_regs.stream_running = 1;
            acq_regs.stream_fill = 0;
            acq_regs.stream_position = 0;
            // This is the number of stream calls that covers the window. Example: window 10,
            // period 1000, samples 100 gives 1e10 / 1e5 = 100000 calls, and the loop ends early
            // once the fill reaches STREAM_FILL_MAX.
            const u32 ticks = static_cast<u32>(window * 1e9 / (static_cast<double>(acq_regs.period) * acq_regs.samples));
            for (u32 k = 0; k < ticks && acq_regs.stream_fill < STREAM_FILL_MAX; ++k) bc_meas_generate_stream_samples();
            plot_codes(c, acq_buffer_a, 0, acq_regs.stream_fill, 10, 214, W - 10, 604, 0x0000FF);
            // The time mode is printed as its number, since the glyph set holds no lowercase
            // letters.
            text(c, 14, 590, "ROLL OR RECORDER " + num(m.time_mode) + " " + num(window) + "S", 0);
        }
        char name[64];
        std::snprintf(name, sizeof name, "/pair_%02d.png", n);
        // The name begins with '/', so the output directory is given without a trailing slash.
        if (!plat::png_write(out + name, c.img)) {
            std::fprintf(stderr, "cannot write %s%s\n", out.c_str(), name);
            return 1;
        }
    }
    return 0;
}
