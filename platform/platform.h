// Our small stand-in for the desktop framework the firmware was written
// against: one application with "process pending messages", one form with a
// canvas, timer components, a clock, sleep and the shell's open.
//
// Two backends sit behind it: a real SDL2 window and a headless one with an
// in-memory framebuffer, a virtual clock and a scripted mouse. Only board/
// includes this header; the firmware above the board never sees it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Colours on the canvas are host colours 0x00BBGGRR (red in the low byte).
using HostColour = std::uint32_t;

constexpr int SCREEN_W = 800;
constexpr int SCREEN_H = 480;

// The form's drawing surface: an 800 x 480 framebuffer of host colours,
// which is also the pixel format of the window's texture, so presenting
// needs no conversion. Every entry clips to it, so coordinates outside paint
// nothing. The canvas keeps the band of rows changed since the last
// presentation.
class Canvas {
public:
    void pixel(int x, int y, HostColour c) {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(SCREEN_W) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(SCREEN_H))
            return;
        fb_[y * SCREEN_W + x] = c;
        touch(y, y);
    }
    // A one-pixel line from (x0, y0) towards (x1, y1); the end point itself
    // is left out, as the desktop's line drawing does.
    void line(int x0, int y0, int x1, int y1, HostColour c);
    // Both end points painted.
    void hline(int x0, int x1, int y, HostColour c);
    void vline(int x, int y0, int y1, HostColour c);
    // Both corners inclusive; nothing when right < left or bottom < top.
    void fill_rect(int left, int top, int right, int bottom, HostColour c);
    // n pixels of individual colours from (x, y) to the right or downwards.
    void run_right(int x, int y, int n, const HostColour* colours);
    void run_down(int x, int y, int n, const HostColour* colours);

    HostColour get(int x, int y) const;
    const HostColour* pixels() const { return fb_; }
    // The rows changed since the last call, top and bottom inclusive; false
    // when nothing changed.
    bool take_dirty(int& top, int& bottom);
    bool take_dirty() {
        int t, b;
        return take_dirty(t, b);
    }
    void clear(HostColour c);

private:
    void touch(int top, int bottom) {
        if (top < dirty_top_) dirty_top_ = top;
        if (bottom > dirty_bottom_) dirty_bottom_ = bottom;
    }
    HostColour fb_[SCREEN_W * SCREEN_H] = {};
    int dirty_top_ = 0;               // the whole screen is new
    int dirty_bottom_ = SCREEN_H - 1;
};

// A timer component. It fires only inside process_messages(), on the one
// thread. Enabling it, or setting its interval, restarts the countdown from
// now; re-armed from its own handler it keeps its schedule instead (see
// fire_if_due).
//
// A periodic timer keeps its own schedule, in microseconds: each tick is due
// one interval after the previous one was due, however late that one was
// delivered, so late deliveries do not add up and an interval need not be
// whole milliseconds. Ticks that fell due while nothing was delivered (a
// long frame, a stall of the desktop) are delivered at the next passes, up to
// the catch-up limit; older ones are dropped and the schedule moves on. The
// limit is 1 unless set: an overdue timer fires once, as a desktop timer
// does. Ticks made up for never hold back another timer's due tick: a pass
// delivers every due timer once before it makes up for any.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void set_interval(std::uint32_t ms);
    void set_interval_us(std::uint64_t us);
    // Whole milliseconds of the interval.
    std::uint32_t interval() const { return static_cast<std::uint32_t>(interval_us_ / 1000); }
    std::uint64_t interval_us() const { return interval_us_; }
    void set_enabled(bool on);
    bool enabled() const { return enabled_; }
    // The most ticks delivered for time that has passed (at least 1).
    void set_catch_up(std::uint32_t ticks) { catch_up_ = ticks ? ticks : 1; }
    std::function<void()> on_timer;

    // For the application: when the next tick is due (milliseconds, rounded
    // up) and firing one tick when it is due.
    std::uint64_t due() const { return (due_us_ + 999) / 1000; }
    void fire_if_due(std::uint64_t now_ms);

private:
    void restart();
    std::uint64_t step_us() const { return interval_us_ ? interval_us_ : 1000; }
    std::uint64_t interval_us_ = 1000000;
    std::uint32_t catch_up_ = 1;
    bool enabled_ = false;
    bool in_handler_ = false;
    std::uint64_t due_us_ = 0;
    std::uint64_t tick_due_us_ = 0;   // the tick being handled was due then
    std::uint64_t pass_ = 0;          // the message pass that last fired it
    Timer* next_ = nullptr;
    friend struct TimerList;
};

// The one window. Handlers are called from the run loop before the firmware
// starts and from process_messages() afterwards.
class Form {
public:
    virtual ~Form() = default;
    virtual void on_create() {}
    virtual void on_mouse_down(int x, int y) { (void)x; (void)y; }
    virtual void on_mouse_up(int x, int y) { (void)x; (void)y; }
    virtual void on_mouse_move(int x, int y) { (void)x; (void)y; }
    // The desktop asks the window to close (its close button, the headless
    // script's "close"). The window stays open; what the form does with the
    // request is its own business.
    virtual void on_close_request() {}
    // The display has gone away for good (the desktop session ended, a
    // remote display dropped): no screen can be shown or touched again. The
    // form stores what it must; when it returns the process ends, with
    // status DISPLAY_LOST_STATUS, without touching the display again.
    virtual void on_display_lost() {}
    // The program is told to end by a signal (SIGTERM as a desktop session
    // ends, SIGINT from Ctrl-C, SIGHUP as its terminal goes): whoever sent
    // it may follow with SIGKILL, and nobody need be at the window. The form
    // stores what it must, nested in the poll it is in, and must not wait
    // for anyone; when it returns no handler runs again, the window is
    // closed and the process ends with status SIGNAL_STATUS_BASE + signal.
    virtual void on_terminate(int signal) { (void)signal; }

    void set_caption(const std::string& s);
    const std::string& caption() const { return caption_; }
    // Ends the run loop once control returns to it.
    void close() { closed_ = true; }
    bool closed() const { return closed_; }
    Canvas& canvas() { return canvas_; }

private:
    Canvas canvas_;
    std::string caption_;
    bool closed_ = false;
};

struct LocalTime {
    int year, month, day, hour, minute, second, millisecond;
};

// Start-up options shared by all three programs.
struct Options {
    bool headless = false;
    std::string script;      // headless script path
    bool fixed_clock = false;
    LocalTime clock_start{};  // clock reading at virtual time 0
};

// Parses the command line. Returns false with a message for a usage error;
// sets help when --help was asked for.
bool parse_options(int argc, char** argv, Options& out, std::string& error, bool& help);
std::string usage(const char* program);

// Takes over SIGTERM, SIGINT and SIGHUP (SIGHUP not when it is ignored, as
// under nohup) and ignores SIGXFSZ, so that a write past the file-size
// limit fails instead of killing the program. The first thing the program
// does. Until the window is open (application_run) a signal ends the
// program at once, with the line on stderr that says so and by the signal
// itself: nothing is stored yet. From then on it is acted on in the next
// poll (see Form::on_terminate). Once is enough; later calls change nothing.
void take_signals();
// Chooses the backend (after take_signals, which it calls). For the
// headless one the script is read and checked here: a script error returns
// false with "line N: reason".
bool application_initialise(const Options& opt, std::string& error);
// The signal that switched the program off, 0 when none did.
int ending_signal();
// Ends the process by the signal's default action, after flushing the
// output streams: a shell then sees a program that died of that signal
// (and a shell loop stops for SIGINT), not one that exited with 128 + N.
[[noreturn]] void end_by_signal_itself(int signal);
// The status the process ends with when its display went away.
constexpr int DISPLAY_LOST_STATUS = 4;
// A signal's number is added to this for the status the process ends with
// when that signal switched it off (129 SIGHUP, 130 SIGINT, 143 SIGTERM),
// as a shell reports a program the signal ended.
constexpr int SIGNAL_STATUS_BASE = 128;

// Creates the window for the form and runs the message loop until the form
// closes. Returns the process exit status: 0 when the form closed, 3 when a
// headless run hit its time limit first, SIGNAL_STATUS_BASE + N when signal
// N ended it (see Form::on_terminate). When the display goes away the
// process ends inside the loop instead (see Form::on_display_lost).
int application_run(Form& form);
// Lets the desktop process all pending window messages: input, timers and
// close requests. The canvas is shown while the program sleeps or idles.
void process_messages();
// Tears the backend down (tests that initialise more than once).
void application_shutdown();

// The form being run, or null.
Form* main_form();

// Milliseconds since the window was created (virtual in headless runs).
std::uint64_t ticks_ms();
void sleep_ms(std::uint32_t ms);
LocalTime local_time();

// The shell's "open" for a web address. Headless runs record it instead.
void shell_open(const std::string& url);
// Requests recorded by the headless backend, oldest first.
const std::vector<std::string>& shell_open_log();

}  // namespace plat

namespace plat {
// For in-process tests: makes the form the running one without a message
// loop (its on_create runs), so process_messages() and the drawing entries
// work on it. application_initialise must have chosen the headless backend.
void application_attach(Form& form);
}  // namespace plat
