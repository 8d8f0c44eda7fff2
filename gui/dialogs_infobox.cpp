// The information box with its progress bar: laid out and drawn once, then
// polled by its caller until the OK button is tapped.

#include <cmath>

#include "board/bc_display.h"
#include "board/bc_touch.h"
#include "gui/dialogs.h"
#include "gui/dialogs_util.h"

using namespace dlgutil;

namespace {

// Lines past the fifth are ignored by both the layout and the draw, whatever line_count says.
u8 line_count(const InfoBox* ib) {
    return ib->line_count > INFOBOX_MAX_LINES ? INFOBOX_MAX_LINES : ib->line_count;
}

s32 title_height(const InfoBox* ib) { return ib->title != nullptr ? ib->title->height : 0; }

}  // namespace

void infobox_init_colours(InfoBox* ib) {
    ib->extra_colour = 0x00009B;
    ib->box_fill = 0xFFFFFF;
    ib->box_frame = 0x000000;
    ib->title_fill = 0x0000FF;
    ib->title_text = 0xFFFFFF;
    ib->ok_fill = 0xFFFFFF;
    ib->ok_frame = 0x000000;
    ib->ok_text = 0x000000;
    ib->line_text = 0x000000;
    ib->progress.fill_colour = 0xFFFFFF;
    ib->progress.bar_colour = 0x0000FF;
    ib->progress.frame_colour = 0x000000;
}

// Must run before infobox_draw and polling, because it sets the OK Rect, the progress frame and
// the bar's context. Example: a title 30 high, two 24-high lines (total 58), a visible bar and an
// OK button need 30 + 58 + 20 + 40 + 10 = 158 pixels. A lower box grows downward.
void infobox_layout(InfoBox* ib) {
    s32 total = 0;
    s32 widest = 0;
    for (u8 i = 0; i < line_count(ib); ++i) {
        const TextLabel* l = ib->lines[i];
        if (l == nullptr) continue;
        total += l->height + 5;
        if (l->width > widest) widest = l->width;
    }
    // The smallest box width is 10 pixels beyond the widest line; the box only grows and is never
    // shrunk.
    widest += 10;
    ib->total_line_height = static_cast<u16>(total);

    const s32 P = ib->progress.visible ? 20 : 0;
    const s32 K = ib->has_ok ? 40 : 0;
    const s32 T = title_height(ib);
    Rect& b = ib->box;
    const s32 need = T + total + P + K + 10;
    if (b.bottom - b.top < need) b.bottom = to_s16(b.top + need);
    if (b.right - b.left < widest) b.right = to_s16(b.left + widest);

    const s32 py = b.top + T + total + 35;
    ib->progress.frame = make_rect(b.left + 20, py, b.right - 20, py + P);
    // The bar draws through the box's own context, which infobox_draw fills in again on each draw.
    ib->progress.ctx = &ib->ctx;
    progress_layout(&ib->progress);

    if (ib->has_ok) {
        // The OK button is 120 wide, centred, and ends 20 pixels above the box bottom.
        const s32 x0 = b.left + (b.right - b.left - 120) / 2;
        ib->ok = make_rect(x0, b.bottom - K - 20, x0 + 120, b.bottom - 20);
    }
}

void infobox_draw(InfoBox* ib) {
    // Drawing goes to display 0; the display selected before the call is restored at the end.
    const u8 saved = hal_get_display_id();
    hal_select_display(0);
    screen_context(&ib->ctx);
    DrawContext* ctx = &ib->ctx;
    const Rect& b = ib->box;

    fill(ctx, b, ib->box_fill);
    outline(ctx, b, ib->box_frame);
    const s32 T = title_height(ib);
    const Rect strip = make_rect(b.left, b.top, b.right, b.top + T + 5);
    fill(ctx, strip, ib->title_fill);
    if (ib->title != nullptr) label_draw_centred(ib->title, &strip, ib->title_text);

    // Each line is centred in its own band, which is the line's height plus 10.
    s32 band = b.top + T + 10;
    for (u8 i = 0; i < line_count(ib); ++i) {
        const TextLabel* l = ib->lines[i];
        if (l == nullptr) continue;
        const s32 band_h = l->height + 10;
        const Rect r = make_rect(b.left + 5, band, b.right - 5, band + band_h);
        label_draw_centred(l, &r, ib->line_text);
        band += band_h;
    }

    progress_draw_frame(&ib->progress);

    if (ib->has_ok) {
        fill(ctx, ib->ok, ib->ok_fill);
        outline(ctx, ib->ok, ib->ok_frame);
        if (ib->ok_caption != nullptr) label_draw_centred(ib->ok_caption, &ib->ok, ib->ok_text);
    }
    hal_select_display(saved);
}

// Only the last tap point counts, tested against the OK Rect that the layout set.
u8 infobox_ok_hit(InfoBox* ib) {
    const TapRecognizer& t = ib->gesture.tap;
    return t.tap_flag && rect_contains(&ib->ok, t.last.x, t.last.y) ? 1 : 0;
}

u8 infobox_wait_ok(InfoBox* ib) {
    if (ib->progress.visible) progress_step(&ib->progress);
    TouchEvent e;
    while (touch_poll(&e)) {
        touch_gesture_feed(&ib->gesture, &e);
        const u8 hit = infobox_ok_hit(ib);
        // The flag is cleared after every event, so one tap is counted once. Events queued behind
        // a hit stay in the queue for the next call.
        ib->gesture.tap.tap_flag = 0;
        if (hit) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- progress bar

void progress_layout(ProgressBar* pb) {
    const Rect& f = pb->frame;
    // A new layout restarts the bar: current goes back to start, and the bar is 2 pixels wide at
    // the frame's inner left edge.
    pb->current = pb->start;
    pb->bar = make_rect(f.left + 2, f.top + 2, f.left + 4, f.bottom - 2);
    // Equal start and end would divide by zero. With 0 pixels per step the bar never grows.
    if (pb->end == pb->start) {
        pb->pixels_per_step = 0.0f;
    } else {
        const long double inner = static_cast<long double>((f.right - 2) - (f.left + 2));
        pb->pixels_per_step = static_cast<f32>(inner / static_cast<long double>(pb->end - pb->start));
    }
}

void progress_draw_frame(ProgressBar* pb) {
    if (!pb->visible || pb->ctx == nullptr) return;
    fill(pb->ctx, pb->frame, pb->fill_colour);
    outline(pb->ctx, pb->frame, pb->frame_colour);
}

void progress_step(ProgressBar* pb) {
    pb->current += 1;
    // The bar stops at the frame's inner edge however far it is stepped.
    const s32 limit = pb->frame.right - 2;
    // Example: inner edges at 22 and 778 with start 0 and end 100 give 7.56 pixels per step. After
    // 10 steps the right edge is trunc(22 + 75.6) = 97.
    const double right = std::trunc(static_cast<double>(pb->bar.left) +
                                    static_cast<double>(pb->current) * pb->pixels_per_step);
    pb->bar.right = to_s16(right >= limit ? limit : static_cast<s32>(right));
    if (pb->bar.right < pb->bar.left) pb->bar.right = pb->bar.left;
    // Without a context the position is still updated, but nothing is painted.
    if (pb->ctx == nullptr) return;
    fill(pb->ctx, pb->bar, pb->bar_colour);
}
