// The headless backend: an in-memory screen, a virtual clock that only
// sleeping and idling advance, and a script that plays the mouse. Every run
// of the same script gives the same pixels and files.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/png.h"

namespace plat {
namespace {

// `tap` never appears here: `parse_script` expands it into a Down and an Up.
enum class Cmd { Down, Move, Up, Close, Disconnect, Signal, Shot };

// `at` is the virtual time in milliseconds when `pump` delivers the event; `file` is only used by
// Shot.
struct Event {
    std::uint64_t at;
    Cmd cmd;
    int x = 0, y = 0;  // for Signal: x is the signal's number
    std::string file;
};

// How long the firmware may run on after the script's last command.
constexpr std::uint64_t RUN_ON_MS = 10000;

// The whole word must be a base-10 integer within lo..hi. An empty word, trailing characters as in
// "12x", or overflow (errno set) all fail.
bool parse_int(const std::string& s, long long lo, long long hi, long long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && v >= lo && v <= hi;
}

// A running time t is kept: `wait` advances it, and every other command is stamped with it, so the
// events stay in time order. Example: "tap 10 20", "wait 500", "shot a.png" gives Down at 0, Up at
// 50, the shot at 600, and end_time 600.
bool parse_script(std::istream& in, std::vector<Event>& events, std::uint64_t& end_time,
                  std::string& error) {
    std::uint64_t t = 0;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The carriage return is dropped so that scripts with CRLF line endings parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto hash = line.find('#');
        // Everything from the first '#' on is a comment, even in the middle of a word.
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        // The lambda captures the line counter, so its message names the line being parsed, even
        // where the signal branch declares its own `number`.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        const std::string& c = w[0];
        if (c == "wait") {
            long long ms;
            if (w.size() != 2 || !parse_int(w[1], 0, 86400000, ms))
                return fail("wait needs milliseconds (0..86400000)");
            t += static_cast<std::uint64_t>(ms);
        } else if (c == "down" || c == "move" || c == "up" || c == "tap") {
            long long x, y;
            if (w.size() != 3 || !parse_int(w[1], -32768, 32767, x) ||
                !parse_int(w[2], -32768, 32767, y))
                return fail(c + " needs X and Y");
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            if (c == "tap") {
                events.push_back({t, Cmd::Down, xi, yi, {}});
                events.push_back({t + 50, Cmd::Up, xi, yi, {}});
                // After a tap, the next command comes 100 ms later: 50 ms after the Up.
                t += 100;
            } else {
                events.push_back({t, c == "down" ? Cmd::Down : c == "move" ? Cmd::Move : Cmd::Up,
                                  xi, yi, {}});
            }
        } else if (c == "close") {
            if (w.size() != 1) return fail("close takes no arguments");
            events.push_back({t, Cmd::Close, 0, 0, {}});
        } else if (c == "disconnect") {
            if (w.size() != 1) return fail("disconnect takes no arguments");
            events.push_back({t, Cmd::Disconnect, 0, 0, {}});
        } else if (c == "signal") {
            // Names other than TERM, INT and HUP, and a wrong word count, all map to 0, which
            // fails.
            const int number = w.size() != 2 ? 0 : w[1] == "TERM" ? SIGTERM : w[1] == "INT" ? SIGINT
                                                  : w[1] == "HUP"  ? SIGHUP  : 0;
            if (number == 0) return fail("signal needs TERM, INT or HUP");
            events.push_back({t, Cmd::Signal, number, 0, {}});
        } else if (c == "shot") {
            if (w.size() != 2) return fail("shot needs one file name");
            events.push_back({t, Cmd::Shot, 0, 0, w[1]});
        } else {
            return fail("unknown command '" + c + "'");
        }
    }
    end_time = t;
    return true;
}

// Virtual time `now_` only moves in `sleep_ms` and `idle_until`. `next_` indexes the first
// undelivered event, and `limit_` is the last command's time plus `RUN_ON_MS`.
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(const Options& opt, std::vector<Event> events, std::uint64_t end)
        : opt_(opt), events_(std::move(events)), limit_(end + RUN_ON_MS) {}

    bool open(Form&, std::string&) override { return true; }
    std::uint64_t now_ms() override { return now_; }
    void sleep_ms(std::uint32_t ms, Canvas*) override { now_ += ms; }

    void pump(Form& form) override {
        // Every event whose time has come is delivered in one call, in script order, so commands
        // with the same time arrive together.
        while (next_ < events_.size() && events_[next_].at <= now_) {
            const Event& e = events_[next_++];
            switch (e.cmd) {
                case Cmd::Down: form.on_mouse_down(e.x, e.y); break;
                case Cmd::Move: form.on_mouse_move(e.x, e.y); break;
                case Cmd::Up: form.on_mouse_up(e.x, e.y); break;
                case Cmd::Close: form.on_close_request(); break;
                // `display_lost` does not return, so control never reaches the Signal case from
                // here.
                case Cmd::Disconnect: display_lost("display disconnected");
                // Sent to the process itself, as another program would send
                // it: it takes the way any signal takes.
                case Cmd::Signal: std::raise(e.x); break;
                case Cmd::Shot: shot(form, e.file); break;
            }
        }
    }

    // Shots read the canvas itself; nothing is shown.
    void present(Canvas&, bool) override {}

    // Once the firmware has switched off the screen no longer changes: the
    // shots the script still asks for show that last screen rather than
    // going missing.
    void after_messages(Form& form) override {
        // While the form is open, the shots stay with `pump`, which keeps their timing.
        if (!form.closed()) return;
        for (; next_ < events_.size(); ++next_)
            if (events_[next_].cmd == Cmd::Shot) shot(form, events_[next_].file);
    }

    // The clock jumps to the earlier of the deadline and the next event. With no timer pending
    // (UINT64_MAX) or past the limit, it goes to `limit_` + 1 so that `out_of_time` can end the
    // run. Time never moves back.
    void idle_until(std::uint64_t deadline, Canvas&) override {
        std::uint64_t next = deadline;
        if (next_ < events_.size()) next = std::min(next, events_[next_].at);
        if (next == UINT64_MAX || next > limit_) next = limit_ + 1;
        now_ = std::max(now_, next);
    }

    // Both conditions are needed: an event still waiting keeps the run alive even past the limit.
    bool out_of_time() override { return now_ > limit_ && next_ >= events_.size(); }

    LocalTime local_time() override {
        // With `--clock` the reading is the start plus virtual time, so repeated runs see the same
        // clock.
        return opt_.fixed_clock ? add_ms(opt_.clock_start, now_) : real_local_time();
    }

    void shell_open(const std::string& url) override {
        std::fprintf(stderr, "shell open: %s\n", url.c_str());
    }

private:
    // The whole `SCREEN_W` x `SCREEN_H` canvas is written. A file that cannot be written is only
    // reported, and the run goes on.
    void shot(Form& form, const std::string& file) {
        const RgbImage img = image_from_host(form.canvas().pixels(), SCREEN_W, SCREEN_H);
        if (!png_write(file, img)) std::fprintf(stderr, "shot: cannot write %s\n", file.c_str());
    }

    Options opt_;
    std::vector<Event> events_;
    size_t next_ = 0;
    std::uint64_t now_ = 0;
    std::uint64_t limit_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const Options& opt, std::string& error) {
    std::vector<Event> events;
    std::uint64_t end = 0;
    // An unreadable or malformed script gives nullptr, with `error` saying why.
    if (!opt.script.empty()) {
        std::ifstream in(opt.script);
        if (!in) {
            error = "cannot read script " + opt.script;
            return nullptr;
        }
        if (!parse_script(in, events, end, error)) return nullptr;
    } else {
        // No script: an in-process test drives the clock itself; never time out.
        end = UINT64_MAX - RUN_ON_MS - 1;
    }
    return std::make_unique<HeadlessBackend>(opt, std::move(events), end);
}

}  // namespace plat
