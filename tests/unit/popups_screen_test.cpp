// The scope screen's pop-ups run in process over a laid-out scope screen,
// driven by a headless mouse script: what each tap changes in the setup and
// the settings, and the code each pop-up returns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_display.h"
#include "board/bc_owf_file.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/bc_touch.h"
#include "board/vcl_main.h"
#include "gui/bc_menufile.h"
#include "gui/decoder.h"
#include "gui/dialogs.h"
#include "gui/gfx.h"
#include "gui/lang.h"
#include "gui/strtab.h"
#include "platform/platform.h"
#include "scope/popup_menus.h"
#include "scope/scope_screen.h"
#include "scope/stored_waveform.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/special_files.h"

namespace fs = std::filesystem;

namespace {

// A screen point in pixels, used to build tap lines for the script.
struct Pt {
    int x, y;
};
// Integer midpoint of a rectangle, for example Rect{70, 50, 578, 376} gives (324, 213).
Pt centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Side-menu button k (1..10) of the live screen.
Pt menu_button(int k) { return {737, (k - 1) * 47 + 23}; }

// Tests first lay out a pop-up on a throwaway window to learn where its parts are, call TearDown,
// and then start again with a script tapping those points. TearDown also restores the default
// settings so a stored change does not carry into the next test.
class PopupScreen : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = orbatest::scratch_dir();
        fs::create_directories(dir_);
    }
    void TearDown() override {
        orbatest::detach_headless_window(form_);
        cfg_defaults();
    }

    // Starts the window with the script of taps, boots the pieces the scope
    // needs and opens the live screen's picture (stopped, no data) on preset.
    void start(const std::string& script, u32 preset = 0) {
        // The window runs the script of taps. An ASSERT here returns only from start, not from the
        // calling test.
        form_ = orbatest::attach_headless_window(dir_, script);
        ASSERT_TRUE(form_);
        // bc_base_path is set before anything touches the card, so folders and the settings file
        // are made under dir_.
        bc_base_path = dir_;

        hal_select_display(2);
        gfx_set_text_settings(&TEXT_SETTINGS);
        strtab_init(UI_TEXT_TABLE);
        strtab_select_language(LCID_ENGLISH);
        touch_init();
        bc_card_create_folders("0:");
        cfg_load_at_start();
        bc_touch_enabled = 1;
        // Loading a preset replaces mode_current, so any setup edits made before start are lost.
        // Tests repeat them after start.
        mode_load_preset(preset);
        open_screen();
    }

    void open_screen() {
        s_ = std::make_unique<ScopeScreen>();
        ScopeScreen* s = s_.get();
        s->screen = Rect{0, 0, 799, 479};
        s->bar_open = 1;
        const DeviceMode& m = mode_current;
        // The trace's left edge sits at -pretrigger only for single sampling in sweep mode with
        // the trigger on, and at 0 otherwise. A 0.002 s pretrigger gives -0.002.
        s->trace.left_edge_time = (m.sampling_mode == SAMPLING_SINGLE && m.time_mode == TIME_MODE_SWEEP &&
                                   m.trigger_mode != TRIG_MODE_OFF)
                                      ? -m.pretrigger
                                      : 0.0f;
        // The saved state is the setup of the last acquisition; the save test later relies on it
        // differing from mode_current.
        scope_saved_state.mode = mode_current;
        scope_cursor_defaults(s);
        scope_layout(s);
        scope_menu_defaults(s);
        s->running = 0;
        s->data_present = 0;
        s->still_drawn = 0;
        scope_redraw_all(s);
        // Marks the freshly loaded preset as saved once the screen is drawn.
        mode_mark_saved();
    }

    std::string shot(const char* name) const { return dir_ + "/" + name; }
    // Each tap is followed by a 100 ms wait. Pt{324, 213} becomes "tap 324 213\nwait 100\n".
    static std::string tap(Pt p) {
        std::ostringstream o;
        o << "tap " << p.x << " " << p.y << "\nwait 100\n";
        return o.str();
    }
    // A script line that saves a screenshot into the scratch folder under the given name.
    std::string snap(const char* name) const { return "shot " + shot(name) + "\n"; }
    // Reads back the settings file written under the scratch folder.
    std::string settings_file() const { return orbatest::read_file(dir_ + "/KEORBA/KEORBA.SET"); }

    std::string dir_;
    std::unique_ptr<TForm2> form_;
    std::unique_ptr<ScopeScreen> s_;
};

// Where the pop-ups put their parts, from their own layouts.
TimebasePopup timebase_geometry() {
    // The panel rectangle is given here; layout places the buttons, arrows and slider within it.
    TimebasePopup p{};
    p.panel = Rect{70, 50, 578, 376};
    tbpop_layout(&p);
    tbpop_draw(&p);  // the list's rows are placed when drawn
    return p;
}

// Centre of the hit rectangle of list item index, which is only valid after the list has been
// drawn.
Pt list_row(const ListWidget& l, int index) { return centre(l.items[index].hit); }

// ---------------------------------------------------------------- time base

TEST_F(PopupScreen, TimeBaseModesWindowSliderAndClose) {
    // Geometry first, on a throwaway window.
    start("");
    const TimebasePopup g = timebase_geometry();
    const Pt roll = list_row(g.mode_list, 1), sweep = list_row(g.mode_list, 0);
    // A tap 5 px inside the slider's right end is expected to give the top value 596 checked
    // below.
    const f32 hi = static_cast<f32>(g.slider.right - 5);
    TearDown();

    // Roll, back to sweep, one step up, the slider near its right end, then close, with
    // screenshots of the first two states.
    std::string script = "wait 200\n" + snap("timebase.png") + tap(roll) + snap("timebase_roll.png");
    script += tap(sweep) + tap(centre(g.up_arrow));
    script += tap({static_cast<int>(hi), centre(g.slider).y}) + tap(centre(g.close.button));
    start(script);
    const f32 sweep_before = mode_current.sweep_window;
    // A marker in buffer A shows whether the mode change cleared the buffers.
    acq_buffer_a[100] = 7;
    s_->data_present = 1;
    EXPECT_EQ(tbpop_run(s_.get()), SCOPE_MENU_TIME_BASE);
    EXPECT_EQ(mode_current.time_mode, TIME_MODE_SWEEP);
    // The unary plus hands the macro a copy of the value instead of a reference to the member.
    EXPECT_GT(+mode_current.sweep_window, sweep_before);
    // Stopped: the trigger moves to the middle of the new window.
    EXPECT_FLOAT_EQ(+mode_current.pretrigger, +mode_current.sweep_window * 0.5f);
    EXPECT_FLOAT_EQ(s_->trace.left_edge_time, -mode_current.pretrigger);
    // The mode change cleared the buffers to the 0 V code.
    EXPECT_EQ(acq_buffer_a[100], acq_volts_to_code(0.0f, mode_current.channel[0].range));
    EXPECT_EQ(s_->data_present, 0);
    // The slider's value is stored: settings bytes 10 and 11 hold 596 little-endian in the 27-byte
    // file.
    EXPECT_EQ(+cfg_settings.points_per_screen, 596);
    const std::string set = settings_file();
    ASSERT_EQ(set.size(), 27u);
    EXPECT_EQ(static_cast<u8>(set[10]) | static_cast<u8>(set[11]) << 8, 596);
    // Leaving the pop-up releases its side-menu button.
    EXPECT_EQ(s_->buttons[SCOPE_MENU_TIME_BASE - 1].pressed, 0);
}

// Roll mode sets the pretrigger to the whole roll window, so the left edge sits at -roll_window.
TEST_F(PopupScreen, TimeBaseRollSetsTheRollWindowAsPretrigger) {
    start("");
    const TimebasePopup g = timebase_geometry();
    TearDown();
    start("wait 200\n" + tap(list_row(g.mode_list, 1)) + tap(menu_button(SCOPE_MENU_TRIGGER)));
    // Another side-menu button ends the pop-up with that button's code.
    EXPECT_EQ(tbpop_run(s_.get()), SCOPE_MENU_TRIGGER);
    EXPECT_EQ(mode_current.time_mode, TIME_MODE_ROLL);
    EXPECT_FLOAT_EQ(+mode_current.pretrigger, +mode_current.roll_window);
    EXPECT_FLOAT_EQ(s_->trace.left_edge_time, -+mode_current.roll_window);
    EXPECT_EQ(s_->buttons[SCOPE_MENU_TIME_BASE - 1].pressed, 0);
}

// While running, a step keeps the trigger on the same graticule column. For a 500 px width, 0.01 s
// window and 0.0021 s pretrigger, the column is trunc(0.0021 / 2e-5) = 105. A 0.005 s window then
// gives 1e-5 * 105 = 0.00105 s.
TEST_F(PopupScreen, TimeBaseStepWhileRunningKeepsTheTriggerColumn) {
    start("");
    const TimebasePopup g = timebase_geometry();
    TearDown();
    start("wait 200\n" + tap(centre(g.down_arrow)) + tap(centre(g.close.button)));
    s_->running = 1;
    // The width and reference arithmetic use long double, so the expected value does not suffer
    // the f32 rounding it checks.
    const long double w = s_->view.graticule.right - s_->view.graticule.left;
    const f32 old_window = mode_current.sweep_window, old_pre = mode_current.pretrigger;
    EXPECT_EQ(tbpop_run(s_.get()), SCOPE_MENU_TIME_BASE);
    const f32 new_window = mode_current.sweep_window;
    ASSERT_LT(new_window, old_window);
    const long double column = std::trunc(old_pre / (old_window / w));
    EXPECT_FLOAT_EQ(+mode_current.pretrigger, static_cast<f32>(new_window / w * column));
    EXPECT_FLOAT_EQ(s_->trace.left_edge_time, -+mode_current.pretrigger);
}

// Preset 3 has time_mode_enabled 0, so the tap on row 2 is ignored and sweep stays.
TEST_F(PopupScreen, TimeBaseListIsLockedWhenTheSetupForbidsIt) {
    start("");
    const TimebasePopup g = timebase_geometry();
    TearDown();
    start("wait 200\n" + tap(list_row(g.mode_list, 2)) + tap(centre(g.close.button)), 3);
    ASSERT_EQ(mode_current.time_mode_enabled, 0);
    EXPECT_EQ(tbpop_run(s_.get()), SCOPE_MENU_TIME_BASE);
    EXPECT_EQ(mode_current.time_mode, TIME_MODE_SWEEP);
}

// Windows are printed as a three-character right-aligned number and a unit, for example 0.5 s as
// "500 mS".
TEST(PopupTimebase, WindowTextAndSliderArithmetic) {
    struct Case {
        f32 t;
        const char* text;
    } cases[] = {{0.5f, "500 mS"}, {2.0f, "  2 Sec."}, {10e-3f, " 10 mS"}, {200e-6f, "200 uS"},
                 {500e-9f, "500 nS"}, {60.0f, " 60 Sec."}};
    for (const Case& c : cases) {
        char out[24];
        tbpop_format_window(c.t, out, sizeof out);
        EXPECT_STREQ(out, c.text);
    }
    // lo 105, hi 295: the ends and the margins give the limits.
    EXPECT_EQ(tbpop_slider_points(105, 105.0f, 295.0f), 50);
    EXPECT_EQ(tbpop_slider_points(100, 105.0f, 295.0f), 50);
    EXPECT_EQ(tbpop_slider_points(295, 105.0f, 295.0f), 596);
    EXPECT_EQ(tbpop_slider_points(300, 105.0f, 295.0f), 596);
    EXPECT_EQ(tbpop_slider_points(200, 105.0f, 295.0f), 50 + 95 * 546 / 190);
}

// ---------------------------------------------------------------- channel panel

ChannelPanel channel_geometry(ScopeScreen* s, u8 channel) {
    // The panel is centred across the view's outer rectangle, CHPANEL_WIDTH wide, from y 50 to
    // 400. It is laid out and drawn so the probe list rows are placed.
    ChannelPanel p{};
    p.screen = s;
    const Rect& o = s->view.outer;
    const s32 x0 = o.left + (o.right - o.left - CHPANEL_WIDTH) / 2;
    p.panel = Rect{static_cast<s16>(x0), 50, static_cast<s16>(x0 + CHPANEL_WIDTH), 400};
    p.channel = channel;
    chpanel_layout(&p);
    chpanel_draw(&p);
    return p;
}

TEST_F(PopupScreen, ChannelBOffMakesASingleChannelSetupTriggeredOnA) {
    start("");
    ChannelPanel g = channel_geometry(s_.get(), 1);
    TearDown();
    start("wait 200\n" + snap("channel_b.png") + tap(centre(g.channel_on_box)) + snap("channel_b_off.png") +
          tap(centre(g.close.button)));
    mode_current.source = 2;
    mode_set_trigger_level(0.3f);
    EXPECT_EQ(chpanel_run(s_.get(), 2), SCOPE_MENU_CHANNEL_B);
    EXPECT_EQ(mode_current.channel_count, 1);
    EXPECT_EQ(mode_current.source, 1);
    EXPECT_EQ(mode_get_trigger_level(), 0.0f);
    EXPECT_EQ(s_->buttons[SCOPE_MENU_CHANNEL_B - 1].pressed, 0);
}

// The second probe, two range steps down, invert, then close. The offset of 3 set beforehand must
// come back as 0.
TEST_F(PopupScreen, ChannelProbeChoiceAndRangeSteps) {
    start("");
    ChannelPanel g = channel_geometry(s_.get(), 0);
    const Pt probe2 = list_row(g.probe_list, 1);  // second probe on the first page
    TearDown();
    start("wait 200\n" + tap(probe2) + snap("channel_a_probe.png") + tap(centre(g.down_arrow)) +
          tap(centre(g.down_arrow)) + tap(centre(g.invert_box)) + tap(centre(g.close.button)));
    ASSERT_EQ(mode_current.channel[0].probe_enabled, 1);
    mode_current.channel[0].offset = 3;
    EXPECT_EQ(chpanel_run(s_.get(), 1), SCOPE_MENU_CHANNEL_A);
    const ChannelSetup& a = mode_current.channel[0];
    const ProbeRecord& pr = PROBE_TABLE[a.probe];
    EXPECT_EQ(+a.probe, 1);
    EXPECT_EQ(a.range_highest, pr.range_highest);
    // Two steps below the chosen probe's highest range, after the two down taps.
    EXPECT_EQ(a.range, pr.range_highest - 2);
    EXPECT_EQ(a.inverted, 1);
    EXPECT_EQ(a.offset, 0);
}

// In two-pass sampling, a range step on A carries B along with it. B's earlier range 6 is replaced
// by A's new range.
TEST_F(PopupScreen, ChannelRangeStepsFollowChannelAInTheTwoPassModes) {
    start("");
    ChannelPanel g = channel_geometry(s_.get(), 0);
    TearDown();
    start("wait 200\n" + tap(centre(g.down_arrow)) + tap(centre(g.close.button)));
    mode_current.sampling_mode = SAMPLING_TWO_PASS;
    mode_current.channel[1].range = 6;
    const u8 before = mode_current.channel[0].range;
    EXPECT_EQ(chpanel_run(s_.get(), 1), SCOPE_MENU_CHANNEL_A);
    EXPECT_EQ(mode_current.channel[0].range, before - 1);
    EXPECT_EQ(mode_current.channel[1].range, before - 1);
}

// This test has no TearDown: it draws on the live window and reads its canvas. Probe 9 opens the
// list with top item 9 and selected item 10.
TEST_F(PopupScreen, ChannelLastProbeOpensOnItsPageAndLockedRangesStayGrey) {
    start("");
    mode_current.channel[1].probe = 9;
    // With lowest, highest and current range all 4, neither step may move the range, and both
    // arrows are drawn without the channel colour.
    mode_current.channel[1].range_lowest = mode_current.channel[1].range_highest = mode_current.channel[1].range = 4;
    ChannelPanel g = channel_geometry(s_.get(), 1);
    EXPECT_EQ(g.probe_list.top_item_id, 9);
    EXPECT_EQ(g.probe_list.selected_item_id, 10);
    const u8 before = mode_current.channel[1].range;
    chpanel_range_up(&g);
    chpanel_range_down(&g);
    EXPECT_EQ(mode_current.channel[1].range, before);
    // Both arrows grey: no channel colour inside either arrow box.
    const unsigned red = bc_lcd_rgb_to_color(COLOUR_CHANNEL_B);
    for (const Rect* r : {&g.up_arrow, &g.down_arrow}) {
        bool coloured = false;
        for (int y = r->top + 1; y < r->bottom; ++y)
            for (int x = r->left + 1; x < r->right; ++x) coloured = coloured || form_->canvas().get(x, y) == red;
        EXPECT_FALSE(coloured);
    }
}

// Channel A cannot be switched off, so the tap leaves two channels. A tap on the display side
// button ends the pop-up with that button's code and releases channel A's button.
TEST_F(PopupScreen, ChannelASwitchDoesNothingAndASideButtonLeaves) {
    start("");
    ChannelPanel g = channel_geometry(s_.get(), 0);
    TearDown();
    start("wait 200\n" + tap(centre(g.channel_on_box)) + tap(menu_button(SCOPE_MENU_DISPLAY)));
    EXPECT_EQ(chpanel_run(s_.get(), 1), SCOPE_MENU_DISPLAY);
    EXPECT_EQ(mode_current.channel_count, 2);
    EXPECT_EQ(s_->buttons[SCOPE_MENU_CHANNEL_A - 1].pressed, 0);
}

// ---------------------------------------------------------------- trigger

TriggerPopup trigger_geometry() {
    // Only a draw call is made here; it places the list rows whose centres the taps use.
    TriggerPopup p{};
    p.panel = Rect{30, 80, 630, 380};
    trigpop_draw(&p);
    return p;
}

// Trigger off sets the pretrigger and left edge to 0 and drops the data. The later slope tap lands
// on a locked list.
TEST_F(PopupScreen, TriggerOffClearsPretriggerAndTheData) {
    start("");
    TriggerPopup g = trigger_geometry();
    TearDown();
    start("wait 200\n" + snap("trigger.png") + tap(list_row(g.mode_list, 1)) + snap("trigger_off.png") +
          tap(list_row(g.slope_list, 1)) + tap(centre(g.close.button)));
    s_->data_present = 1;
    EXPECT_EQ(trigpop_run(s_.get()), SCOPE_MENU_TRIGGER);
    EXPECT_EQ(mode_current.trigger_mode, TRIG_MODE_OFF);
    EXPECT_EQ(+mode_current.pretrigger, 0.0f);
    EXPECT_EQ(s_->trace.left_edge_time, 0.0f);
    EXPECT_EQ(s_->data_present, 0);
    // With the trigger off the slope list is locked.
    EXPECT_EQ(mode_current.slope, SLOPE_RISING);
}

// Choosing B as source on a unipolar channel raises the -0.5 level to 0. Falling slope and single
// mode follow, and single puts the trigger in the middle of the sweep window.
TEST_F(PopupScreen, TriggerSourceBOnAUnipolarChannelLiftsANegativeLevel) {
    start("");
    TriggerPopup g = trigger_geometry();
    TearDown();
    start("wait 200\n" + tap(list_row(g.source_list, 1)) + tap(list_row(g.slope_list, 1)) +
          tap(list_row(g.mode_list, 2)) + tap(centre(g.close.button)));
    mode_current.channel[1].unipolar = 1;
    mode_set_trigger_level(-0.5f);
    EXPECT_EQ(trigpop_run(s_.get()), SCOPE_MENU_TRIGGER);
    EXPECT_EQ(mode_current.source, 2);
    EXPECT_EQ(mode_get_trigger_level(), 0.0f);
    EXPECT_EQ(mode_current.slope, SLOPE_FALLING);
    EXPECT_EQ(mode_current.trigger_mode, TRIG_MODE_SINGLE);
    EXPECT_FLOAT_EQ(+mode_current.pretrigger, +mode_current.sweep_window * 0.5f);
}

// Roll mode is set before the geometry so the locked lists are drawn, and again after start
// because start reloads the preset.
TEST_F(PopupScreen, TriggerListsAreLockedInRollMode) {
    start("");
    mode_current.time_mode = TIME_MODE_ROLL;
    TriggerPopup g = trigger_geometry();
    TearDown();
    start("wait 200\n" + snap("trigger_roll.png") + tap(list_row(g.mode_list, 1)) + tap(list_row(g.source_list, 1)) +
          tap(centre(g.close.button)));
    mode_current.time_mode = TIME_MODE_ROLL;
    EXPECT_EQ(trigpop_run(s_.get()), SCOPE_MENU_TRIGGER);
    EXPECT_EQ(mode_current.trigger_mode, TRIG_MODE_REPEAT);
    EXPECT_EQ(mode_current.source, 1);
}

// ---------------------------------------------------------------- display options

DisplayOptionsDialog display_geometry() {
    // The dialog is laid out and drawn so its style list rows and option rows have their
    // rectangles.
    DisplayOptionsDialog d{};
    d.panel = Rect{30, 100, 620, 300};
    dispopt_layout(&d);
    dispopt_draw(&d);
    return d;
}

// The style and the cursor switch are written to settings bytes 12 and 23. The strip tap must
// leave cfg_settings.strip_shown as it was.
TEST_F(PopupScreen, DisplayStyleAndCursorsAreStoredStripIsNot) {
    start("");
    DisplayOptionsDialog g = display_geometry();
    TearDown();
    // min/max, min/max again (no rewrite), cursors, strip row, close.
    start("wait 200\n" + snap("display.png") + tap(list_row(g.style_list, 1)) + "wait 100\n" +
          tap(list_row(g.style_list, 1)) + tap(centre(g.cursor_row.row)) + tap(centre(g.strip_row.row)) +
          snap("display_after.png") + tap(centre(g.close.button)));
    // The values before the run are captured so the test holds whichever way the preset set them.
    const u8 cursors = s_->view.cursors_shown;
    const u8 strip = cfg_settings.strip_shown;
    EXPECT_EQ(dispopt_run(s_.get()), SCOPE_MENU_DISPLAY);
    EXPECT_EQ(cfg_settings.trace_style_single, 1);
    EXPECT_EQ(cfg_settings.cursors_shown, cursors ? 0 : 1);
    EXPECT_EQ(s_->view.cursors_shown, cursors ? 0 : 1);
    EXPECT_EQ(cfg_settings.strip_shown, strip);
    const std::string set = settings_file();
    ASSERT_EQ(set.size(), 27u);
    EXPECT_EQ(set[12], 1);                    // single-window trace style
    EXPECT_EQ(set[23], cursors ? 0 : 1);      // cursors switch
}

// Choosing the style already selected must not write the settings: the file is deleted first and
// must still be absent afterwards.
TEST_F(PopupScreen, DisplaySameStyleAgainDoesNotRewriteTheSettings) {
    start("");
    DisplayOptionsDialog g = display_geometry();
    TearDown();
    start("wait 200\n" + tap(list_row(g.style_list, 0)) + tap(centre(g.close.button)));
    fs::remove(dir_ + "/KEORBA/KEORBA.SET");
    EXPECT_EQ(dispopt_run(s_.get()), SCOPE_MENU_DISPLAY);
    EXPECT_FALSE(orbatest::file_exists(dir_ + "/KEORBA/KEORBA.SET"));
}

// ---------------------------------------------------------------- stored waveforms

ChoicePanel file_panel(ScopeScreen* s, int second) {
    // A choice panel inside the graticule with 15 px margins, showing button 0 and the button
    // second; layout only, no drawing.
    ChoicePanel p{};
    const Rect& g = s->view.graticule;
    p.outer = Rect{static_cast<s16>(g.left + 15), 120, static_cast<s16>(g.right - 15), 320};
    p.buttons[0].shown = 1;
    p.buttons[second].shown = 1;
    dlg_choice_layout(&p);
    return p;
}

// Finds the OK button of the saved-file info box. Labels come from text_label_find, or from static
// labels with the same ids and sizes when none is found.
Pt infobox_ok(ScopeScreen* s) {
    InfoBox ib{};
    static TextLabel title{146, 300, 30, nullptr, 1, 4}, line{157, 600, 30, nullptr, 1, 4},
        ok{9, 60, 33, nullptr, 1, 4};
    const Rect& g = s->view.graticule;
    ib.box = Rect{static_cast<s16>(g.left + 10), 100, static_cast<s16>(g.right - 10), 300};
    ib.has_ok = 1;
    ib.title = text_label_find(146, 300, 30) ? text_label_find(146, 300, 30) : &title;
    ib.line_count = 1;
    ib.lines[0] = text_label_find(157, 600, 30) ? text_label_find(157, 600, 30) : &line;
    ib.ok_caption = &ok;
    infobox_layout(&ib);
    return centre(ib.ok);
}

// The file stores the setup of the last acquisition with the current channel count. The changed
// trigger level must not reach the file, and the channel count of 1 makes it a one-channel file.
TEST_F(PopupScreen, SaveStoresTheSetupOfTheLastAcquisition) {
    start("");
    const ChoicePanel fp = file_panel(s_.get(), 1);
    const Pt ok = infobox_ok(s_.get());
    TearDown();
    start("wait 200\n" + snap("file.png") + tap(centre(fp.buttons[1].rect)) + "wait 100\n" + snap("saved.png") +
          tap(ok));
    // Buffer A gets a known ramp, so the bytes at 603 in the file can be matched.
    for (u32 i = 0; i < ACQ_BUFFER_SIZE; ++i) {
        acq_buffer_a[i] = static_cast<u8>(i);
        acq_buffer_b[i] = static_cast<u8>(i * 3);
    }
    // The setup changed since the acquisition; the save keeps the old one
    // with the current channel count.
    scope_saved_state.mode = mode_current;
    mode_current.trigger_level = 0.25f;
    mode_current.channel_count = 1;
    EXPECT_EQ(scope_file_popup(s_.get()), 0);
    const std::string f = orbatest::read_file(dir_ + "/KEORBA/OWFFILES/00000001.OWF");
    ASSERT_EQ(f.size(), OWF_ONE_CHANNEL_SIZE);
    DeviceMode stored;
    std::memcpy(&stored, &f[432], sizeof stored);
    EXPECT_EQ(stored.channel_count, 1);
    // The stored and preset levels are copied into f32 locals before being compared.
    const f32 stored_level = stored.trigger_level, preset_level = PRESET_TABLE[0].trigger_level;
    EXPECT_EQ(stored_level, preset_level);
    EXPECT_EQ(std::memcmp(&f[603], acq_buffer_a, ACQ_BUFFER_SIZE), 0);
    EXPECT_EQ(s_->buttons[SCOPE_MENU_FILE - 1].pressed, 0);
}

// The message box for string 158 is laid out with the same style to find its only button. A tap on
// it ends the pop-up, which returns 0.
TEST_F(PopupScreen, EmptyFolderShowsTheMessageAndReturns) {
    start("");
    const ChoicePanel fp = file_panel(s_.get(), 1);
    static TextLabel empty{158, 500, 24, nullptr, 1, 4};
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_BLUE;
    req.lines[0] = &empty;
    req.line_count = 1;
    MessageBoxLayout lay;
    dlg_message_box_layout(&req, &lay);
    TearDown();
    start("wait 200\n" + tap(centre(fp.buttons[0].rect)) + snap("empty.png") + tap(centre(lay.inner[0])));
    EXPECT_EQ(scope_file_popup(s_.get()), 0);
}

// A stored file, viewed and then deleted through the viewer's question.
TEST_F(PopupScreen, ViewerShowsAFileLocksTheBarAndDeletes) {
    // The deletion question for string 234 has the file's path as an inline second line; its
    // layout gives the left button's position.
    start("");
    const ChoicePanel fp = file_panel(s_.get(), 1);
    static TextLabel q{234, 700, 34, nullptr, 1, 4};
    MessageBoxRequest req{};
    req.style = MSGBOX_TWO_BUTTONS | MSGBOX_ICON_YELLOW;
    req.lines[0] = text_label_find(234, 700, 34) ? text_label_find(234, 700, 34) : &q;
    req.lines[1] = &MSGBOX_INLINE_LINE;
    req.inline_lines[1] = InlineText{ASCII_FONT_25, 1, 4, "0:/KEORBA/OWFFILES/00000001.OWF"};
    req.line_count = 2;
    MessageBoxLayout lay;
    dlg_message_box_layout(&req, &lay);
    TearDown();

    // A file saved from preset 0: 1500 samples at 20 us, 200 before the trigger.
    const std::string owf = dir_ + "/KEORBA/OWFFILES";
    fs::create_directories(owf);
    bc_base_path = dir_;
    strtab_init(UI_TEXT_TABLE);
    // Buffer A is a square wave switching between 128 and 168 every 60 samples. B is a sawtooth
    // from 100 to 149 repeating every 100 samples.
    DeviceMode m = PRESET_TABLE[0];
    AcquisitionSnapshot sn{};
    sn.regs.samples = 1500;
    sn.regs.total_length = 3000;
    sn.regs.pretrigger = 200;
    sn.regs.period = 20000;
    sn.regs.channel_mask = 3;
    sn.range_codes[0] = m.channel[0].range;
    sn.range_codes[1] = m.channel[1].range;
    std::vector<u8> a(ACQ_BUFFER_SIZE), b(ACQ_BUFFER_SIZE);
    for (u32 i = 0; i < ACQ_BUFFER_SIZE; ++i) {
        a[i] = static_cast<u8>(128 + 40 * ((i / 60) % 2));
        b[i] = static_cast<u8>(100 + (i % 100) / 2);
    }
    ASSERT_EQ(hal_owf_save("0:/KEORBA/OWFFILES/00000001.OWF", &m, &sn, a.data(), b.data()), 0);

    // Open, the first row, a look, a tap on the locked trigger button, Del,
    // then the question's left button.
    const Pt first_row{325, 60 + 40 + 30};
    // The tap at (737, 316) hits the viewer's locked trigger button and must do nothing; the tap
    // at (27, 15) is Del.
    start("wait 200\n" + tap(centre(fp.buttons[0].rect)) + snap("list.png") + tap(first_row) + "wait 300\n" +
          snap("viewer.png") + tap({737, 30 + 6 * 44 + 22}) + tap({27, 15}) + snap("delete.png") +
          tap(centre(lay.inner[0])) + "wait 200\n");
    const DeviceMode live = mode_current;
    EXPECT_EQ(scope_file_popup(s_.get()), 0);
    // Viewing a stored file must leave the live setup exactly as it was, and the viewer must be
    // closed on return.
    EXPECT_EQ(std::memcmp(&mode_current, &live, sizeof live), 0);
    EXPECT_FALSE(orbatest::file_exists(owf + "/00000001.OWF"));
    EXPECT_EQ(scope_stored_view_active, 0);
    // The viewer's title bar.
    const auto v = orbatest::load_png(shot("viewer.png"));
    // The viewer's title bar, sampled at (400, 2), is drawn in the pop-up colour.
    EXPECT_EQ(orbatest::pixel(v, 400, 2), COLOUR_POPUP);
}

// A setup with sampling mode 17 fails validation, so the viewer shows the ERR_BLOCK_MISSING error
// box, whose button is found from its layout. The file is refused but not deleted.
TEST_F(PopupScreen, ViewerRefusesADamagedFile) {
    start("");
    const ChoicePanel fp = file_panel(s_.get(), 1);
    ErrorBoxText err;
    dlg_error_request(ERR_BLOCK_MISSING, &err);
    MessageBoxLayout lay;
    dlg_message_box_layout(&err.req, &lay);
    TearDown();
    const std::string owf = dir_ + "/KEORBA/OWFFILES";
    fs::create_directories(owf);
    bc_base_path = dir_;
    strtab_init(UI_TEXT_TABLE);
    DeviceMode m = PRESET_TABLE[0];
    m.sampling_mode = 17;  // not a sampling mode
    AcquisitionSnapshot sn{};
    std::vector<u8> a(ACQ_BUFFER_SIZE, 128), b(ACQ_BUFFER_SIZE, 128);
    ASSERT_EQ(hal_owf_save("0:/KEORBA/OWFFILES/00000004.OWF", &m, &sn, a.data(), b.data()), 0);
    start("wait 200\n" + tap(centre(fp.buttons[0].rect)) + tap({325, 130}) + "wait 200\n" + snap("refused.png") +
          tap(centre(lay.inner[0])) + "wait 200\n");
    const DeviceMode live = mode_current;
    EXPECT_EQ(scope_file_popup(s_.get()), 0);
    EXPECT_EQ(std::memcmp(&mode_current, &live, sizeof live), 0);
    EXPECT_EQ(scope_stored_view_active, 0);
    EXPECT_TRUE(orbatest::file_exists(owf + "/00000004.OWF"));
}

// The list offers plain files only, but the card is a folder other programs
// may change: a listed file replaced, before its row is tapped, by a pipe or
// a link to one (whose open waits for a writer) or by a link to a terminal
// (whose read waits for a line). The viewer's reader meets it and must
// refuse it at once, as the file not found that a file removed meanwhile
// gives, instead of waiting for ever or reading it.
TEST_F(PopupScreen, ViewerRefusesASpecialFilePutInPlaceOfTheListedOne) {
    using orbatest::Stands;
    // The error box of a file not found is laid out here to find its button.
    start("");
    const ChoicePanel fp = file_panel(s_.get(), 1);
    ErrorBoxText err;
    dlg_error_request(ERR_FILE_NOT_FOUND, &err);
    MessageBoxLayout lay;
    dlg_message_box_layout(&err.req, &lay);
    TearDown();
    const Pt first_row{325, 130};
    const std::string listed = dir_ + "/KEORBA/OWFFILES/00000001.OWF";
    const std::string outside = dir_ + "/outside";
    struct Case {
        const char* name;
        bool special;  // else the file is removed
        Stands stands;
    };
    // The Removed case ignores its stands value. It must stay first because its screenshot is the
    // reference the other cases are compared with.
    const Case cases[] = {
        {"Removed", false, Stands::PIPE},
        {"Pipe", true, Stands::PIPE},
        {"LinkToPipe", true, Stands::LINK_TO_PIPE},
        {"LinkToTerminal", true, Stands::LINK_TO_TERMINAL},
    };
    // Holds the screenshot of the removed-file case for comparison with the special-file cases.
    std::string missing_shot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty card with a freshly saved file.
        fs::remove_all(dir_ + "/KEORBA");
        fs::create_directories(dir_ + "/KEORBA/OWFFILES");
        bc_base_path = dir_;
        strtab_init(UI_TEXT_TABLE);
        const DeviceMode m = PRESET_TABLE[0];
        AcquisitionSnapshot sn{};
        std::vector<u8> a(ACQ_BUFFER_SIZE, 128), b(ACQ_BUFFER_SIZE, 128);
        ASSERT_EQ(hal_owf_save("0:/KEORBA/OWFFILES/00000001.OWF", &m, &sn, a.data(), b.data()), 0);

        // The list is made at 300 ms, the file replaced at 500 ms and its row
        // tapped at 700 ms.
        start("wait 200\n" + tap(centre(fp.buttons[0].rect)) + "wait 300\n" + tap(first_row) + "wait 200\n" +
              snap("refused.png") + tap(centre(lay.inner[0])) + "wait 200\n");
        // The terminal outlives the timer's callback. The timer fires once, at 500 ms, while
        // scope_file_popup is running the window's script, and then disables itself.
        const orbatest::Terminal terminal;
        std::string target;
        bool replaced = false;
        plat::Timer other_program;
        other_program.set_interval(500);
        other_program.on_timer = [&] {
            other_program.set_enabled(false);
            if (c.special) target = orbatest::put_special(listed, c.stands, outside, terminal).string();
            else fs::remove(listed);
            replaced = true;
        };
        other_program.set_enabled(true);
        const DeviceMode live = mode_current;
        EXPECT_EQ(scope_file_popup(s_.get()), 0);
        // Disabled again in case it never fired, and then replaced confirms that it did.
        other_program.set_enabled(false);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(std::memcmp(&mode_current, &live, sizeof live), 0);
        EXPECT_EQ(scope_stored_view_active, 0);
        // The list had offered the file; the error box over it is the one of
        // a file not found.
        EXPECT_NE(orbatest::read_file(dir_ + "/KEORBA/SYSTEM/TEMP/MnItems.tmp").find("00000001.OWF"), std::string::npos);
        const std::string refused = orbatest::read_file(shot("refused.png"));
        EXPECT_FALSE(refused.empty());
        // The screenshots must match byte for byte, so a special file must give exactly the screen
        // of a missing one.
        if (!c.special) missing_shot = refused;
        else EXPECT_TRUE(refused == missing_shot) << "another screen than for a file not found";
        // What stood in the file's place, and what a link led to, are as they
        // were.
        if (c.special && c.stands == Stands::PIPE) {
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(listed)));
        } else if (c.special) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(listed)));
        }
        if (c.special && c.stands == Stands::LINK_TO_PIPE) {
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(target)));
        }
        if (c.special && c.stands == Stands::LINK_TO_TERMINAL) {
            EXPECT_TRUE(fs::is_character_file(fs::symlink_status(target)));
        }
        // Each case closes its window before the next one opens; the fixture calls TearDown once
        // more at the end.
        TearDown();
    }
}

}  // namespace
