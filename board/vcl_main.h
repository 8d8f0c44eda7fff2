// The desktop side of the board: the one window TForm2, its timers and the
// globals the board routines share with it.
#pragma once

#include <string>

#include "board/types.h"
#include "platform/platform.h"

class TForm2 : public plat::Form {
public:
    TForm2();
    void FormCreate();
    void Timer1Timer();
    void Timer2Timer();
    void MeasurementTimerTimer();
    void FormMouseDown(int x, int y);
    void FormMouseUp(int x, int y);
    void FormMouseMove(int x, int y);
    void FormClose();
    void FormSwitchOffNow();
    void BrowserOpen();

    plat::Timer Timer1;            // one-shot start timer, 300 ms
    plat::Timer Timer2;            // acquisition delay
    plat::Timer MeasurementTimer;  // streaming of roll and recorder modes

    void on_create() override { FormCreate(); }
    void on_mouse_down(int x, int y) override { FormMouseDown(x, y); }
    void on_mouse_up(int x, int y) override { FormMouseUp(x, y); }
    void on_mouse_move(int x, int y) override { FormMouseMove(x, y); }
    void on_close_request() override { FormClose(); }
    void on_display_lost() override { FormSwitchOffNow(); }
    void on_terminate(int) override { FormSwitchOffNow(); }
};

extern TForm2* Form2;
extern std::string bc_base_path;
extern u8 bc_touch_enabled;
extern u8 bc_mouse_down;
extern u8 bc_close_requested;
extern u8 bc_delay_busy;
extern u32 bc_idle_counter;

// The maker's contact page; a deployment setting (ORBA_CONTACT_PAGE).
std::string bc_contact_page_address();

void bc_set_open_contact_page();
// Takes a 64-bit count: sample count x period comes near 2^32 ns.
void bc_delay_start(u64 nanoseconds);
u8 bc_delay_poll();
void sim_poll_complete();
void bc_touch_idle_yield();
void bc_touch_idle_reset();

// The firmware's main routine; returns when the instrument is switched off.
void fw_main();
// The firmware's switch-off when its window has gone for good or a signal
// ends the program, from whatever screen is open: stores what leaving the
// open screens would store. Runs nested in a poll; no screen runs again
// afterwards. 0, or the error of a store that failed.
u16 fw_power_off_now();
// The stream tick of the roll and recorder modes.
void bc_meas_on_timer();
