// The application core: canvas, timers, the message pump and the options.
#include "platform/platform.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <unistd.h>

#include "platform/backend.h"

namespace plat {

// ---------------------------------------------------------------- canvas

HostColour Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= SCREEN_W || y >= SCREEN_H) return 0;
    return fb_[y * SCREEN_W + x];
}

bool Canvas::take_dirty(int& top, int& bottom) {
    if (dirty_top_ > dirty_bottom_) return false;
    top = dirty_top_;
    bottom = dirty_bottom_;
    dirty_top_ = SCREEN_H;
    dirty_bottom_ = -1;
    return true;
}

void Canvas::clear(HostColour c) {
    for (auto& p : fb_) p = c;
    touch(0, SCREEN_H - 1);
}

void Canvas::line(int x0, int y0, int x1, int y1, HostColour c) {
    // Bresenham, stepping from the start towards the end and stopping before
    // the end point. The same end points always give the same pixels, so a
    // line drawn again in the background colour erases exactly.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    const bool inside = x0 >= 0 && x1 >= 0 && x0 < SCREEN_W && x1 < SCREEN_W && y0 >= 0 && y1 >= 0 &&
                        y0 < SCREEN_H && y1 < SCREEN_H;
    if (!inside) {
        while (x != x1 || y != y1) {
            pixel(x, y, c);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        return;
    }
    // Every point lies between the two ends: no clipping per pixel.
    if (x0 == x1 && y0 == y1) return;
    touch(std::min(y0, y1), std::max(y0, y1));
    HostColour* p = fb_ + y0 * SCREEN_W + x0;
    const int step_y = sy * SCREEN_W;
    while (x != x1 || y != y1) {
        *p = c;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
            p += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
            p += step_y;
        }
    }
}

void Canvas::hline(int x0, int x1, int y, HostColour c) {
    if (y < 0 || y >= SCREEN_H) return;
    if (x0 > x1) std::swap(x0, x1);
    if (x0 < 0) x0 = 0;
    if (x1 >= SCREEN_W) x1 = SCREEN_W - 1;
    if (x1 < x0) return;
    std::fill(fb_ + y * SCREEN_W + x0, fb_ + y * SCREEN_W + x1 + 1, c);
    touch(y, y);
}

void Canvas::vline(int x, int y0, int y1, HostColour c) {
    if (x < 0 || x >= SCREEN_W) return;
    if (y0 > y1) std::swap(y0, y1);
    if (y0 < 0) y0 = 0;
    if (y1 >= SCREEN_H) y1 = SCREEN_H - 1;
    if (y1 < y0) return;
    HostColour* p = fb_ + y0 * SCREEN_W + x;
    for (int y = y0; y <= y1; ++y, p += SCREEN_W) *p = c;
    touch(y0, y1);
}

void Canvas::fill_rect(int left, int top, int right, int bottom, HostColour c) {
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right >= SCREEN_W) right = SCREEN_W - 1;
    if (bottom >= SCREEN_H) bottom = SCREEN_H - 1;
    if (right < left || bottom < top) return;
    for (int y = top; y <= bottom; ++y) std::fill(fb_ + y * SCREEN_W + left, fb_ + y * SCREEN_W + right + 1, c);
    touch(top, bottom);
}

void Canvas::run_right(int x, int y, int n, const HostColour* colours) {
    if (y < 0 || y >= SCREEN_H || n <= 0) return;
    int first = 0, end = n;   // the words that land on the screen
    if (x < 0) first = -x;
    if (x + end > SCREEN_W) end = SCREEN_W - x;
    if (end <= first) return;
    std::copy(colours + first, colours + end, fb_ + y * SCREEN_W + x + first);
    touch(y, y);
}

void Canvas::run_down(int x, int y, int n, const HostColour* colours) {
    if (x < 0 || x >= SCREEN_W || n <= 0) return;
    int first = 0, end = n;
    if (y < 0) first = -y;
    if (y + end > SCREEN_H) end = SCREEN_H - y;
    if (end <= first) return;
    HostColour* p = fb_ + (y + first) * SCREEN_W + x;
    for (int j = first; j < end; ++j, p += SCREEN_W) *p = colours[j];
    touch(y + first, y + end - 1);
}

void Form::set_caption(const std::string& s) { caption_ = s; }

// ---------------------------------------------------------------- state

namespace {
std::unique_ptr<Backend> g_backend;
Form* g_form = nullptr;
std::vector<std::string> g_open_log;
// The signal that asked the program to end, until it is acted on.
volatile std::sig_atomic_t g_signal = 0;
// Set while the firmware runs in its window: a signal is then acted on in
// the next poll, which stores what the open screen must store. Before that
// nothing is to be stored yet, and the signal ends the program at once, as
// it would have without the program's handler.
volatile std::sig_atomic_t g_running = 0;
// The signal that switched the program off, once it has.
int g_ended_by = 0;
// Set once the process has begun to end at once (display lost, signal):
// whatever comes after that changes nothing.
bool g_ending = false;

// The signals that end the program; they are handled in the next poll.
constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// What take_signals changed, for the programs the desktop opener starts, and
// the signal mask the program was started with.
bool g_signals_taken = false;
sigset_t g_changed_signals;
sigset_t g_start_mask;

const char* signal_name(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// Async-signal-safe: only write, signal, sigprocmask, raise and _exit.
[[noreturn]] void die_of_signal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // Not reached: the default action of each signal taken ends the process.
    _exit(SIGNAL_STATUS_BASE + signal);
}

void say(const char* text) {
    const ssize_t n = ::write(2, text, std::strlen(text));
    (void)n;
}

void on_signal(int signal) {
    if (g_running) {
        g_signal = signal;
        return;
    }
    // Still starting (or ended): nothing to store, so the signal ends the
    // program here, even inside a call that waits for the display.
    say(signal_name(signal));
    say(": the program is told to end; switching off\n");
    die_of_signal(signal);
}

// The form stores what it must for a signal that arrived; the run then
// unwinds from whatever screen is open to application_run, which closes
// the window and returns the signal's status.
void end_by_signal(int signal) {
    g_ending = true;
    g_ended_by = signal;
    std::fprintf(stderr, "%s: the program is told to end; switching off\n", signal_name(signal));
    std::fflush(stderr);
    if (g_form) g_form->on_terminate(signal);
    throw StopRun{SIGNAL_STATUS_BASE + signal};
}
}  // namespace

struct TimerList {
    static Timer*& head() {
        static Timer* h = nullptr;
        return h;
    }
    static void add(Timer* t) {
        t->next_ = head();
        head() = t;
    }
    static void remove(Timer* t) {
        for (Timer** p = &head(); *p; p = &(*p)->next_)
            if (*p == t) {
                *p = t->next_;
                return;
            }
    }
    static std::uint64_t next_due() {
        std::uint64_t best = UINT64_MAX;
        for (Timer* t = head(); t; t = t->next_)
            if (t->enabled_ && !t->in_handler_ && t->due() < best) best = t->due();
        return best;
    }
    static void fire_due(std::uint64_t now) {
        // A handler may enable, disable, restart or destroy timers (or run
        // the whole firmware); walk the list again after each firing. A pass
        // fires a bounded number of ticks, so a timer catching up cannot hold
        // the screen's poll for long; the rest follow at the next passes.
        // Every due timer's first tick of the pass comes before any timer's
        // second: a timer making up for a stall takes only what the others
        // leave, and never holds back another one's due tick.
        const std::uint64_t now_us = now * 1000;
        static std::uint64_t passes = 0;
        const std::uint64_t pass = ++passes;
        for (int fired = 0; fired < 64; ++fired) {
            Timer* first = nullptr;    // due, not yet fired in this pass
            Timer* make_up = nullptr;  // fired already; the one due longest
            for (Timer* t = head(); t && !first; t = t->next_) {
                if (!t->enabled_ || t->in_handler_ || t->due_us_ > now_us) continue;
                if (t->pass_ != pass) first = t;
                else if (!make_up || t->due_us_ < make_up->due_us_) make_up = t;
            }
            Timer* t = first ? first : make_up;
            if (!t) return;
            t->pass_ = pass;
            t->fire_if_due(now);
        }
    }
};

// ---------------------------------------------------------------- timers

Timer::Timer() { TimerList::add(this); }
Timer::~Timer() { TimerList::remove(this); }

void Timer::restart() {
    // Re-armed from its own handler (as a stream re-arms its timer after
    // every tick), the timer counts from the moment that tick was due, not
    // from the moment it was delivered.
    const std::uint64_t from = in_handler_ ? tick_due_us_ : ticks_ms() * 1000;
    due_us_ = from + step_us();
}

void Timer::set_interval(std::uint32_t ms) { set_interval_us(static_cast<std::uint64_t>(ms) * 1000); }

void Timer::set_interval_us(std::uint64_t us) {
    interval_us_ = us;
    if (enabled_) restart();
}

void Timer::set_enabled(bool on) {
    enabled_ = on;
    if (on) restart();
}

void Timer::fire_if_due(std::uint64_t now_ms) {
    const std::uint64_t now = now_ms * 1000;
    if (!enabled_ || in_handler_ || due_us_ > now) return;
    const std::uint64_t step = step_us();
    // Ticks beyond the catch-up limit are dropped: the schedule moves on so
    // that exactly that many are still to be delivered, this one included.
    const std::uint64_t pending = (now - due_us_) / step + 1;
    if (pending > catch_up_) due_us_ += (pending - catch_up_) * step;
    tick_due_us_ = due_us_;
    due_us_ += step;
    if (!on_timer) return;
    in_handler_ = true;
    on_timer();
    in_handler_ = false;
}

// ---------------------------------------------------------------- clock

std::uint64_t ticks_ms() { return g_backend ? g_backend->now_ms() : 0; }

void sleep_ms(std::uint32_t ms) {
    if (g_backend) g_backend->sleep_ms(ms, g_form ? &g_form->canvas() : nullptr);
}

LocalTime local_time() { return g_backend ? g_backend->local_time() : real_local_time(); }

LocalTime real_local_time() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t{};
    localtime_r(&ts.tv_sec, &t);
    return LocalTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min,         t.tm_sec,     static_cast<int>(ts.tv_nsec / 1000000)};
}

LocalTime add_ms(const LocalTime& t, std::uint64_t ms) {
    tm b{};
    b.tm_year = t.year - 1900;
    b.tm_mon = t.month - 1;
    b.tm_mday = t.day;
    b.tm_hour = t.hour;
    b.tm_min = t.minute;
    b.tm_sec = t.second;
    std::uint64_t total_ms = static_cast<std::uint64_t>(t.millisecond) + ms;
    // UTC arithmetic on a plain reading: no daylight-saving jumps.
    time_t base = timegm(&b) + static_cast<time_t>(total_ms / 1000);
    tm r{};
    gmtime_r(&base, &r);
    return LocalTime{r.tm_year + 1900, r.tm_mon + 1, r.tm_mday, r.tm_hour,
                     r.tm_min,         r.tm_sec,     static_cast<int>(total_ms % 1000)};
}

// ---------------------------------------------------------------- shell

void shell_open(const std::string& url) {
    g_open_log.push_back(url);
    if (g_backend) g_backend->shell_open(url);
}

const std::vector<std::string>& shell_open_log() { return g_open_log; }

// ---------------------------------------------------------------- application

void take_signals() {
    if (g_signals_taken) return;
    g_signals_taken = true;
    sigemptyset(&g_changed_signals);
    sigprocmask(SIG_SETMASK, nullptr, &g_start_mask);
    struct sigaction sa{};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    // The handler only takes note once the firmware runs, so whatever it
    // interrupts goes on.
    sa.sa_flags = SA_RESTART;
    for (const int signal : END_SIGNALS) {
        // Started under nohup, the program is meant to outlive its terminal.
        struct sigaction before{};
        if (signal == SIGHUP && sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        if (sigaction(signal, &sa, nullptr) == 0) sigaddset(&g_changed_signals, signal);
    }
    // A write past the file-size limit fails like one on a full card, with
    // its error said, instead of killing the program halfway through a
    // store.
    if (std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR) sigaddset(&g_changed_signals, SIGXFSZ);
}

void child_signals(sigset_t& defaults, sigset_t& mask) {
    sigemptyset(&defaults);
    if (!g_signals_taken) {
        sigprocmask(SIG_SETMASK, nullptr, &mask);
        return;
    }
    defaults = g_changed_signals;
    mask = g_start_mask;
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&g_changed_signals, signal) == 1) sigdelset(&mask, signal);
}

int ending_signal() { return g_ended_by; }

void end_by_signal_itself(int signal) {
    std::fflush(nullptr);
    die_of_signal(signal);
}

bool application_initialise(const Options& opt, std::string& error) {
    // Before the backend, which may wait for the display a while.
    take_signals();
    g_backend = opt.headless ? make_headless_backend(opt, error) : make_sdl_backend(opt, error);
    if (!g_backend) return false;
    g_ending = false;
    g_ended_by = 0;
    return true;
}

void application_shutdown() {
    g_running = 0;
    g_form = nullptr;
    g_backend.reset();
    g_open_log.clear();
}

Form* main_form() { return g_form; }

void display_lost(const std::string& why) {
    // A store that runs into the lost display again ends at once, as does
    // one made for a signal.
    if (!g_ending) {
        g_ending = true;
        std::fprintf(stderr, "%s: the display has gone away; switching off\n", why.c_str());
        if (g_form) g_form->on_display_lost();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // No exit handlers: tearing the window down would wait for a display
    // that no longer answers.
    std::_Exit(DISPLAY_LOST_STATUS);
}

void application_attach(Form& form) {
    g_form = &form;
    g_running = 1;
    form.on_create();
}

void process_messages() {
    if (!g_backend || !g_form || g_ending) return;
    g_backend->pump(*g_form);
    if (const int signal = g_signal) {
        g_signal = 0;
        end_by_signal(signal);
    }
    TimerList::fire_due(g_backend->now_ms());
    g_backend->after_messages(*g_form);
    if (g_backend->out_of_time()) throw StopRun{3};
}

int application_run(Form& form) {
    if (!g_backend) return 1;
    g_form = &form;
    std::string error;
    form.on_create();
    if (!g_backend->open(form, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        g_form = nullptr;
        return 1;
    }
    // From here a signal is acted on in the next poll, by the form.
    g_running = 1;
    int status = 0;
    try {
        while (!form.closed()) {
            process_messages();
            if (form.closed()) break;
            g_backend->idle_until(TimerList::next_due(), form.canvas());
        }
        // Let a last shot or presentation happen after the firmware ended.
        g_backend->after_messages(form);
        g_backend->present(form.canvas(), true);
    } catch (const StopRun& stop) {
        status = stop.status;
    }
    g_running = 0;
    // A signal that came as the form closed by itself still ends the
    // program as that signal.
    if (const int signal = g_signal; signal != 0 && status == 0) {
        g_signal = 0;
        g_ended_by = signal;
        status = SIGNAL_STATUS_BASE + signal;
    }
    g_form = nullptr;
    return status;
}

// ---------------------------------------------------------------- options

std::string usage(const char* program) {
    std::string p = program ? program : "Orba_Demo";
    return "usage: " + p + " [--headless SCRIPT [--clock \"YYYY-MM-DD HH:MM:SS\"]]\n"
           "\n"
           "Without options the instrument opens in a window. The working\n"
           "directory is its storage card (folder KEORBA).\n"
           "\n"
           "  --headless SCRIPT  run without a display, driven by SCRIPT\n"
           "  --clock TIME       the clock's reading at virtual time 0\n"
           "  --help             this text\n"
           "\n"
           "Script commands, one per line (# comments and blank lines ignored):\n"
           "  wait MS        run the firmware for MS virtual milliseconds\n"
           "  down X Y       mouse press at client coordinates\n"
           "  move X Y       mouse move\n"
           "  up X Y         mouse release\n"
           "  tap X Y        down, 50 ms, up, 50 ms\n"
           "  close          the desktop's close request\n"
           "  disconnect     the display goes away: the firmware switches off\n"
           "                 at once, from any screen\n"
           "  signal NAME    the program gets signal NAME (TERM, INT or HUP): the\n"
           "                 firmware switches off at once, from any screen\n"
           "  shot FILE      save the screen as an 800 x 480 PNG\n"
           "\n"
           "Exit status: 0 the firmware powered off, 3 still running 10 virtual\n"
           "seconds after the last command, 4 the display went away (the\n"
           "firmware switched off at once), 128 + N signal N switched it off\n"
           "(129 SIGHUP, 130 SIGINT, 143 SIGTERM), 2 script or usage error.\n";
}

bool parse_clock(const std::string& s, LocalTime& t) {
    int y, mo, d, h, mi, se;
    char tail;
    if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6)
        return false;
    if (y < 1970 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || se < 0 || se > 59)
        return false;
    t = LocalTime{y, mo, d, h, mi, se, 0};
    return true;
}

bool parse_options(int argc, char** argv, Options& out, std::string& error, bool& help) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--headless") {
            if (i + 1 >= argc) {
                error = "--headless needs a script file";
                return false;
            }
            out.headless = true;
            out.script = argv[++i];
        } else if (a == "--clock") {
            if (i + 1 >= argc || !parse_clock(argv[i + 1], out.clock_start)) {
                error = "--clock needs \"YYYY-MM-DD HH:MM:SS\"";
                return false;
            }
            out.fixed_clock = true;
            ++i;
        } else {
            error = "unknown argument: " + a;
            return false;
        }
    }
    if (out.fixed_clock && !out.headless) {
        error = "--clock is for headless runs";
        return false;
    }
    return true;
}

}  // namespace plat
