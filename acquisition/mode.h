// The scope setup: one packed 134-byte record that says everything about a
// measurement, its 62 presets, the probe and range tables, and the stored
// setup LABSCOPE.ODM. The record is stored raw in two file formats, so its
// layout is fixed byte for byte.
#pragma once

#include "board/types.h"

constexpr u8 SAMPLING_SINGLE = 0;
constexpr u8 SAMPLING_FOUR_SEGMENT = 1;
constexpr u8 SAMPLING_TWO_PASS_INVERTED = 2;
constexpr u8 SAMPLING_TWO_PASS = 3;

constexpr u8 TIME_MODE_SWEEP = 0;
constexpr u8 TIME_MODE_ROLL = 1;
constexpr u8 TIME_MODE_RECORDER = 2;

constexpr u8 TRIG_MODE_REPEAT = 1;
constexpr u8 TRIG_MODE_OFF = 2;
constexpr u8 TRIG_MODE_SINGLE = 3;

constexpr u8 SLOPE_RISING = 2;
constexpr u8 SLOPE_FALLING = 3;

constexpr u8 RANGE_COUNT = 7;   // codes 0..6 have a full scale
constexpr u8 RANGE_OFF = 7;     // switches the input off

constexpr u16 MODE_ERR_NO_PICTURE = ERR_NO_GUIDE_PICTURE;  // 1801

// The windows the time-base steps reach in each time mode, s.
constexpr f32 SWEEP_WINDOW_SHORTEST = 1e-6f;
constexpr f32 SWEEP_WINDOW_LONGEST = 2.0f;
constexpr f32 ROLL_WINDOW_SHORTEST = 1.0f;
constexpr f32 ROLL_WINDOW_LONGEST = 12.0f;
constexpr f32 RECORDER_WINDOW_SHORTEST = 20.0f;
constexpr f32 RECORDER_WINDOW_LONGEST = 7200.0f;

constexpr int PRESET_COUNT = 62;
constexpr int PROBE_COUNT = 10;
constexpr int MODE_PICTURE_LEN = 41;

#pragma pack(push, 1)
struct ChannelSetup {
    u8 probe_enabled;      // the user may pick another probe
    u16 probe;             // row of PROBE_TABLE
    u8 range_lowest;
    u8 range_highest;
    u8 range;              // 0..6
    u8 invert_enabled;
    u8 inverted;
    u8 unipolar_enabled;
    u8 unipolar;           // negative sample values read as 0
    s32 offset;            // tenths of the graph height
};

struct DeviceMode {
    u16 signal_pair;               // row of WAVEFORM_PAIRS
    u16 title_text;                // text id of the scope screen's title
    u8 sampling_mode;              // SAMPLING_*
    u8 channel_b_enabled;          // the user may switch channel B
    u8 channel_count;              // 1 or 2
    u16 points_per_screen;         // rewritten by every acquisition set-up
    char picture[MODE_PICTURE_LEN];  // guide picture below the help folder
    ChannelSetup channel[2];       // A, B
    u8 time_mode_enabled;
    u8 time_mode;                  // TIME_MODE_*
    f32 pretrigger;                // s before the trigger (roll: the window)
    f32 sweep_min, sweep_max, sweep_window;
    f32 roll_min, roll_max, roll_window;
    f32 recorder_min, recorder_max, recorder_window;
    u8 trigger_mode_enabled;
    u8 trigger_mode;               // TRIG_MODE_*
    u8 source_enabled;
    u8 source;                     // 1 channel A, 2 channel B
    u8 slope_enabled;
    u8 slope;                      // SLOPE_*
    f32 trigger_level;             // V at the probe input
    f32 reserved;                  // presets hold their pretrigger; outside the file's data sum
};

struct ProbeRecord {
    u16 index;
    u16 name_text;
    u16 quantity_text;
    u8 kind;            // 3 probe or clamp, 1 sensor
    char unit[9];
    u8 fixed_unit;      // shown without an SI prefix
    f32 scale;          // V at the input per displayed unit
    f32 offset;         // V at the input for a displayed 0
    u8 range_lowest;
    u8 range_highest;
};

struct OdmHeader {
    u32 header_sum;     // byte sum of header bytes 4..47
    u32 version;        // 1
    char name[32];      // "LabScope"
    u32 data_length;    // 134
    u32 data_sum;       // byte sum of data bytes 0..129
};
#pragma pack(pop)
static_assert(sizeof(ChannelSetup) == 14);
static_assert(sizeof(DeviceMode) == 134);
static_assert(sizeof(ProbeRecord) == 27);
static_assert(sizeof(OdmHeader) == 48);

extern const f32 RANGE_FULL_SCALE_V[RANGE_COUNT];
extern const ProbeRecord PROBE_TABLE[PROBE_COUNT + 1];   // ends with an all-zero row
extern const DeviceMode PRESET_TABLE[PRESET_COUNT + 1];  // ends with an all-zero record

extern DeviceMode mode_current;

// Full scale of a range code; codes without an entry read as the widest range.
f32 mode_range_full_scale(u8 range);

u32 mode_load_preset(u32 n);
u32 mode_checksum(const DeviceMode* m);
void mode_mark_saved();
u8 mode_is_modified();
u32 mode_get_preset_index();
// The pretrigger a setup's time and trigger modes give it when `asked` is
// asked for. Only a triggered sweep has a trigger instant for a pretrigger to
// reach back from, and takes what is asked: a sweep whose trigger is off
// records from its start (0), a roll view ends at its newest sample (the roll
// window), a recorder records from its start (0, as for any other time mode).
f32 mode_pretrigger_for(const DeviceMode* m, f32 asked);
// Stores seconds as the pretrigger of mode_current, as they are.
void mode_set_pretrigger(f32 seconds);
void mode_set_trigger_level(f32 volts);
f32 mode_get_trigger_level();
// The setup's guide picture path into out, which holds MODE_PICTURE_LEN
// bytes; MODE_ERR_NO_PICTURE, and out untouched, when the setup names none.
u16 mode_get_picture_path(const DeviceMode* m, char* out);
// The window the setup's time mode shows, s: roll, recorder, or the sweep
// window for every other value.
f32 mode_time_window(const DeviceMode* m);

// 1 when a setup read from a file can be used as it stands: every one-byte
// switch 0 or 1, enumerations in range, table indices inside their tables
// (text_count: the number of texts in the edition's text table, which the
// title must name), every time mode's minimum, window and maximum in that
// order and within the steps of the time base, a pretrigger from 0 to the
// window of the time mode, each channel's range one that its probe allows,
// offsets within -10..10, a trigger level that one of the channels could show
// on its graticule (with its probe, or any probe where the probe may be
// picked, up to the highest range) and a guide path that stays below the help
// folder. Everything the screens and the acquisition compute from such a
// setup stays finite and bounded. The points per screen are not checked:
// every acquisition set-up writes them before they are read.
u8 mode_is_valid(const DeviceMode* m, u16 text_count);

// The stored setup KEORBA/SYSTEM/LABSCOPE.ODM. Save: 0 when stored (or when
// keep-setup is off and nothing is to be stored), ERR_FILE_WRITE when the
// card refused it and holds the setup before, ERR_FILE_WRITE_IN_PLACE when
// the card holds the new setup but reported an error. Delete: 0 when no
// stored setup is left, ERR_FILE_WRITE when the card refused to remove it (a
// locked card, a read-only file), ERR_FILE_WRITE_IN_PLACE when it is gone but
// the card reported an error; a folder of that name is not a stored setup
// and is left alone.
void hal_mode_file_load();
u16 hal_mode_file_save();
u16 hal_mode_file_delete();
void bc_odm_load();
u16 bc_odm_save();
u16 bc_odm_delete();
