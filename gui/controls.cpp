// Check box, option row, arrow button, the icon buttons and the glyphs
// that lists and viewers share with them.
#include "gui/controls.h"

#include "board/bc_display.h"
#include "gui/dialogs_util.h"
#include "gui/polygon.h"
#include "gui/vimage.h"

using namespace dlgutil;

// The design points are copied into a local buffer before they are moved, so the shared image is
// left untouched. A polygon with more points than the buffer holds, or a failed mapping, draws
// nothing.
void wdg_check_mark(const Rect& box, u32 colour) {
    const VectorShape* shape = CHECK_MARK_IMAGE.shapes[0];
    const VectorPolygon* vp = shape->polygons[0];
    if (vp->count > POLY_MAX_POINTS) return;
    Point pts[POLY_MAX_POINTS];
    poly_copy(vp->count, vp->points, pts);
    // Moving the points to the box corner makes them lie in the from rect, which poly_map_rect
    // then stretches onto the inset box.
    poly_translate(vp->count, pts, box.left, box.top);
    const Rect from = make_rect(box.left, box.top, box.left + shape->width, box.top + shape->height);
    const Rect to = make_rect(box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
    if (!poly_map_rect(vp->count, pts, &from, &to)) return;
    Polygon poly{vp->count, vp->closed, pts};
    poly_fill_solid(&poly, colour);
    poly_outline(&poly, colour);
}

Rect wdg_scroll_arrow(DrawContext* ctx, const Rect& row, s32 side, bool up, u32 colour) {
    const Rect sq = make_rect(row.right - side - 2, row.top + 2, row.right - 2, row.bottom - 2);
    outline(ctx, sq, colour);
    const s32 x0 = sq.left, y0 = sq.top;
    const s32 w = sq.right - sq.left, h = sq.bottom - sq.top;
    Point pts[3];
    if (up) {
        // The corners sit at fifths of the square. For example, a 20 by 20 square pointing up
        // gives (4,16), (10,4) and (16,16) from its corner; pointing down swaps the top and bottom
        // rows.
        pts[0] = {x0 + w / 5, y0 + 4 * h / 5};
        pts[1] = {x0 + w / 2, y0 + h / 5};
        pts[2] = {x0 + 4 * w / 5, y0 + 4 * h / 5};
    } else {
        pts[0] = {x0 + w / 5, y0 + h / 5};
        pts[1] = {x0 + w / 2, y0 + 4 * h / 5};
        pts[2] = {x0 + 4 * w / 5, y0 + h / 5};
    }
    Polygon tri{3, 1, pts};
    poly_outline(&tri, colour);
    return sq;
}

void wdg_uturn_arrow(const Rect& b, s32 arm_left, u32 colour) {
    DrawContext ctx;
    screen_context(&ctx);
    // For example, a 50 by 40 button at the origin gives cy 20, q 10 and xb 30, so the arms lie at
    // y 10 and y 30 and meet a circle of radius 10 centred at (30,20).
    const s32 cy = b.top + (b.bottom - b.top) / 2;
    const s32 q = (b.bottom - b.top) / 4;
    const s32 xb = b.left + 3 * (b.right - b.left) / 5;
    set_fg(&ctx, colour);
    gfx_line(&ctx, arm_left, cy + q, xb, cy + q);
    gfx_line(&ctx, arm_left, cy - q, xb, cy - q);
    // Only the right half of the circle: the turn of the U.
    const Rect half = make_rect(xb, cy - q, xb + q, cy + q);
    gfx_set_clip(&ctx, &half);
    gfx_circle(&ctx, xb, cy, q);
    // The head's tip is at arm_left on the upper arm; its base is 8 pixels to the right and 6
    // pixels tall.
    Point head[3] = {{arm_left, cy - q}, {arm_left + 8, cy - q + 3}, {arm_left + 8, cy - q - 3}};
    Polygon tri{3, 1, head};
    poly_fill_solid(&tri, colour);
}

void wdg_cross(const Rect& b, u32 colour) {
    DrawContext ctx;
    screen_context(&ctx);
    set_fg(&ctx, colour);
    const s32 w = b.right - b.left, h = b.bottom - b.top;
    // For example, a 40-pixel square at the origin gives one line from (10,10) to (30,30) and one
    // from (10,30) to (30,10).
    gfx_line(&ctx, b.left + w / 4, b.top + h / 4, b.left + 3 * w / 4, b.top + 3 * h / 4);
    gfx_line(&ctx, b.left + w / 4, b.top + 3 * h / 4, b.left + 3 * w / 4, b.top + h / 4);
}

void wdg_checkbox_draw(const CheckBox* cb) {
    // A null record, a hidden box or one without a context draws nothing.
    if (!cb || !cb->visible || !cb->ctx) return;
    DrawContext* ctx = cb->ctx;
    const Rect& b = cb->box;
    fill(ctx, b, cb->fill_colour);
    // A disabled box uses disabled_colour for both its frame and its mark; an unticked box stops
    // after the frame.
    outline(ctx, b, cb->enabled ? cb->frame_colour : cb->disabled_colour);
    if (!cb->ticked) return;
    wdg_check_mark(b, cb->enabled ? cb->mark_colour : cb->disabled_colour);
}

void wdg_option_layout(OptionRow* row) {
    const Rect& r = row->row;
    row->check.ctx = row->ctx;
    // The box is a square inset 10 from the row's top, left and bottom. For example, a row 300 by
    // 60 at the origin gives box (10,10)-(50,50) and label area (65,10)-(290,50). This must run
    // before wdg_option_draw, which paints at these rects through the copied ctx.
    row->check.box = Rect{s16(r.left + 10), s16(r.top + 10), s16(r.left + (r.bottom - r.top) - 10),
                          s16(r.bottom - 10)};
    row->label_area = Rect{s16(row->check.box.right + 15), row->check.box.top, s16(r.right - 10),
                           row->check.box.bottom};
}

void wdg_arrow_button(const ArrowButton* button) {
    // The table is indexed by direction: up 0, down 180, right 90 and left 270 degrees. Directions
    // above ARROW_LEFT are rejected before indexing.
    static const f32 turns[] = {0.0f, 180.0f, 90.0f, 270.0f};
    if (!button || button->direction > ARROW_LEFT) return;
    DrawContext* ctx = button->ctx;
    const Rect& b = button->button;
    fill_two(ctx, b, button->background1, button->background2, button->background_angle);
    set_fg(ctx, button->frame_colour);
    gfx_rect(ctx, &b);

    ShapeStyle style{1, button->arrow_outline, FILL_GRADIENT, button->arrow_angle, button->arrow1,
                     button->arrow2};
    // A disabled button keeps its background and frame; only the arrow turns light grey.
    if (!button->enabled) {
        style.outline_colour = COLOUR_GREY_LIGHT;
        style.colour1 = COLOUR_GREY_LIGHT;
        style.colour2 = COLOUR_GREY_LIGHT;
    }
    const Rect inset{s16(b.left + 5), s16(b.top + 5), s16(b.right - 5), s16(b.bottom - 5)};
    vimg_draw_rotated(&ARROW_IMAGE, &inset, turns[button->direction], &style);
}

namespace {

// Equal colours give only an outline in that colour; the inside keeps what
// lies under it.
void icon_background(DrawContext* ctx, const IconButton* button) {
    if (button->background1 == button->background2) {
        set_fg(ctx, button->background1);
        gfx_rect(ctx, &button->button);
    } else {
        grad_fill_rect(&button->button, button->background1, button->background2, button->angle);
    }
}

}  // namespace

void wdg_back_icon_button(const BackIconButton* button) {
    DrawContext ctx;
    screen_context(&ctx);
    icon_background(&ctx, button);
    const Rect& b = button->button;
    // The arms start at one fifth of the button's width.
    wdg_uturn_arrow(b, b.left + (b.right - b.left) / 5, button->icon_colour);
}

void wdg_close_icon_button(const CloseIconButton* button) {
    DrawContext ctx;
    screen_context(&ctx);
    icon_background(&ctx, button);
    const Rect& b = button->button;
    // Only the close button draws a frame over its background; the back button never reads
    // frame_colour.
    set_fg(&ctx, button->frame_colour);
    gfx_rect(&ctx, &b);
    wdg_cross(b, button->icon_colour);
}

void wdg_power_icon(const RoundIcon* icon) {
    DrawContext ctx;
    screen_context(&ctx);
    const Rect& r = icon->rect;
    set_fg(&ctx, icon->colour);
    gfx_rect(&ctx, &r);
    const s32 w = r.right - r.left, h = r.bottom - r.top;
    const s32 cx = r.left + w / 2, cy = r.top + h / 2;
    // For example, a 60 by 50 rect gives r1 = 25 - 4 = 21 and r2 = 18, and a bar 4 wide running
    // from cy - 12 to cy + 12. The frame uses the icon colour; the rings and bar are always black.
    const s32 r1 = (w < h ? w : h) / 2 - 4;
    const s32 r2 = r1 - 3;
    set_fg(&ctx, COLOUR_BLACK);
    gfx_circle(&ctx, cx, cy, r1);
    gfx_circle(&ctx, cx, cy, r2);
    const Rect bar{s16(cx - 2), s16(cy - r2 + 6), s16(cx + 2), s16(cy + r2 - 6)};
    gfx_rect(&ctx, &bar);
}
