/*
 * Collects frame-rate figures for the scope screen when ORBA_STATS is exactly "1". Entering opens
 * one shared visit and zeroes it; passes add up running time, frames are counted, and the latest
 * delay is kept. Leaving turns the visit into one text line kept until printing. Calls made while
 * no visit is open do nothing, so enter must come first.
 */
#include "board/bc_stats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

struct Visit {
    bool open = false;
    u64 frames = 0;
    u64 running_ms = 0;
    u64 last_pass_ms = 0;
    bool last_running = false;
    u32 delay_ms = 0;
};

Visit g_visit;
std::vector<std::string> g_lines;

}  // namespace

bool bc_stats_enabled() {
    // Read once on the first call; later changes to the environment are ignored.
    static const bool on = [] {
        const char* e = std::getenv("ORBA_STATS");
        return e && std::strcmp(e, "1") == 0;
    }();
    return on;
}

void bc_stats_scope_enter() {
    if (!bc_stats_enabled()) return;
    g_visit = Visit{};
    g_visit.open = true;
    g_visit.last_pass_ms = plat::ticks_ms();
}

void bc_stats_scope_pass(u8 running) {
    if (!g_visit.open) return;
    const u64 now = plat::ticks_ms();
    // Only time between two running passes counts; a gap of a second or
    // more is a pop-up or dialog that held the screen's loop.
    if (running && g_visit.last_running && now - g_visit.last_pass_ms < 1000)
        g_visit.running_ms += now - g_visit.last_pass_ms;
    g_visit.last_pass_ms = now;
    g_visit.last_running = running != 0;
}

void bc_stats_scope_frame() {
    if (g_visit.open) ++g_visit.frames;
}

void bc_stats_delay_ms(u32 ms) {
    if (g_visit.open) g_visit.delay_ms = ms;
}

void bc_stats_scope_leave() {
    if (!g_visit.open) return;
    g_visit.open = false;
    // 300 frames over 6000 running ms gives 50.0; no running time gives 0.0 rather than a division
    // by zero.
    const double achieved = g_visit.running_ms ? g_visit.frames * 1000.0 / g_visit.running_ms : 0.0;
    // A delay of 4 ms counts as 10, giving 100.0 allowed; a delay of 25 gives 40.0.
    const u32 delay = g_visit.delay_ms > 10 ? g_visit.delay_ms : 10;
    char line[96];
    std::snprintf(line, sizeof line, "scope fps achieved %.1f allowed %.1f", achieved, 1000.0 / delay);
    g_lines.emplace_back(line);
}

void bc_stats_print() {
    for (const std::string& l : g_lines) std::fprintf(stderr, "%s\n", l.c_str());
    g_lines.clear();
}
