// Scan-line polygon filler, outlines and point transforms.
#include "gui/polygon.h"

#include <cmath>

#include "board/bc_display.h"
#include "gui/gfx.h"

namespace {

// Each drawing routine in this file sets up its own context on the board's display, so none of
// them depends on drawing state left behind by other code.
void screen_context(DrawContext* ctx) { gfx_init_context(ctx, hal_get_display()); }

// Turns 0xRRGGBB into the display's own pixel value through the display's conversion callback,
// passing along its user pointer; both the solid and the per-row gradient colours go through here.
u32 host_colour(const DrawContext* ctx, u32 rgb) {
    return ctx->display->color_from_rgb(ctx->display->user, rgb);
}

// An edge waits until the scan reaches its y_upper row, is active from that row until its y_lower
// row, and is finished once that last row has been painted.
constexpr u8 EDGE_WAITING = 0;
constexpr u8 EDGE_ACTIVE = 1;
constexpr u8 EDGE_FINISHED = 2;

#pragma pack(push, 1)
// Stepping state for one polygon side, always walked downwards: dy is never negative, dx is the
// absolute horizontal extent and step gives the direction x moves as y grows.
struct Edge {
    s32 state;
    s32 x;        // upper end; the current x while active
    s32 x_lower;
    s32 y_upper;
    s32 y_lower;
    s32 dx;
    s32 dy;
    s32 step;     // +1 or -1
    s32 x_major;
    s32 error;
};
#pragma pack(pop)
static_assert(sizeof(Edge) == 40);

// The pixel range that one active edge covers on the current row, left <= right.
struct Crossing {
    s32 left;
    s32 right;
};

struct SpanNode {
    SpanNode* next;
    s32 left;
    s32 right;
};

// The sorted, disjoint spans of one row, built from one pool of nodes that
// every row of one fill reuses. Each merge takes at most one node, and a row
// merges at most two ranges per edge.
struct SpanList {
    // Holds twice as many nodes as the point buffer. Nodes are never freed one by one; clear drops
    // them all at once.
    SpanNode pool[2 * POLY_MAX_POINTS];
    s32 used = 0;
    SpanNode* head = nullptr;

    void clear() {
        used = 0;
        head = nullptr;
    }

    // Finds the first span whose right end reaches left and widens it when the ranges overlap,
    // then absorbs the following spans the widened one now reaches. Example: spans [2,5] [9,12]
    // and merge(4,10) give [2,12]. Ranges that only touch, such as [2,5] and [6,8], stay as two
    // nodes.
    void merge(s32 left, s32 right) {
        SpanNode** link = &head;
        while (*link && (*link)->right < left) link = &(*link)->next;
        SpanNode* n = *link;
        if (n && n->left <= right) {
            if (left < n->left) n->left = left;
            if (right > n->right) n->right = right;
            while (n->next && n->next->left <= n->right) {
                if (n->next->right > n->right) n->right = n->next->right;
                n->next = n->next->next;
            }
            return;
        }
        if (used >= 2 * POLY_MAX_POINTS) return;
        // The new node goes in front of n, whose left lies past right, so the list stays sorted by
        // x.
        SpanNode* fresh = &pool[used++];
        fresh->left = left;
        fresh->right = right;
        fresh->next = n;
        *link = fresh;
    }
};

struct ScanStyle {
    u32 colour;           // solid: 0xRRGGBB
    bool gradient;
    u32 from, to;         // gradient colours, top (or left) first
    bool columns;         // x and y were exchanged: spans are columns
};

Crossing ordered(s32 a, s32 b) { return a <= b ? Crossing{a, b} : Crossing{b, a}; }

// Inserts after every crossing with the same left x.
void insert_crossing(Crossing* list, s32& count, Crossing c) {
    // A single insertion-sort step keeps the row's crossings ordered by left x for the even-odd
    // pairing. There is at most one crossing per edge, so the buffer of POLY_MAX_POINTS entries is
    // enough.
    s32 i = count;
    while (i > 0 && list[i - 1].left > c.left) {
        list[i] = list[i - 1];
        --i;
    }
    list[i] = c;
    ++count;
}

void scan_convert(const Point* pts, u32 count, const ScanStyle& style) {
    if (count > static_cast<u32>(POLY_MAX_POINTS)) return;
    s32 n = static_cast<s32>(count);
    // A closing point that repeats the first one is dropped. Example: a square given as 5 points
    // yields 4 edges, not 4 plus an empty one.
    if (n >= 2 && pts[n - 1].x == pts[0].x && pts[n - 1].y == pts[0].y) --n;
    if (n <= 0) return;

    Edge edges[POLY_MAX_POINTS];
    s32 edge_count = 0;
    s32 top = 0, bottom = 0;
    // The extremes are taken over all points, kept edges or not, and serve only to reject polygons
    // lying wholly beyond the column limits.
    s32 min_x = pts[0].x, max_x = pts[0].x;
    for (s32 i = 0; i < n; ++i) {
        if (pts[i].x < min_x) min_x = pts[i].x;
        if (pts[i].x > max_x) max_x = pts[i].x;
    }
    // The point list taken backwards: p0 -> p(n-1), p(n-1) -> p(n-2), ..., p1 -> p0.
    for (s32 k = 0; k < n; ++k) {
        const Point& a = pts[(n - k) % n];
        const Point& b = pts[n - 1 - k];
        // The end with the smaller y becomes the upper end; on a tie, a is taken, so a horizontal
        // side starts at a.x.
        const Point& up = (b.y < a.y) ? b : a;
        const Point& low = (b.y < a.y) ? a : b;
        if (up.y > POLY_ROW_LIMIT || low.y < -POLY_ROW_LIMIT) continue;
        Edge& e = edges[edge_count];
        e.state = EDGE_WAITING;
        e.x = up.x;
        e.x_lower = low.x;
        e.y_upper = up.y;
        e.y_lower = low.y;
        e.dy = low.y - up.y;
        e.dx = low.x < up.x ? up.x - low.x : low.x - up.x;
        e.step = low.x < up.x ? -1 : 1;
        e.x_major = e.dy < e.dx;
        // The error starts at half the major extent. For steep edges moving left, one is taken off
        // before halving. Example: dy=4 gives 2 when stepping right and 1 when stepping left, so
        // the two directions round the same slope differently.
        e.error = e.x_major ? (e.dx >> 1) : ((e.dy - (e.step == -1 ? 1 : 0)) >> 1);
        if (edge_count == 0 || up.y < top) top = up.y;
        if (edge_count == 0 || low.y > bottom) bottom = low.y;
        ++edge_count;
    }

    // One gradient step per scanned row, counted before clamping. Example: top 10, bottom 19 gives
    // 10 steps, and row y uses index y - top + 1, that is 1 to 10.
    ColourGradient grad{};
    if (style.gradient) {
        grad.from = style.from;
        grad.to = style.to;
        grad.steps = static_cast<f32>(bottom - top + 1);
        grad_init(&grad);
    }
    if (edge_count == 0 || min_x > POLY_COLUMN_LIMIT || max_x < -POLY_COLUMN_LIMIT) return;
    if (top < -POLY_ROW_LIMIT) top = -POLY_ROW_LIMIT;
    if (bottom > POLY_ROW_LIMIT) bottom = POLY_ROW_LIMIT;

    DrawContext ctx;
    screen_context(&ctx);
    // A solid colour is converted once; a gradient is converted per row further down.
    if (!style.gradient) ctx.foreground = host_colour(&ctx, style.colour);

    Crossing crossings[POLY_MAX_POINTS];
    SpanList spans;
    for (s32 y = top; y <= bottom; ++y) {
        s32 crossing_count = 0;
        spans.clear();
        for (s32 i = 0; i < edge_count; ++i) {
            Edge& e = edges[i];
            // A horizontal side is painted whole as a span on its only row and then finished at
            // once, so it never adds a crossing to the even-odd pairing.
            if (e.state == EDGE_WAITING && e.y_upper == y) {
                if (e.dy == 0) {
                    e.state = EDGE_FINISHED;
                    const Crossing c = ordered(e.x, e.x_lower);
                    spans.merge(c.left, c.right);
                    continue;
                }
                e.state = EDGE_ACTIVE;
            }
            if (e.state != EDGE_ACTIVE) continue;
            if (e.y_lower == y) {
                // A side's last row is painted but not counted: where the next
                // side starts on the same row, that one counts, so a vertex
                // on a falling or rising chain is crossed once, not twice, and
                // the row stays filled. At a bottom tip neither counts and
                // only the tip's pixels are painted.
                e.state = EDGE_FINISHED;
                const Crossing c = ordered(e.x, e.x_lower);
                spans.merge(c.left, c.right);
            } else if (e.x_major) {
                // A shallow edge covers several pixels per row: x advances until the error turns
                // negative, and the crossing ends one pixel before the x that belongs to the next
                // row. Example: dx=10, dy=3, step +1, error 5: the first row covers [x0, x0+1] and
                // leaves error 7; the next row covers [x0+2, x0+5].
                const s32 start = e.x;
                do {
                    e.x += e.step;
                    e.error -= e.dy;
                } while (e.error >= 0);
                e.error += e.dx;
                insert_crossing(crossings, crossing_count, ordered(start, e.x - e.step));
            } else {
                // A steep edge covers one pixel per row, and x moves by at most one step after
                // that pixel is recorded.
                insert_crossing(crossings, crossing_count, Crossing{e.x, e.x});
                e.error -= e.dx;
                if (e.error < 0) {
                    e.x += e.step;
                    e.error += e.dy;
                }
            }
        }
        // Even-odd rule: the 1st and 2nd crossings bound a filled run, then the 3rd and 4th, and
        // so on. Each run spans from the left crossing's left end to the right crossing's right
        // end.
        for (s32 i = 0; i + 1 < crossing_count; i += 2)
            spans.merge(crossings[i].left, crossings[i + 1].right);
        // Every edge pixel is painted, also where a wide crossing reaches past
        // its partner or a last crossing is left without one.
        for (s32 i = 0; i < crossing_count; ++i) spans.merge(crossings[i].left, crossings[i].right);
        if (!spans.head) continue;
        if (style.gradient) ctx.foreground = host_colour(&ctx, grad_at(&grad, y - top + 1));
        for (const SpanNode* s = spans.head; s; s = s->next) {
            // With columns set, the points were swapped with poly_swap_xy, so the scan row y is a
            // screen x and each span becomes a vertical run.
            if (style.columns)
                gfx_vline(&ctx, y, s->left, s->right);
            else
                gfx_hline(&ctx, s->left, s->right, y);
        }
    }
}

}  // namespace

// Works on a local copy, so the x/y swap for 90 and 270 degrees never touches the caller's points.
void poly_fill(const Polygon* poly, const FillStyle* style) {
    if (!poly || !style || !poly->points || poly->closed == 0) return;
    if (poly->count > static_cast<u32>(POLY_MAX_POINTS)) return;
    ScanStyle s{};
    Point pts[POLY_MAX_POINTS];
    poly_copy(poly->count, poly->points, pts);
    if (style->mode == FILL_SOLID) {
        s.colour = style->colour1;
    } else if (style->mode == FILL_GRADIENT) {
        s.gradient = true;
        // Angles are compared exactly. At 0 degrees colour1 is at the top and colour2 at the
        // bottom, and 180 reverses this; 90 and 270 do the same across columns, left first.
        if (style->angle == 0.0f) {
            s.from = style->colour1, s.to = style->colour2;
        } else if (style->angle == 180.0f) {
            s.from = style->colour2, s.to = style->colour1;
        } else if (style->angle == 90.0f) {
            s.from = style->colour1, s.to = style->colour2, s.columns = true;
        } else if (style->angle == 270.0f) {
            s.from = style->colour2, s.to = style->colour1, s.columns = true;
        } else {
            return;
        }
        if (s.columns) poly_swap_xy(poly->count, pts);
    } else {
        return;
    }
    scan_convert(pts, poly->count, s);
}

// Passes the caller's points straight through. Only scan_convert's own count check applies, and
// nothing is copied or swapped.
void poly_fill_solid(const Polygon* poly, u32 colour) {
    if (!poly || !poly->points || poly->closed == 0) return;
    ScanStyle s{};
    s.colour = colour;
    scan_convert(poly->points, poly->count, s);
}

void poly_outline(const Polygon* poly, u32 colour) {
    if (!poly || !poly->points || poly->count < 2) return;
    DrawContext ctx;
    screen_context(&ctx);
    ctx.foreground = host_colour(&ctx, colour);
    const Point* p = poly->points;
    for (u32 i = 0; i + 1 < poly->count; ++i) gfx_line(&ctx, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
    // Only a closed value of exactly 1 adds the closing line; any other value leaves the outline
    // open.
    if (poly->closed == 1) {
        const Point& last = p[poly->count - 1];
        gfx_line(&ctx, last.x, last.y, p[0].x, p[0].y);
    }
}

void poly_copy(u32 count, const Point* from, Point* to) {
    for (u32 i = 0; i < count; ++i) to[i] = from[i];
}

void poly_translate(u32 count, Point* points, s32 dx, s32 dy) {
    for (u32 i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

void poly_swap_xy(u32 count, Point* points) {
    for (u32 i = 0; i < count; ++i) {
        const s32 t = points[i].x;
        points[i].x = points[i].y;
        points[i].y = t;
    }
}

// Converts degrees to radians and truncates toward zero. Example: (10,0) turned 90 degrees about
// (0,0) gives (0,10), which is lower on the screen, so the turn is clockwise.
void poly_rotate(u32 count, Point* points, s32 cx, s32 cy, double degrees) {
    const double a = degrees * 0.017453292519943295;
    const double c = std::cos(a);
    const double s = std::sin(a);
    for (u32 i = 0; i < count; ++i) {
        const double x = points[i].x - cx;
        const double y = points[i].y - cy;
        // Two rounded products, then the sum: no fused multiply-add.
        const double xc = c * x, ys = s * y;
        const double yc = y * c, xs = x * s;
        points[i].x = cx + static_cast<s32>(xc - ys);
        points[i].y = cy + static_cast<s32>(yc + xs);
    }
}

// Percentages become factors: px=150 moves a point 10 pixels right of x0 to 15 pixels right of it.
// Results are truncated toward zero.
void poly_scale_percent(u32 count, Point* points, s32 x0, s32 y0, s32 px, s32 py) {
    const f32 fx = static_cast<f32>(px * 0.01);
    const f32 fy = static_cast<f32>(py * 0.01);
    for (u32 i = 0; i < count; ++i) {
        points[i].x = x0 + static_cast<s32>(fx * static_cast<f32>(points[i].x - x0));
        points[i].y = y0 + static_cast<s32>(fy * static_cast<f32>(points[i].y - y0));
    }
}

namespace {
// Sizes are taken as right minus left, without +1. Example: from 100 wide and to 50 wide give rx
// 0.5. Returns false before dividing when from has no width or no height.
bool ratios(const Rect* from, const Rect* to, f32& rx, f32& ry) {
    const s32 fw = from->right - from->left;
    const s32 fh = from->bottom - from->top;
    if (fw == 0 || fh == 0) return false;
    rx = static_cast<f32>(to->right - to->left) / static_cast<f32>(fw);
    ry = static_cast<f32>(to->bottom - to->top) / static_cast<f32>(fh);
    return true;
}
}  // namespace

u8 poly_map_rect(u32 count, Point* points, const Rect* from, const Rect* to) {
    f32 rx, ry;
    if (!ratios(from, to, rx, ry)) return 0;
    for (u32 i = 0; i < count; ++i) {
        // Offsets are measured from to's corner, not from's. Example: to.left 20, x 60 and rx 0.5
        // give 20 + 20 = 40.
        points[i].x = to->left + static_cast<s32>(rx * static_cast<f32>(points[i].x - to->left));
        points[i].y = to->top + static_cast<s32>(ry * static_cast<f32>(points[i].y - to->top));
    }
    return 1;
}

u8 poly_rect_to_rect(u32 count, Point* points, const Rect* from, const Rect* to) {
    f32 rx, ry;
    if (!ratios(from, to, rx, ry)) return 0;
    for (u32 i = 0; i < count; ++i) {
        // Example: from.left 0, to.left 100, rx 2 and x 10 give 120.
        points[i].x = to->left + static_cast<s32>(rx * static_cast<f32>(points[i].x - from->left));
        points[i].y = to->top + static_cast<s32>(ry * static_cast<f32>(points[i].y - from->top));
    }
    return 1;
}

// Bits combine, so a point beyond a corner carries two of them.
u8 poly_outcode(const Rect* r, s32 x, s32 y) {
    u8 code = 0;
    if (y < r->top) code |= OUTCODE_TOP;
    if (y > r->bottom) code |= OUTCODE_BOTTOM;
    if (x < r->left) code |= OUTCODE_LEFT;
    if (x > r->right) code |= OUTCODE_RIGHT;
    return code;
}

// Outcode clipping on 64-bit copies, so the products of coordinate differences do not overflow.
// The loop ends when both codes are 0; a shared bit rejects the segment. Otherwise an outside end
// is moved onto the boundary it violates. Example: rect 0..10 with segment (-5,5)-(5,5) moves the
// first end to (0,5).
u8 poly_clip_segment(const Rect* r, s32* x1, s32* y1, s32* x2, s32* y2) {
    s64 ax = *x1, ay = *y1, bx = *x2, by = *y2;
    u8 ca = poly_outcode(r, *x1, *y1);
    u8 cb = poly_outcode(r, *x2, *y2);
    while (ca | cb) {
        if (ca & cb) return 0;
        const u8 code = ca ? ca : cb;
        s64 x, y;
        if (code & (OUTCODE_TOP | OUTCODE_BOTTOM)) {
            y = (code & OUTCODE_TOP) ? r->top : r->bottom;
            x = (y - ay) * (bx - ax) / (by - ay) + ax;
        } else {
            x = (code & OUTCODE_LEFT) ? r->left : r->right;
            y = (by - ay) * (x - ax) / (bx - ax) + ay;
        }
        // The end whose code was used moves. Equal nonzero codes were already rejected, so a match
        // with ca means the first end.
        if (code == ca) {
            ax = x, ay = y;
            ca = poly_outcode(r, static_cast<s32>(ax), static_cast<s32>(ay));
        } else {
            bx = x, by = y;
            cb = poly_outcode(r, static_cast<s32>(bx), static_cast<s32>(by));
        }
    }
    *x1 = static_cast<s32>(ax);
    *y1 = static_cast<s32>(ay);
    *x2 = static_cast<s32>(bx);
    *y2 = static_cast<s32>(by);
    return 1;
}

// Segments are clipped in order, in place. Clipping one segment moves the point that the next
// segment starts from, and a rejected segment leaves its points unchanged.
void poly_clip_polyline(u32 count, Point* points, const Rect* r) {
    // A single point is a segment of length 0: it is either inside and
    // stays, or wholly outside and is left alone.
    if (count == 1) {
        // Passing copies as the second end means only points[0] can be written.
        s32 x = points[0].x, y = points[0].y;
        poly_clip_segment(r, &points[0].x, &points[0].y, &x, &y);
        return;
    }
    for (u32 i = 0; i + 1 < count; ++i)
        poly_clip_segment(r, &points[i].x, &points[i].y, &points[i + 1].x, &points[i + 1].y);
}

// With no points the box comes out as left and top 32000, right and bottom 0. The results are
// narrowed to s16.
void poly_bbox(u32 count, const Point* points, Rect* out) {
    s32 x0 = 32000, y0 = 32000, x1 = 0, y1 = 0;
    for (u32 i = 0; i < count; ++i) {
        if (points[i].x < x0) x0 = points[i].x;
        if (points[i].y < y0) y0 = points[i].y;
        if (points[i].x > x1) x1 = points[i].x;
        if (points[i].y > y1) y1 = points[i].y;
    }
    out->left = static_cast<s16>(x0);
    out->top = static_cast<s16>(y0);
    out->right = static_cast<s16>(x1);
    out->bottom = static_cast<s16>(y1);
}
