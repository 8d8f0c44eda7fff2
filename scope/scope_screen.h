// The live scope screen: the scope view on the left, the side menu bar on
// the right edge, the run loop that keeps acquisitions going, and the
// gestures on the graph.
#pragma once

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/touch_gesture.h"
#include "board/types.h"
#include "gui/gfx.h"
#include "gui/text_label.h"
#include "gui/widgets.h"
#include "scope/scope_view.h"

// Side-menu codes, top to bottom.
constexpr u8 SCOPE_MENU_EXIT = 1;
constexpr u8 SCOPE_MENU_HOME = 2;
constexpr u8 SCOPE_MENU_HELP = 3;
constexpr u8 SCOPE_MENU_CHANNEL_A = 4;
constexpr u8 SCOPE_MENU_CHANNEL_B = 5;
constexpr u8 SCOPE_MENU_TIME_BASE = 6;
constexpr u8 SCOPE_MENU_TRIGGER = 7;
constexpr u8 SCOPE_MENU_DISPLAY = 8;
constexpr u8 SCOPE_MENU_FILE = 9;
constexpr u8 SCOPE_MENU_RUN_STOP = 10;
constexpr u8 SCOPE_MENU_BUTTONS = 10;
extern const u8 SCOPE_MENU_CODES[SCOPE_MENU_BUTTONS];

// Bar widths: open, and closed to its handle strip.
constexpr s16 SCOPE_BAR_OPEN_WIDTH = 150;
constexpr s16 SCOPE_BAR_HANDLE_WIDTH = 27;

// scope_run_screen's result for the exit button, the back key and a refused
// start; the home button and the home key give RESULT_HOME.
constexpr u8 SCOPE_RESULT_EXIT = 1;

struct ScopeMenuButton {
    u8 enabled;   // drawn normal or pressed and hit-tested; else drawn disabled
    u8 pressed;   // a pop-up holds its own button pressed while it is open
    Rect area;
    u8 has_label;
    Rect label_box;
    TextLabel label;
    u32 pressed_text_colour;   // 0xRRGGBB
    u32 normal_text_colour;
    u32 disabled_text_colour;
};

struct ScopeScreen {
    DrawContext ctx;         // background, handle strip, grip and fills
    Rect screen;             // (0, 0, 799, 479); the stored-waveform viewer uses y from 30
    ScopeView view;
    u8 bar_open;             // 1: 150 pixels wide; 0: the 27-pixel handle strip
    Rect bar;                // the whole bar including the handle strip
    ScopeMenuButton buttons[SCOPE_MENU_BUTTONS];  // codes 1 to 10 in order
    u8 running;              // acquisitions are started and repeated
    u8 data_present;         // the sample buffers hold something to rebuild from
    u8 still_drawn;          // 0 asks the stopped refresh for one more update
    TraceRequest trace;      // its view is always this record's view
    char browsed_name[17];   // the stored waveform shown
    Rect delete_button;      // the stored-waveform viewer's delete button
    BatteryIcon battery;
    ClockWidget clock;
};

// The setup the traces on the screen were taken with, and the stored
// waveform last shown; a waveform save stores this setup.
struct ScopeSavedState {
    char path[80];
    DeviceMode mode;
};
extern ScopeSavedState scope_saved_state;

// The snapshot the screen takes when an acquisition completes or a stream
// is stopped; the trace builders and a waveform save read it.
extern AcquisitionSnapshot acq_snapshot;

// Phase of the run/stop button's blinking in single-trigger mode
// (1: the pause bars were last filled yellow).
extern u8 scope_blink_phase;
// The software timer that paces that blinking, on the live screen's loop
// and in the run/stop button's drawing.
constexpr u16 SCOPE_BLINK_TIMER = 7;

// ---------------------------------------------------------------- layout and bar
void scope_layout(ScopeScreen* s);
void scope_redraw_all(ScopeScreen* s);
// Moves the time axis to a new left edge, s, and draws its numbers there.
// Only the axis changes, not the layout (a new layout would restart a
// running stream): the grid, the traces and the markers are the caller's.
void scope_move_time_axis(ScopeScreen* s, f32 left_edge);
void scope_menu_layout(ScopeScreen* s);
void scope_menu_defaults(ScopeScreen* s);
void scope_cursor_defaults(ScopeScreen* s);
void scope_menu_draw(ScopeScreen* s);
void scope_menu_draw_button(ScopeScreen* s, ScopeMenuButton* b);
void scope_menu_draw_handle(ScopeScreen* s);
void scope_runstop_draw(ScopeScreen* s);
void scope_runstop_blink(ScopeScreen* s);
// Code 1 to 10 of the first enabled button holding (x, y); 0 when none.
u8 scope_menu_hit(ScopeScreen* s, u16 x, u16 y);
// x lies in the side bar's handle strip (open or closed).
bool scope_in_handle_strip(const ScopeScreen* s, u16 x);
// Opens a closed side bar or closes an open one, and lays the screen out anew.
void scope_toggle_bar(ScopeScreen* s);
// A tap at (x, y) is answered by the side bar: an enabled button of the open
// bar, or the handle strip. Such a tap is meant for no other handler.
bool scope_bar_takes_tap(ScopeScreen* s, u16 x, u16 y);

// ---------------------------------------------------------------- gestures
void scope_on_level_gesture(ScopeScreen* s, GestureState* g);
void scope_level_tap(ScopeScreen* s, GestureState* g);
void scope_level_swipe(ScopeScreen* s, GestureState* g);
void scope_on_offset_drag(ScopeScreen* s, GestureState* g);
void scope_on_time_tap(ScopeScreen* s, GestureState* g);
void scope_time_tap_single(ScopeScreen* s, GestureState* g);
void scope_time_tap_split(ScopeScreen* s, GestureState* g);
void scope_on_pan(ScopeScreen* s, GestureState* g);
void scope_pan_sweep(ScopeScreen* s, GestureState* g);
void scope_pan_stream(ScopeScreen* s, GestureState* g);
void scope_on_cursor_gesture(ScopeScreen* s, GestureState* g);
void scope_cursor_move_x(ScopeView* v, s32 n);
void scope_cursor_move_y(ScopeView* v, s32 n);

// ---------------------------------------------------------------- run loop
// The live scope: 1 (SCOPE_RESULT_EXIT) or RESULT_HOME.
u8 scope_run_screen();
// The setup the scope screen leaves in mode_current when it closes: the
// current setup, or, while the file pop-up shows a stored waveform's setup,
// the live one it keeps aside.
const DeviceMode* scope_kept_setup();
// The time at the graticule's left edge for a record taken with the current
// setup: the trigger instant lies the pretrigger the setup takes
// (mode_pretrigger_for) into the window, in every sampling and time mode, so
// a roll view ends at time 0 and a recorder starts at it. The live screen
// places each record by it, from its first picture on, and the
// stored-waveform viewer places a loaded file's record by it, so a file
// opens with the axis and traces it was recorded with.
f32 scope_record_left_edge();
// Puts the trigger `asked` s into the window where the setup takes a
// pretrigger (mode_pretrigger_for decides what it gets): the setup's
// pretrigger, the request's pretrigger samples and the record's left edge.
void scope_place_trigger(ScopeScreen* s, f32 asked);
void scope_refresh(ScopeScreen* s);
void scope_refresh_single(ScopeScreen* s);
void scope_refresh_split(ScopeScreen* s);
// 1 exit, 2 home, else 0.
u8 scope_on_menu_tap(ScopeScreen* s, GestureState* g);
void scope_stop_stream(ScopeScreen* s);
void scope_board_notify(ScopeScreen* s);
