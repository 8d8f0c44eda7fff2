// The one float-to-integer conversion of values that may come from a file:
// truncation toward zero, saturation at the bounds, NaN as the lower bound.
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "board/float_conv.h"

TEST(FloatConv, TruncatesTowardZeroAndSaturates) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    struct Case {
        long double x;
        s32 s;
        u32 u;
    } cases[] = {
        {0.0L, 0, 0u},
        {2.9L, 2, 2u},
        {-2.9L, -2, 0u},
        {2147483646.5L, 2147483646, 2147483646u},
        {2147483647.0L, INT32_MAX, 2147483647u},
        {-2147483648.0L, INT32_MIN, 0u},
        {-2147483649.0L, INT32_MIN, 0u},
        {4294967294.9L, INT32_MAX, 4294967294u},
        {4294967295.0L, INT32_MAX, 0xFFFFFFFFu},
        {static_cast<long double>(FLT_MAX), INT32_MAX, 0xFFFFFFFFu},
        {-static_cast<long double>(FLT_MAX), INT32_MIN, 0u},
        {static_cast<long double>(3.3e-39f), 0, 0u},
        {inf, INT32_MAX, 0xFFFFFFFFu},
        {-inf, INT32_MIN, 0u},
        {nan, INT32_MIN, 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trunc_s32(c.x), c.s) << static_cast<double>(c.x);
        EXPECT_EQ(trunc_u32(c.x), c.u) << static_cast<double>(c.x);
    }
}
