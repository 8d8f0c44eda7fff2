// In-process tests on the headless platform: a virtual clock, the window
// TForm2 attached without a message loop, and the firmware's routines
// called directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/vcl_main.h"

namespace orbatest {

// Starts the headless platform with its clock at 2025-04-03 09:05:00 and,
// unless the script is empty, a mouse script written to DIR/s.txt; creates
// the window and attaches it without a message loop, with the start timer
// off (in-process tests call the firmware themselves). Null, with a test
// failure, when the platform does not start.
std::unique_ptr<TForm2> attach_headless_window(const std::string& dir, const std::string& script);
// Takes the window down again and shuts the platform down.
void detach_headless_window(std::unique_ptr<TForm2>& form);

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
