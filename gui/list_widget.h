// The list and menu widget: a framed column of rows, one per ListItem, with
// an optional title bar, icon column with a check mark, scroll bar and
// arrows, and the battery icon and clock of the status area; and the modal
// list dialog that every full-screen menu runs on the one shared widget.
//
// A screen fills the record (outer Rect, row height, title label, flags,
// item array, selected and top item ids, the visible flags of the battery
// icon and clock, optionally a colour scheme); list_prepare derives the rest.
#pragma once

#include "board/types.h"
#include "gui/gfx.h"
#include "gui/text_label.h"
#include "gui/widgets.h"

// The colours have been set (by a scheme or by list_set_colours).
constexpr u8 LIST_SCHEME_MARKER = 90;

// list_run_modal's answer for a list without items. Modal lists therefore
// keep their item ids below 128.
constexpr u8 LIST_RESULT_EMPTY = RESULT_EMPTY_LIST;

// list_hit's answers.
constexpr u8 LIST_HIT_NONE = 0;
constexpr u8 LIST_HIT_ITEM = 1;  // a new item became the selected one
constexpr u8 LIST_HIT_UP = 2;
constexpr u8 LIST_HIT_DOWN = 3;

#pragma pack(push, 1)
// Copied whole by list_set_colours. Colours are 0xRRGGBB; the three angles
// and the icon percentage are floats. "Selected disabled" is a selected row
// whose item is disabled.
struct ListColours {
    u8 marker;  // LIST_SCHEME_MARKER once set
    u8 unused[3];
    u32 frame;  // rows, client and outer frame
    u32 title_background;
    u32 title_text;
    u32 row1;
    u32 row2;
    f32 row_angle;
    u32 row_text;
    u32 disabled1;
    u32 disabled2;
    f32 disabled_angle;
    u32 disabled_text;
    u32 selected1;
    u32 selected2;
    f32 selected_angle;
    u32 selected_text;
    u32 selected_disabled_text;  // text and check mark of a selected disabled row
    u32 track_fill;
    u32 track_frame;
    u32 thumb;
    u32 icon_fill;
    u32 icon_frame;
    u32 mark;  // check mark of the selected row
    u32 selected_icon_fill;
    u32 selected_icon_frame;
    u32 disabled_icon_fill;
    u32 disabled_icon_frame;
    f32 icon_percent;  // icon box side in percent of the row height
    u32 arrow;
    u32 selected_arrow;  // arrow drawn on the selected row
};
#pragma pack(pop)
static_assert(sizeof(ListColours) == 4 + 29 * 4);

struct ListItem {
    u8 id;  // 0 ends the array
    u8 enabled;
    const TextLabel* label;
    InlineText inline_text;  // drawn only when the item has no label
    u8 drawn;                // on the current page
    Rect hit;                // the row as last drawn
    u8 index;                // position in the array
    u8 row;                  // row on the page
};

struct ListWidget {
    Rect title;
    Rect client;  // the rows' area
    u8 item_count;
    u8 scrolling;
    Rect up_arrow;    // as last drawn
    Rect down_arrow;  // as last drawn
    ListColours colours;
    DrawContext ctx;
    u8 has_title;
    u8 icon_column;
    const TextLabel* title_label;
    Rect outer;
    u16 row_height;
    u8 rows_per_page;
    ListItem* items;
    u8 top_item_id;  // id of the first item shown
    u8 selected_item_id;
    // Without a title: the battery icon and clock sit in the header bar, and
    // the header's back button ends the modal dialog with RESULT_BACK
    // ("back allowed").
    u8 status_in_header;
    BatteryIcon battery;  // battery.visible: shown
    ClockWidget clock;    // clock.visible: shown; clock.tappable is the screen's
};

// The one list that the full-screen menus share; each screen rebuilds it
// completely before every run.
extern ListWidget list_shared;

void list_scheme_grey(ListWidget* list);
void list_scheme_light(ListWidget* list);
void list_set_colours(ListWidget* list, const ListColours* block);
// The next modal run applies list_scheme_grey.
void list_clear_marker(ListWidget* list);

void list_layout(ListWidget* list);
void list_fit_rows_per_page(ListWidget* list);
void list_fit_row_height(ListWidget* list);
void list_prepare(ListWidget* list);

void list_draw(ListWidget* list);
void list_draw_row(ListWidget* list, u8 item_index, u8 row);
// Where an entry's text starts in its row: right of the icon column, or a
// little in from the row's left edge. The text has room up to the row's
// right edge.
s32 list_text_left(const ListWidget* list, const Rect& row);
// LIST_HIT_NONE, LIST_HIT_ITEM, LIST_HIT_UP or LIST_HIT_DOWN.
u8 list_hit(ListWidget* list, u16 x, u16 y);
void list_scroll_up(ListWidget* list, u8 n);
void list_scroll_down(ListWidget* list, u8 n);
// Title, outer frame, battery icon and rows, without waiting for input and
// without laying the list out again.
void list_draw_static(ListWidget* list);
// The chosen item's id, RESULT_BACK, RESULT_HOME or LIST_RESULT_EMPTY.
u8 list_run_modal(ListWidget* list);
