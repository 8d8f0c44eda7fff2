/*
 * Checks board services one group at a time: the soft-timer table's configure codes and that no
 * timer ever runs, unit scaling that picks a metric prefix from a magnitude and scales back,
 * string helpers that cut their result to the buffer given, and the clock read of a platform
 * started on a fixed time. The timer table and settings are firmware globals, so the timer checks
 * set the flags and defaults they depend on first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/bc_rtc.h"
#include "board/bc_settings.h"
#include "board/power.h"
#include "board/soft_timers.h"
#include "board/strx.h"
#include "board/units.h"
#include "platform/platform.h"

namespace {
// Does nothing; it only gives tmr_configure a non-null callback.
void tick() {}
}  // namespace

TEST(SoftTimers, ConfigureCodesAndNothingEverRuns) {
    struct Case {
        u16 id;
        u8 enable;
        TimerCallback cb;
        u16 result;
    } cases[] = {
        {12, 0, nullptr, TMR_ERR_BAD_ID},
        {3, 1, nullptr, TMR_ERR_NO_CALLBACK},
        {12, 1, nullptr, TMR_ERR_NO_CALLBACK},  // the callback is tested first
        {5, 0, nullptr, 0},
        {11, 1, tick, 0},
        {0, 0, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tmr_configure(c.id, c.enable, 0, c.cb), c.result) << c.id << "/" << int(c.enable);

    // With the enable off, configuring timer 7 clears its running, expired and armed flags
    // together, while the third argument 1 sets periodic.
    tmr_table[7].running = 1;
    tmr_table[7].expired = 1;
    tmr_table[7].armed = 1;
    EXPECT_EQ(tmr_configure(7, 0, 1, nullptr), 0);
    EXPECT_EQ(tmr_table[7].running + tmr_table[7].expired + tmr_table[7].armed, 0);
    EXPECT_EQ(tmr_table[7].periodic, 1);

    EXPECT_EQ(tmr_start_seconds(5, 30.0f), 0);
    EXPECT_EQ(tmr_running(5), 0) << "started timers never run on this board";
    EXPECT_EQ(tmr_running(12), 0);
    EXPECT_EQ(tmr_running(65535), 0);

    cfg_defaults();
    // After default settings, restarting the power timers reports 0 yet leaves the backlight and
    // auto-off timers stopped.
    EXPECT_EQ(pwr_restart_timers(), 0);
    EXPECT_EQ(tmr_running(TMR_BACKLIGHT) + tmr_running(TMR_AUTO_OFF), 0);
}

TEST(Units, PrefixFollowsTheMagnitude) {
    struct Case {
        f32 value, magnitude, scaled;
        char prefix;
    } cases[] = {
        {0.0005f, 0.0005f, 500.0f, 'u'},
        {2000.0f, 2000.0f, 2.0f, 'k'},
        {7.0f, 1.0f, 7.0f, ' '},      // exactly 1: factor 1
        {3.0f, 1e-6f, 3e6f, 'u'},     // exactly 1e-6f is not below it
        {2.0f, 5e-7f, 2e9f, 'n'},
        {0.25f, 0.999f, 250.0f, 'm'},
        {-4.0f, 999.0f, -4.0f, ' '},
        {5e6f, 1e6f, 5.0f, 'M'},
        {0.02f, 5000.0f, 0.00002f, 'k'},  // by the magnitude, not by the value
    };
    // The prefix follows the magnitude, not the value, with 1 and 1e-6 as inclusive lower bounds,
    // and unscaling with the same magnitude must give back the value.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " by " << c.magnitude);
        f32 out = 0;
        char prefix = '?';
        units_scale(c.value, c.magnitude, &out, &prefix);
        EXPECT_FLOAT_EQ(out, c.scaled);
        EXPECT_EQ(prefix, c.prefix);
        f32 back = 0;
        units_unscale(out, c.magnitude, &back);
        EXPECT_FLOAT_EQ(back, c.value);
    }
}

TEST(Strx, HelpersCutToTheirBuffer) {
    char s[] = " 1 0 0 ms ";
    strx_remove_spaces(s);
    EXPECT_STREQ(s, "100ms");

    struct Case {
        void (*fn)(const char*, char*, size_t);
        const char* in;
        size_t size;
        const char* want;
    } cases[] = {
        {strx_basename, "0:/KEORBA/OWFFILES/00000007.OWF", 16, "00000007.OWF"},
        {strx_basename, "00000007.OWF", 16, "00000007.OWF"},
        {strx_basename, "0:/KEORBA/OWFFILES/", 16, ""},
        {strx_basename, "0:/KEORBA/OWFFILES/A_VERY_LONG_NAME.OWF", 16, "A_VERY_LONG_NAM"},
        {strx_strip_ext, "00000007.OWF", 16, "00000007"},
        {strx_strip_ext, "archive.tar.gz", 16, "archive.tar"},
        {strx_strip_ext, "NOEXT", 16, "NOEXT"},
        {strx_strip_ext, "A_VERY_LONG_NAME_123.OWF", 16, "A_VERY_LONG_NAM"},
        {strx_extension, "00000007.OWF", 16, "OWF"},
        {strx_extension, "archive.tar.gz", 16, "gz"},
        {strx_extension, "NOEXT", 16, ""},
        {strx_extension, "x.ABCDEFGHIJKLMNOPQ", 4, "ABC"},
    };
    for (const Case& c : cases) {
        char out[32];
        // The '#' filling lets the check at out[c.size] catch a write past the buffer; a cut
        // result keeps size - 1 characters and its terminator, as 15 letters in 16 bytes.
        std::memset(out, '#', sizeof out);
        c.fn(c.in, out, c.size);
        EXPECT_STREQ(out, c.want) << c.in;
        EXPECT_EQ(out[c.size], '#') << c.in << ": wrote past its buffer";
    }
    // With a size of 0 not even a terminator is written.
    char untouched = '#';
    strx_basename("abc", &untouched, 0);
    EXPECT_EQ(untouched, '#');
}

TEST(Rtc, ReadsTheClockWithoutItsMilliseconds) {
    plat::Options opt;
    opt.headless = true;
    opt.fixed_clock = true;
    opt.clock_start = plat::LocalTime{2025, 12, 31, 23, 59, 59, 999};
    std::string error;
    ASSERT_TRUE(plat::application_initialise(opt, error)) << error;
    // Each field lands in its own width and nothing around it is written.
    unsigned char mem[16];
    std::memset(mem, 0xCC, sizeof mem);
    u16 year;
    bc_rtc_read(&year, &mem[1], &mem[3], &mem[5], &mem[7], &mem[9]);
    plat::application_shutdown();
    EXPECT_EQ(year, 2025);
    const unsigned char want[16] = {0xCC, 12,   0xCC, 31,   0xCC, 23,   0xCC, 59,
                                    0xCC, 59,   0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    EXPECT_EQ(std::memcmp(mem, want, sizeof mem), 0);
}
