// Check box, option row, arrow button and the icon buttons.
#include "gui/controls.h"

#include "board/bc_display.h"
#include "gui/polygon.h"
#include "gui/vimage.h"

namespace {

u32 host(const DrawContext* ctx, u32 rgb) {
    return ctx->display->color_from_rgb(ctx->display->user, rgb);
}

void screen_context(DrawContext* ctx) { gfx_init_context(ctx, hal_get_display()); }

}  // namespace

void wdg_checkbox_draw(const CheckBox* cb) {
    if (!cb || !cb->visible || !cb->ctx) return;
    DrawContext* ctx = cb->ctx;
    const Rect& b = cb->box;
    ctx->foreground = host(ctx, cb->fill_colour);
    gfx_fill_rect(ctx, &b);
    ctx->foreground = host(ctx, cb->enabled ? cb->frame_colour : cb->disabled_colour);
    gfx_rect(ctx, &b);
    if (!cb->ticked) return;

    // The mark's one polygon, mapped with its shape's own size into the box
    // inset by 4 pixels.
    const VectorShape* shape = CHECK_MARK_IMAGE.shapes[0];
    const VectorPolygon* vp = shape->polygons[0];
    if (vp->count > POLY_MAX_POINTS) return;
    Point pts[POLY_MAX_POINTS];
    poly_copy(vp->count, vp->points, pts);
    poly_translate(vp->count, pts, b.left, b.top);
    const Rect from{b.left, b.top, s16(b.left + shape->width), s16(b.top + shape->height)};
    const Rect to{s16(b.left + 4), s16(b.top + 4), s16(b.right - 4), s16(b.bottom - 4)};
    if (!poly_map_rect(vp->count, pts, &from, &to)) return;
    const u32 mark = cb->enabled ? cb->mark_colour : cb->disabled_colour;
    Polygon poly{vp->count, vp->closed, pts};
    poly_fill_solid(&poly, mark);
    poly_outline(&poly, mark);
}

void wdg_option_layout(OptionRow* row) {
    const Rect& r = row->row;
    row->check.ctx = row->ctx;
    row->check.box = Rect{s16(r.left + 10), s16(r.top + 10), s16(r.left + (r.bottom - r.top) - 10),
                          s16(r.bottom - 10)};
    row->label_area = Rect{s16(row->check.box.right + 15), row->check.box.top, s16(r.right - 10),
                           row->check.box.bottom};
}

void wdg_arrow_button(const ArrowButton* button) {
    static const f32 turns[] = {0.0f, 180.0f, 90.0f, 270.0f};
    if (!button || button->direction > ARROW_LEFT) return;
    DrawContext* ctx = button->ctx;
    const Rect& b = button->button;
    if (button->background1 == button->background2) {
        ctx->foreground = host(ctx, button->background1);
        gfx_fill_rect(ctx, &b);
    } else {
        grad_fill_rect(&b, button->background1, button->background2, button->background_angle);
    }
    ctx->foreground = host(ctx, button->frame_colour);
    gfx_rect(ctx, &b);

    ShapeStyle style{1, button->arrow_outline, FILL_GRADIENT, button->arrow_angle, button->arrow1,
                     button->arrow2};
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
        ctx->foreground = host(ctx, button->background1);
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
    const s32 cy = b.top + (b.bottom - b.top) / 2;
    const s32 q = (b.bottom - b.top) / 4;
    const s32 xa = b.left + (b.right - b.left) / 5;
    const s32 xb = b.left + 3 * (b.right - b.left) / 5;
    ctx.foreground = host(&ctx, button->icon_colour);
    gfx_line(&ctx, xa, cy + q, xb, cy + q);
    gfx_line(&ctx, xa, cy - q, xb, cy - q);
    // Only the right half of the circle: the turn of the U.
    const Rect half{s16(xb), s16(cy - q), s16(xb + q), s16(cy + q)};
    gfx_set_clip(&ctx, &half);
    gfx_circle(&ctx, xb, cy, q);
    gfx_set_clip(&ctx, &b);
    Point head[3] = {{xa, cy - q}, {xa + 8, cy - q + 3}, {xa + 8, cy - q - 3}};
    Polygon tri{3, 1, head};
    poly_fill_solid(&tri, button->icon_colour);
}

void wdg_close_icon_button(const CloseIconButton* button) {
    DrawContext ctx;
    screen_context(&ctx);
    icon_background(&ctx, button);
    const Rect& b = button->button;
    ctx.foreground = host(&ctx, button->frame_colour);
    gfx_rect(&ctx, &b);
    const s32 w = b.right - b.left, h = b.bottom - b.top;
    ctx.foreground = host(&ctx, button->icon_colour);
    gfx_line(&ctx, b.left + w / 4, b.top + h / 4, b.left + 3 * w / 4, b.top + 3 * h / 4);
    gfx_line(&ctx, b.left + w / 4, b.top + 3 * h / 4, b.left + 3 * w / 4, b.top + h / 4);
}

void wdg_power_icon(const RoundIcon* icon) {
    DrawContext ctx;
    screen_context(&ctx);
    const Rect& r = icon->rect;
    ctx.foreground = host(&ctx, icon->colour);
    gfx_rect(&ctx, &r);
    const s32 w = r.right - r.left, h = r.bottom - r.top;
    const s32 cx = r.left + w / 2, cy = r.top + h / 2;
    const s32 r1 = (w < h ? w : h) / 2 - 4;
    const s32 r2 = r1 - 3;
    ctx.foreground = host(&ctx, COLOUR_BLACK);
    gfx_circle(&ctx, cx, cy, r1);
    gfx_circle(&ctx, cx, cy, r2);
    const Rect bar{s16(cx - 2), s16(cy - r2 + 6), s16(cx + 2), s16(cy + r2 - 6)};
    gfx_rect(&ctx, &bar);
}
