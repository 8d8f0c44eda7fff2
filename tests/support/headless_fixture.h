// In-process tests on the headless platform: a virtual clock, the window
// TForm2 attached without a message loop, and the firmware's routines
// called directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "board/vcl_main.h"

namespace orbatest {

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Advances the virtual clock and lets the window process its messages.
    void run_for(unsigned ms);
    // 0x00BBGGRR host colour on the screen.
    unsigned host_pixel(int x, int y) const;
    std::unique_ptr<TForm2> form_;
};

}  // namespace orbatest
