// The live scope screen's loop: acquisitions between touch events, the
// stopped picture kept up to date, and the taps on the side menu bar.
#include <cmath>
#include <cstring>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "acquisition/sim.h"
#include "board/bc_settings.h"
#include "board/bc_stats.h"
#include "board/bc_touch.h"
#include "board/board_hooks.h"
#include "board/device_info.h"
#include "board/soft_timers.h"
#include "board/touch_gesture.h"
#include "gui/bc_help.h"
#include "gui/dialogs.h"
#include "scope/scope_screen.h"
#include "scope/popup_menus.h"
#include "scope/scope_view.h"
#include "scope/stored_waveform.h"
#include "scope/trace_build.h"
#include "scope/trace_render.h"

namespace {

constexpr u16 SCREEN_TIMER = 5;

void take_snapshot(ScopeScreen* s, u8 set_captured) {
    if (set_captured) acq_snapshot.captured = 1;
    std::memcpy(acq_snapshot.range_codes, acq_request.range_codes, sizeof acq_snapshot.range_codes);
    acq_snapshot.regs = acq_regs;
    acq_snapshot.time_mode = mode_current.time_mode;
    const u64 kept = acq_regs.stream_fill;
    s->trace.stream_oldest = acq_stream_samples > kept ? acq_stream_samples - kept : 0;
}

// The traces built even when the stream brought no sample since the last
// picture, as after a layout.
void build_traces_anew(ScopeScreen* s) {
    acq_latch_stream_position();
    trace_build(&s->trace);
}

// A running record keeps its newest sample on the screen: when it reaches
// the right edge the view moves on by whole divisions, so the axis keeps
// round numbers and is drawn anew only once a division. True when it moved
// (and drew the traces).
bool follow_record(ScopeScreen* s) {
    if (acq_snapshot.time_mode != TIME_MODE_RECORDER || acq_snapshot.regs.stream_fill == 0) return false;
    const long double dt = static_cast<long double>(acq_snapshot.regs.period) * 1e-9L;
    const u64 newest_sample = s->trace.stream_oldest + acq_snapshot.regs.stream_fill - 1;
    const long double newest = static_cast<long double>(newest_sample) * dt;
    const long double window = mode_current.recorder_window;
    const u8 divisions = s->view.style.x_divisions ? s->view.style.x_divisions : 1;
    const long double division = window / divisions;
    if (!(division > 0) || newest < static_cast<long double>(s->trace.left_edge_time) + window) return false;
    const long double moved = (std::floor((newest - window) / division) + 1) * division;
    // Whole divisions: the grid's lines stay in their columns.
    scope_move_time_axis(s, static_cast<f32>(moved));
    sview_draw_cursor_readout(&s->view);
    build_traces_anew(s);
    return true;
}

// The view is laid out again from a changed setup and painted afresh.
void relayout(ScopeScreen* s) {
    scope_layout(s);
    sview_redraw(&s->view);
    s->still_drawn = 0;
    mode_mark_saved();
}

// A completed sweep or split acquisition: snapshot, read-out, traces.
void take_completed(ScopeScreen* s, bool read_out) {
    take_snapshot(s, 1);
    s->trace.left_edge_time = scope_record_left_edge();
    acq_stop();
    if (read_out) {
        acq_hw_read_samples(1, acq_buffer_a);
        if (acq_regs.channel_mask == 3) acq_hw_read_samples(2, acq_buffer_b);
    }
    s->data_present = 1;
    if (trace_build(&s->trace)) bc_stats_scope_frame();
    scope_saved_state.mode = mode_current;
    if (mode_current.trigger_mode == TRIG_MODE_SINGLE) {
        s->running = 0;
        scope_menu_draw(s);
    }
}

void run_triggered(ScopeScreen* s, bool read_out) {
    if (!acq_busy()) {
        if (mode_is_modified() == 1) relayout(s);
        acq_start();
    } else if (acq_is_complete() == 1) {
        take_completed(s, read_out);
    }
}

void stopped_triggered(ScopeScreen* s) {
    ScopeView* v = &s->view;
    if (mode_is_modified() == 1) {
        relayout(s);
        v->redraw_all = 1;
    }
    if (s->still_drawn) return;
    if (s->data_present) {
        trace_build(&s->trace);
    } else {
        sview_erase_cursor_lines(v);
        sview_draw_grid(v);
        sview_draw_trigger_level_marker(v);
        sview_draw_trigger_time_marker(v);
        sview_draw_trigger_level_marker(v);
        sview_draw_cursor_lines(v);
    }
    s->still_drawn = 1;
}

void stopped_stream(ScopeScreen* s) {
    ScopeView* v = &s->view;
    if (mode_is_modified() == 1) {
        relayout(s);
        v->redraw_all = 1;
    }
    if (s->still_drawn) return;
    if (s->data_present) {
        sview_erase_traces(v);
        trace_build(&s->trace);
    } else {
        sview_erase_cursor_lines(v);
        sview_draw_grid(v);
        sview_draw_cursor_lines(v);
    }
    s->still_drawn = 1;
}

void start_running(ScopeScreen* s) {
    ScopeView* v = &s->view;
    s->running = 1;
    if (mode_current.trigger_mode == TRIG_MODE_SINGLE) {
        tmr_configure(SCOPE_BLINK_TIMER, 0, 0, nullptr);
        tmr_start_seconds(SCOPE_BLINK_TIMER, 0.5f);
        scope_blink_phase = 0;
        s->data_present = 0;
    }
    scope_menu_draw(s);
    s->trace.left_edge_time = scope_record_left_edge();
    sview_erase_traces(v);
    sview_erase_grid(v);
    sview_clear_time_numbers(v);
    sview_erase_trigger_time_marker(v);
    scope_layout(s);
    sview_redraw_time_numbers(v);
    sview_draw_grid(v);
    sview_draw_trigger_level_marker(v);
    sview_draw_trigger_time_marker(v);
    v->redraw_all = 1;
    s->still_drawn = 0;
}

void stop_running(ScopeScreen* s) {
    s->running = 0;
    if (mode_current.trigger_mode == TRIG_MODE_SINGLE) {
        s->data_present = 0;
        s->view.redraw_all = 1;
        s->still_drawn = 0;
    }
    scope_menu_draw(s);
}

// After a pop-up the screen is laid out and painted again.
void relayout_and_redraw(ScopeScreen* s) {
    scope_layout(s);
    scope_redraw_all(s);
}

// One side-menu code; gives the code of a button tapped inside a pop-up, to
// be dispatched next, or 0. Exit and home are answered by the caller.
// The live setup while the file pop-up keeps it aside, else null.
const DeviceMode* setup_aside = nullptr;

u8 dispatch_menu_code(ScopeScreen* s, u8 code) {
    switch (code) {
        case SCOPE_MENU_HELP: {
            char path[MODE_PICTURE_LEN] = {};
            if (mode_get_picture_path(&mode_current, path) == 0) {
                help_show_page(path);
                relayout_and_redraw(s);
            }
            return 0;
        }
        case SCOPE_MENU_RUN_STOP:
            if (s->running)
                stop_running(s);
            else
                start_running(s);
            return 0;
        case SCOPE_MENU_CHANNEL_A:
        case SCOPE_MENU_CHANNEL_B: {
            const u8 next = chpanel_run(s, code == SCOPE_MENU_CHANNEL_A ? 1 : 2);
            relayout_and_redraw(s);
            // A single-channel acquisition left nothing in buffer B; a
            // channel B switched on shows its zero line until the next one.
            if (code == SCOPE_MENU_CHANNEL_B && acq_regs.channel_mask == 1)
                acq_fill_channel(2, mode_current.channel[1].range, 0.0f);
            return next == code ? 0 : next;
        }
        case SCOPE_MENU_TIME_BASE:
        case SCOPE_MENU_TRIGGER:
        case SCOPE_MENU_DISPLAY: {
            const u8 next = code == SCOPE_MENU_TIME_BASE ? tbpop_run(s)
                            : code == SCOPE_MENU_TRIGGER ? trigpop_run(s)
                                                         : dispopt_run(s);
            relayout_and_redraw(s);
            return next == code ? 0 : next;
        }
        case SCOPE_MENU_FILE: {
            // The viewer works on the live screen's record, snapshot, setup
            // and sample buffers; all of them come back as they were, so a
            // stopped picture is rebuilt from its own samples and not from
            // those of the file last viewed. The copies last only as long
            // as the pop-up, on this call's stack.
            struct {
                ScopeScreen screen;
                AcquisitionSnapshot snapshot;
                DeviceMode mode;
                u8 buffer_a[ACQ_BUFFER_SIZE];
                u8 buffer_b[ACQ_BUFFER_SIZE];
            } copies;
            copies.screen = *s;
            copies.snapshot = acq_snapshot;
            copies.mode = mode_current;
            std::memcpy(copies.buffer_a, acq_buffer_a, ACQ_BUFFER_SIZE);
            std::memcpy(copies.buffer_b, acq_buffer_b, ACQ_BUFFER_SIZE);
            setup_aside = &copies.mode;
            const u8 next = scope_file_popup(s);
            setup_aside = nullptr;
            *s = copies.screen;
            s->trace.view = &s->view;
            acq_snapshot = copies.snapshot;
            mode_current = copies.mode;
            std::memcpy(acq_buffer_a, copies.buffer_a, ACQ_BUFFER_SIZE);
            std::memcpy(acq_buffer_b, copies.buffer_b, ACQ_BUFFER_SIZE);
            relayout_and_redraw(s);
            return next == code ? 0 : next;
        }
        default:
            return 0;
    }
}

}  // namespace

const DeviceMode* scope_kept_setup() { return setup_aside ? setup_aside : &mode_current; }
f32 scope_record_left_edge() {
    // Not the stored pretrigger as it stands: a setup stored before, or a
    // file, may bring one its time or trigger mode does not take. Subtracted
    // from 0 so that no pretrigger gives +0, not an axis that starts at -0.
    return 0.0f - mode_pretrigger_for(&mode_current, mode_current.pretrigger);
}

void scope_place_trigger(ScopeScreen* s, f32 asked) {
    mode_set_pretrigger(mode_pretrigger_for(&mode_current, asked));
    acq_calc_pretrigger();
    s->trace.left_edge_time = scope_record_left_edge();
}

void scope_stop_stream(ScopeScreen* s) {
    if (!acq_regs.stream_running) return;
    acq_regs.stream_running = 0;
    acq_stop();
    scope_saved_state.mode = mode_current;
    s->still_drawn = 0;
    s->data_present = 1;
}

u8 scope_on_menu_tap(ScopeScreen* s, GestureState* g) {
    if (!g->tap.tap_flag) return 0;
    const u16 x = g->tap.last.x, y = g->tap.last.y;
    // The bar's answer may lay the screen out anew; the view's handlers that
    // follow would then read the same tap against the new layout.
    if (!scope_bar_takes_tap(s, x, y)) return 0;
    g->tap.tap_flag = 0;
    if (s->bar_open) {
        u8 code = scope_menu_hit(s, x, y);
        while (code != 0) {
            scope_stop_stream(s);
            s->still_drawn = 0;
            if (code == SCOPE_MENU_EXIT) return 1;
            if (code == SCOPE_MENU_HOME) return 2;
            code = dispatch_menu_code(s, code);
        }
    }
    if (scope_in_handle_strip(s, x)) scope_toggle_bar(s);
    return 0;
}

void scope_refresh(ScopeScreen* s) {
    bc_stats_scope_pass(s->running);
    if (mode_current.sampling_mode == SAMPLING_SINGLE)
        scope_refresh_single(s);
    else
        scope_refresh_split(s);
}

void scope_refresh_single(ScopeScreen* s) {
    const u8 tm = mode_current.time_mode;
    if (tm != TIME_MODE_SWEEP && tm != TIME_MODE_ROLL && tm != TIME_MODE_RECORDER) return;
    if (s->running) {
        if (tm == TIME_MODE_SWEEP) {
            run_triggered(s, true);
            return;
        }
        if (!acq_busy()) {
            // Every (re)start of a stream begins on a fresh screen, a record
            // from its start.
            s->trace.left_edge_time = scope_record_left_edge();
            relayout(s);
            acq_start();
            s->data_present = 0;
        } else {
            take_snapshot(s, 0);
            // Most passes find the stream where the last picture left it.
            if (follow_record(s) || trace_build(&s->trace)) bc_stats_scope_frame();
            s->still_drawn = 1;
        }
        return;
    }
    if (tm == TIME_MODE_SWEEP)
        stopped_triggered(s);
    else
        stopped_stream(s);
}

void scope_refresh_split(ScopeScreen* s) {
    if (s->running)
        run_triggered(s, false);
    else
        stopped_triggered(s);
}

void scope_board_notify(ScopeScreen* s) {
    if (mode_current.sampling_mode == SAMPLING_SINGLE && s->running && mode_current.time_mode == TIME_MODE_SWEEP &&
        mode_current.trigger_mode == TRIG_MODE_REPEAT && s->view.strip_shown)
        board_flag_on();
    else
        board_hook_off();
}

u8 scope_run_screen() {
    if (device_info_valid != DEVICE_INFO_VALID) {
        dlg_calibration_missing();
        return SCOPE_RESULT_EXIT;
    }
    if (cfg_loaded == 0) {
        dlg_settings_missing();
        return SCOPE_RESULT_EXIT;
    }
    bc_stats_scope_enter();
    // The probes meet the test's signals from their beginning: a warm-up
    // starts cold, however long an earlier test streamed.
    sim_stream_rewind();
    ScopeScreen screen{};
    ScopeScreen* s = &screen;
    GestureState gesture{};
    TouchEvent event{};

    touch_flush();
    gesture.mode = GESTURE_MODE_TAP_DRAG;
    touch_gesture_init(&gesture);
    board_clear_keys();
    scope_stored_view_active = 0;

    s->screen = Rect{0, 0, 799, 479};
    s->bar_open = 1;
    // The axis a run or the time base would give, from the first picture on.
    s->trace.left_edge_time = scope_record_left_edge();
    scope_saved_state.mode = mode_current;

    scope_cursor_defaults(s);
    // The strip needs its room above the graticule from the first layout on,
    // or the first picture would draw it over the title.
    s->view.strip_shown = mode_current.sampling_mode == SAMPLING_SINGLE ? cfg_settings.strip_shown : 0;
    scope_layout(s);
    scope_menu_defaults(s);
    s->view.strip_shown = mode_current.sampling_mode == SAMPLING_SINGLE ? cfg_settings.strip_shown : 0;
    board_hook_off();

    s->running = 0;
    s->data_present = 0;
    s->still_drawn = 0;
    scope_redraw_all(s);

    acq_snapshot.captured = 0;
    tmr_configure(SCREEN_TIMER, 0, 0, nullptr);
    tmr_start_seconds(SCREEN_TIMER, 30.0f);

    u8 result = 0;
    while (result == 0) {
        u8 got = touch_poll(&event);
        u8 key = BOARD_KEY_NONE;
        while (!got) {
            scope_refresh(s);
            scope_runstop_blink(s);
            battery_icon_update(&s->battery);
            clock_tick(&s->clock);
            got = touch_poll(&event);
            key = board_poll_key();
            if (key != BOARD_KEY_NONE) break;
        }
        if (key == BOARD_KEY_BACK) result = SCOPE_RESULT_EXIT;
        if (key == BOARD_KEY_HOME) result = RESULT_HOME;
        if (!got) continue;

        touch_gesture_feed(&gesture, &event);
        switch (scope_on_menu_tap(s, &gesture)) {
            case 1: result = SCOPE_RESULT_EXIT; break;
            case 2: result = RESULT_HOME; break;
            default: break;
        }
        scope_on_level_gesture(s, &gesture);
        scope_on_offset_drag(s, &gesture);
        scope_on_time_tap(s, &gesture);
        if (!s->running) scope_on_pan(s, &gesture);
        if (s->view.cursors_shown) scope_on_cursor_gesture(s, &gesture);
        scope_board_notify(s);
        gesture.drag_flag = 0;
        gesture.tap.tap_flag = 0;
    }
    afe_set_ranges(RANGE_OFF, RANGE_OFF);
    bc_stats_scope_leave();
    return result;
}
