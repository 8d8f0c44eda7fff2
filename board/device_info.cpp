/*
 * Fills the global identification record with fixed defaults and marks it valid; the text getters
 * return pointers into that same record.
 */
#include "board/device_info.h"

#include <cstring>

DeviceInfo device_info;
u8 device_info_valid = 0;

void devinfo_set_defaults(DeviceInfo* info) {
    std::memset(info, 0, sizeof *info);
    info->format = 1;
    info->size = sizeof(DeviceInfo);
    // Copying at most size - 1 bytes after the memset leaves the last byte zero, so both texts
    // stay terminated.
    std::strncpy(info->id_text, "DEMO", sizeof info->id_text - 1);
    std::strncpy(info->date_text, "05.11.2016", sizeof info->date_text - 1);
    for (auto& entry : info->calibration) {
        const f32 values[6] = {1, 0, 1, 1, 0, 1};
        std::memcpy(entry, values, sizeof values);
    }
}

void devinfo_init() {
    devinfo_set_defaults(&device_info);
    device_info_valid = DEVICE_INFO_VALID;
}

const char* devinfo_get_id_text() { return device_info.id_text; }
const char* devinfo_get_date_text() { return device_info.date_text; }
