// Stored waveforms: the file pop-up, the save with its confirmation, the
// list of stored files and the viewer that shows one of them on the scope
// screen with the acquisition locked.
#include "scope/stored_waveform.h"

#include <cstdio>
#include <cstring>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "board/bc_touch.h"
#include "board/card_report.h"
#include "board/board_hooks.h"
#include "board/strx.h"
#include "gui/bc_help.h"
#include "gui/bc_menufile.h"
#include "gui/dialogs.h"
#include "scope/popup_menus.h"
#include "scope/popup_util.h"
#include "scope/scope_screen.h"

using namespace popup;

// Set to 1 by scope_viewer_run once a file has loaded and cleared on each way out of the viewer
// except SCOPE_REOPEN_LIST, so the list and put_back can tell that they run over a viewed file.
u8 scope_stored_view_active = 0;

namespace {

// The strip scope_viewer_draw_title repaints with the file name and the Del button; the viewer's
// screen rectangle starts at row 30 under it.
constexpr Rect TITLE_BAR{0, 0, 799, 30};
// Sized from the saved state's path field, so a path built here always fits when it is copied into
// scope_saved_state.path.
constexpr std::size_t PATH_SIZE = sizeof(ScopeSavedState::path);

// Buttons are indexed by menu code minus one; redrawing the menu shows the File button released.
void release_file_button(ScopeScreen* s) {
    s->buttons[SCOPE_MENU_FILE - 1].pressed = 0;
    scope_menu_draw(s);
}

// The viewer turns these two off because the acquisition is locked while a file is shown;
// scope_viewer_on_menu_tap ignores their codes as well.
void set_locked_buttons(ScopeScreen* s, u8 enabled) {
    s->buttons[SCOPE_MENU_TRIGGER - 1].enabled = enabled;
    s->buttons[SCOPE_MENU_RUN_STOP - 1].enabled = enabled;
}

// The frame of both file panels: tap mode, button 9 pressed, the choice
// panel over the graticule with the given buttons (0 open, 1 save, 2 third).
void open_file_panel(ScopeScreen* s, ChoicePanel* panel, bool clear_keys, int second_button) {
    // Pending touches are dropped before the gesture is reset, so a touch made before the panel
    // opened is not read as a tap on one of its buttons.
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    if (clear_keys) board_clear_keys();
    s->buttons[SCOPE_MENU_FILE - 1].pressed = 1;
    scope_menu_draw(s);
    *panel = ChoicePanel{};
    const Rect& g = s->view.graticule;
    panel->outer = rect(g.left + 15, 120, g.right - 15, 320);
    panel->ctx = &s->ctx;
    panel->buttons[0].shown = 1;
    panel->buttons[second_button].shown = 1;
    dlg_choice_draw(panel);
}

// A listed name becomes a path only when it stays a plain name in the folder.
bool join_listed(const char* name, char* out, std::size_t size) {
    // Refuses an empty name and any name holding '/', '\' or "..", so the joined path cannot leave
    // SCOPE_OWF_FOLDER; "a/b.OWF" and "x..OWF" are both refused.
    if (name[0] == '\0' || std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return false;
    const int n = std::snprintf(out, size, "%s/%s", SCOPE_OWF_FOLDER, name);
    // snprintf returns the length it wanted to write, so n >= size means the path was cut short
    // and it is refused; a negative n is refused too.
    return n > 0 && static_cast<std::size_t>(n) < size;
}

// What the viewer puts back when it ends; on the viewer's stack.
struct ViewerCopies {
    // A whole copy of the screen, taken before loading; put_back assigns it back over the live
    // screen.
    ScopeScreen screen;
    AcquisitionSnapshot snap;
    DeviceMode mode;
    u8 afe_enabled;
};

void put_back(ScopeScreen* s, const ViewerCopies& copies) {
    *s = copies.screen;
    // The copy carries the trace's view pointer as a plain value, so it is set again to this
    // screen's own view after the assignment.
    s->trace.view = &s->view;
    acq_snapshot = copies.snap;
    mode_current = copies.mode;
    s->data_present = 0;
    // The viewer disabled the front end before loading; this restores the state it had before.
    afe_set_enabled(copies.afe_enabled);
    scope_viewer_restore_hook(SCOPE_VIEWER_TEMP, acq_buffer_a, acq_buffer_b, ACQ_BUFFER_SIZE);
    // When the list was reopened over a viewed file, the restored screen copy would re-enable
    // trigger and run/stop, so they are locked again.
    if (scope_stored_view_active == 1) set_locked_buttons(s, 0);
}

}  // namespace

// These three hooks do nothing here; the viewer calls the save hook before a file overwrites both
// acquisition buffers and the restore hook in put_back, and the viewer's File panel calls the
// extra hook from its third button.
void scope_viewer_save_hook(const char*, const u8*, const u8*, u32) {}
void scope_viewer_restore_hook(const char*, u8*, u8*, u32) {}
void scope_file_extra_hook(ScopeScreen*) {}

// Returns 0 after a save or a finished list, SCOPE_MENU_FILE for key 1 or the close box,
// SCOPE_MENU_HOME for key 2, or the code of a tapped menu button; the File button is released on
// every way out.
u8 scope_file_popup(ScopeScreen* s) {
    ChoicePanel panel;
    open_file_panel(s, &panel, true, 1);
    u8 result = 0;
    for (;;) {
        // Keys are polled on each pass, so key 1 or 2 ends the pop-up even when no touch arrives.
        const u8 got = touch_poll(&touch_event);
        const u8 key = board_poll_key();
        if (key == 1) {
            result = SCOPE_MENU_FILE;
            break;
        }
        if (key == 2) {
            result = SCOPE_MENU_HOME;
            break;
        }
        if (!got) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        touch_gesture.tap.tap_flag = 0;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        if (rect_contains(&panel.buttons[0].rect, x, y)) {
            scope_redraw_all(s);
            // The list returns SCOPE_REOPEN_LIST when the viewer's File panel asks for it, so list
            // and viewer alternate in this loop rather than by calling each other deeper.
            do {
                result = scope_waveform_list(s);
            } while (result == SCOPE_REOPEN_LIST);
            break;
        }
        if (rect_contains(&panel.buttons[1].rect, x, y)) {
            scope_save_waveform(s);
            result = 0;
            break;
        }
        const u8 c = scope_menu_hit(s, x, y);
        if (c != 0) {
            result = c;
            break;
        }
        if (rect_contains(&panel.close.button, x, y)) {
            result = SCOPE_MENU_FILE;
            break;
        }
    }
    release_file_button(s);
    return result;
}

void scope_save_waveform(ScopeScreen* s) {
    // Only the channel count of the saved mode is refreshed from the live mode before it is
    // written to the file.
    scope_saved_state.mode.channel_count = mode_current.channel_count;
    touch_flush();
    // Static so the box and the labels it points to outlive this frame; each call resets the box
    // first.
    static InfoBox ib;
    ib = InfoBox{};
    ib.gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&ib.gesture);

    char name[OWF_NAME_SIZE];
    // Without a free name nothing is written; the error box is the only result.
    u16 r = hal_owf_next_name(name);
    if (r != 0) {
        dlg_error_code(r);
        return;
    }
    char path[PATH_SIZE];
    std::snprintf(path, sizeof path, "%s/%s", SCOPE_OWF_FOLDER, name);
    r = hal_owf_save(path, &scope_saved_state.mode, &acq_snapshot, acq_buffer_a, acq_buffer_b);
    if (r != 0) {
        dlg_error_code(r);
        // Nothing was stored: the box is all there is to say. A file the
        // card took while reporting an error is stored and listed, so it is
        // confirmed under its name after the box.
        if (card_holds(r) == CardHolds::what_it_held) return;
        // The error box is painted over, so the screen is redrawn before the confirmation box.
        scope_redraw_all(s);
    }

    static TextLabel title, line, ok;
    title = label(146, 300, 30, TEXT_FONT_M, LABEL_CENTRE);
    line = label(157, 600, 30, TEXT_FONT_M, LABEL_CENTRE);
    ok = label(9, 60, 33, TEXT_FONT_M, LABEL_CENTRE);
    ib.ctx = s->ctx;
    const Rect& g = s->view.graticule;
    // The box spans the graticule inset by 10 columns each side, between rows 100 and 300.
    ib.box = rect(g.left + 10, 100, g.right - 10, 300);
    ib.progress.visible = 0;
    ib.progress.start = 0;
    ib.progress.end = 0;
    ib.has_ok = 1;
    ib.ok_caption = &ok;
    ib.title = &title;
    ib.line_count = 1;
    ib.lines[0] = &line;
    infobox_init_colours(&ib);
    infobox_layout(&ib);
    infobox_draw(&ib);

    char card[48];
    std::snprintf(card, sizeof card, "SDC:/KEORBA/OWFFILES/%s", name);
    const InlineText text{ASCII_FONT_21, LABEL_LEFT, LABEL_MIDDLE, card};
    const s32 w = text_px(ASCII_FONT_21, card);
    // The file's text is centred in the box: for a box from column 10 to 790 and a text 200 pixels
    // wide, x = 10 + (780 - 200) / 2 = 300.
    const s32 x = ib.box.left + (ib.box.right - ib.box.left - w) / 2;
    // Placed under the title and the box's lines, one text height and 20 rows further down.
    const s32 y = title.height + ib.box.top + ib.total_line_height + font_height(ASCII_FONT_21) + 20;
    label_draw_inline(&text, x, y, ib.line_text);
    // Blocks until the OK button is pressed.
    while (infobox_wait_ok(&ib) != 1) {
    }
}

u8 scope_waveform_list(ScopeScreen* s) {
    touch_flush();
    touch_gesture.mode = GESTURE_MODE_TAP;
    touch_gesture_init(&touch_gesture);
    board_clear_keys();
    // Trigger and run/stop stay disabled while the list opens over a viewed file and are enabled
    // otherwise.
    set_locked_buttons(s, scope_stored_view_active == 1 ? 0 : 1);

    u32 count = 0;
    // Collects the files of SCOPE_OWF_FOLDER with type OWF into the list at BC_MENU_LIST_PATH and
    // reports how many there are.
    const u16 err = bc_menu_list_build_from_dir(SCOPE_OWF_FOLDER, BC_MENU_LIST_PATH, "OWF", &count);
    if (err != 0) {
        dlg_error_code(err);
        release_file_button(s);
        return 0;
    }
    if (count == 0) {
        static TextLabel empty;
        empty = label(158, 500, 24, TEXT_FONT_M, LABEL_CENTRE);
        MessageBoxRequest req{};
        req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_BLUE;
        req.lines[0] = &empty;
        req.line_count = 1;
        dlg_message_box(&req);
        return 0;
    }

    static TextLabel title;
    title = label(145, 250, 20, TEXT_FONT_S, LABEL_CENTRE);
    MenuFileList menu{};
    menu.title_shown = 1;
    menu.title_height = 40;
    menu.title_label = &title;
    menu.close_shown = 1;
    menu.icons_shown = 0;
    menu.row_height = 50;
    menu.row_font = ASCII_FONT_21;
    menu.top_id = 0;
    menu.touched_id = 0;
    menu.list_path = BC_MENU_LIST_PATH;
    // 20 rows of title space, 50 per file and 10 below, capped at 300: three files give 180 rows,
    // six would give 330 and get 300.
    const u32 want = 20 + count * 50 + 10;
    const s32 height = static_cast<s32>(want < 300 ? want : 300);
    menu.outer = rect(150, 60, 500, 60 + height);
    fill(menu.outer, COLOUR_WHITE);
    bc_menu_init_defaults(&menu);
    bc_menu_layout(&menu);
    bc_menu_draw(&menu);

    for (;;) {
        const u8 got = touch_poll(&touch_event);
        const u8 key = board_poll_key();
        if (key == 1 || key == 2) {
            release_file_button(s);
            bc_menu_close(&menu);
            return key == 1 ? SCOPE_MENU_FILE : SCOPE_MENU_HOME;
        }
        if (!got) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        touch_gesture.tap.tap_flag = 0;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        const u8 hit = bc_menu_hit_test(&menu, x, y);
        if (hit == MENU_HIT_ITEM) {
            char path[PATH_SIZE];
            u8 r = 0;
            // A name that fails join_listed is reported as not found and no file is opened.
            if (join_listed(menu.touched_name, path, sizeof path)) {
                r = scope_viewer_run(s, path);
            } else {
                dlg_error_code(ERR_FILE_NOT_FOUND);
            }
            bc_menu_close(&menu);
            // Only SCOPE_REOPEN_LIST and SCOPE_MENU_HOME pass up from the viewer; any other result
            // ends the list with 0.
            return (r == SCOPE_REOPEN_LIST || r == SCOPE_MENU_HOME) ? r : 0;
        }
        // Scrolls by half a page; the same tap then goes on to the menu bar test below.
        if (hit == MENU_HIT_UP) bc_menu_scroll_up(&menu, menu.visible_rows / 2);
        if (hit == MENU_HIT_DOWN) bc_menu_scroll_down(&menu, menu.visible_rows / 2);
        const u8 c = scope_menu_hit(s, x, y);
        if (c != 0) {
            if (scope_stored_view_active == 1) {
                // Over a viewed file every other button goes back to that file.
                char path[PATH_SIZE];
                // Copied first, because scope_viewer_run rewrites scope_saved_state.path from its
                // argument; the last byte is forced to a terminator so the copy is always a
                // string.
                std::memcpy(path, scope_saved_state.path, PATH_SIZE);
                path[PATH_SIZE - 1] = '\0';
                const u8 r = scope_viewer_run(s, path);
                bc_menu_close(&menu);
                return r == SCOPE_REOPEN_LIST ? SCOPE_REOPEN_LIST : 0;
            }
            release_file_button(s);
            bc_menu_close(&menu);
            return c;
        }
        if (rect_contains(&menu.close.button, x, y)) {
            release_file_button(s);
            bc_menu_close(&menu);
            return SCOPE_MENU_FILE;
        }
    }
}

// Saves the screen, snapshot, mode and front-end state, loads the file over them, shows it with
// the acquisition locked and runs its own event loop; put_back undoes all of it on each way out,
// the failed load included. Returns 0, SCOPE_MENU_HOME or SCOPE_REOPEN_LIST.
u8 scope_viewer_run(ScopeScreen* s, const char* path) {
    touch_flush();
    GestureState g{};
    g.mode = GESTURE_MODE_TAP_DRAG;
    touch_gesture_init(&g);
    board_clear_keys();

    strx_basename(path, s->browsed_name, sizeof s->browsed_name);
    scope_viewer_draw_title(s, COLOUR_WHITE);

    ViewerCopies copies;
    copies.screen = *s;
    copies.snap = acq_snapshot;
    copies.mode = mode_current;
    // Called before the front end is disabled and before the load overwrites both buffers.
    scope_viewer_save_hook(SCOPE_VIEWER_TEMP, acq_buffer_a, acq_buffer_b, ACQ_BUFFER_SIZE);
    copies.afe_enabled = afe_is_enabled();
    afe_disable();

    // The load writes straight into mode_current, acq_snapshot and both buffers, which is why
    // every copy above is taken first.
    const u16 err = hal_owf_load(path, &mode_current, &acq_snapshot, acq_buffer_a, acq_buffer_b);
    if (err != 0) {
        dlg_error_code(err);
        put_back(s, copies);
        return 0;
    }

    scope_viewer_draw_title(s, COLOUR_BLACK);
    scope_stored_view_active = 1;
    // The viewed path is kept so the list can reopen this file when another menu button is tapped
    // over it.
    std::snprintf(scope_saved_state.path, PATH_SIZE, "%s", path);
    // The screen starts at row 30, under the title bar, with the menu bar open.
    s->screen = Rect{0, 30, 799, 479};
    s->bar_open = 1;
    // The file's setup places its record as the live screen placed it when
    // it was taken, in every sampling mode.
    s->trace.left_edge_time = scope_record_left_edge();
    // A file keeps no count of the samples before its ring: its record
    // reads from its oldest sample on.
    s->trace.stream_oldest = 0;

    // Layout runs after the trace's time fields are set from the loaded file; the menu and cursor
    // defaults follow it.
    scope_layout(s);
    scope_menu_defaults(s);
    scope_cursor_defaults(s);
    s->view.strip_shown = 0;
    board_hook_off();
    set_locked_buttons(s, 0);
    DeviceMode& m = mode_current;
    m.channel_b_enabled = 0;
    m.channel[0].probe_enabled = 0;
    m.channel[1].probe_enabled = 0;
    m.time_mode_enabled = 0;
    s->running = 0;
    s->data_present = 1;
    s->still_drawn = 0;
    scope_redraw_all(s);
    acq_snapshot.captured = 1;

    u8 result = 0;
    for (;;) {
        TouchEvent ev;
        u8 got = touch_poll(&ev);
        u8 key = 0;
        // While no touch arrives, the screen refreshes between polls so the record keeps being
        // drawn; any key ends the wait.
        while (!got) {
            scope_refresh(s);
            got = touch_poll(&ev);
            key = board_poll_key();
            if (key != 0) break;
        }
        if (key == 1 || key == 2) {
            result = key == 1 ? 0 : SCOPE_MENU_HOME;
            scope_stored_view_active = 0;
            break;
        }
        touch_gesture_feed(&g, &ev);
        bool done = false;
        if (g.tap.tap_flag) {
            const u16 x = g.tap.last.x;
            const u16 y = g.tap.last.y;
            // A tap the bar answers is not read again by the view's handlers
            // below, in the layout the bar may just have changed.
            const bool bar = scope_bar_takes_tap(s, x, y);
            const u8 c = scope_viewer_on_menu_tap(s, x, y);
            if (c == SCOPE_MENU_EXIT || c == SCOPE_MENU_HOME) {
                result = c == SCOPE_MENU_EXIT ? 0 : SCOPE_MENU_HOME;
                scope_stored_view_active = 0;
                done = true;
            } else if (c == SCOPE_REOPEN_LIST) {
                result = SCOPE_REOPEN_LIST;
                done = true;
            } else if (!bar && rect_contains(&s->delete_button, x, y)) {
                // scope_viewer_ask_delete returns RESULT_EMPTY_LIST for its left button and 0
                // otherwise.
                const bool yes = scope_viewer_ask_delete(path) == RESULT_EMPTY_LIST;
                const u16 err = yes ? hal_owf_delete(path) : 0;
                if (yes && card_holds(err) != CardHolds::what_it_held) {
                    // Gone from the card; a card that reported an error as it
                    // let the file go says so before the viewer closes.
                    if (err != 0) {
                        scope_redraw_all(s);
                        scope_viewer_draw_title(s, COLOUR_BLACK);
                        dlg_error_code(err);
                    }
                    result = 0;
                    scope_stored_view_active = 0;
                    done = true;
                } else {
                    // Declined, or the card kept the file: the viewer goes on
                    // showing it, and says so in the second case. The full
                    // redraw paints no traces; the next refresh rebuilds them
                    // from the file's samples.
                    scope_redraw_all(s);
                    s->still_drawn = 0;
                    if (err != 0) {
                        scope_viewer_draw_title(s, COLOUR_BLACK);
                        dlg_error_code(err);
                        scope_redraw_all(s);
                    }
                }
            }
            // Pop-ups and redraws may cover the title, so it is painted again after each tap that
            // leaves the viewer open.
            if (!done) scope_viewer_draw_title(s, COLOUR_BLACK);
            if (bar) g.tap.tap_flag = 0;
        }
        if (done) break;
        scope_on_offset_drag(s, &g);
        scope_on_time_tap(s, &g);
        if (!s->running) scope_on_pan(s, &g);
        if (s->view.cursors_shown) scope_on_cursor_gesture(s, &g);
        // Both flags are cleared on each pass, so a gesture is handled once only.
        g.tap.tap_flag = 0;
        g.drag_flag = 0;
    }
    put_back(s, copies);
    return result;
}

// Follows a chain of codes: a panel that closes by another menu button returns that code, and the
// loop runs it next, for example time base then display. Returns SCOPE_MENU_EXIT, SCOPE_MENU_HOME
// or SCOPE_REOPEN_LIST to end the viewer, otherwise 0.
u8 scope_viewer_on_menu_tap(ScopeScreen* s, u16 x, u16 y) {
    if (s->bar_open) {
        u8 code = scope_menu_hit(s, x, y);
        while (code != 0) {
            // Cleared for every code handled, so the next refresh draws the traces again over
            // whatever the panel covered.
            s->still_drawn = 0;
            switch (code) {
            case SCOPE_MENU_EXIT:
            case SCOPE_MENU_HOME: return code;
            case SCOPE_MENU_HELP: {
                char page[MODE_PICTURE_LEN];
                if (mode_get_picture_path(&mode_current, page) == 0) {
                    help_show_page(page);
                    scope_viewer_draw_title(s, COLOUR_BLACK);
                    scope_redraw_all(s);
                }
                code = 0;
                break;
            }
            case SCOPE_MENU_CHANNEL_A:
            case SCOPE_MENU_CHANNEL_B:
            case SCOPE_MENU_TIME_BASE:
            case SCOPE_MENU_DISPLAY: {
                u8 r;
                if (code == SCOPE_MENU_TIME_BASE) r = tbpop_run(s);
                else if (code == SCOPE_MENU_DISPLAY) r = dispopt_run(s);
                else r = chpanel_run(s, code == SCOPE_MENU_CHANNEL_A ? 1 : 2);
                scope_layout(s);
                scope_redraw_all(s);
                // A panel that returns its own code was closed by its own button, which ends the
                // chain.
                code = r == code ? 0 : r;
                break;
            }
            case SCOPE_MENU_FILE: {
                const u8 r = scope_viewer_file_popup(s);
                scope_redraw_all(s);
                if (r == SCOPE_REOPEN_LIST) return r;
                // Tapping File again closes the panel and ends the chain; any other code continues
                // it.
                code = r == SCOPE_MENU_FILE ? 0 : r;
                break;
            }
            default: code = 0; break;  // trigger and run/stop are locked
            }
        }
    }
    // Checked whether the bar is open or not, so a tap on the handle strip can open or close the
    // bar.
    if (scope_in_handle_strip(s, x)) scope_toggle_bar(s);
    return 0;
}

u8 scope_viewer_file_popup(ScopeScreen* s) {
    ChoicePanel panel;
    // Opens without clearing the keys and shows buttons 0 and 2; this panel does not poll the
    // keys.
    open_file_panel(s, &panel, false, 2);
    for (;;) {
        if (!touch_poll(&touch_event)) continue;
        touch_gesture_feed(&touch_gesture, &touch_event);
        if (!touch_gesture.tap.tap_flag) continue;
        touch_gesture.tap.tap_flag = 0;
        const u16 x = touch_gesture.tap.last.x;
        const u16 y = touch_gesture.tap.last.y;
        if (rect_contains(&panel.buttons[0].rect, x, y)) {
            scope_redraw_all(s);
            return SCOPE_REOPEN_LIST;  // button 9 stays pressed under the list
        }
        // 0xFF marks a tap that hit nothing, and the panel keeps waiting.
        u8 result = 0xFF;
        if (rect_contains(&panel.buttons[2].rect, x, y)) {
            scope_redraw_all(s);
            scope_file_extra_hook(s);
            result = 0;
        } else if (const u8 c = scope_menu_hit(s, x, y); c != 0) {
            result = c == SCOPE_MENU_FILE ? 0 : c;
        } else if (rect_contains(&panel.close.button, x, y)) {
            result = SCOPE_MENU_FILE;
        }
        if (result != 0xFF) {
            release_file_button(s);
            return result;
        }
    }
}

void scope_viewer_draw_title(ScopeScreen* s, u32 text_colour) {
    fill(TITLE_BAR, COLOUR_POPUP);
    char text[48];
    std::snprintf(text, sizeof text, "Browse file: %s", s->browsed_name);
    const Font* f = ASCII_FONT_25;
    const InlineText t{f, LABEL_LEFT, LABEL_MIDDLE, text};
    // Centred on column 399 of the 800-column bar and vertically about row 15.
    label_draw_inline(&t, 399 - text_px(f, text) / 2, 15 + font_height(f) / 2 - font_ascent(f) / 2, text_colour);
    // Set on each draw; the viewer loop tests taps against this rectangle.
    s->delete_button = Rect{2, 2, 52, 28};
    outline(s->delete_button, COLOUR_BLACK);
    const Font* d = ASCII_FONT_21;
    const InlineText del{d, LABEL_LEFT, LABEL_MIDDLE, "Del"};
    const Rect& b = s->delete_button;
    label_draw_inline(&del, b.left + (b.right - b.left) / 2 - text_px(d, "Del") / 2,
                      b.top + (b.bottom - b.top) / 2 + font_height(d) / 2 - font_ascent(d) / 2, COLOUR_BLACK);
}

u8 scope_viewer_ask_delete(const char* path) {
    static TextLabel question;
    // A two-button yellow box asks the question and shows the full path on its second line.
    question = label(234, 700, 34, TEXT_FONT_M, LABEL_CENTRE);
    MessageBoxRequest req{};
    req.style = MSGBOX_TWO_BUTTONS | MSGBOX_ICON_YELLOW;
    req.lines[0] = &question;
    req.lines[1] = &MSGBOX_INLINE_LINE;
    req.inline_lines[1] = InlineText{ASCII_FONT_25, LABEL_CENTRE, LABEL_MIDDLE, path};
    req.line_count = 2;
    dlg_message_box(&req);
    return req.result == MSGBOX_RESULT_LEFT ? RESULT_EMPTY_LIST : 0;
}
