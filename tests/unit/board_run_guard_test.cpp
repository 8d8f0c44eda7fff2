// The program's outermost handler: whatever escapes the run is said on
// stderr with the program's name and ends it with status 1.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "board/run_guard.h"

TEST(RunGuard, EveryKindOfEscapingExceptionIsSaidAndEndsWithStatusOne) {
    struct Case {
        const char* what;
        int (*body)();
        int status;
        std::string said;
    } cases[] = {
        {"normal end", [] { return 3; }, 3, ""},
        {"standard exception", []() -> int { throw std::runtime_error("no memory left"); }, 1,
         "Orba_Demo_0102B: no memory left\n"},
        {"an int", []() -> int { throw 42; }, 1, "Orba_Demo_0102B: stopped by an exception of unknown kind\n"},
        {"a string", []() -> int { throw "text"; }, 1, "Orba_Demo_0102B: stopped by an exception of unknown kind\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        EXPECT_EQ(run_guarded("Orba_Demo_0102B", c.body), c.status);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
}
