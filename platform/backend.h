// What a backend supplies to the application core. Internal to platform/.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace plat {

class Backend {
public:
    virtual ~Backend() = default;
    // Opens the window (or its stand-in) for the form.
    virtual bool open(Form& form, std::string& error) = 0;
    virtual std::uint64_t now_ms() = 0;
    // The firmware's yield: sleeps, and meanwhile shows what changed on the
    // canvas (when there is one).
    virtual void sleep_ms(std::uint32_t ms, Canvas* canvas) = 0;
    // Delivers the input and close requests that are due to the form.
    virtual void pump(Form& form) = 0;
    // Shows what changed on the canvas, at most at the display's rate, and
    // all of it after an expose; force shows it now.
    virtual void present(Canvas& canvas, bool force) = 0;
    // Waits while nothing runs until the given time or the next input,
    // showing the canvas meanwhile.
    virtual void idle_until(std::uint64_t deadline_ms, Canvas& canvas) = 0;
    virtual LocalTime local_time() = 0;
    virtual void shell_open(const std::string& url) = 0;
    // Headless: true once the run has to end with status 3.
    virtual bool out_of_time() { return false; }
    // Called after each timer firing pass; headless runs its shots here.
    virtual void after_messages(Form& form) { (void)form; }
};

std::unique_ptr<Backend> make_headless_backend(const Options& opt, std::string& error);
std::unique_ptr<Backend> make_sdl_backend(const Options& opt, std::string& error);

// Thrown from inside the firmware's polls to unwind a headless run that ran
// out of virtual time.
struct StopRun {
    int status;
};

// The display has gone for good: lets the form store what it must and ends
// the process with DISPLAY_LOST_STATUS. Called from inside the backend's
// calls to the display, so nothing of the window may be used again, not even
// to tear it down.
[[noreturn]] void display_lost(const std::string& why);

// The signals a program started from this one (the desktop's opener) must
// get at their defaults, which are those take_signals changed, and the
// signal mask it starts with: the one this program was started with, those
// signals unblocked.
void child_signals(sigset_t& defaults, sigset_t& mask);

// Real local time split into fields.
LocalTime real_local_time();
// Adds milliseconds to a clock reading (calendar arithmetic, no time zone).
LocalTime add_ms(const LocalTime& t, std::uint64_t ms);

}  // namespace plat
