// The two-channel needle voltmeter: channel A on the left in blue, channel B
// on the right in red, each with a title bar, a 60-degree meter face, a
// digital readout and a range panel whose arrows step through the seven
// input ranges.
#pragma once

#include "board/types.h"
#include "gui/font.h"
#include "gui/polygon.h"
#include "gui/text_label.h"

// Codes averaged per measurement.
constexpr u32 VMETER_SAMPLES = 1000;
constexpr u8 VMETER_RANGE_MAX = 6;
constexpr u8 VMETER_LABELS = 5;  // 0, +fs, +fs/2, -fs, -fs/2
constexpr u32 VMETER_NEEDLE_POINTS = 8;

constexpr u32 VMETER_OVERLOAD_COLOUR = 0xFFA500;
constexpr u32 VMETER_GREY_ARROW = 0xC0C0C0;

// One meter; both live on vmeter_run's stack.
struct VoltMeter {
    u8 range;          // 0..6
    f32 full_scale;    // V
    f32 value;         // V, held within +- full scale when drawn
    f32 last_value;    // value at which needle and readout were last drawn
    f32 redraw_step;   // full scale / 64
    u8 channel;        // 1 A, 2 B

    const TextLabel* title_label;
    Rect title_rect;
    u32 title_colour;
    u32 title_frame_colour;
    u32 title_text_colour;

    Rect face_rect;
    u32 face_colour;
    u32 face_frame_colour;
    u32 scale_colour;
    u32 needle_colour;
    Rect work_rect;  // face rect inset by 2
    char scale_labels[VMETER_LABELS][8];
    f32 degrees_per_volt;

    // Face geometry, set when the face is drawn.
    f32 face_height;   // H
    f32 half_height;   // s
    f32 face_width;    // W
    f32 radius_inner;  // R1: start of every tick
    f32 radius_outer;  // R2: end of the major ticks
    f32 radius_minor1;
    f32 radius_minor2;
    f32 radius_tip;
    f32 radius_shaft;
    s32 pivot_x, pivot_y;
    s32 needle_pivot_x, needle_pivot_y;
    Point needle[VMETER_NEEDLE_POINTS];  // upright, before rotation

    Rect value_rect;
    u32 value_colour;
    u32 frame_colour;
    const Font* value_font;
    u32 value_text_colour;
    Rect readout_rect;
    char readout_format[16];

    Rect panel_rect;
    u32 panel_colour;
    u32 field_frame_colour;
    const Font* panel_font;
    u32 panel_text_colour;
    u32 arrow_colour;
    char panel_format[8];
    Rect increase;  // laid out by the range panel's drawing
    Rect decrease;

    u8 overload;       // 1 when the last measurement was at or beyond full scale
    u8 last_overload;  // overload state at the last drawing
};

// The screen; returns when the user leaves it (the main menu ignores the code).
u8 vmeter_run();

// Colours, rectangles and fonts of meter `channel` (1 or 2) between x0 and
// x1, below a header bar whose bottom edge is header_bottom. Draws nothing.
void vmeter_init(VoltMeter* m, u8 channel, s16 x0, s16 x1, s16 header_bottom);
void vmeter_set_range(VoltMeter* m);
void vmeter_update(VoltMeter* m);
void vmeter_measure(VoltMeter* a, VoltMeter* b);
// One channel's reading from the first VMETER_SAMPLES codes of `codes`;
// sets the meter's value and overload.
void vmeter_read_codes(VoltMeter* m, const u8* codes);
void vmeter_fill_zero(u32 n);

void vmeter_draw_title(VoltMeter* m);
void vmeter_draw_face(VoltMeter* m);
void vmeter_draw_needle(VoltMeter* m);
void vmeter_draw_value_box(VoltMeter* m);
void vmeter_draw_readout(VoltMeter* m);
void vmeter_draw_range_panel(VoltMeter* m);

// "OR" when overloaded, else the value in the range's readout format.
void vmeter_format_readout(const VoltMeter* m, char* out, u32 size);
