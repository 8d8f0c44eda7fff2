// The run-time library's random generator. The simulator's noise and its
// free-running start positions depend on this exact sequence, so it is ours
// rather than the host C library's.
#pragma once

#include <cstdint>

// state := seed; one value is drawn and dropped (the boot seeds 55, so the
// first value the firmware sees is 21252).
void rtl_srand(std::uint32_t seed);
// state := state * 22695477 + 1; returns bits 16..30 (0..32767).
int rtl_rand();
