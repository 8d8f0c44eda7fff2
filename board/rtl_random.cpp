/*
 * A linear congruential generator whose state starts at 1 until rtl_srand sets it.
 */
#include "board/rtl_random.h"

namespace {
std::uint32_t g_state = 1;
}

int rtl_rand() {
    g_state = g_state * 22695477u + 1u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void rtl_srand(std::uint32_t seed) {
    g_state = seed;
    (void)rtl_rand();
}
