// Float-to-integer conversion for values that may come from a file. A plain
// cast of a value outside the integer's range, an infinity or a NaN is
// undefined; these truncate toward zero like the cast and saturate at the
// integer's bounds instead, NaN reading as the lower bound.
#pragma once

#include "board/types.h"

inline s32 trunc_s32(long double x) {
    if (!(x >= -2147483648.0L)) return INT32_MIN;
    if (x >= 2147483647.0L) return INT32_MAX;
    return static_cast<s32>(x);
}

inline u32 trunc_u32(long double x) {
    if (!(x >= 0.0L)) return 0;
    if (x >= 4294967295.0L) return 0xFFFFFFFFu;
    return static_cast<u32>(x);
}
