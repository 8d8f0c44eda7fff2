// The instrument's identification record, filled at boot by the firmware's
// main routine. The scope screen and the voltmeter open only when its
// validity byte says it was filled, so the record lives below both.
#pragma once

#include "board/types.h"

constexpr u8 DEVICE_INFO_VALID = 0xA5;

#pragma pack(push, 1)
struct DeviceInfo {
    u32 format;
    u32 size;
    char id_text[32];
    char date_text[32];
    f32 calibration[8][6];  // nothing reads them
};
#pragma pack(pop)
static_assert(sizeof(DeviceInfo) == 264);

extern DeviceInfo device_info;
extern u8 device_info_valid;

void devinfo_init();
void devinfo_set_defaults(DeviceInfo* info);
const char* devinfo_get_id_text();
const char* devinfo_get_date_text();
