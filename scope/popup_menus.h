// The scope screen's pop-ups behind the side-menu buttons 4 to 8: the
// channel panel, the time-base pop-up, the trigger pop-up and the display
// options. Each is a blocking loop of its own (acquisition pauses while it is
// open) and returns 2 for the home key, its own side-menu code when it is
// closed, or the code of another side-menu button tapped while it was open,
// which the screen opens next. The time-base, trigger and display pop-ups
// return 0 for the back key, the channel panel its own code.
#pragma once

#include <cstddef>

#include "board/touch_gesture.h"
#include "board/types.h"
#include "gui/controls.h"
#include "gui/font.h"
#include "gui/gfx.h"
#include "gui/list_widget.h"
#include "gui/text_label.h"

struct ScopeScreen;

// ---------------------------------------------------------------- channel panel
constexpr u8 CHPANEL_LAID_OUT = 60;
constexpr s16 CHPANEL_WIDTH = 334;

struct ChannelPanel {
    Rect panel;
    ListWidget probe_list;
    ListItem probe_items[11];      // ids 1..10 (probe table row id - 1), then id 0
    TextLabel probe_labels[10];
    Rect header;
    CloseIconButton close;
    Rect channel_on_box;
    const TextLabel* header_label;  // text 20 or 21
    u8 channel_on_enabled;          // the channel-on box and probe list can be operated
    u8 channel_on;
    u8 probe_entries_enabled;
    u8 channel;                     // 0 A, 1 B
    Rect lower;
    Rect caption_row;
    Rect range_box;
    Rect up_arrow;
    Rect down_arrow;
    Rect invert_box;
    Rect unipolar_box;
    u8 laid_out;                    // CHPANEL_LAID_OUT once laid out
    GestureState gesture;           // the panel's own, tap mode
    ScopeScreen* screen;            // the screen the panel lies over
};

// n: 1 channel A, 2 channel B.
u8 chpanel_run(ScopeScreen* s, u8 n);
void chpanel_layout(ChannelPanel* p);
void chpanel_draw(ChannelPanel* p);
void chpanel_draw_lower(ChannelPanel* p);
void chpanel_draw_range(ChannelPanel* p);
void chpanel_range_up(ChannelPanel* p);
void chpanel_range_down(ChannelPanel* p);
// 1 when the close button was tapped.
u8 chpanel_on_tap(ChannelPanel* p);
u8 chpanel_tap_independent(ChannelPanel* p, u16 x, u16 y);
u8 chpanel_tap_linked(ChannelPanel* p, u16 x, u16 y);

// ---------------------------------------------------------------- time-base pop-up
constexpr u8 TBPOP_LAID_OUT = 165;

struct TimebasePopup {
    u8 laid_out;                    // TBPOP_LAID_OUT after tbpop_layout
    Rect panel;                     // (70, 50, 578, 376)
    ListWidget mode_list;
    ListItem mode_items[4];         // ids 1 sweep, 2 roll, 3 recorder, then 0
    Rect header;
    Rect time_area;
    Rect time_title;
    Rect value_box;
    const Font* value_font;         // ASCII_FONT_22
    Rect up_arrow;
    Rect down_arrow;
    CloseIconButton close;
    Rect points_area;
    Rect points_title;
    Rect left_label_box;            // text 143
    Rect right_label_box;           // text 141
    Rect slider;
    ScopeScreen* screen;
};

u8 tbpop_run(ScopeScreen* s);
void tbpop_layout(TimebasePopup* p);
void tbpop_layout_list(TimebasePopup* p);
void tbpop_layout_value(TimebasePopup* p);
void tbpop_layout_slider(TimebasePopup* p);
void tbpop_draw(TimebasePopup* p);
void tbpop_draw_value_area(TimebasePopup* p);
void tbpop_draw_value(TimebasePopup* p);
void tbpop_draw_slider_area(TimebasePopup* p);
void tbpop_draw_slider(TimebasePopup* p);
void tbpop_on_list(TimebasePopup* p, u16 x, u16 y);
void tbpop_on_step(TimebasePopup* p, u16 x, u16 y);
void tbpop_on_slider(TimebasePopup* p, u16 x, u16 y);
// The time text of a window in seconds ("500 mS", "  2 Sec."); out holds 24.
void tbpop_format_window(f32 seconds, char* out, std::size_t out_size);
// Points per screen for a tap at x on the slider (lo, hi its inner ends).
u16 tbpop_slider_points(u16 x, f32 lo, f32 hi);

// ---------------------------------------------------------------- trigger pop-up
constexpr u8 TRIGPOP_LAID_OUT = 90;
constexpr u8 TRIGPOP_SOURCE_A = 17;
constexpr u8 TRIGPOP_SOURCE_B = 18;
constexpr u8 TRIGPOP_SLOPE_RISING = 33;
constexpr u8 TRIGPOP_SLOPE_FALLING = 34;

struct TriggerPopup {
    Rect panel;                     // (30, 80, 630, 380)
    ListWidget mode_list;
    ListItem mode_items[4];         // 1 repeat, 2 off, 3 single, then 0
    ListWidget source_list;
    ListItem source_items[3];       // 17 A, 18 B, then 0
    ListWidget slope_list;
    ListItem slope_items[3];        // 33 rising, 34 falling, then 0
    u8 laid_out;                    // TRIGPOP_LAID_OUT after trigpop_layout
    Rect header;
    CloseIconButton close;
    Rect level_strip;
    ScopeScreen* screen;
};

u8 trigpop_run(ScopeScreen* s);
void trigpop_layout(TriggerPopup* p);
void trigpop_layout_mode(TriggerPopup* p);
void trigpop_layout_source(TriggerPopup* p);
void trigpop_layout_slope(TriggerPopup* p);
void trigpop_draw(TriggerPopup* p);
void trigpop_on_tap(TriggerPopup* p, u16 x, u16 y);

// ---------------------------------------------------------------- display options
struct DisplayOptionsDialog {
    DrawContext context;            // a copy of the screen's
    Rect panel;                     // (30, 100, 620, 300)
    Rect header;
    CloseIconButton close;
    ListWidget style_list;
    ListItem style_items[3];        // 1 normal, 2 min/max, then 0
    Rect option_area;
    Rect option_title;
    const TextLabel* option_title_label;  // text 242
    OptionRow cursor_row;           // text 243
    OptionRow strip_row;            // text 138; never enabled
    ScopeScreen* screen;
};

u8 dispopt_run(ScopeScreen* s);
void dispopt_layout(DisplayOptionsDialog* d);
void dispopt_layout_list(DisplayOptionsDialog* d);
void dispopt_layout_options(DisplayOptionsDialog* d);
void dispopt_draw(DisplayOptionsDialog* d);
void dispopt_draw_options(DisplayOptionsDialog* d);
void dispopt_on_tap(DisplayOptionsDialog* d, u16 x, u16 y);
