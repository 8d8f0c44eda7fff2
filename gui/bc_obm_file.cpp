// The picture viewer: one OBM page full screen, a 50-pixel button column on
// the right (exit, back, up, down, scroll bar); it ends on a link, exit or
// back and tells its caller which.
#include "gui/bc_obm_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/bc_display.h"
#include "board/bc_storage.h"
#include "board/bc_touch.h"
#include "gui/controls.h"
#include "gui/dialogs_util.h"
#include "gui/polygon.h"

using namespace dlgutil;

namespace {

// The page file being viewed, shared by bc_obm_open, bc_obm_draw_rows and bc_obm_link_hit through
// the helpers below. bc_obm_open replaces it and bc_obm_close closes it, so only one page can be
// open at a time.
std::FILE* g_stream = nullptr;

// ------------------------------------------------------------ drawing
void triangle_outline(const Point (&p)[3], u32 rgb) {
    Point pts[3] = {p[0], p[1], p[2]};
    const Polygon poly = {3, 1, pts};
    poly_outline(&poly, rgb);
}

// ------------------------------------------------------------ file
const FileBlockEntry* find_block(const ObmHeader& h, u32 type) {
    // The first entry of the wanted type wins. An entry whose offset is 0 counts as absent, so a
    // header can list a block type without providing it.
    for (const FileBlockEntry& e : h.blocks)
        if (e.type == type && e.offset != 0) return &e;
    return nullptr;
}

bool read_exact(void* dst, std::size_t n) {
    // A short read counts as failure just like a missing stream, so callers never work on a record
    // or row that was only partly read.
    return g_stream && std::fread(dst, 1, n, g_stream) == n;
}

bool seek_to(u64 pos) {
    return g_stream && std::fseek(g_stream, static_cast<long>(pos), SEEK_SET) == 0;
}

u64 stream_size() {
    // The stream is left at its end. Every later read in this file seeks first, so this position
    // does no harm.
    if (!g_stream || std::fseek(g_stream, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(g_stream);
    return end < 0 ? 0 : static_cast<u64>(end);
}

// True when the file holds every byte the header promises: all the rows of
// the pixel block and every record of the link table. A page cut short
// would otherwise be drawn blank or in part, and its links would do
// nothing, as if it were whole.
bool blocks_in_file(const ObmHeader& h, u64 file_size) {
    if (const FileBlockEntry* px = find_block(h, OBM_BLOCK_PIXELS)) {
        // Size in bytes of all pixel rows. For example, 480 rows × 800 columns × 2 bytes is 768000
        // bytes, which must fit between the block's offset and the end of the file.
        const u64 rows = static_cast<u64>(h.height) * h.width * (h.bits_per_pixel >> 3);
        if (px->offset + rows > file_size) return false;
    }
    const FileBlockEntry* lb = find_block(h, OBM_BLOCK_LINKS);
    // The product is taken in 64 bits. At most 65535 links × 100 bytes cannot overflow, and a
    // failed stream_size (0) rejects any table that has links.
    if (lb && h.link_count > 0 && lb->offset + static_cast<u64>(h.link_count) * sizeof(ObmLink) > file_size)
        return false;
    return true;
}

// The part of the screen the picture really covers: no further right than
// the column before the buttons (a picture may be up to 800 columns wide, but
// only its left part fits beside them) and no lower than its visible rows.
// Neither the picture's pixels nor its link areas reach outside it, so the
// buttons always stay the buttons.
Rect picture_area(const ObmViewer* v) {
    // The column before the buttons is column.left − 1. On the 800-pixel screen, column.left is
    // 749. An 800-wide picture is therefore cut at 748, while a 300-wide one ends at its own
    // column 299.
    const s32 right = std::min<s32>(v->pic_left + static_cast<s32>(v->width), v->column.left) - 1;
    return {v->pic_left, v->pic_top, static_cast<s16>(right),
            static_cast<s16>(v->pic_top + static_cast<s32>(v->visible_rows) - 1)};
}

// Polls the touch queue until it is empty or a tap is recognised.
bool poll_for_tap() {
    // Events are fed to the gesture one at a time. Once a tap is recognised, any later events stay
    // in the queue for the next poll.
    while (touch_poll(&touch_event)) {
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (touch_gesture.tap.tap_flag) return true;
    }
    return false;
}

}  // namespace

// The sum covers every byte of the header before the checksum field (422 − 4 = 418), including
// link_count and the whole block table.
u32 obm_header_sum(const ObmHeader* h) { return file_byte_sum(h, OBM_HEADER_SUMMED); }

bool obm_link_target_ok(const char* target, std::size_t field_size) {
    const std::size_t len = strnlen(target, field_size);
    // A length equal to the field size means there is no NUL inside the field, so reading on would
    // run past it.
    if (len == 0 || len == field_size) return false;  // empty or not terminated
    if (target[0] == '/' || std::strchr(target, '\\') || std::strchr(target, ':')) return false;
    // The path is walked one segment between slashes at a time. For example, "pages/../x" fails at
    // "..", "a//b" fails on its empty segment, and "a/b" passes.
    for (const char* s = target; *s;) {
        const char* e = std::strchr(s, '/');
        const std::size_t n = e ? static_cast<std::size_t>(e - s) : std::strlen(s);
        if (n == 0) return false;
        // Only segments that are exactly "." or ".." are refused. Names such as ".x" or "..."
        // pass.
        if (n <= 2 && s[0] == '.' && (n == 1 || s[1] == '.')) return false;
        s += n;
        if (*s == '/') ++s;
    }
    return target[len - 1] != '/';
}

u16 bc_obm_open(ObmViewer* v) {
    std::string path;
    if (!bc_map_path(v->page_path, path)) return ERR_FILE_NOT_FOUND;
    // Any earlier page is closed before the new one is opened, so g_stream never leaks when pages
    // are followed one after another.
    bc_obm_close();
    // Only a plain file is read; anything else under the name is no page.
    g_stream = bc_card_fopen(path, "rb");
    if (!g_stream) return ERR_FILE_NOT_FOUND;
    // A header cut short cannot carry a valid checksum.
    std::memset(&v->header, 0, sizeof v->header);
    if (!read_exact(&v->header, sizeof v->header) ||
        obm_header_sum(&v->header) != v->header.checksum)
        return ERR_HEADER_CHECKSUM;
    // The width is checked before the row buffers in bc_obm_draw_rows are used. Those buffers hold
    // OBM_MAX_WIDTH pixels, so a wider picture would overrun them.
    if (v->header.width > OBM_MAX_WIDTH) return ERR_PICTURE_TOO_WIDE;
    // Only 16-bit rows display correctly, and a picture without rows or
    // columns has nothing to show: all are outside the format.
    if (v->header.bits_per_pixel != 16 || v->header.height == 0 || v->header.width == 0)
        return ERR_HEADER_CHECKSUM;
    // Both blocks are checked before anything is drawn, so drawing and link searches can rely on
    // the file being long enough.
    if (!blocks_in_file(v->header, stream_size())) return ERR_BLOCK_MISSING;
    v->bytes_per_pixel = static_cast<u8>(v->header.bits_per_pixel >> 3);
    return 0;
}

u16 bc_obm_close() {
    if (g_stream) std::fclose(g_stream);
    g_stream = nullptr;
    return 0;
}

u16 bc_obm_load_page(ObmViewer* v, const char* page_path) {
    std::memset(v->page_path, 0, sizeof v->page_path);
    // Paths longer than 79 characters are cut, and the memset guarantees a terminator.
    if (page_path) std::strncpy(v->page_path, page_path, sizeof v->page_path - 1);
    const u16 err = bc_obm_open(v);
    if (err) return err;
    gfx_init_context(&v->ctx, hal_get_display());
    v->first_row = 0;
    v->width = v->header.width;
    // With screen 0..479 this gives 479 rows. A 1000-row picture therefore shows 479 rows at a
    // time, and a 300-row one shows all 300.
    const u16 screen_rows = static_cast<u16>(v->screen.bottom - v->screen.top);
    v->visible_rows = v->header.height < screen_rows ? v->header.height : screen_rows;
    v->pic_left = v->screen.left;
    v->pic_top = v->screen.top;
    v->pic_right = static_cast<s16>(v->pic_left + v->width);
    v->pic_bottom = v->header.height < screen_rows
                        ? static_cast<s16>(v->pic_top + v->header.height)
                        : v->screen.bottom;
    // The button column on the 800×480 screen works out as: exit 0..50, back 52..102, up 104..154,
    // down 429..479, track 156..427 and thumb range 158..425, all between x 751 and 799.
    const s16 L = static_cast<s16>(v->screen.right - 48);
    const s16 R = v->screen.right;
    v->column = {static_cast<s16>(L - 2), v->screen.top, R, v->screen.bottom};
    v->exit_btn = {L, v->screen.top, R, static_cast<s16>(v->screen.top + 50)};
    v->back_btn = {L, static_cast<s16>(v->exit_btn.bottom + 2), R,
                   static_cast<s16>(v->exit_btn.bottom + 52)};
    v->up_btn = {L, static_cast<s16>(v->back_btn.bottom + 2), R,
                 static_cast<s16>(v->back_btn.bottom + 52)};
    v->down_btn = {L, static_cast<s16>(v->screen.bottom - 50), R, v->screen.bottom};
    v->track = {L, static_cast<s16>(v->up_btn.bottom + 2), R,
                static_cast<s16>(v->down_btn.top - 2)};
    v->thumb_range = {static_cast<s16>(v->track.left + 2), static_cast<s16>(v->track.top + 2),
                      static_cast<s16>(v->track.right - 2),
                      static_cast<s16>(v->track.bottom - 2)};
    // The thumb range is 267 pixels here. With 1000 rows and 479 visible, the thumb is 267 × 479 /
    // 1000 = 127 pixels long and moves 0.267 pixel per row.
    const u32 m = static_cast<u32>(v->thumb_range.bottom - v->thumb_range.top);
    v->thumb_length = v->header.height > v->visible_rows
                          ? m * v->visible_rows / v->header.height
                          : m;
    v->thumb_scale = static_cast<f32>(m) / static_cast<f32>(v->header.height);
    v->hit.kind = 0;
    return 0;
}

void bc_obm_draw_scrollbar(ObmViewer* v) {
    outline(&v->ctx, v->track, COLOUR_WHITE);
    fill(&v->ctx, v->track, COLOUR_WHITE);
    const Rect& g = v->thumb_range;
    // At the last page of that example (first row 521), p = 139. The thumb then runs from 297 to
    // 424, inside the range. The clamp only acts when rounding would push it past the bottom.
    s32 p = static_cast<s32>(static_cast<f32>(v->first_row) * v->thumb_scale);
    if (g.top + p + static_cast<s32>(v->thumb_length) > g.bottom)
        p = g.bottom - static_cast<s32>(v->thumb_length) - g.top;
    v->thumb = {g.left, static_cast<s16>(g.top + p), g.right,
                static_cast<s16>(g.top + p + static_cast<s32>(v->thumb_length))};
    grad_fill_rect(&v->thumb, 0xFFFFFF, 0xC0C0C0, 90.0f);
    outline(&v->ctx, v->thumb, COLOUR_GREY);
    // The two grip bars are drawn only on a thumb taller than 20 pixels. They are 4 pixels high
    // and sit just above and below its middle.
    if (v->thumb_length > 20) {
        const s32 m = v->thumb.top + static_cast<s32>(v->thumb_length / 2);
        const Rect bars[2] = {
            {static_cast<s16>(v->thumb.left + 4), static_cast<s16>(m - 6),
             static_cast<s16>(v->thumb.right - 4), static_cast<s16>(m - 2)},
            {static_cast<s16>(v->thumb.left + 4), static_cast<s16>(m + 2),
             static_cast<s16>(v->thumb.right - 4), static_cast<s16>(m + 6)}};
        for (const Rect& b : bars) {
            outline(&v->ctx, b, COLOUR_GREY);
            fill(&v->ctx, {static_cast<s16>(b.left + 1), static_cast<s16>(b.top + 1),
                           static_cast<s16>(b.right - 1), static_cast<s16>(b.bottom - 1)},
                 COLOUR_GREY_LIGHT);
        }
    }
}

u16 bc_obm_draw_page(ObmViewer* v) {
    DrawContext* ctx = &v->ctx;
    fill(ctx, v->column, COLOUR_GREY);
    const Rect* buttons[4] = {&v->exit_btn, &v->back_btn, &v->up_btn, &v->down_btn};
    for (const Rect* b : buttons) outline(ctx, *b, COLOUR_WHITE);
    wdg_cross(v->exit_btn, COLOUR_WHITE);
    {
        const Rect& b = v->back_btn;
        wdg_uturn_arrow(b, b.left + (b.right - b.left) / 5, COLOUR_WHITE);
    }
    {
        const Rect& b = v->up_btn;
        const s32 w = b.right - b.left, h = b.bottom - b.top;
        triangle_outline({{b.left + w / 4, b.top + 3 * h / 4},
                          {b.left + w / 2, b.top + h / 4},
                          {b.left + 3 * w / 4, b.top + 3 * h / 4}},
                         COLOUR_WHITE);
    }
    {
        const Rect& b = v->down_btn;
        const s32 w = b.right - b.left, h = b.bottom - b.top;
        triangle_outline({{b.left + w / 4, b.top + h / 4},
                          {b.left + w / 2, b.top + 3 * h / 4},
                          {b.left + 3 * w / 4, b.top + h / 4}},
                         COLOUR_WHITE);
    }
    bc_obm_draw_scrollbar(v);
    // The page's result is the rows' result, so an error from drawing reaches bc_obm_view, which
    // then closes the page.
    return bc_obm_draw_rows(v);
}

void bc_obm_scroll_up(ObmViewer* v, u16 rows) {
    // Scrolling up stops at row 0 and never wraps the unsigned row number.
    v->first_row = rows < v->first_row ? v->first_row - rows : 0;
}

void bc_obm_scroll_down(ObmViewer* v, u16 rows) {
    const u32 h = v->header.height;
    // Scrolling down stops at the last full page. For example, with 1000 rows, 479 visible, first
    // row 400 and a step of 159, the sum 1038 reaches the end, so the first row becomes 521.
    if (v->first_row + rows + v->visible_rows < h)
        v->first_row += rows;
    else
        v->first_row = h - v->visible_rows;
}

u16 bc_obm_draw_rows(ObmViewer* v) {
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    // Each tap on up or down moves a third of the visible rows, for example 159 of 479.
    const u16 step = static_cast<u16>(v->visible_rows / 3);
    // Both buffers live on the stack, one row at a time: 1600 bytes of pixels and 3200 bytes of
    // colours.
    u8 row[OBM_MAX_WIDTH * 2];
    u32 colours[OBM_MAX_WIDTH];
    const Rect area = picture_area(v);
    const u32 shown = area.right >= area.left ? static_cast<u32>(area.right - area.left + 1) : 0;
    // Each pass paints the picture from first_row. A tap on up or down during a pass restarts
    // drawing at the new position, so a long page does not have to finish before it scrolls.
    for (;;) {
        // The picture side is cleared first. Rows that are all white, or that lie past the file's
        // end, are left as this white fill.
        fill(&v->ctx, {v->pic_left, v->pic_top, v->column.left, v->screen.bottom}, COLOUR_WHITE);
        const FileBlockEntry* px = find_block(v->header, OBM_BLOCK_PIXELS);
        if (!px) return ERR_BLOCK_MISSING;
        // bc_obm_open accepts only 16-bit pictures, so row_bytes is twice the width and matches
        // the 2 × i indexing below.
        const u32 row_bytes = static_cast<u32>(v->width) * v->bytes_per_pixel;
        bool scrolled = false;
        if (v->width > 0 &&
            seek_to(static_cast<u64>(px->offset) + static_cast<u64>(row_bytes) * v->first_row)) {
            for (u32 k = 0, j = v->first_row; k < v->visible_rows && j < v->header.height;
                 ++k, ++j) {
                // A file that ends early ends the picture: nothing stale is drawn.
                if (!read_exact(row, row_bytes)) break;
                // Rows are stored right to left: stored pixel i is screen
                // column width - 1 - i, and only the columns beside the
                // buttons are drawn.
                bool white = true;
                for (u32 c = 0; c < shown; ++c) {
                    // For example, with width 800 and 749 columns shown, screen column 0 takes
                    // stored pixel 799 and column 748 takes pixel 51. Stored pixels 0..50 are
                    // never drawn.
                    const u32 i = v->width - 1u - c;
                    // Each pixel is two bytes, low byte first, in RGB565.
                    const u16 p = static_cast<u16>(row[2 * i] | (row[2 * i + 1] << 8));
                    if (p != 0xFFFF) white = false;
                    colours[c] = bc_lcd_rgb565_to_color(p);
                }
                // All-white rows are skipped, since the clear has already painted them.
                if (!white && shown > 0)
                    bc_lcd_pixel_run32(0, static_cast<u16>(v->pic_left),
                                       static_cast<u16>(v->pic_top + static_cast<s32>(k)),
                                       shown - 1u, colours);
                if (poll_for_tap()) {
                    const u32 before = v->first_row;
                    const u16 x = touch_gesture.tap.last.x, y = touch_gesture.tap.last.y;
                    if (rect_contains(&v->up_btn, x, y))
                        bc_obm_scroll_up(v, step);
                    else if (rect_contains(&v->down_btn, x, y))
                        bc_obm_scroll_down(v, step);
                    // A tap outside up and down is cleared here and has no effect while rows are
                    // being drawn.
                    touch_gesture.tap.tap_flag = 0;
                    // A tap that leaves the row unchanged, such as up at row 0, lets the pass go
                    // on.
                    if (v->first_row != before) {
                        scrolled = true;
                        break;
                    }
                }
            }
        }
        if (!scrolled) return 0;
        // The thumb is moved to the new row before the next pass repaints the picture.
        bc_obm_draw_scrollbar(v);
    }
}

u16 bc_obm_link_hit(ObmViewer* v, GestureState* g) {
    if (!g || !g->tap.tap_flag) return 0;
    const u16 tx = g->tap.last.x, ty = g->tap.last.y;
    v->hit.kind = 0;
    const FileBlockEntry* lb = find_block(v->header, OBM_BLOCK_LINKS);
    // The result is always 0. The outcome is hit.kind, which stays 0 when no area is found.
    if (v->header.link_count == 0 || !lb || !seek_to(lb->offset)) return 0;
    for (u32 n = 0; n < v->header.link_count; ++n) {
        ObmLink l;
        if (!read_exact(&l, sizeof l)) return 0;  // a table cut short ends the search
        // Areas that lie wholly above the first visible row are skipped. Areas partly above it are
        // clipped to the top. For example, with first row 100, rows 80..130 become screen rows
        // 0..30 below pic_top.
        if (!(l.y0 >= v->first_row || l.y1 >= v->first_row)) continue;
        const u32 top = l.y0 < v->first_row ? 0 : l.y0 - v->first_row;
        const u32 bottom = l.y1 < v->first_row ? 0 : l.y1 - v->first_row;
        Rect r = {static_cast<s16>(static_cast<u16>(v->pic_left + l.x0)),
                  static_cast<s16>(static_cast<u16>(v->pic_top + top)),
                  static_cast<s16>(static_cast<u16>(v->pic_left + l.x1)),
                  static_cast<s16>(static_cast<u16>(v->pic_top + bottom))};
        // An area reaching over the buttons or past the picture holds only
        // its part on the picture.
        const Rect area = picture_area(v);
        r = {std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
             std::min(r.bottom, area.bottom)};
        if (!rect_contains(&r, tx, ty)) continue;
        // A link that could lead off the help folder is no link at all.
        if (l.kind != 0 && !obm_link_target_ok(l.target, sizeof l.target)) continue;
        v->hit = l;
        return 0;
    }
    return 0;
}

u16 bc_obm_on_button(ObmViewer* v, GestureState* g, u8* action) {
    if (!g || !g->tap.tap_flag) return 0;
    const u16 x = g->tap.last.x, y = g->tap.last.y;
    const u16 step = static_cast<u16>(v->visible_rows / 3);
    const u32 before = v->first_row;
    // Up and down scroll and repaint here. Exit and back only set the action and leave closing the
    // page to bc_obm_view.
    if (rect_contains(&v->up_btn, x, y)) {
        bc_obm_scroll_up(v, step);
    } else if (rect_contains(&v->down_btn, x, y)) {
        bc_obm_scroll_down(v, step);
    } else if (rect_contains(&v->exit_btn, x, y)) {
        *action = HELP_ACTION_EXIT;
        return 0;
    } else if (rect_contains(&v->back_btn, x, y)) {
        *action = HELP_ACTION_BACK;
        return 0;
    }
    if (v->first_row != before) {
        bc_obm_draw_scrollbar(v);
        return bc_obm_draw_rows(v);
    }
    return 0;
}

u16 bc_obm_view(const char* page_path, ObmLink* out_link, u8* action) {
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    ObmViewer v;
    std::memset(&v, 0, sizeof v);
    // The viewer always uses the full 800×480 screen, and the button layout in bc_obm_load_page is
    // derived from it.
    v.screen = {0, 0, 799, 479};
    *action = 0;
    u16 err = bc_obm_load_page(&v, page_path);
    if (!err) err = bc_obm_draw_page(&v);
    if (err) {
        bc_obm_close();
        return err;
    }
    for (;;) {
        // Touch events are polled continuously, with no pause, until a tap is recognised.
        if (!touch_poll(&touch_event)) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        out_link->kind = 0;
        // Links are checked before buttons. Link areas are clipped to the picture area, so they
        // never cover a button.
        bc_obm_link_hit(&v, &touch_gesture);
        if (v.hit.kind != 0) {
            *out_link = v.hit;
            *action = 0;
            break;
        }
        err = bc_obm_on_button(&v, &touch_gesture, action);
        if (err) {
            bc_obm_close();
            return err;
        }
        if (*action == HELP_ACTION_EXIT || *action == HELP_ACTION_BACK) {
            // On exit or back, kind 0 tells the caller that no link was chosen.
            out_link->kind = 0;
            break;
        }
        // The tap is cleared so the next pass waits for a fresh one.
        touch_gesture.tap.tap_flag = 0;
    }
    // The page file is closed on every way out of the viewer: link, exit, back or error.
    bc_obm_close();
    return 0;
}
