// The list widget: layout, drawing, scrolling and hit test, and the modal
// list dialog.
#include "gui/list_widget.h"

#include <cstring>

#include "board/bc_display.h"
#include "board/board_hooks.h"
#include "board/bc_touch.h"
#include "board/touch_gesture.h"
#include "gui/controls.h"
#include "gui/dialogs_util.h"
#include "gui/font.h"
#include "gui/header_bar.h"

using namespace dlgutil;

ListWidget list_shared;

namespace {

s32 height_of(const Rect& r) { return r.bottom - r.top; }

// Index of the item whose id is the top item id, or -1.
s32 top_index(const ListWidget* list) {
    // A linear search by id, so with duplicate ids the first match wins.
    if (list->items == nullptr) return -1;
    for (s32 i = 0; i < list->item_count; ++i) {
        if (list->items[i].id == list->top_item_id) return i;
    }
    return -1;
}

void draw_title(ListWidget* list) {
    // The title strip is filled even when there is no label to draw in it.
    fill(&list->ctx, list->title, list->colours.title_background);
    if (list->title_label != nullptr) {
        label_draw_centred(list->title_label, &list->title, list->colours.title_text);
    }
}

}  // namespace

// ---------------------------------------------------------------- colours

void list_scheme_grey(ListWidget* list) {
    ListColours& c = list->colours;
    // Zeroes every colour first, then sets the marker so that list_draw_static and list_run_modal
    // accept the scheme as already chosen.
    c = ListColours{};
    c.marker = LIST_SCHEME_MARKER;
    c.frame = 0xC0C0C0;
    c.title_background = 0xFF8000;
    c.title_text = 0x000000;
    c.row1 = c.row2 = 0x000000;
    c.row_angle = 0.0f;
    c.row_text = 0xC0C0C0;
    c.disabled1 = c.disabled2 = 0x000000;
    c.disabled_angle = 0.0f;
    c.disabled_text = 0x808080;
    c.selected1 = c.selected2 = 0x000000;
    c.selected_angle = 0.0f;
    c.selected_text = 0xC0C0C0;
    c.selected_disabled_text = 0x808080;
    c.track_fill = 0x000000;
    c.track_frame = 0xC0C0C0;
    c.thumb = 0xC0C0C0;
    c.icon_fill = 0x000000;
    c.icon_frame = 0xC0C0C0;
    c.mark = 0xC0C0C0;
    c.selected_icon_fill = 0x000000;
    c.selected_icon_frame = 0x808080;
    c.disabled_icon_fill = 0x000000;
    c.disabled_icon_frame = 0xC0C0C0;
    c.icon_percent = 60.0f;
    c.arrow = 0xC0C0C0;
    c.selected_arrow = 0xC0C0C0;
}

void list_scheme_light(ListWidget* list) {
    ListColours& c = list->colours;
    c = ListColours{};
    c.marker = LIST_SCHEME_MARKER;
    c.frame = 0xFF8000;
    c.title_background = 0xFF8000;
    c.title_text = 0x000000;
    c.row1 = c.row2 = 0xFFFFFF;
    c.row_angle = 0.0f;
    c.row_text = 0x000000;
    c.disabled1 = c.disabled2 = 0xFFFFFF;
    c.disabled_angle = 0.0f;
    c.disabled_text = 0xC0C0C0;
    c.selected1 = c.selected2 = 0xFFFFFF;
    c.selected_angle = 0.0f;
    c.selected_text = 0x000000;
    c.selected_disabled_text = 0x808080;
    c.track_fill = 0xFFFFFF;
    c.track_frame = 0xFF8000;
    c.thumb = 0xFF8000;
    c.icon_fill = 0xFFFFFF;
    c.icon_frame = 0x000000;
    c.mark = 0x000000;
    c.selected_icon_fill = 0xFFFFFF;
    c.selected_icon_frame = 0x808080;
    c.disabled_icon_fill = 0xFFFFFF;
    c.disabled_icon_frame = 0xC0C0C0;
    c.icon_percent = 60.0f;
    c.arrow = 0xFF8000;
    c.selected_arrow = 0xFF8000;
}

void list_set_colours(ListWidget* list, const ListColours* block) {
    // The marker is stamped after the copy, so the block counts as a chosen scheme whatever its
    // own marker holds.
    std::memcpy(&list->colours, block, sizeof(ListColours));
    list->colours.marker = LIST_SCHEME_MARKER;
}

// With the marker cleared, the next list_draw_static or list_run_modal applies the grey scheme.
void list_clear_marker(ListWidget* list) { list->colours.marker = 0; }

// ---------------------------------------------------------------- layout

void list_layout(ListWidget* list) {
    screen_context(&list->ctx);
    const Rect& o = list->outer;
    if (list->has_title && list->title_label != nullptr) {
        text_set_font(&list->ctx, list->title_label->font);
        const s32 fh = list->title_label->font ? font_height(list->title_label->font) : 0;
        // The title height is the font's height plus 6; the client sits 2 pixels inside the outer
        // frame and 2 below the title.
        list->title = make_rect(o.left, o.top, o.right, o.top + fh + 6);
        list->client = make_rect(o.left + 2, list->title.bottom + 2, o.right - 2, o.bottom - 2);
    } else {
        list->client = make_rect(o.left + 2, o.top + 2, o.right - 2, o.bottom - 2);
    }
}

// A client lower than one row still gets one row (the row then shrinks to
// the client), and a zero row height one row of the client's height, so
// that nothing divides by zero.
void list_fit_rows_per_page(ListWidget* list) {
    const s32 h = height_of(list->client);
    // Example: a client 200 high with rows of 36 gives 5 rows.
    if (list->row_height == 0) list->row_height = static_cast<u16>(h > 0 ? h : 1);
    s32 rows = h / list->row_height;
    if (rows < 1) rows = 1;
    if (rows > 255) rows = 255;
    list->rows_per_page = static_cast<u8>(rows);
}

void list_fit_row_height(ListWidget* list) {
    if (list->rows_per_page == 0) return;
    // Spreads the client over the rows; 200 over 5 rows gives a row height of 40.
    const s32 h = height_of(list->client) / list->rows_per_page;
    list->row_height = static_cast<u16>(h > 0 ? h : 1);
}

// The order matters: layout, then the status icons, then the row fit, then the item count, then
// the scroll decision, each using the results of the step before.
void list_prepare(ListWidget* list) {
    if (list->title_label == nullptr) list->has_title = 0;
    list_layout(list);

    const bool status_bar = list->has_title || list->status_in_header;
    Rect bar = list->title;
    // Without a title of its own, the battery and clock are placed inside the header bar's
    // rectangle.
    if (!list->has_title) hdr_get_bar_rect(&bar);

    BatteryIcon& b = list->battery;
    if (b.visible && status_bar) {
        b.ctx = &list->ctx;
        b.rect = make_rect(bar.left + 5, bar.top + 7, bar.left + 25, bar.bottom - 7);
        b.empty_colour = list->colours.title_background;
        b.bar_colour = 0x000000;
        b.threshold = 60.0f;
        b.outline_colour = 0x000000;
        b.bolt_colour = 0xFFFFFF;
        battery_icon_layout(&b);
    } else {
        // Cleared when there is nowhere to place it, so the caller has to set visible again before
        // the next prepare.
        b.visible = 0;
    }

    ClockWidget& c = list->clock;
    if (c.visible && status_bar) {
        // The clock sits 10 pixels right of the battery, or 5 pixels in from the bar's left edge
        // when there is no battery.
        const s32 x = b.visible ? b.rect.right + 10 : bar.left + 5;
        c.rect = make_rect(x, bar.top, x + 70, bar.bottom);
        c.time_font = ASCII_FONT_14;
        c.date_font = ASCII_FONT_14;
        c.time_colour = 0xFFFFFF;
        c.date_colour = 0xFFFFFF;
        c.background = list->colours.title_background;
        c.show_year = 1;
        c.interval = 30.0f;
        c.ctx = &list->ctx;
        clock_reset(&c);
    } else {
        c.visible = 0;
    }

    list_fit_rows_per_page(list);
    list_fit_row_height(list);

    u8 count = 0;
    if (list->items != nullptr) {
        // The item array ends at the first id 0, with at most 255 items; each item's index is set
        // to its position.
        while (count < 255 && list->items[count].id != 0) {
            list->items[count].index = count;
            ++count;
        }
    }
    list->item_count = count;

    // Scrolling gives up 10 pixels on the right for the track; without scrolling, the rows shrink
    // to the item count, which is 0 for an empty list.
    if (list->rows_per_page < count) {
        list->scrolling = 1;
        list->client.right = to_s16(list->client.right - 10);
    } else {
        list->rows_per_page = count;
        list->scrolling = 0;
    }
    // Cuts the client down to whole rows, e.g. top + 5 * 40.
    list->client.bottom = to_s16(list->client.top + list->rows_per_page * list->row_height);

    // The current top item is kept only while scrolling and only if its id is still present;
    // otherwise the top is the first item, or 0 when there are none.
    if (!(list->scrolling && top_index(list) >= 0)) {
        list->top_item_id = count > 0 ? list->items[0].id : 0;
    }
}

// ---------------------------------------------------------------- drawing

void list_draw(ListWidget* list) {
    outline(&list->ctx, list->client, list->colours.frame);
    // Cleared first so that list_hit sees only the rows of this draw.
    for (u8 i = 0; i < list->item_count; ++i) list->items[i].drawn = 0;

    const s32 t = top_index(list);
    if (t < 0) return;
    u8 row = 0;
    for (s32 i = t; i < list->item_count && row < list->rows_per_page; ++i, ++row) {
        list_draw_row(list, static_cast<u8>(i), row);
    }

    if (!list->scrolling) return;
    const ListColours& c = list->colours;
    const Rect track =
        make_rect(list->client.right + 2, list->client.top, list->outer.right - 2, list->client.bottom);
    fill(&list->ctx, track, c.track_fill);
    outline(&list->ctx, track, c.track_frame);

    const s32 rh = list->row_height;
    // The thumb is scaled by client height over the height of all the rows; a client of 200 with
    // 20 items of 40 gives 0.25, so top item 5 starts the thumb 50 pixels down, and 5 visible rows
    // make it 50 high.
    const f32 s = static_cast<f32>(height_of(list->client)) /
                  static_cast<f32>(list->item_count * rh);
    const s32 top = static_cast<s32>(static_cast<f32>(list->client.top + 2) +
                                     static_cast<f32>(t * rh) * s);
    s32 h = static_cast<s32>(static_cast<f32>(list->rows_per_page * rh) * s);
    // The thumb is at least 10 pixels high and ends 2 pixels inside the client.
    if (h < 10) h = 10;
    s32 bottom = top + h;
    if (bottom > list->client.bottom - 2) bottom = list->client.bottom - 2;
    fill(&list->ctx, make_rect(track.left + 2, top, track.right - 2, bottom), c.thumb);
}

s32 list_text_left(const ListWidget* list, const Rect& row) {
    // With an icon column, text starts after a square one row high plus 5 pixels.
    return list->icon_column ? row.left + list->row_height + 5 : row.left + 10;
}

void list_draw_row(ListWidget* list, u8 item_index, u8 row) {
    if (list->items == nullptr || item_index >= list->item_count) return;
    ListItem& item = list->items[item_index];
    const ListColours& c = list->colours;
    DrawContext* ctx = &list->ctx;
    const s32 h = list->row_height;
    const s32 top = list->client.top + row * h;
    const Rect r = make_rect(list->client.left, top, list->client.right, top + h);

    const s32 text_x = list_text_left(list, r);
    const s32 box_h = item.label ? item.label->height : 0;
    const s32 text_y = r.top + (r.bottom - r.top) / 2 + box_h / 2;

    // With a row height of 40 and 60 percent, the icon is 24, the margin is 8, and the box spans
    // left+8 to left+32.
    const s32 size = static_cast<s32>(static_cast<f32>(h) * c.icon_percent / 100.0f);
    const s32 margin = (h - size) / 2;
    const Rect box = make_rect(r.left + margin, r.top + margin, r.left + h - margin, r.bottom - margin);

    // Four looks: selected and enabled, selected and disabled, enabled, and disabled; only
    // selected rows get the check mark.
    const bool selected = item.id == list->selected_item_id;
    u32 text, icon_fill, icon_frame, mark = 0;
    bool has_mark = false;
    if (selected && item.enabled) {
        fill_two(ctx, r, c.selected1, c.selected2, c.selected_angle);
        text = c.selected_text;
        icon_fill = c.selected_icon_fill;
        icon_frame = c.selected_icon_frame;
        mark = c.mark;
        has_mark = true;
    } else if (selected) {
        fill_two(ctx, r, c.disabled1, c.disabled2, c.disabled_angle);
        text = c.selected_disabled_text;
        icon_fill = c.disabled_icon_fill;
        icon_frame = c.disabled_icon_frame;
        mark = c.selected_disabled_text;
        has_mark = true;
    } else if (item.enabled) {
        fill_two(ctx, r, c.row1, c.row2, c.row_angle);
        text = c.row_text;
        icon_fill = c.icon_fill;
        icon_frame = c.icon_frame;
    } else {
        fill_two(ctx, r, c.disabled1, c.disabled2, c.disabled_angle);
        text = c.disabled_text;
        icon_fill = c.disabled_icon_fill;
        icon_frame = c.disabled_icon_frame;
    }
    outline(ctx, r, c.frame);
    if (list->icon_column) {
        fill(ctx, box, icon_fill);
        outline(ctx, box, icon_frame);
        if (has_mark) wdg_check_mark(box, mark);
    }

    if (item.label != nullptr) {
        label_draw(item.label, text_x, text_y, text);
    } else if (item.inline_text.text != nullptr && item.inline_text.font != nullptr) {
        label_draw_inline(&item.inline_text, text_x, r.top + (r.bottom - r.top) / 2, text);
    }

    if (list->scrolling) {
        const u32 arrow = selected ? c.selected_arrow : c.arrow;
        DrawContext screen;
        screen_context(&screen);
        // The up arrow goes on the first visible row when items lie above it, and the down arrow
        // on the last row when items lie below; both are drawn on a full-screen context, and their
        // rectangles are kept for list_hit.
        if (row == 0 && item_index != 0) list->up_arrow = wdg_scroll_arrow(&screen, r, h, true, arrow);
        if (row == list->rows_per_page - 1 && item_index + 1 < list->item_count) {
            list->down_arrow = wdg_scroll_arrow(&screen, r, h, false, arrow);
        }
    }

    // The row rectangle and the drawn flag are what list_hit tests against.
    item.hit = r;
    item.row = row;
    item.drawn = 1;
}

void list_draw_static(ListWidget* list) {
    screen_context(&list->ctx);
    if (list->colours.marker != LIST_SCHEME_MARKER) list_scheme_grey(list);
    // item_count comes from list_prepare, so a list that has not been prepared draws nothing.
    if (list->item_count == 0) return;
    if (list->has_title) {
        draw_title(list);
        outline(&list->ctx, list->outer, list->colours.frame);
        battery_icon_draw(&list->battery);
    }
    list_draw(list);
}

// ---------------------------------------------------------------- input

u8 list_hit(ListWidget* list, u16 x, u16 y) {
    // Only rows drawn in the last draw are tested. While scrolling, the arrows come first, and the
    // rest of the right end of a row, row height plus 10 pixels wide, is ignored. Tapping a
    // disabled or already selected item gives LIST_HIT_NONE.
    if (list->items == nullptr) return LIST_HIT_NONE;
    for (u8 i = 0; i < list->item_count; ++i) {
        ListItem& item = list->items[i];
        if (!item.drawn || !rect_contains(&item.hit, x, y)) continue;
        if (list->scrolling) {
            if (rect_contains(&list->up_arrow, x, y)) return LIST_HIT_UP;
            if (rect_contains(&list->down_arrow, x, y)) return LIST_HIT_DOWN;
            if (x >= item.hit.right - list->row_height - 10) continue;
        }
        if (item.enabled && item.id != list->selected_item_id) {
            list->selected_item_id = item.id;
            return LIST_HIT_ITEM;
        }
    }
    return LIST_HIT_NONE;
}

namespace {

// Targets below 0 become 0, targets past the end are ignored, and the list is redrawn only when
// the top item changes.
void scroll_to(ListWidget* list, s32 new_top) {
    if (new_top < 0) new_top = 0;
    if (new_top >= list->item_count) return;
    const u8 id = list->items[new_top].id;
    if (id == list->top_item_id) return;
    list->top_item_id = id;
    list_draw(list);
}

}  // namespace

void list_scroll_up(ListWidget* list, u8 n) {
    if (n == 0) return;
    // Capped at one less than a page so that one row stays in view after the scroll.
    if (list->rows_per_page > 0 && n > list->rows_per_page - 1) n = list->rows_per_page - 1;
    const s32 t = top_index(list);
    if (t < 0) return;
    scroll_to(list, t < n ? 0 : t - n);
}

void list_scroll_down(ListWidget* list, u8 n) {
    if (n == 0) return;
    if (list->rows_per_page > 0 && n > list->rows_per_page - 1) n = list->rows_per_page - 1;
    const s32 t = top_index(list);
    if (t < 0) return;
    const s32 count = list->item_count, rows = list->rows_per_page;
    // The top stops at count - rows; with 20 items and 5 rows, top 13 plus 2 gives 15, and top 14
    // plus 2 is also held at 15.
    scroll_to(list, t + rows + n > count ? count - rows : t + n);
}

// ---------------------------------------------------------------- modal dialog

u8 list_run_modal(ListWidget* list) {
    // Old touches and keys are cleared and the tap mode is set before anything is drawn, so
    // earlier input cannot pick an item.
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();

    screen_context(&list->ctx);
    if (list->colours.marker != LIST_SCHEME_MARKER) list_scheme_grey(list);
    list_prepare(list);
    // An empty list returns before drawing anything.
    if (list->item_count == 0) return LIST_RESULT_EMPTY;

    if (list->has_title) draw_title(list);
    list_draw(list);
    clock_draw(&list->clock);
    battery_icon_draw(&list->battery);

    for (;;) {
        battery_icon_update(&list->battery);
        clock_tick(&list->clock);
        const u8 event = touch_poll(&touch_event);
        // Keys are polled on every pass, even when there is no touch; Back and Home leave at once.
        const u8 key = board_poll_key();
        if (key == BOARD_KEY_BACK) return RESULT_BACK;
        if (key == BOARD_KEY_HOME) return RESULT_HOME;
        if (!event) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        // The tap flag is cleared so the same tap is not handled twice.
        touch_gesture.tap.tap_flag = 0;
        if (list->status_in_header && hdr_back_hit(x, y)) return RESULT_BACK;
        switch (list_hit(list, x, y)) {
            case LIST_HIT_ITEM:
                // The result is the tapped item's id.
                return list->selected_item_id;
            case LIST_HIT_UP:
                // Each arrow scrolls by half a page.
                list_scroll_up(list, static_cast<u8>(list->rows_per_page / 2));
                break;
            case LIST_HIT_DOWN:
                list_scroll_down(list, static_cast<u8>(list->rows_per_page / 2));
                break;
            default:
                break;
        }
    }
}
