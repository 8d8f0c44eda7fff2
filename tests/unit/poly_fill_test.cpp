// The scan-line filler, the outline and the point transforms, read back
// from the screen.
#include <gtest/gtest.h>

#include <vector>

#include "board/bc_display.h"
#include "gui/gfx.h"
#include "gui/polygon.h"
#include "gui/vimage.h"
#include "tests/support/headless_fixture.h"

namespace {

constexpr u32 kPaper = 0x102030;
constexpr u32 kInk = 0x00C000;

class PolyFill : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        clear();
    }
    void clear() {
        DrawContext ctx;
        gfx_init_context(&ctx, hal_get_display());
        ctx.foreground = bc_lcd_rgb_to_color(kPaper);
        const Rect all{0, 0, 799, 479};
        gfx_fill_rect(&ctx, &all);
    }
    u32 rgb(int x, int y) const { return bc_lcd_rgb_to_color(host_pixel(x, y)); }
    bool inked(int x, int y) const { return rgb(x, y) == kInk; }
    int count_not_paper() const {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) n += rgb(x, y) != kPaper;
        return n;
    }
    void fill_solid(std::vector<Point> pts, u8 closed = 1) {
        Polygon p{u32(pts.size()), closed, pts.data()};
        const FillStyle s{FILL_SOLID, kInk, 0, 0.0f};
        poly_fill(&p, &s);
    }
};

TEST_F(PolyFill, RectangleFillsEveryPixelFromEdgeToEdge) {
    for (bool repeat_first : {false, true}) {
        clear();
        std::vector<Point> pts{{100, 50}, {110, 50}, {110, 57}, {100, 57}};
        if (repeat_first) pts.push_back(pts.front());
        fill_solid(pts);
        EXPECT_EQ(count_not_paper(), 88) << "first point repeated: " << repeat_first;
        for (int y = 50; y <= 57; ++y)
            for (int x = 100; x <= 110; ++x) ASSERT_TRUE(inked(x, y)) << x << "," << y;
    }
}

TEST_F(PolyFill, OpenPolygonAndNoFillModeDrawNothing) {
    fill_solid({{100, 50}, {110, 50}, {110, 57}, {100, 57}}, 0);
    Point pts[] = {{100, 50}, {110, 50}, {110, 57}};
    Polygon p{3, 1, pts};
    const FillStyle none{FILL_NONE, kInk, 0, 0.0f};
    poly_fill(&p, &none);
    const FillStyle slanted{FILL_GRADIENT, kInk, 0xFFFFFF, 45.0f};
    poly_fill(&p, &slanted);
    EXPECT_EQ(count_not_paper(), 0);
}

// A vertex where one side ends and the next begins on the same row is
// crossed once: the row through it is filled in full.
TEST_F(PolyFill, VertexOnASideLeavesNoGapInItsRow) {
    fill_solid({{100, 100}, {140, 100}, {140, 140}, {100, 140}, {90, 120}});
    for (int x = 90; x <= 140; ++x) EXPECT_TRUE(inked(x, 120)) << x;
    for (int y = 100; y <= 140; ++y)
        for (int x = 101; x <= 140; ++x) ASSERT_TRUE(inked(x, y)) << x << "," << y;
}

TEST_F(PolyFill, PentagramFollowsTheEvenOddRule) {
    // Each point joined to the second next: the inner pentagon is crossed
    // twice and stays empty, the tips are filled.
    fill_solid({{200, 100}, {259, 281}, {105, 169}, {295, 169}, {141, 281}});
    EXPECT_FALSE(inked(200, 200));
    EXPECT_TRUE(inked(200, 130));  // upper tip
    EXPECT_TRUE(inked(130, 172));  // left tip
    EXPECT_TRUE(inked(200, 100));  // the tip's own pixel
}

TEST_F(PolyFill, AtMost398PointsAreFilled) {
    // A strip whose top side is made of many collinear points.
    auto strip = [](int points) {
        std::vector<Point> pts;
        for (int i = 0; i < points - 2; ++i) pts.push_back({100 + i, 200});
        pts.push_back({100 + points - 3, 220});
        pts.push_back({100, 220});
        return pts;
    };
    fill_solid(strip(399));
    EXPECT_EQ(count_not_paper(), 0);
    fill_solid(strip(398));
    EXPECT_TRUE(inked(100, 200));
    EXPECT_TRUE(inked(300, 210));
    EXPECT_TRUE(inked(100 + 395, 220));
}

// Colour 1 lies at the top for 0 degrees, at the left for 90, at the bottom
// for 180 and at the right for 270. Row (or column) k of n gets step k + 1,
// so the first one is one step in and the far one has the end colour
// exactly, also where n steps of the single-precision increment fall short
// of it (255 / 7 x 7 is 254.99998).
TEST_F(PolyFill, GradientRowsAndColumns) {
    struct Case {
        f32 angle;
        bool columns;
        u32 c2, unit;            // the second colour; a level times unit is a row's colour
        std::vector<u32> rows;   // level of row (or column) k, in scan order
    } cases[] = {
        {0.0f, false, 0x0000FA, 1, {25, 50, 75, 100, 125, 150, 175, 200, 225, 250}},
        {90.0f, true, 0x0000FA, 1, {25, 50, 75, 100, 125, 150, 175, 200, 225, 250}},
        {180.0f, false, 0x0000FA, 1, {225, 200, 175, 150, 125, 100, 75, 50, 25, 0}},
        {270.0f, true, 0x0000FA, 1, {225, 200, 175, 150, 125, 100, 75, 50, 25, 0}},
        {0.0f, false, 0xFFFFFF, 0x010101, {36, 72, 109, 145, 182, 218, 255}},
    };
    for (const auto& c : cases) {
        clear();
        SCOPED_TRACE(c.angle);
        const int n = static_cast<int>(c.rows.size()), last = 300 + n - 1;
        Point pts[] = {{300, 300}, {last, 300}, {last, last}, {300, last}};
        Polygon p{4, 1, pts};
        const FillStyle s{FILL_GRADIENT, 0x000000, c.c2, c.angle};
        poly_fill(&p, &s);
        for (int k = 0; k < n; ++k) {
            const int x = c.columns ? 300 + k : 303, y = c.columns ? 303 : 300 + k;
            EXPECT_EQ(rgb(x, y), c.rows[k] * c.unit) << "k " << k;
        }
    }
}

TEST_F(PolyFill, OutlineClosesOnlyWithFlagOne) {
    Point pts[] = {{100, 100}, {120, 100}, {120, 120}};
    for (u8 flag : {u8(0), u8(2), u8(1)}) {
        clear();
        Polygon p{3, flag, pts};
        poly_outline(&p, kInk);
        EXPECT_TRUE(inked(110, 100));
        EXPECT_EQ(inked(110, 110), flag == 1) << int(flag);
    }
}

TEST(PolyTransform, RotationTruncatesTowardZero) {
    // cos 90 degrees is a hair above zero in double precision, so x comes to
    // -2.9999999999999996 and truncates to -2.
    Point p{5, 3};
    poly_rotate(1, &p, 0, 0, 90.0);
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 5);
}

TEST(PolyTransform, MapRectHalvesAndRefusesAnEmptySource) {
    Point p[] = {{200 + 35, 100 + 17}, {200 + 100, 100 + 60}};
    const Rect from{0, 0, 100, 60}, to{200, 100, 250, 160};
    ASSERT_EQ(poly_map_rect(2, p, &from, &to), 1);
    EXPECT_EQ(p[0].x, 217);  // 200 + trunc(0.5 * 35)
    EXPECT_EQ(p[0].y, 117);
    EXPECT_EQ(p[1].x, 250);
    const Rect flat{0, 0, 0, 60};
    Point q{7, 9};
    EXPECT_EQ(poly_map_rect(1, &q, &flat, &to), 0);
    EXPECT_EQ(q.x, 7);
    EXPECT_EQ(q.y, 9);
}

TEST(PolyTransform, ClipSegment) {
    const Rect r{10, 10, 100, 50};
    s32 x1 = -20, y1 = 20, x2 = 5, y2 = 40;  // wholly left
    EXPECT_EQ(poly_clip_segment(&r, &x1, &y1, &x2, &y2), 0);
    EXPECT_EQ(x1, -20);
    EXPECT_EQ(x2, 5);
    x1 = 0, y1 = 30, x2 = 200, y2 = 30;
    EXPECT_EQ(poly_clip_segment(&r, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(x2, 100);
    x1 = 55, y1 = 0, x2 = 55, y2 = 90;
    EXPECT_EQ(poly_clip_segment(&r, &x1, &y1, &x2, &y2), 1);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(y2, 50);
}

// A one-shape design, 100 x 60, with a filled and outlined rectangle.
const Point kBoxPoints[] = {{20, 10}, {80, 10}, {80, 50}, {20, 50}};
const VectorPolygon kBoxPolygon{4, 1, kBoxPoints};
const VectorPolygon* const kBoxPolygons[] = {&kBoxPolygon};
const VectorShape kBoxShape{1, 100, 60, 1, kInk, FILL_SOLID, 0.0f, kInk, 0, kBoxPolygons};
const VectorShape* const kBoxShapes[] = {&kBoxShape};

TEST_F(PolyFill, FitIntoHalfTheWidthHalvesEveryX) {
    const VectorImage img{1, 100, 60, kBoxShapes};
    const Rect r{200, 100, 250, 160};
    vimg_draw_fit(&img, &r);
    // x: 200 + trunc(0.5 x) -> 210..240; y unchanged: 110..150.
    EXPECT_EQ(count_not_paper(), 31 * 41);
    EXPECT_TRUE(inked(210, 110));
    EXPECT_TRUE(inked(240, 150));
    EXPECT_FALSE(inked(209, 130));
    EXPECT_FALSE(inked(241, 130));
}

TEST_F(PolyFill, DesignWithoutWidthOrHeightDrawsNothing) {
    const VectorImage flat{1, 0, 60, kBoxShapes};
    const Rect r{200, 100, 250, 160};
    vimg_draw_fit(&flat, &r);
    const VectorImage low{1, 100, 0, kBoxShapes};
    vimg_draw_fit(&low, &r);
    const ShapeStyle style{1, kInk, FILL_SOLID, 0.0f, kInk, kInk};
    vimg_draw_rotated(&flat, &r, 90.0f, &style);
    EXPECT_EQ(count_not_paper(), 0);
}

}  // namespace
