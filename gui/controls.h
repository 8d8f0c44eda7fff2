// The toolkit's small controls: check box, option row, arrow button, the
// back, close and power icon buttons, and the spin box with the date dialog.
// Each is a record that its screen fills in and a routine that paints it;
// hit testing and state changes belong to the screens.
#pragma once

#include "board/types.h"
#include "gui/gfx.h"
#include "gui/text_label.h"

#pragma pack(push, 1)
struct CheckBox {
    DrawContext* ctx;
    Rect box;
    u8 visible;
    u8 enabled;
    u8 ticked;
    u32 frame_colour;     // enabled
    u32 fill_colour;
    u32 mark_colour;      // enabled
    u32 disabled_colour;  // frame and mark when not enabled
};
static_assert(sizeof(CheckBox) == sizeof(void*) + 8 + 3 + 16);

// Its enabled state is the check box's enabled byte, its value the ticked byte.
struct OptionRow {
    DrawContext* ctx;
    Rect row;
    u32 frame_colour;
    u32 fill_colour;
    CheckBox check;
    Rect label_area;
    const TextLabel* label;
    u32 text_colour;
    u32 text_disabled_colour;
};

constexpr u8 ARROW_UP = 0;
constexpr u8 ARROW_DOWN = 1;
constexpr u8 ARROW_RIGHT = 2;
constexpr u8 ARROW_LEFT = 3;

struct ArrowButton {
    DrawContext* ctx;
    u8 enabled;
    u8 unused_a;
    Rect button;
    u8 direction;  // ARROW_UP, ARROW_DOWN, ARROW_RIGHT, ARROW_LEFT
    u8 unused_b;
    u32 background1;
    u32 background2;
    f32 background_angle;
    u32 frame_colour;
    u32 arrow1;
    u32 arrow2;
    f32 arrow_angle;
    u32 arrow_outline;
};

// The back and the close buttons share one layout; the back button does not
// use the frame colour.
struct IconButton {
    Rect button;
    u32 background1;
    u32 background2;
    f32 angle;
    u32 frame_colour;
    u32 icon_colour;
};
static_assert(sizeof(IconButton) == 28);
using BackIconButton = IconButton;
using CloseIconButton = IconButton;

// The power button.
struct RoundIcon {
    Rect rect;
    u32 colour;
};
static_assert(sizeof(RoundIcon) == 12);

#pragma pack(pop)

// Records of pointers and embedded text records, not laid out byte by byte.
// A value between a plus and a minus button; shows its label, or the inline
// string when it has none.
struct SpinBox {
    Rect outer;
    const TextLabel* label;
    InlineText text;
    Rect up;
    Rect down;
    Rect value;
    DrawContext* ctx;
};

struct DateDialog {
    Rect screen;
    Rect header;
    BackIconButton back;
    DrawContext ctx;
    Rect panel;
    Rect right_button;
    Rect left_button;
    SpinBox day;
    char day_text[6];
    SpinBox month;
    char month_text[6];
    SpinBox year;
    char year_text[6];
    u16 year_value;
    u8 month_value;
    u8 day_value;
};

// The month names' labels, indexed by the month 1 to 12 (entry 0 is none).
const TextLabel* const* month_labels();
#define MONTH_LABELS (month_labels())

// Glyphs that the controls, the lists and the picture viewer share. Each
// draws through a full-screen context of its own, except where a context is
// passed in.
// CHECK_MARK_IMAGE's first polygon, mapped with its shape's design size into
// the box inset by 4 pixels, filled and outlined.
void wdg_check_mark(const Rect& box, u32 colour);
// The square at the right end of a list row (side pixels wide, 2 in from
// the row's edges) outlined through ctx, with an outlined triangle pointing
// up or down in it; returns the square, which is also the arrow's hit area.
Rect wdg_scroll_arrow(DrawContext* ctx, const Rect& row, s32 side, bool up, u32 colour);
// The U-turn of a back button: two arms from arm_left to 3/5 of the
// button's width, a quarter of its height above and below its middle,
// joined on the right by half a circle, with an arrow head at the upper arm.
void wdg_uturn_arrow(const Rect& button, s32 arm_left, u32 colour);
// The two diagonals of the close and exit buttons, from and to the
// button's quarter points.
void wdg_cross(const Rect& button, u32 colour);

void wdg_checkbox_draw(const CheckBox* cb);
void wdg_option_layout(OptionRow* row);
void wdg_option_draw(const OptionRow* row);
// An undefined direction draws nothing.
void wdg_arrow_button(const ArrowButton* button);
void wdg_back_icon_button(const BackIconButton* button);
void wdg_close_icon_button(const CloseIconButton* button);
void wdg_power_icon(const RoundIcon* icon);

void spin_layout(SpinBox* spin);
void spin_draw(SpinBox* spin);
void spin_draw_value(SpinBox* spin);

// Lays the dialog out for its date (and paints the screen black); the spin
// boxes show the day and year numbers and the month's name.
void date_dialog_layout(DateDialog* dlg);
void date_dialog_draw(DateDialog* dlg);
