// Unit prefixes for scales and read-outs. The prefix class is chosen by the
// magnitude argument, not by the value, so a value can be shown with the
// prefix of another number (a scale's full range, a time span).
#pragma once

#include "board/types.h"

// magnitude < 1e-6: x 1e9 'n'; < 1e-3: x 1e6 'u'; < 1: x 1000 'm';
// < 1000: x 1 ' '; < 1e6: x 0.001 'k'; else x 1e-6 'M'.
void units_scale(f32 value, f32 magnitude, f32* out, char* prefix);
// The inverse factors for the same classes.
void units_unscale(f32 value, f32 magnitude, f32* out);
