// The one window and the board routines that live with it: the start timer
// that enters the firmware, the mouse handlers that post touch events, the
// acquisition-delay timer and the yield every touch poll grants the desktop.
#include "board/vcl_main.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "board/acq_flags.h"
#include "board/bc_stats.h"
#include "board/bc_touch.h"
#include "board/card_report.h"
#include "editions/edition.h"

TForm2* Form2 = nullptr;
std::string bc_base_path;
u8 bc_touch_enabled = 0;
u8 bc_mouse_down = 0;
u8 bc_close_requested = 0;
u8 bc_delay_busy = 0;
u32 bc_idle_counter = 0;

TForm2::TForm2() {
    Timer1.set_interval(300);
    Timer1.set_enabled(true);
    Timer1.on_timer = [this] { Timer1Timer(); };
    Timer2.on_timer = [this] { Timer2Timer(); };
    MeasurementTimer.on_timer = [this] { MeasurementTimerTimer(); };
}

void TForm2::FormCreate() {
    Timer1.set_enabled(true);
    bc_touch_idle_reset();
    bc_mouse_down = 0;
    bc_touch_enabled = 0;
    std::error_code ec;
    bc_base_path = std::filesystem::current_path(ec).string();
    bc_close_requested = 0;
    Timer2.set_enabled(false);
    bc_delay_busy = 0;
    set_caption(g_edition->caption);
}

void TForm2::Timer1Timer() {
    Timer1.set_enabled(false);
    fw_main();
    close();
}

void TForm2::Timer2Timer() {
    // Stays enabled: it only ends the current delay.
    bc_delay_busy = 0;
}

void TForm2::MeasurementTimerTimer() { bc_meas_on_timer(); }

void TForm2::FormMouseDown(int x, int y) {
    if (bc_touch_enabled != 1) return;
    bc_touch_press(static_cast<f32>(x), static_cast<f32>(y));
    bc_touch_move(static_cast<f32>(x + 2), static_cast<f32>(y));
    bc_touch_move(static_cast<f32>(x + 2), static_cast<f32>(y + 2));
    bc_mouse_down = 1;
}

void TForm2::FormMouseUp(int x, int y) {
    if (bc_touch_enabled != 1) return;
    bc_touch_release(static_cast<f32>(x), static_cast<f32>(y));
    bc_mouse_down = 0;
}

void TForm2::FormMouseMove(int x, int y) {
    if (bc_touch_enabled == 1 && bc_mouse_down == 1)
        bc_touch_move(static_cast<f32>(x), static_cast<f32>(y));
}

void TForm2::FormClose() { bc_close_requested = 1; }

// Nobody can see or touch the instrument any more, or whoever ends the
// program will not wait, so a close request that waits for the main menu
// would be lost: switch off at once. No screen is left to show what became
// of the store when the card reported an error, so it is said here, in the
// words and code of the file error box.
void TForm2::FormSwitchOffNow() {
    const std::string report = store_report("the scope setup", fw_power_off_now());
    if (!report.empty()) std::fprintf(stderr, "switching off: %s\n", report.c_str());
}

std::string bc_contact_page_address() {
    const char* env = std::getenv("ORBA_CONTACT_PAGE");
    return env && *env ? env : "https://www.kestrova.example/contact";
}

void TForm2::BrowserOpen() { plat::shell_open(bc_contact_page_address()); }

void bc_set_open_contact_page() {
    if (Form2) Form2->BrowserOpen();
}

void bc_delay_start(u64 nanoseconds) {
    // Whole milliseconds with a floor of 2 ms.
    const u64 ms64 = nanoseconds >= 2000000u ? nanoseconds / 1000000u : 2u;
    const u32 ms = ms64 > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(ms64);
    bc_stats_delay_ms(ms);
    if (Form2) {
        // Setting the interval and enabling restart the countdown, so every
        // delay lasts its full interval.
        Form2->Timer2.set_interval(ms);
        Form2->Timer2.set_enabled(true);
    }
    bc_delay_busy = 1;
}

u8 bc_delay_poll() {
    plat::process_messages();
    return bc_delay_busy == 0 ? 1 : 0;
}

void sim_poll_complete() {
    if (bc_delay_poll() == 1) {
        acq_complete_flag = 1;
        acq_status_flag = sim_no_trigger_flag;
    }
}

void bc_touch_idle_yield() {
    bc_idle_counter += 1;
    if (bc_idle_counter > 10) {
        plat::sleep_ms(10);
        plat::process_messages();
        bc_idle_counter = 0;
    }
}

void bc_touch_idle_reset() { bc_idle_counter = 0; }
