#include <gtest/gtest.h>

#include "tests/support/run_program.h"

using namespace orbatest;

TEST(HeadlessRunner, HelpExitsCleanly) {
    const auto r = run_program(program_path('B'), scratch_dir(), {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
}
