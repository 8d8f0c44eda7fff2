// Byte layouts that stored files and the scope screen rely on.
#include <gtest/gtest.h>

#include <cstddef>

#include "acquisition/acq.h"
#include "acquisition/sim.h"

// The fields sit at odd offsets one after another with no gaps, such as trigger_a at 1 and
// trigger_b at 5, so any padding or reordering shifts every later offset and fails here; stored
// files and the screen read these bytes by position.
TEST(AcqLayout, RegistersAndSnapshot) {
    EXPECT_EQ(sizeof(AcquisitionRegisters), 31u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, trigger_a), 1u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, trigger_b), 5u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, period), 9u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, source), 13u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, slope_code), 14u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, total_length), 15u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, samples), 17u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, timeout), 19u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, pretrigger), 23u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, status), 25u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, stream_fill), 26u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, stream_position), 28u);
    EXPECT_EQ(offsetof(AcquisitionRegisters, stream_running), 30u);

    // The snapshot holds the registers at offset 4, so each stream field lies 4 further in (26 + 4
    // = 30, 28 + 4 = 32, 30 + 4 = 34), and captured follows the 31 register bytes at 4 + 31 = 35,
    // leaving time_mode as the last of 37 bytes.
    EXPECT_EQ(sizeof(AcquisitionSnapshot), 37u);
    EXPECT_EQ(offsetof(AcquisitionSnapshot, regs), 4u);
    EXPECT_EQ(offsetof(AcquisitionSnapshot, regs) + offsetof(AcquisitionRegisters, stream_fill), 30u);
    EXPECT_EQ(offsetof(AcquisitionSnapshot, regs) + offsetof(AcquisitionRegisters, stream_position), 32u);
    EXPECT_EQ(offsetof(AcquisitionSnapshot, regs) + offsetof(AcquisitionRegisters, stream_running), 34u);
    EXPECT_EQ(offsetof(AcquisitionSnapshot, captured), 35u);
    EXPECT_EQ(offsetof(AcquisitionSnapshot, time_mode), 36u);
}

TEST(AcqLayout, RequestAndSetup) {
    EXPECT_EQ(offsetof(AcquisitionRequest, period), 2u);
    EXPECT_EQ(offsetof(AcquisitionRequest, timeout), 6u);
    EXPECT_EQ(offsetof(AcquisitionRequest, pretrigger), 10u);
    EXPECT_EQ(offsetof(AcquisitionRequest, slope_code), 14u);
    EXPECT_EQ(offsetof(AcquisitionRequest, reserved_level), 15u);
    EXPECT_EQ(offsetof(AcquisitionRequest, total_length), 19u);
    EXPECT_EQ(offsetof(AcquisitionRequest, samples), 21u);
    EXPECT_EQ(offsetof(AcquisitionRequest, range_codes), 23u);
    EXPECT_EQ(offsetof(AcquisitionRequest, busy), 27u);
    EXPECT_EQ(offsetof(AcquisitionRequest, latched_position), 28u);

    // ChannelSetup is 64 - 50 = 14 bytes, and 50 + 2 × 14 = 78 is exactly where time_mode_enabled
    // is checked to begin.
    EXPECT_EQ(offsetof(DeviceMode, points_per_screen), 7u);
    EXPECT_EQ(offsetof(DeviceMode, picture), 9u);
    EXPECT_EQ(offsetof(DeviceMode, channel), 50u);
    EXPECT_EQ(offsetof(DeviceMode, channel) + sizeof(ChannelSetup), 64u);
    EXPECT_EQ(offsetof(ChannelSetup, offset), 10u);
    EXPECT_EQ(offsetof(DeviceMode, time_mode_enabled), 78u);
    EXPECT_EQ(offsetof(DeviceMode, pretrigger), 80u);
    EXPECT_EQ(offsetof(DeviceMode, roll_window), 104u);
    EXPECT_EQ(offsetof(DeviceMode, recorder_window), 116u);
    EXPECT_EQ(offsetof(DeviceMode, trigger_mode), 121u);
    EXPECT_EQ(offsetof(DeviceMode, slope), 125u);
    EXPECT_EQ(offsetof(DeviceMode, trigger_level), 126u);
    EXPECT_EQ(offsetof(DeviceMode, reserved), 130u);
    EXPECT_EQ(offsetof(ProbeRecord, scale), 17u);
    EXPECT_EQ(offsetof(ProbeRecord, range_highest), 26u);
    // Only the waveform table's total size is fixed here, not the offsets inside it.
    EXPECT_EQ(sizeof(WaveformTable), 8004u);
}
