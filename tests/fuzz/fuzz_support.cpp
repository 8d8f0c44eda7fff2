/*
 * Keeps one storage card per process in a fresh temporary folder, a headless window with a fixed
 * clock, and firmware state booted to defaults and preset 0. init builds all of this on its first
 * call, and g_form being set makes every later call return at once, so each fuzz input starts on
 * the same card and window. put and empty_folder reach card files only through bc_card_path, so
 * they must follow init, which sets bc_base_path. draw_scope and exercise_menu keep their widgets
 * in statics that are reset at the start of every call, and each drives its screen through layout,
 * drawing and gestures.
 */
#include "tests/fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/device_info.h"
#include "board/bc_touch.h"
#include "board/vcl_main.h"
#include "gui/bc_menufile.h"
#include "gui/font.h"
#include "gui/strtab.h"
#include "gui/text_label.h"
#include "platform/platform.h"
#include "scope/popup_menus.h"
#include "scope/scope_screen.h"
#include "scope/trace_build.h"
#include "tests/support/gestures.h"

namespace fuzz {

namespace {

// Owns the form that Form2 points at; once it is set, init counts as done.
std::unique_ptr<TForm2> g_form;
std::string g_card;

// Errors are ignored, and nothing is removed when init never made a folder.
void remove_card() {
    std::error_code ec;
    if (!g_card.empty()) std::filesystem::remove_all(g_card, ec);
}

// The trigger pop-up over the screen, as its side-menu button opens it. Its
// level read-out is the one text whose width a number of the setup decides:
// the rows of the read-out right of the pop-up (scale and side menu) must
// stay as they were.
void draw_trigger_popup() {
    // The panel is fixed and trigpop_layout derives the level strip from it. Every pixel right of
    // the panel (x from 631 to 799) on the strip's rows is recorded, the pop-up is drawn, and any
    // changed pixel aborts. Both loops run in the same order, so k pairs each pixel with its
    // recorded colour; `before` is static only to reuse its storage.
    TriggerPopup p{};
    p.panel = Rect{30, 80, 630, 380};
    trigpop_layout(&p);
    const plat::Canvas& c = g_form->canvas();
    const Rect& strip = p.level_strip;
    static std::vector<plat::HostColour> before;
    before.clear();
    for (int y = strip.top; y <= strip.bottom; ++y)
        for (int x = p.panel.right + 1; x < 800; ++x) before.push_back(c.get(x, y));
    trigpop_draw(&p);
    std::size_t k = 0;
    for (int y = strip.top; y <= strip.bottom; ++y)
        for (int x = p.panel.right + 1; x < 800; ++x)
            if (c.get(x, y) != before[k++]) std::abort();
}

}  // namespace

void init() {
    if (g_form) return;
    // In memory where the system offers it: the card's files are rewritten
    // and flushed on every run.
    std::error_code ec;
    // mkdtemp replaces the XXXXXX in place; "/dev/shm/orba-fuzz-XXXXXX" is 25 characters, well
    // within 64.
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s/orba-fuzz-XXXXXX",
                  std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp");
    if (mkdtemp(pattern) == nullptr) std::abort();
    g_card = pattern;
    // Registered only once, because later calls return before reaching it.
    std::atexit(remove_card);

    plat::Options opt;
    opt.headless = true;
    opt.fixed_clock = true;
    opt.clock_start = plat::LocalTime{2025, 4, 3, 9, 5, 0, 0};
    std::string error;
    if (!plat::application_initialise(opt, error)) {
        std::fprintf(stderr, "headless platform: %s\n", error.c_str());
        std::abort();
    }
    g_form = std::make_unique<TForm2>();
    Form2 = g_form.get();
    plat::application_attach(*g_form);
    // With Timer1 off, only the calls the targets make drive the firmware.
    g_form->Timer1.set_enabled(false);
    // The window records the working directory as the card's base.
    bc_base_path = g_card;

    bc_card_create_folders("0:");
    strtab_init(ui_text_table());
    strtab_select_language(1033);
    touch_init();
    cfg_defaults();
    devinfo_init();
    // Marks the defaults as the loaded settings without reading KEORBA.SET.
    cfg_loaded = 1;
    mode_load_preset(0);
}

// A failed open or short write aborts the run. With size 0 nothing is written, so data may be null
// and the file is left empty.
void put(const std::string& card_path, const std::uint8_t* data, std::size_t size) {
    const std::string path = bc_card_path(card_path.c_str());
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Errors are ignored; the folder is left existing and empty.
void empty_folder(const std::string& card_path) {
    const std::string path = bc_card_path(card_path.c_str());
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path, ec);
}

void draw_scope(bool with_data, float left_edge_time) {
    // Static and reset on each call; the fields set below override the defaults before layout.
    static ScopeScreen s;
    s = ScopeScreen{};
    s.screen = Rect{0, 0, 799, 479};
    s.bar_open = 1;
    s.data_present = with_data ? 1 : 0;
    s.trace.left_edge_time = left_edge_time;
    scope_cursor_defaults(&s);
    scope_layout(&s);
    scope_menu_defaults(&s);
    scope_redraw_all(&s);
    if (with_data) trace_build(&s.trace);
    const Rect& g = s.view.graticule;
    // Drags start at the graticule centre, 200 left then 120 right. The tap lands a third of the
    // way across, 5 px below the graticule, on the time axis. Layout and redraw are repeated
    // afterwards.
    const u16 mid_x = static_cast<u16>((g.left + g.right) / 2);
    const u16 mid_y = static_cast<u16>((g.top + g.bottom) / 2);
    GestureState left = orbatest::drag_at(mid_x, mid_y, GESTURE_DIR_LEFT, 200, 0);
    scope_on_pan(&s, &left);
    GestureState right = orbatest::drag_at(mid_x, mid_y, GESTURE_DIR_RIGHT, 120, 0);
    scope_on_pan(&s, &right);
    GestureState axis = orbatest::tap_at(static_cast<u16>(g.left + (g.right - g.left) / 3), static_cast<u16>(g.bottom + 5));
    scope_on_time_tap(&s, &axis);
    scope_layout(&s);
    scope_redraw_all(&s);
    draw_trigger_popup();
}

// The list widget the waveform screen shows over a list file; taps every row
// and both arrows, scrolls both ways.
void exercise_menu(u32 count) {
    static TextLabel title;
    title = TextLabel{};
    title.text_id = 145;
    title.width = 250;
    title.height = 20;
    title.font = TEXT_FONT_S;
    static MenuFileList menu;
    menu = MenuFileList{};
    menu.title_shown = 1;
    menu.title_height = 40;
    menu.title_label = &title;
    menu.close_shown = 1;
    menu.row_height = 50;
    menu.row_font = ASCII_FONT_21;
    menu.list_path = BC_MENU_LIST_PATH;
    // Title 20, 50 per row, 10 spare, capped at 300: 3 files give 180 (bottom 240), 6 give 330,
    // which is capped to bottom 360.
    const u32 want = 20 + count * 50 + 10;
    menu.outer = Rect{150, 60, 500, static_cast<s16>(60 + (want < 300 ? want : 300))};
    bc_menu_init_defaults(&menu);
    bc_menu_layout(&menu);
    bc_menu_draw(&menu);
    for (int pass = 0; pass < 2; ++pass) {
        // Probing every 25 px at x=300 hits each 50 px row at least twice; arrow hits scroll half
        // a page.
        for (s32 y = menu.outer.top; y <= menu.outer.bottom; y += 25) {
            const u8 hit = bc_menu_hit_test(&menu, 300, static_cast<u16>(y));
            if (hit == MENU_HIT_UP) bc_menu_scroll_up(&menu, menu.visible_rows / 2);
            if (hit == MENU_HIT_DOWN) bc_menu_scroll_down(&menu, menu.visible_rows / 2);
        }
        // Scrolling by 255 goes as far as the list allows, so the second pass taps the rows from
        // there.
        bc_menu_scroll_down(&menu, 255);
        bc_menu_draw_rows(&menu);
    }
    bc_menu_scroll_up(&menu, 255);
    bc_menu_close(&menu);
    bc_menu_list_close();
}

}  // namespace fuzz
