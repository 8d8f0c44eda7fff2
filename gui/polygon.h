// Polygons in screen pixels: the scan-line filler, outlines and the point
// transforms that icons, marks, needles and markers are drawn with.
#pragma once

#include "board/types.h"

// The filler copies a polygon into a buffer of this many points.
constexpr s32 POLY_MAX_POINTS = 398;

// Rows outside this range are never scanned; polygons wholly beyond the
// column limits are skipped.
constexpr s32 POLY_ROW_LIMIT = 4800;
constexpr s32 POLY_COLUMN_LIMIT = 8000;

constexpr u8 FILL_NONE = 0;
constexpr u8 FILL_SOLID = 1;
constexpr u8 FILL_GRADIENT = 2;

#pragma pack(push, 1)
struct Point {
    s32 x;
    s32 y;
};
static_assert(sizeof(Point) == 8);

struct Polygon {
    u32 count;
    u8 closed;  // only 1 closes the outline and allows a fill
    Point* points;
};
static_assert(sizeof(Polygon) == 5 + sizeof(void*));

struct FillStyle {
    u8 mode;      // FILL_NONE, FILL_SOLID, FILL_GRADIENT
    u32 colour1;  // 0xRRGGBB
    u32 colour2;
    f32 angle;    // gradients: 0, 90, 180 or 270 degrees
};
static_assert(sizeof(FillStyle) == 13);
#pragma pack(pop)

// Scan-fills a closed polygon (even-odd rule, edge pixels included). Nothing
// for fill mode 0, an open polygon, more than POLY_MAX_POINTS points or a
// gradient angle other than 0, 90, 180 and 270.
void poly_fill(const Polygon* poly, const FillStyle* style);
// The same scan conversion in one colour on the caller's points.
void poly_fill_solid(const Polygon* poly, u32 colour);
// Lines from each point to the next, and back to the first when closed is 1.
void poly_outline(const Polygon* poly, u32 colour);

void poly_copy(u32 count, const Point* from, Point* to);
void poly_translate(u32 count, Point* points, s32 dx, s32 dy);
void poly_swap_xy(u32 count, Point* points);
// About (cx, cy); a positive angle turns clockwise on the screen.
void poly_rotate(u32 count, Point* points, s32 cx, s32 cy, double degrees);
void poly_scale_percent(u32 count, Point* points, s32 x0, s32 y0, s32 px, s32 py);
// Scales about to's top-left corner by the ratio of the two rectangles'
// sizes. Returns 0 and leaves the points alone when from has no width or
// no height.
u8 poly_map_rect(u32 count, Point* points, const Rect* from, const Rect* to);
// Maps from's top-left corner onto to's; same result codes.
u8 poly_rect_to_rect(u32 count, Point* points, const Rect* from, const Rect* to);

constexpr u8 OUTCODE_TOP = 1;
constexpr u8 OUTCODE_BOTTOM = 2;
constexpr u8 OUTCODE_LEFT = 4;
constexpr u8 OUTCODE_RIGHT = 8;
u8 poly_outcode(const Rect* r, s32 x, s32 y);
// 0 when the segment lies wholly outside (points unchanged), else both ends
// are clipped to the rectangle in place and 1 is returned.
u8 poly_clip_segment(const Rect* r, s32* x1, s32* y1, s32* x2, s32* y2);
void poly_clip_polyline(u32 count, Point* points, const Rect* r);
void poly_bbox(u32 count, const Point* points, Rect* out);
