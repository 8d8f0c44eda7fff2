// The test library's group screen and its list screens.
#include "apps/test_library.h"

#include <iterator>

#include "acquisition/mode.h"
#include "apps/apps.h"
#include "apps/setup_common.h"
#include "board/bc_display.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/touch_gesture.h"
#include "gui/bc_help.h"
#include "gui/font.h"
#include "gui/header_bar.h"
#include "gui/list_widget.h"
#include "gui/vimage.h"

// One remembered first visible row per list slot, each starting at 1. load_top reads these values
// and save_top writes them.
u8 tlib_top_slots[TSLOT_COUNT] = {1, 1, 1, 1, 1, 1, 1};

namespace {

// One button of the group grid. It holds the code the grid reports when the button is tapped, a
// text id, an icon with its size, and the function that runs the group's lists.
struct GroupButton {
    u8 code;
    u32 text;
    const VectorImage* icon;
    u16 icon_width, icon_height;
    u8 (*run)();
};

// Codes run 1 to 6 in array order. submenu_run finds a group as GROUPS[code - 1], so each code
// must be its index plus one.
const GroupButton GROUPS[] = {
    {1, 25, &GROUP_SENSORS_IMAGE, 120, 77, tlib_sensors_run},
    {2, 112, &GROUP_IGNITION_IMAGE, 63, 103, tlib_ignition_run},
    {3, 113, &GROUP_DIESEL_IMAGE, 120, 83, tlib_diesel_run},
    {4, 114, &GROUP_INJECTOR_IMAGE, 96, 101, tlib_injector_run},
    {5, 115, &GROUP_ELSYSTEM_IMAGE, 120, 97, tlib_elsystem_run},
    {6, 116, &GROUP_COMMUNIC_IMAGE, 140, 63, tlib_communic_run},
};

constexpr u16 ROW_HEIGHT = 55;
// Cap on the entries one list shows; shown_items has one slot more for the zeroed item that ends
// the list.
constexpr u8 MAX_ENTRIES = 12;

// The entries of the list on screen and their labels; the shared list
// points at them, and every list writes them anew before it is shown.
ListItem shown_items[MAX_ENTRIES + 1];

// Linear search by id over all of a list's entries, offered or not; returns nullptr when none
// matches.
const TestEntry* find_entry(const TestList& l, u8 id) {
    for (u8 i = 0; i < l.count; ++i)
        if (l.entries[i].id == id) return &l.entries[i];
    return nullptr;
}

// The shared list with a catalogue list's entries and the settings every
// list of the library uses.
void fill_list(const TestList& l, const Rect& header) {
    u8 n = 0;
    // Only offered entries are copied, in catalogue order, and at most 12 of them. With 15 offered
    // entries, the last 3 are left out.
    for (u8 i = 0; i < l.count && n < MAX_ENTRIES; ++i) {
        const TestEntry& e = l.entries[i];
        if (!e.offered) continue;
        shown_items[n] = ListItem{};
        shown_items[n].id = e.id;
        shown_items[n].enabled = e.enabled;
        shown_items[n].label = text_label_find(e.text, l.entry_width, 38);
        ++n;
    }
    // A zeroed item after the last copied entry ends the list.
    shown_items[n] = ListItem{};

    ListWidget& w = list_shared;
    w.has_title = 0;
    w.title_label = nullptr;
    w.icon_column = 0;
    w.status_in_header = 1;
    w.battery.visible = 1;
    w.clock.visible = 1;
    w.clock.tappable = 1;
    w.selected_item_id = 0;
    w.row_height = ROW_HEIGHT;
    // The list area starts at the header's bottom edge, which the caller passes in.
    w.outer = Rect{2, header.bottom, 798, 479};
    w.items = shown_items;
}

// TTOP_SLOT reads the list's own slot and TTOP_SENSORS_SUB_FROM reads the sensors slot.
// TTOP_SENSORS_SUB_KEEP leaves whatever top the shared list already has, and any other rule starts
// at 0.
void load_top(const TestList& l) {
    switch (l.top_rule) {
        case TTOP_SLOT: list_shared.top_item_id = tlib_top_slots[l.slot]; break;
        case TTOP_SENSORS_SUB_FROM: list_shared.top_item_id = tlib_top_slots[TSLOT_SENSORS]; break;
        case TTOP_SENSORS_SUB_KEEP: break;
        default: list_shared.top_item_id = 0; break;
    }
}

// Only TTOP_SLOT stores the row the list was left at. Both sensors sub-list rules reset the
// sensors slot to 1 instead.
void save_top(const TestList& l) {
    switch (l.top_rule) {
        case TTOP_SLOT: tlib_top_slots[l.slot] = list_shared.top_item_id; break;
        case TTOP_SENSORS_SUB_FROM:
        case TTOP_SENSORS_SUB_KEEP: tlib_top_slots[TSLOT_SENSORS] = 1; break;
        default: break;
    }
}

// Two nested one-pixel outlines give a two-pixel border. The header bar then draws its title and
// back control on top.
void draw_list_screen(const TestList& l) {
    const Rect screen{0, 0, 799, 479};
    setup_fill(screen, l.background);
    setup_outline(screen, COLOUR_HEADER);
    setup_outline(Rect{1, 1, 798, 478}, COLOUR_HEADER);
    hdr_set_logo_and_back(0, 1);
    hdr_set_title(text_label_find(l.title_text, l.title_width, l.title_height));
    hdr_draw();
}

}  // namespace

void tlib_sensors_fill(const Rect* header) {
    const TestList& l = TEST_LISTS[TLIST_SENSORS];
    fill_list(l, *header);
    load_top(l);
}

// Fills the list before drawing and then runs it modally. The first row is saved before the marker
// is cleared. A key out of range returns RESULT_BACK without showing anything.
u8 tlib_list_show(u8 key) {
    if (key >= TLIST_COUNT) return RESULT_BACK;
    const TestList& l = TEST_LISTS[key];
    Rect header;
    hdr_get_bar_rect(&header);
    if (key == TLIST_SENSORS) {
        tlib_sensors_fill(&header);
    } else {
        fill_list(l, header);
        load_top(l);
    }
    draw_list_screen(l);
    u8 result = list_run_modal(&list_shared);
    // For the sensors list, any result below LIST_RESULT_EMPTY is replaced by the list's selected
    // id.
    if (key == TLIST_SENSORS && result < LIST_RESULT_EMPTY) result = list_shared.selected_item_id;
    save_top(l);
    list_clear_marker(&list_shared);
    return result;
}

// Loads preset n into the mode, then runs the scope screen and hands back its result.
u8 tlib_run_preset(u32 n) {
    mode_load_preset(n);
    return scope_run_screen();
}

u8 tlib_list_run(u8 key) {
    if (key >= TLIST_COUNT) return RESULT_BACK;
    const TestList& l = TEST_LISTS[key];
    // Reshows the list after each action. A nested list that returns RESULT_BACK leads back here.
    // RESULT_HOME returns at once from every level, so home pressed three lists deep passes up
    // through all three calls.
    for (;;) {
        const u8 result = tlib_list_show(key);
        if (result == RESULT_HOME) return RESULT_HOME;
        // An empty list would only come back empty.
        if (result == RESULT_BACK || result == LIST_RESULT_EMPTY) return RESULT_BACK;
        const TestEntry* e = find_entry(l, result);
        // An id that is not in the catalogue list just shows the list again.
        if (!e) continue;
        switch (e->action) {
            case TACT_LIST:
                if (tlib_list_run(e->target) == RESULT_HOME) return RESULT_HOME;
                break;
            case TACT_PRESET:
                if (tlib_run_preset(e->target) == RESULT_HOME) return RESULT_HOME;
                break;
            // A picture entry opens its help page, and the loop then shows the list again.
            case TACT_PICTURE: help_show_page(e->picture); break;
            default: break;
        }
    }
}

u8 tlib_sublist_run(u8 key) { return tlib_list_run(key); }

u8 tlib_sensors_run() { return tlib_list_run(TLIST_SENSORS); }
u8 tlib_ignition_run() { return tlib_list_run(TLIST_IGNITION); }
u8 tlib_diesel_run() { return tlib_list_run(TLIST_DIESEL); }
u8 tlib_injector_run() { return tlib_list_run(TLIST_INJECTOR); }
u8 tlib_elsystem_run() { return tlib_list_run(TLIST_ELSYSTEM); }
u8 tlib_communic_run() { return tlib_list_run(TLIST_COMMUNIC); }

// Lays out the header, status, back button and a 3-column grid of the six groups, two rows deep.
// btngrid_layout runs only after every button is filled.
void submenu_init(SubMenuScreen* s) {
    gfx_init_context(&s->ctx, hal_get_display());
    s->screen = Rect{0, 0, 799, 479};
    // The header covers rows 0 to 56.
    s->header = Rect{s->screen.left, s->screen.top, s->screen.right, static_cast<s16>(s->screen.top + 56)};
    s->title = text_label_find(13, 440, 52);
    // The back button occupies x 741 to 797 and y 2 to 54.
    s->back = BackIconButton{Rect{static_cast<s16>(s->header.right - 58), static_cast<s16>(s->header.top + 2),
                                  static_cast<s16>(s->header.right - 2), static_cast<s16>(s->header.bottom - 2)},
                             COLOUR_HEADER, COLOUR_HEADER, 90.0f, COLOUR_BLACK, COLOUR_BLACK};
    battery_icon_in_bar(&s->battery, &s->ctx, Rect{5, 7, 20, 49});
    // The clock box starts 10 pixels right of the battery and is 70 wide.
    clock_in_bar(&s->clock, &s->ctx,
                       Rect{static_cast<s16>(s->battery.rect.right + 10), s->header.top,
                            static_cast<s16>(s->battery.rect.right + 80), s->header.bottom},
                       1);

    ButtonGrid& g = s->grid;
    g = ButtonGrid{};
    // The grid draws through its own copy of the screen's context.
    g.ctx = s->ctx;
    g.panel = Rect{0, 56, 799, 479};
    g.count = static_cast<u8>(std::size(GROUPS));
    g.columns = 3;
    btngrid_init_colours(&g);
    for (u8 i = 0; i < g.count; ++i) {
        g.buttons[i].code = GROUPS[i].code;
        g.buttons[i].label = text_label_find(GROUPS[i].text, 240, 34);
        g.buttons[i].icon = GROUPS[i].icon;
        g.buttons[i].icon_width = GROUPS[i].icon_width;
        g.buttons[i].icon_height = GROUPS[i].icon_height;
    }
    btngrid_layout(&g);
}

// Each fill covers what was drawn before it, so the title, status, back button and grid come after
// the background and header.
void submenu_draw(SubMenuScreen* s) {
    s->ctx.foreground = bc_lcd_rgb_to_color(COLOUR_BLACK);
    gfx_fill_rect(&s->ctx, &s->screen);
    s->ctx.foreground = bc_lcd_rgb_to_color(COLOUR_HEADER);
    gfx_fill_rect(&s->ctx, &s->header);
    if (s->title) label_draw_centred(s->title, &s->header, COLOUR_BLACK);
    battery_icon_draw(&s->battery);
    clock_draw(&s->clock);
    wdg_back_icon_button(&s->back);
    btngrid_draw(&s->grid);
}

// Runs until back or home. A group button runs that group's list tree, and a home result from
// there returns straight out.
u8 submenu_run() {
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();
    SubMenuScreen s;
    submenu_init(&s);
    submenu_draw(&s);
    for (;;) {
        clock_tick(&s.clock);
        battery_icon_update(&s.battery);
        const u8 got = touch_poll(&touch_event);
        const u8 key = board_poll_key();
        // Passes with neither a touch nor a key only tick the clock and battery.
        if (!got && key == BOARD_KEY_NONE) continue;
        bool leave = key == BOARD_KEY_BACK;
        if (got) {
            touch_gesture_feed(&touch_gesture, &touch_event);
            if (touch_gesture.tap.tap_flag) {
                const u16 x = touch_gesture.tap.last.x;
                const u16 y = touch_gesture.tap.last.y;
                // Cleared before acting, so the tap is handled once even when a group's lists run
                // in between.
                touch_gesture.tap.tap_flag = 0;
                if (rect_contains(&s.back.button, x, y)) {
                    leave = true;
                } else if (clock_hit(&s.clock, x, y)) {
                    // The clock is shown, not set, here.
                } else if (const u16 code = btngrid_hit(&s.grid, x, y); code >= 1 && code <= std::size(GROUPS)) {
                    if (GROUPS[code - 1].run() == RESULT_HOME) return RESULT_HOME;
                    // The group's lists ran their own gesture set-up; start
                    // this screen's afresh.
                    touch_gesture.mode = GESTURE_MODE_TAP;
                    touch_gesture_init(&touch_gesture);
                    // Redrawn because the group's screens painted over this one.
                    submenu_draw(&s);
                }
            }
        }
        // The back key and the back button both leave here, after any tap has been handled.
        if (leave) return RESULT_BACK;
    }
}
