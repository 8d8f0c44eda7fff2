// The scope view: the graph of the live scope screen. One record holds the
// geometry, axes and scales derived from the current setup, the trigger
// markers, the drawn and the new traces, the cursors and the measurement
// strip; the routines below lay it out and paint its parts straight onto the
// display.
#pragma once

#include "board/types.h"
#include "gui/gfx.h"
#include "gui/polygon.h"
#include "gui/text_label.h"

struct Font;

// Points per channel in each point array; the split views use two windows
// of 400 in each array.
constexpr u16 TRACE_ARRAY_POINTS = 800;
constexpr u16 TRACE_WINDOW_POINTS = 400;

// Results of the trigger-level mapping.
constexpr u16 SVIEW_NO_TRIGGER = 2817;        // 0x0B01: sweep mode off, or trigger off
constexpr u16 SVIEW_LEVEL_OFF_SCREEN = 2818;  // 0x0B02: level outside the visible range

// Cursor indices in the view's cursor arrays.
constexpr u8 CURSOR_X1 = 0;
constexpr u8 CURSOR_X2 = 1;
constexpr u8 CURSOR_Y1 = 2;
constexpr u8 CURSOR_Y2 = 3;

constexpr u8 STRIP_TEXT_COUNT = 5;
constexpr u8 STRIP_TEXT_LEN = 22;

#pragma pack(push, 1)
// x from the left edge of the trace's clip rectangle (graticule, or split
// window); y upward from the trace bottom. Drawn at (left + x, bottom - y).
struct TracePoint {
    u16 x;
    u16 y;
};

// Work record of the level conversions, on the caller's stack.
struct LevelMapping {
    u8 channel;         // 0 A, 1 B
    f32 level;          // display units inside; volts at the probe input after sview_level_from_y
    u16 row;            // input of sview_level_from_y, output of sview_level_to_y
    f32 bottom_value;   // value at the trace bottom after the channel offset
    f32 top_value;      // value at the trace top after the channel offset
    u8 side;            // off screen: 1 beyond the bottom end, 2 beyond the top end
    f32 px_per_unit;    // rows per display unit
};

struct MeasurementResult {
    u8 valid;
    f32 period;       // s
    f32 frequency;    // Hz
    f32 value4;       // not shown by the strip
    f32 width;        // s
    f32 time2;        // s, not shown
    f32 duty;         // percent
};
#pragma pack(pop)
static_assert(sizeof(TracePoint) == 4);
static_assert(sizeof(LevelMapping) == 20);
static_assert(sizeof(MeasurementResult) == 25);

// Colours (0xRRGGBB), fonts and divisions of the view, in this order.
struct ScopeViewStyle {
    u32 title_colour;
    u32 panel_colour;           // the band between outer rectangle and graticule
    u32 frame_colour;
    u32 graticule_colour;       // graticule background
    u32 border_colour;          // graticule border
    u32 grid_colour;
    u16 grid_dot_period;
    u16 grid_dot_length;
    u16 major_tick;             // tick lengths in pixels
    u16 minor_tick;
    u16 x_divisions;
    u16 x_subdivisions;
    u32 axis_colour;            // time numbers, time unit, time ticks
    const Font* axis_font;
    u16 y_divisions;
    u16 y_subdivisions;
    const Font* scale_font;
    u32 channel_a_colour;
    u32 channel_b_colour;
    u32 window_colour[4];       // split windows 1 to 4
};

// The one constant style; the screen layout copies it into the view before
// every layout.
extern const ScopeViewStyle SCOPE_VIEW_DEFAULT_STYLE;

// One channel's scale at the graticule's side.
struct ScopeChannelScale {
    u8 shown;                   // A always; B unless the setup has one channel
    f32 bottom_value;           // display units at the trace bottom
    f32 top_value;              // display units at the trace top
    char number_format[16];     // "%6.1f"
    TextLabel quantity_label;   // the probe's quantity text
    char unit_text[16];         // "[mV]", "[kPa]" ...
};

// The scope view. It holds pointers and text labels and lives only in the
// scope screen's record, so it is laid out by the compiler rather than
// packed; the field order is the instrument's.
struct ScopeView {
    DrawContext context;        // full screen, initialised by the layout
    TextLabel title_label;      // the setup's title, 300 x 24, centred
    Rect title_area;            // computed by sview_draw_title
    Rect outer;                 // set by the screen layout
    Rect graticule;             // gx0, gy0, gx1, gy1
    u16 top_margin;             // rows between graticule top and trace top
    u16 bottom_margin;          // rows between trace bottom and graticule bottom
    f32 axis_start;             // time at the graticule's left edge, axis unit
    f32 axis_end;
    char time_format[16];       // "%3.1f" or "%3.0f"
    f32 time_factor;            // seconds to axis unit
    TextLabel time_unit_label;  // copy of TEXT_LABELS[0..3]
    f32 left_edge_time;         // s from the trigger instant; from the trace request
    const Font* unit_font;      // the channels' unit texts
    ScopeChannelScale scale[2]; // A, B
    ScopeViewStyle style;
    u16 y_tick_count;
    f32 y_px_per_tick;

    // Trigger-level marker, placed by sview_layout_level_marker.
    u8 level_shown;
    Point level_arrow[3];
    u32 level_colour;
    u16 level_row;
    u8 level_in_range;

    u16 trace_top;              // gy0 + top margin
    u16 trace_bottom;           // gy1 - bottom margin

    // Traces: the old arrays hold what is on the screen, the new ones what a
    // builder has just made.
    u16 old_count;
    u8 redraw_all;              // 1: the next update draws without erasing
    TracePoint old_a[TRACE_ARRAY_POINTS];
    TracePoint old_b[TRACE_ARRAY_POINTS];
    u16 new_count;
    TracePoint new_a[TRACE_ARRAY_POINTS];
    TracePoint new_b[TRACE_ARRAY_POINTS];

    // Cursors, indexed CURSOR_X1 .. CURSOR_Y2.
    u8 cursors_shown;
    f32 cursor_pos[4];          // X in percent of the graticule width, Y of the trace height
    f32 cursor_drawn[4];        // where each line was last drawn
    u32 cursor_colour[4];
    Rect x_slider;
    Rect y_slider;
    Rect readout_bar;
    Rect cursor_button[4];
    u8 cursor_active[4];
    Rect x_left_arrow;
    Rect x_right_arrow;
    Rect y_up_arrow;
    Rect y_down_arrow;

    // Measurement strip.
    u8 strip_shown;
    Rect strip;
    u16 strip_row;
    u16 strip_column[4];
    char strip_text[STRIP_TEXT_COUNT][STRIP_TEXT_LEN];

    // Split views.
    u8 window_count;            // 4 in sampling mode 1, 2 in modes 2 and 3
    Rect window[4];             // left to right; neighbours share a column
    u8 split_state;             // split indicator: 1 when the build found its first window
    Rect split_square;
};

// The request the trace builders receive: the view to fill and redraw, and
// the time at the graticule's left edge.
struct TraceRequest {
    ScopeView* view;
    f32 left_edge_time;         // s from the trigger instant
    // A recorder's record: the number of the oldest sample its ring still
    // holds, counted from the record's start, so that every sample is drawn
    // at its time since the start.
    u64 stream_oldest;
};

// ---------------------------------------------------------------- layout, axes, labels
// The outer rectangle, trace margins, left-edge time, new point count and
// style must be set before sview_layout.
void sview_layout(ScopeView* v);
void sview_setup_time_axis(ScopeView* v);
void sview_setup_scales(ScopeView* v);
void sview_setup_windows(ScopeView* v);
void sview_clear_title_band(ScopeView* v);
void sview_draw_frame(ScopeView* v);
void sview_draw_title(ScopeView* v);
void sview_draw_graticule(ScopeView* v);
void sview_draw_time_ticks(ScopeView* v);
void sview_draw_value_ticks(ScopeView* v);
void sview_draw_time_numbers(ScopeView* v);
void sview_clear_time_numbers(ScopeView* v);
void sview_draw_scale_numbers(ScopeView* v);
void sview_clear_scale_numbers(ScopeView* v);
void sview_draw_time_unit(ScopeView* v);
// The time numbers, drawn anew after sview_clear_time_numbers, with the time
// unit's label and the ticks, into which the cleared band reaches.
void sview_redraw_time_numbers(ScopeView* v);
void sview_draw_channel_a_name(ScopeView* v);
void sview_draw_channel_b_name(ScopeView* v);

// ---------------------------------------------------------------- grid and trigger markers
// 0, SVIEW_NO_TRIGGER or SVIEW_LEVEL_OFF_SCREEN (side set).
u16 sview_level_to_y(ScopeView* v, LevelMapping* m);
// m->row set by the caller; 0 with m->level in volts at the probe input, or
// SVIEW_NO_TRIGGER.
u16 sview_level_from_y(ScopeView* v, LevelMapping* m);
void sview_layout_level_marker(ScopeView* v);
void sview_draw_trigger_level_marker(ScopeView* v);
void sview_erase_trigger_level_marker(ScopeView* v);
void sview_draw_trigger_time_marker(ScopeView* v);
void sview_erase_trigger_time_marker(ScopeView* v);
void sview_draw_grid(ScopeView* v);
void sview_draw_grid_single(ScopeView* v);
void sview_draw_grid_two(ScopeView* v);
void sview_draw_grid_four(ScopeView* v);
void sview_erase_grid(ScopeView* v);
void sview_redraw_graticule(ScopeView* v);

// ---------------------------------------------------------------- cursors, strip, full redraw
void sview_layout_cursors(ScopeView* v);
void sview_layout_measurements(ScopeView* v);
void sview_draw_cursor_panel(ScopeView* v);
void sview_draw_x_slider(ScopeView* v);
void sview_draw_y_slider(ScopeView* v);
void sview_draw_cursor_buttons(ScopeView* v);
void sview_draw_cursor_readout(ScopeView* v);
void sview_erase_cursor_lines(ScopeView* v);
void sview_draw_cursor_lines(ScopeView* v);
void sview_draw_measurements(ScopeView* v);
void meas_reset(MeasurementResult* r);
void sview_draw_split_indicator(ScopeView* v);
// Single-window redraw in sampling mode 0, else the split redraw.
void sview_redraw(ScopeView* v);
void sview_redraw_single(ScopeView* v);
void sview_redraw_split(ScopeView* v);

// Screen column of an X cursor and row of a Y cursor at p percent.
u16 sview_cursor_x(const ScopeView* v, f32 percent);
u16 sview_cursor_y(const ScopeView* v, f32 percent);
