// The small dialogs that screens put over themselves: the modal message box
// (and the error box and two warnings built on it), the information box that
// its caller polls, and the choice panel with up to three large icon buttons.
//
// None of them keeps what lies under it: the calling screen redraws itself
// after every dialog.
#pragma once

#include "board/bc_settings.h"
#include "board/touch_gesture.h"
#include "board/types.h"
#include "gui/controls.h"
#include "gui/gfx.h"
#include "gui/text_label.h"

// ---------------------------------------------------------------- message box
// Style byte: icon kind in the low four bits, buttons in the high four.
constexpr u8 MSGBOX_ICON_BLUE = 1;    // notices with one button
constexpr u8 MSGBOX_ICON_YELLOW = 2;  // questions with two buttons
constexpr u8 MSGBOX_ICON_RED = 3;     // error boxes
constexpr u8 MSGBOX_DRAW_ONLY = 0x00;
constexpr u8 MSGBOX_ONE_BUTTON = 0x10;
constexpr u8 MSGBOX_TWO_BUTTONS = 0x20;

constexpr u8 MSGBOX_MAX_LINES = 10;

// Results written into the request when a button is tapped.
constexpr u8 MSGBOX_RESULT_OK = 1;
constexpr u8 MSGBOX_RESULT_LEFT = 2;
constexpr u8 MSGBOX_RESULT_RIGHT = 3;

struct MessageBoxRequest {
    u8 style;
    // Line i comes from lines[i], unless that label's text id is 0 (or the
    // pointer is null): then from inline_lines[i]. A request with exactly one
    // line always draws it as a label.
    const TextLabel* lines[MSGBOX_MAX_LINES];
    InlineText inline_lines[MSGBOX_MAX_LINES];
    u8 line_count;  // 0..10; more is cut to 10
    u8 result;      // written only when a button is tapped
};

// A label with text id 0: what inline lines point at.
extern const TextLabel MSGBOX_INLINE_LINE;

// Where the parts of a message box go; computed from the request alone.
struct MessageBoxLayout {
    Rect box;         // outline, inclusive
    Rect strip;       // title strip
    s16 strip_height;  // S
    s16 width;        // W
    s16 height;       // H
    u8 buttons;       // 0, 1 or 2
    Rect button[2];   // outer outlines; [0] is the single or the left button
    Rect inner[2];    // tap zones, 2 pixels inside the outlines
};

void dlg_message_box_layout(const MessageBoxRequest* req, MessageBoxLayout* out);
// Draws the box; with buttons, waits for a tap on one and writes the result.
void dlg_message_box(MessageBoxRequest* req);

// The request of the error box for a code (group in the high byte, number in
// the low byte); the inline lines' strings live in the record.
struct ErrorBoxText {
    MessageBoxRequest req;
    char group_line[32];
    char code_line[32];
};
void dlg_error_request(u16 code, ErrorBoxText* out);
void dlg_error_code(u16 code);
// Stores the settings after a screen has changed fields of the record that
// was `before`. 1: stored. 0: the error box was shown over the screen, and
// the settings hold what the card holds: `before` when the card refused the
// change, the change itself when the card took it but reported an error. The
// caller then draws its screen again from the settings.
u8 dlg_save_settings(const SettingsRecord& before);
// Error boxes for a missing identification record and missing settings.
void dlg_calibration_missing();
void dlg_settings_missing();

// ---------------------------------------------------------------- information box
struct ProgressBar {
    u8 visible;
    Rect frame;
    u32 start;
    u32 end;
    u32 current;
    DrawContext* ctx;  // the InfoBox's, set by its layout
    u32 fill_colour;   // 0xRRGGBB
    u32 bar_colour;
    u32 frame_colour;
    Rect bar;
    f32 pixels_per_step;
};

constexpr u8 INFOBOX_MAX_LINES = 5;

struct InfoBox {
    DrawContext ctx;
    Rect box;  // the caller's wish; the layout may enlarge it
    Rect ok;   // set by the layout
    u8 has_ok;
    u8 line_count;  // at most 5; more is cut to 5
    const TextLabel* title;
    const TextLabel* lines[INFOBOX_MAX_LINES];
    const TextLabel* ok_caption;
    ProgressBar progress;
    // Set by infobox_init_colours.
    u32 extra_colour;  // nothing draws with it
    u32 box_fill;
    u32 box_frame;
    u32 title_fill;
    u32 title_text;
    u32 ok_fill;
    u32 ok_frame;
    u32 ok_text;
    u32 line_text;
    u16 total_line_height;  // set by the layout
    // The caller puts it in tap mode (touch_gesture_init) before polling.
    GestureState gesture;
};

void infobox_init_colours(InfoBox* ib);
void infobox_layout(InfoBox* ib);
void infobox_draw(InfoBox* ib);
// One non-blocking pass: steps a visible progress bar, then feeds queued
// touch events to the box's gesture state until the queue is empty or the
// OK button was tapped. 1 when it was tapped.
u8 infobox_wait_ok(InfoBox* ib);
u8 infobox_ok_hit(InfoBox* ib);

void progress_layout(ProgressBar* pb);
void progress_draw_frame(ProgressBar* pb);
// One step on; the bar never grows past the frame's inner edge.
void progress_step(ProgressBar* pb);

// ---------------------------------------------------------------- choice panel
struct ChoiceButton {
    u8 shown;
    Rect rect;  // set by the layout
};

constexpr u8 CHOICE_BUTTONS = 3;
// The draw skips the layout when the marker holds this value.
constexpr u8 CHOICE_LAYOUT_DONE = 40;

struct ChoicePanel {
    Rect outer;  // the caller's wish; the layout may enlarge it
    Rect title;  // layout
    CloseIconButton close;  // layout
    u8 layout_done;
    DrawContext* ctx;  // the calling screen's
    ChoiceButton buttons[CHOICE_BUTTONS];
    u16 widest;  // widest caption box (layout)
};

void dlg_choice_layout(ChoicePanel* p);
void dlg_choice_draw(ChoicePanel* p);
