// Clipped primitives and gradients, counted pixel by pixel.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "gui/font.h"
#include "gui/gfx.h"
#include "tests/support/headless_fixture.h"

namespace {

// A display that counts how often each pixel is painted.
std::map<std::pair<int, int>, int> g_painted;

// Each recorder callback ignores its leading handle and colour argument and only adds one to a
// per-coordinate counter in g_painted. Tests can then check both which pixels were touched and
// whether any pixel was touched twice.
void rec_pixel(u32, s32 x, s32 y, u32) { ++g_painted[{x, y}]; }
// Spans are inclusive at both ends: x0 == x1 records one pixel, and x0 > x1 records none.
void rec_hline(u32, s32 x0, s32 x1, s32 y, u32) {
    for (s32 x = x0; x <= x1; ++x) ++g_painted[{x, y}];
}
// Columns are inclusive in the same way, running from y0 through y1.
void rec_vline(u32, s32 x, s32 y0, s32 y1, u32) {
    for (s32 y = y0; y <= y1; ++y) ++g_painted[{x, y}];
}
// Fills cover left..right and top..bottom inclusively. A rect with left > right records nothing,
// so the fill test with swapped corners passes only if gfx_fill_rect orders the corners before
// calling here.
void rec_fill(u32, const Rect* r, u32) {
    for (s32 y = r->top; y <= r->bottom; ++y)
        for (s32 x = r->left; x <= r->right; ++x) ++g_painted[{x, y}];
}
// Returns the RGB value unchanged, so a context's colours reach the recorder exactly as they were
// given.
u32 rec_colour(u32, u32 rgb) { return rgb; }
// Fills the driver entries these tests never observe.
void rec_stub() {}

// Entries are positional in DisplayDriver's field order. The 800 and 480 set the display bounds
// that gfx_set_clip clamps to (0..799, 0..479).
const DisplayDriver RECORDER = {40,        0,         800,      480,        rec_pixel, rec_stub,
                                rec_hline, rec_vline, rec_fill, rec_colour, rec_stub};

class Recorded : public ::testing::Test {
protected:
    void SetUp() override {
        // The tally is a global, so it is emptied here; otherwise counts from an earlier test
        // would leak into this one.
        g_painted.clear();
        gfx_init_context(&ctx, &RECORDER);
    }
    // Drops the counts and keeps only the coordinates, for comparing against an expected shape.
    std::set<std::pair<int, int>> pixels() const {
        std::set<std::pair<int, int>> s;
        for (auto& [p, n] : g_painted) s.insert(p);
        return s;
    }
    // True when every recorded pixel was painted exactly once. An empty tally also gives true.
    bool none_twice() const {
        for (auto& [p, n] : g_painted)
            if (n != 1) return false;
        return true;
    }
    DrawContext ctx{};
};

using PixelSet = std::set<std::pair<int, int>>;

}  // namespace

TEST_F(Recorded, RectOutlinePaintsEachPixelOnce) {
    // Each rectangle comes with the number of distinct pixels its outline must cover. For 5..9
    // square: 4 sides of 5 pixels, minus 4 shared corners, gives 16. For 5..6 by 5..9, all 2x5 =
    // 10 pixels lie on an edge. One-row and one-column rects give their length, and a point gives
    // 1.
    struct Case { Rect r; size_t count; } cases[] = {
        {{5, 5, 9, 9}, 16}, {{5, 5, 5, 5}, 1}, {{5, 5, 9, 5}, 5}, {{5, 5, 5, 9}, 5},
        {{5, 5, 6, 6}, 4},  {{5, 5, 6, 9}, 10}};
    for (const auto& c : cases) {
        // The fixture clears the tally once per test, so each case clears it again.
        g_painted.clear();
        gfx_rect(&ctx, &c.r);
        EXPECT_EQ(pixels().size(), c.count) << c.r.left << "," << c.r.top << "," << c.r.right
                                            << "," << c.r.bottom;
        // Corners are shared by two edges, and they must still be drawn only once.
        EXPECT_TRUE(none_twice());
        // Every painted pixel must sit on one of the four edge lines, so nothing inside is filled.
        for (auto& [p, n] : g_painted) {
            const bool edge = p.first == c.r.left || p.first == c.r.right ||
                              p.second == c.r.top || p.second == c.r.bottom;
            EXPECT_TRUE(edge);
        }
    }
}

TEST_F(Recorded, LineIsBresenhamWithBothEnds) {
    // Slope 2/5 with both ends included: 6 pixels for dx = 5. The row steps up at x = 2 and again
    // at x = 4.
    gfx_line(&ctx, 0, 0, 5, 2);
    EXPECT_EQ(pixels(), (PixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    g_painted.clear();
    // The same line drawn backwards covers the same pixels.
    gfx_line(&ctx, 5, 2, 0, 0);
    EXPECT_EQ(pixels(), (PixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
    g_painted.clear();
    // For a steep line the axes swap roles: one pixel per row, 6 pixels for dy = 5.
    gfx_line(&ctx, 0, 0, 2, 5);  // steep
    EXPECT_EQ(pixels(), (PixelSet{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}));
}

TEST_F(Recorded, LinesAreClipped) {
    // Row 10 from x -100 to 100 is cut at the left edge, leaving x 0..100, which is 101 pixels.
    // The ordered set's first element gives the smallest x.
    gfx_line(&ctx, -100, 10, 100, 10);
    EXPECT_EQ(pixels().size(), 101u);
    EXPECT_EQ(pixels().begin()->first, 0);

    g_painted.clear();
    // Both ends have negative x, so the whole segment is rejected.
    gfx_line(&ctx, -50, 0, -10, 300);  // both ends left of the clip
    EXPECT_TRUE(g_painted.empty());

    // Far-off ends: the clipping products exceed 32 bits.
    g_painted.clear();
    // Slope 1 through the origin. The display's 480 rows end the visible part before x reaches
    // 800, so only (k,k) for k 0..479 remains. Differences of 80000 multiplied together exceed
    // 32-bit range.
    gfx_line(&ctx, -40000, -40000, 40000, 40000);
    PixelSet diagonal;
    for (int k = 0; k < 480; ++k) diagonal.insert({k, k});
    EXPECT_EQ(pixels(), diagonal);

    g_painted.clear();
    // The diagonal enters this clip at (100,100) and leaves through the bottom edge at (149,149).
    // Here y is the limit rather than x, giving 50 pixels.
    const Rect clip{100, 100, 199, 149};
    gfx_set_clip(&ctx, &clip);
    gfx_line(&ctx, 0, 0, 300, 300);
    for (auto& [p, n] : g_painted) {
        EXPECT_GE(p.first, 100);
        EXPECT_LE(p.first, 199);
        EXPECT_EQ(p.first, p.second);
    }
    EXPECT_EQ(pixels().size(), 50u);
}

TEST_F(Recorded, SpansAndFillsAreClippedAndOrdered) {
    const Rect clip{10, 10, 20, 20};
    gfx_set_clip(&ctx, &clip);
    // The ends are given reversed (30 down to 0) and clipped to x 10..20, which yields 11 pixels.
    // So the ends are ordered before clipping.
    gfx_hline(&ctx, 30, 0, 15);
    EXPECT_EQ(pixels().size(), 11u);
    g_painted.clear();
    // A span wholly right of the clip and a column wholly above it both paint nothing.
    gfx_hline(&ctx, 21, 40, 15);
    gfx_vline(&ctx, 15, 0, 9);
    EXPECT_TRUE(g_painted.empty());

    // Re-initialising drops the 10..20 clip and restores the full display.
    gfx_init_context(&ctx, &RECORDER);
    // a is b with its corners swapped; both must fill the same 5x5 = 25 pixels.
    const Rect a{9, 9, 5, 5}, b{5, 5, 9, 9};
    gfx_fill_rect(&ctx, &a);
    const PixelSet first = pixels();
    g_painted.clear();
    gfx_fill_rect(&ctx, &b);
    EXPECT_EQ(first, pixels());
    EXPECT_EQ(first.size(), 25u);
}

TEST_F(Recorded, SetClipClampsIntoTheDisplay) {
    const Rect wide{-10, -10, 900, 500};
    // A clip reaching past the screen is cut down to the display bounds.
    gfx_set_clip(&ctx, &wide);
    EXPECT_EQ(ctx.clip.left, 0);
    EXPECT_EQ(ctx.clip.top, 0);
    EXPECT_EQ(ctx.clip.right, 799);
    EXPECT_EQ(ctx.clip.bottom, 479);
}

TEST_F(Recorded, InvertedClipDrawsNothing) {
    // The clips are inverted horizontally, vertically, and both. Every primitive, text included,
    // must then paint nothing.
    const Rect clips[] = {{300, 100, 200, 200}, {100, 300, 200, 200}, {300, 300, 200, 200}};
    for (const Rect& clip : clips) {
        // Each case starts from an unclipped context, so the clip under test is the only one
        // applied.
        gfx_init_context(&ctx, &RECORDER);
        gfx_set_clip(&ctx, &clip);
        const Rect r{0, 0, 799, 479};
        gfx_hline(&ctx, 0, 799, 250);
        gfx_vline(&ctx, 250, 0, 479);
        gfx_line(&ctx, 0, 0, 799, 479);
        gfx_line(&ctx, 0, 479, 799, 0);
        gfx_rect(&ctx, &r);
        gfx_fill_rect(&ctx, &r);
        gfx_circle(&ctx, 250, 250, 100);
        gfx_fill_circle(&ctx, 250, 250, 100);
        text_set_font(&ctx, ASCII_FONT_22);
        text_draw(&ctx, "Clipped away", -1, 150, 240, 1);
        EXPECT_TRUE(g_painted.empty());
    }
}

TEST_F(Recorded, CirclesStayOnTheirRadius) {
    // Radius zero draws exactly the centre pixel.
    gfx_circle(&ctx, 50, 50, 0);
    EXPECT_EQ(pixels(), (PixelSet{{50, 50}}));

    g_painted.clear();
    gfx_circle(&ctx, 50, 50, 10);
    const PixelSet outline = pixels();
    for (auto& [x, y] : outline) {
        // The squared distance must stay within one pixel of the radius: 81..121 for radius 10.
        const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
        EXPECT_GE(d2, 9 * 9);
        EXPECT_LE(d2, 11 * 11);
        // Eightfold symmetric.
        EXPECT_TRUE(outline.count({100 - x, y}) && outline.count({x, 100 - y}) &&
                    outline.count({y, x}));
    }
    g_painted.clear();
    gfx_fill_circle(&ctx, 50, 50, 10);
    const PixelSet disc = pixels();
    // The filled disc must cover every outline pixel, so both agree on the edge.
    for (auto& p : outline) EXPECT_TRUE(disc.count(p)) << p.first << "," << p.second;
}

TEST(Rects, OverlapAndIntersection) {
    const Rect a{0, 0, 10, 10}, b{10, 10, 20, 20}, c{11, 0, 20, 10}, thin{5, 0, 5, 10};
    // Rects are inclusive, so a and b share pixel (10,10). Their intersection is that single
    // pixel, while c starts at x 11 and misses a.
    EXPECT_EQ(rect_overlaps(&a, &b), 1);  // share the corner pixel
    EXPECT_EQ(rect_overlaps(&a, &c), 0);
    Rect out{};
    EXPECT_EQ(rect_intersect(&a, &b, &out), 1);
    EXPECT_EQ(out.left, 10);
    EXPECT_EQ(out.top, 10);
    EXPECT_EQ(out.right, 10);
    EXPECT_EQ(out.bottom, 10);
    EXPECT_EQ(rect_intersect(&a, &c, &out), 0);
    EXPECT_EQ(rect_intersect(&a, &thin, &out), 0);
}

TEST(Gradient, StepsAccumulateInSinglePrecision) {
    ColourGradient g{};
    g.from = 0x000000;
    g.to = 0xFFFFFF;
    g.steps = 9;
    grad_init(&g);
    // Step size is 255/9 ≈ 28.33 per channel. k times that, truncated, gives 0, 28, 56, 85 … 226,
    // so the target 255 is never reached. Multiplying by 0x010101 copies the value into all three
    // channels.
    const u32 expected[] = {0, 28, 56, 85, 113, 141, 170, 198, 226};
    for (u32 e : expected) EXPECT_EQ(grad_next(&g), e * 0x010101u);
    // grad_at(k) returns the same value as the k-th grad_next call: index 3 gives 85.
    EXPECT_EQ(grad_at(&g, 0), 0u);
    EXPECT_EQ(grad_at(&g, 3), 85u * 0x010101u);

    ColourGradient flat{};
    flat.from = 0x123456;
    flat.to = 0xABCDEF;
    // With zero steps, every call returns the start colour unchanged.
    flat.steps = 0;
    grad_init(&flat);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grad_next(&flat), 0x123456u);
}

// The fixture runs on the headless display, so fills are read back with host_pixel.
class GradientFill : public orbatest::HeadlessTest {};

TEST_F(GradientFill, RowsStopOneShortOfTheLastRow) {
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    // Green is painted first, so any pixel the gradient leaves untouched is detectable.
    ctx.foreground = bc_lcd_rgb_to_color(0x00FF00);
    const Rect all{0, 0, 99, 9};
    gfx_fill_rect(&ctx, &all);

    // Angle 0 runs top to bottom. The rect has 10 rows, but the same nine-value sequence covers
    // only rows 0..8, and row 9 keeps its green.
    grad_fill_rect(&all, 0x000000, 0xFFFFFF, 0.0f);
    const u32 rows[] = {0, 28, 56, 85, 113, 141, 170, 198, 226};
    for (int y = 0; y < 9; ++y) {
        EXPECT_EQ(host_pixel(0, y), rows[y] * 0x010101u) << y;
        EXPECT_EQ(host_pixel(99, y), rows[y] * 0x010101u) << y;
    }
    EXPECT_EQ(host_pixel(50, 9), bc_lcd_rgb_to_color(0x00FF00));

    // 180 degrees puts the second colour at the top; columns for 90 and 270.
    grad_fill_rect(&all, 0x000000, 0xFFFFFF, 180.0f);
    // At 180 degrees the top row takes 0xFFFFFF, which is the same value in host order because
    // swapping red and blue leaves white unchanged.
    EXPECT_EQ(host_pixel(0, 0), 0xFFFFFFu);
    // Column 99 as left by the 180-degree fill, to show that the 90-degree fill stops short of it.
    const u32 last_column = host_pixel(99, 5);
    grad_fill_rect(&all, 0xFF0000, 0x0000FF, 90.0f);
    // At 90 degrees the leftmost column gets the first colour, converted to host order.
    EXPECT_EQ(host_pixel(0, 5), bc_lcd_rgb_to_color(0xFF0000));
    EXPECT_EQ(host_pixel(99, 5), last_column);  // the last column keeps what was there
    grad_fill_rect(&all, 0xFF0000, 0x0000FF, 270.0f);
    // At 270 degrees the direction reverses, and the leftmost column gets the second colour.
    EXPECT_EQ(host_pixel(0, 5), bc_lcd_rgb_to_color(0x0000FF));

    // Any other angle paints nothing.
    gfx_fill_rect(&ctx, &all);
    grad_fill_rect(&all, 0x000000, 0xFFFFFF, 45.0f);
    // After the 45-degree call, column 10 is still green in every row 0..9.
    for (int y = 0; y <= 9; ++y) EXPECT_EQ(host_pixel(10, y), bc_lcd_rgb_to_color(0x00FF00));
}
