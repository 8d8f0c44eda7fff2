// The range and probe tables and the 62 built-in setups: preset 0 is the free
// lab scope, 1..61 the tests of the test library.
#include "acquisition/mode.h"

// Full scale in volts for range codes 0..6. mode_range_full_scale reads any higher code as the
// last entry, so code 7 (RANGE_OFF) gives 20 V there, while code 3 gives 2 V.
const f32 RANGE_FULL_SCALE_V[RANGE_COUNT] = {0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f};

// Each row's range_lowest and range_highest limit the ranges a channel using that probe may take;
// channel_valid rejects any other. Probe 8 allows only range 4. Probe 9 shows 0 for 0.5 V at the
// input, and level_shown_by measures trigger levels from that offset. Row 10 is the all-zero
// terminator, not a probe.
const ProbeRecord PROBE_TABLE[PROBE_COUNT + 1] = {
    {0, 97, 105, 3, "V", 0, 1.0f, 0.0f, 0, 6},
    {1, 98, 105, 3, "V", 0, 0.1f, 0.0f, 0, 6},        // 1:10
    {2, 99, 105, 3, "V", 0, 0.05f, 0.0f, 0, 6},       // 1:20
    {3, 100, 105, 3, "V", 0, 0.0001f, 0.0f, 0, 3},    // 1:10000, secondary ignition
    {4, 101, 104, 3, "A", 0, 0.1f, 0.0f, 0, 3},       // current clamps
    {5, 102, 104, 3, "A", 0, 0.01f, 0.0f, 0, 2},
    {6, 103, 104, 3, "A", 0, 0.001f, 0.0f, 0, 2},
    {7, 283, 104, 3, "A", 0, 0.001f, 0.0f, 0, 2},
    {8, 133, 282, 1, "kPa", 1, 0.01f, 0.0f, 4, 4},    // pressure sensors
    {9, 198, 282, 1, "MPa", 1, 0.026667f, 0.5f, 4, 4},
    {},
};

namespace {

// One channel of a preset in short form; channel() expands it into a full ChannelSetup.
struct Chan {
    u16 probe;
    // lowest and highest bound the range code the user may step through; range must lie between
    // them and within the probe's own limits, or mode_is_valid rejects the setup.
    u8 lowest, highest, range, unipolar;
};

// One preset as written in ROWS. Every field up to picture has no default, so each entry gives
// them in this order; slope and b_inverted may be left off.
struct Row {
    u16 title;
    u8 sampling, channels;
    Chan a, b;
    u8 time_mode;
    f32 window;       // the window of the preset's own time mode
    f32 pretrigger;
    // TRIG_MODE_* code. Rows with 2 (off) get a pretrigger of 0 from mode_pretrigger_for when
    // loaded in sweep.
    u8 trigger_mode;
    // The split-window secondary tests have no pretrigger: they trigger at
    // 0 kV, where the lead rests before its firing, so that each firing line
    // stands clear of the window's left frame (and of the divider between
    // two windows) instead of on it.
    f32 level;
    // Copied into DeviceMode::picture, up to MODE_PICTURE_LEN - 1 characters. It must stay
    // relative, with no leading slash, no colon and no "..", or picture_valid rejects the setup.
    const char* picture;
    // Most tests trigger on a rising edge; the low-side injector and primary
    // ignition tests on the falling one, where the driver switches on, so that
    // the whole injection or dwell fits on the first screen.
    u8 slope = SLOPE_RISING;
    // Wasted spark: the second lead fires with negative polarity; shown
    // inverted it reads upright like the first.
    u8 b_inverted = 0;
};

// The roll and recorder presets name no sweep window of their own; switching
// them to sweep starts at 10 ms.
constexpr f32 SWEEP_WINDOW_DEFAULT = 0.01f;

// Every preset lets the user invert a channel and switch it to unipolar, starts it uninverted with
// offset 0, and lets the probe be picked only where probe_choice is 1.
constexpr ChannelSetup channel(const Chan& c, u8 probe_choice) {
    ChannelSetup s{};
    s.probe_enabled = probe_choice;
    s.probe = c.probe;
    s.range_lowest = c.lowest;
    s.range_highest = c.highest;
    s.range = c.range;
    s.invert_enabled = 1;
    s.inverted = 0;
    s.unipolar_enabled = 1;
    s.unipolar = c.unipolar;
    s.offset = 0;
    return s;
}

// Row n becomes preset n, and n also selects the waveform pair, so ROWS order must match
// WAVEFORM_PAIRS. DeviceMode m{} zero-fills the record, which leaves the unused picture bytes
// zero; mode_checksum sums every byte of the record.
constexpr DeviceMode preset(u16 n, const Row& r) {
    DeviceMode m{};
    m.signal_pair = n;
    m.title_text = r.title;
    m.sampling_mode = r.sampling;
    // Presets 58..60 keep channel B and the trigger mode fixed; the source is fixed for 58..61.
    m.channel_b_enabled = (n >= 58 && n <= 60) ? 0 : 1;
    m.channel_count = r.channels;
    // Placeholder; every acquisition set-up writes the points per screen before they are read.
    m.points_per_screen = 200;
    // The loop stops at 40 characters, so picture[40] keeps its zero from m{} and the path is
    // always terminated.
    for (int i = 0; r.picture[i] != '\0' && i < MODE_PICTURE_LEN - 1; ++i) m.picture[i] = r.picture[i];
    // Only preset 0, the free lab scope, lets the user pick probes and the time mode.
    const u8 probe_choice = n == 0 ? 1 : 0;
    m.channel[0] = channel(r.a, probe_choice);
    m.channel[1] = channel(r.b, probe_choice);
    // Applied after channel(), which always sets inverted to 0.
    m.channel[1].inverted = r.b_inverted;
    m.time_mode_enabled = n == 0 ? 1 : 0;
    m.time_mode = r.time_mode;
    m.pretrigger = r.pretrigger;
    m.sweep_min = 1e-6f;
    // Preset 58 limits the sweep to 0.2 s; all others reach 2 s.
    m.sweep_max = n == 58 ? 0.2f : 2.0f;
    // Each time mode the row does not use still gets a window inside its minimum and maximum (10
    // ms, 8 s, 60 s), as mode_is_valid requires for all three. Example: row 8 is a recorder row,
    // so its sweep window is 10 ms and its recorder window is 600 s.
    m.sweep_window = r.time_mode == TIME_MODE_SWEEP ? r.window : SWEEP_WINDOW_DEFAULT;
    m.roll_min = n == 0 ? 1.0f : 4.0f;
    m.roll_max = 12.0f;
    m.roll_window = r.time_mode == TIME_MODE_ROLL ? r.window : 8.0f;
    m.recorder_min = 20.0f;
    // Preset 8's 600 s recorder window needs a maximum above the usual 120 s.
    m.recorder_max = n == 8 ? 3600.0f : 120.0f;
    m.recorder_window = r.time_mode == TIME_MODE_RECORDER ? r.window : 60.0f;
    m.trigger_mode_enabled = (n >= 58 && n <= 60) ? 0 : 1;
    m.trigger_mode = r.trigger_mode;
    m.source_enabled = (n >= 58 && n <= 61) ? 0 : 1;
    m.source = 1;
    m.slope_enabled = 1;
    m.slope = r.slope;
    m.trigger_level = r.level;
    // Keeps the row's own pretrigger. mode_load_preset rewrites pretrigger: to 0 for split
    // sampling and for sweeps with the trigger off, and to the roll window in roll. Example: row
    // 18 is a roll row, so it loads with pretrigger 8 s while reserved holds 0.
    m.reserved = r.pretrigger;
    return m;
}

// Channel on probe 0 with all ranges 0..6 available.
constexpr Chan V06(u8 range, u8 uni) { return {0, 0, 6, range, uni}; }
// Channel on any probe. The range must lie within both lo..hi and the probe's own limits; probe 4
// allows 0..3.
constexpr Chan P(u16 probe, u8 lo, u8 hi, u8 range, u8 uni) { return {probe, lo, hi, range, uni}; }

// Indexed by preset number. Rows 58..60 use sampling modes 1..3; their 500 µs pretrigger is kept
// only in reserved, because mode_load_preset sets 0 for any sampling other than single.
constexpr Row ROWS[PRESET_COUNT] = {
    /* 0*/ {1, 0, 2, V06(6, 0), V06(6, 0), 0, 10e-3f, 1e-3f, 1, 0.0f, "USERMAN/DOVRINE/DOVRINE.OBM"},
    /* 1*/ {65, 0, 1, V06(3, 0), V06(3, 0), 0, 100e-3f, 10e-3f, 1, 0.1f, "SENSORS/ABSANLG.OBM"},
    /* 2*/ {66, 0, 1, V06(3, 1), V06(3, 1), 0, 20e-3f, 2e-3f, 1, 0.1f, "SENSORS/ABSDIGIT.OBM"},
    /* 3*/ {68, 0, 1, V06(6, 0), V06(6, 0), 0, 200e-3f, 20e-3f, 1, 0.2f, "SENSORS/CKPHALL.OBM"},
    /* 4*/ {67, 0, 1, V06(5, 0), V06(5, 0), 0, 50e-3f, 5e-3f, 1, 0.2f, "SENSORS/CKPINDUC.OBM"},
    /* 5*/ {69, 0, 1, V06(3, 0), V06(3, 0), 0, 200e-3f, 20e-3f, 1, 0.2f, "SENSORS/CMPINDUC.OBM"},
    /* 6*/ {70, 0, 1, V06(5, 1), V06(5, 1), 0, 200e-3f, 20e-3f, 1, 0.2f, "SENSORS/CMPHALL.OBM"},
    /* 7*/ {71, 0, 2, V06(3, 0), V06(3, 0), 0, 200e-6f, 20e-6f, 1, 0.2f, "SENSORS/CMPACEX.OBM"},
    /* 8*/ {56, 0, 1, V06(4, 1), V06(4, 1), 2, 600.0f, 0.0f, 2, 0.0f, "SENSORS/ECT.OBM"},
    /* 9*/ {57, 0, 1, V06(6, 0), V06(6, 0), 0, 200e-3f, 20e-3f, 1, 0.2f, "SENSORS/HS.OBM"},
    /*10*/ {58, 0, 1, V06(4, 0), V06(4, 0), 0, 500e-3f, 0.0f, 2, 0.0f, "SENSORS/KS.OBM"},
    /*11*/ {72, 0, 1, V06(4, 1), V06(4, 1), 0, 2.0f, 200e-3f, 2, 0.0f, "SENSORS/MAFAIRV.OBM"},
    /*12*/ {73, 0, 1, V06(4, 1), V06(4, 1), 0, 2.0f, 200e-3f, 2, 0.0f, "SENSORS/MAFHOTWR.OBM"},
    /*13*/ {76, 0, 1, V06(4, 1), V06(4, 1), 0, 10e-3f, 1e-3f, 1, 0.2f, "SENSORS/MAFHOTFD.OBM"},
    /*14*/ {77, 0, 1, V06(4, 1), V06(4, 1), 0, 2.0f, 200e-3f, 2, 0.0f, "SENSORS/MAPANLG.OBM"},
    /*15*/ {78, 0, 1, V06(5, 1), V06(5, 1), 0, 50e-3f, 5e-3f, 1, 0.2f, "SENSORS/MAPDIGTL.OBM"},
    /*16*/ {79, 0, 1, V06(2, 1), V06(2, 1), 0, 2.0f, 200e-3f, 2, 0.0f, "SENSORS/O2ZIRCN.OBM"},
    /*17*/ {80, 0, 1, V06(4, 1), V06(4, 1), 0, 2.0f, 200e-3f, 2, 0.0f, "SENSORS/O2TITAN.OBM"},
    /*18*/ {81, 0, 1, V06(4, 0), V06(4, 0), 1, 8.0f, 0.0f, 2, 0.0f, "SENSORS/O2WIDBND.OBM"},
    /*19*/ {62, 0, 1, V06(4, 1), V06(5, 1), 0, 200e-3f, 20e-3f, 1, 0.2f, "SENSORS/RPM.OBM"},
    /*20*/ {63, 0, 1, V06(4, 1), V06(4, 1), 1, 8.0f, 0.0f, 2, 0.0f, "SENSORS/TPS.OBM"},
    /*21*/ {64, 0, 1, V06(6, 1), V06(6, 1), 0, 100e-3f, 10e-3f, 1, 0.2f, "SENSORS/VSS.OBM"},
    /*22*/ {185, 0, 2, V06(4, 1), V06(4, 1), 0, 200e-6f, 20e-6f, 1, 3.0f, "COMMUNIC/CANBUS.OBM"},
    /*23*/ {192, 0, 2, P(1, 0, 6, 5, 0), P(1, 0, 6, 5, 0), 0, 5e-3f, 500e-6f, 1, 0.2f, "DIESEL/CRINJVLT.OBM"},
    /*24*/ {191, 0, 2, P(1, 0, 6, 5, 0), P(5, 0, 2, 1, 0), 0, 5e-3f, 500e-6f, 1, 0.2f, "DIESEL/CRI_V_A.OBM"},
    /*25*/ {196, 0, 2, P(1, 0, 6, 6, 0), P(1, 0, 6, 6, 0), 0, 5e-3f, 500e-6f, 1, 0.4f, "DIESEL/CRPI_V.OBM"},
    /*26*/ {195, 0, 2, P(1, 0, 6, 6, 0), P(4, 0, 3, 3, 0), 0, 5e-3f, 500e-6f, 1, 0.4f, "DIESEL/CRPI_V_A.OBM"},
    /*27*/ {202, 0, 1, V06(6, 0), V06(6, 0), 0, 10e-3f, 1e-3f, 1, 0.2f, "DIESEL/FQV_V.OBM"},
    /*28*/ {203, 0, 2, V06(6, 0), P(4, 0, 3, 0, 0), 0, 10e-3f, 1e-3f, 1, 0.2f, "DIESEL/FQV_V_A.OBM"},
    /*29*/ {199, 0, 2, V06(6, 0), V06(6, 0), 0, 2e-3f, 200e-6f, 1, 0.2f, "DIESEL/FPV_V.OBM"},
    /*30*/ {200, 0, 2, V06(6, 0), P(4, 0, 3, 2, 0), 0, 2e-3f, 200e-6f, 1, 0.2f, "DIESEL/FPV_V_A.OBM"},
    /*31*/ {133, 0, 1, P(8, 4, 4, 4, 1), P(8, 4, 4, 4, 1), 1, 8.0f, 0.0f, 2, 0.0f, "DIESEL/BOSTPRSN.OBM"},
    /*32*/ {198, 0, 1, P(9, 4, 4, 4, 1), P(9, 4, 4, 4, 1), 1, 8.0f, 0.0f, 2, 0.5f, "DIESEL/CRPRSENS.OBM"},
    /*33*/ {207, 0, 1, P(4, 0, 3, 3, 1), P(4, 0, 3, 3, 1), 0, 5e-3f, 500e-6f, 1, 0.02f, "DIESEL/VPP44MVC.OBM"},
    /*34*/ {205, 0, 1, P(4, 0, 3, 1, 1), P(4, 0, 3, 1, 1), 0, 50e-3f, 5e-3f, 1, 0.02f, "DIESEL/VPP44AVC.OBM"},
    /*35*/ {229, 0, 1, V06(4, 1), V06(4, 1), 1, 8.0f, 0.0f, 2, 0.0f, "ELSYSTEM/POTENT.OBM"},
    /*36*/ {230, 0, 2, V06(6, 1), P(5, 0, 2, 1, 1), 0, 50e-3f, 5e-3f, 2, 0.0f, "ELSYSTEM/CHARGING.OBM"},
    /*37*/ {231, 0, 2, P(6, 0, 2, 2, 1), V06(6, 1), 0, 1.0f, 100e-3f, 1, 0.002f, "ELSYSTEM/BATTEST.OBM"},
    /*38*/ {232, 0, 1, P(1, 0, 6, 4, 0), P(1, 0, 6, 4, 0), 0, 500e-6f, 50e-6f, 1, 0.2f, "ELSYSTEM/SOLENOID.OBM"},
    /*39*/ {189, 0, 1, P(2, 0, 6, 6, 0), P(2, 0, 6, 6, 0), 0, 10e-3f, 1e-3f, 1, 0.2f, "IGNITION/PRIMVOLT.OBM", SLOPE_FALLING},
    /*40*/ {125, 0, 2, P(4, 0, 3, 2, 0), P(4, 0, 3, 2, 0), 0, 10e-3f, 1e-3f, 1, 0.02f, "IGNITION/PRIMCRNT.OBM"},
    /*41*/ {126, 0, 2, P(2, 0, 6, 6, 0), P(4, 0, 3, 2, 0), 0, 10e-3f, 1e-3f, 1, 0.2f, "IGNITION/PRIM_V_A.OBM", SLOPE_FALLING},
    /*42*/ {160, 0, 1, V06(4, 1), V06(4, 1), 1, 8.0f, 0.0f, 2, 0.0f, ""},
    /*43*/ {160, 0, 1, V06(4, 1), V06(4, 1), 1, 8.0f, 0.0f, 2, 0.0f, ""},
    /*44*/ {160, 0, 1, V06(4, 1), V06(4, 1), 1, 8.0f, 0.0f, 2, 0.0f, ""},
    /*45*/ {80, 0, 1, V06(4, 1), V06(4, 1), 1, 8.0f, 0.0f, 2, 0.0f, "SENSORS/O2TITAN.OBM"},
    /*46*/ {79, 0, 1, V06(2, 1), V06(2, 1), 1, 8.0f, 0.0f, 2, 0.0f, "SENSORS/O2ZIRCN.OBM"},
    /*47*/ {75, 0, 1, V06(4, 0), V06(4, 0), 1, 10.0f, 0.0f, 1, 0.0f, "SENSORS/MAFHOTFA.OBM"},
    /*48*/ {222, 0, 2, P(1, 0, 6, 5, 1), P(4, 0, 3, 1, 1), 0, 10e-3f, 1e-3f, 1, 0.2f, "INJECTOR/SATRVA.OBM", SLOPE_FALLING},
    /*49*/ {223, 0, 1, P(1, 0, 6, 5, 1), P(1, 0, 6, 5, 1), 0, 10e-3f, 1e-3f, 1, 0.2f, "INJECTOR/SATRV.OBM", SLOPE_FALLING},
    /*50*/ {226, 0, 2, P(1, 0, 6, 5, 1), P(4, 0, 3, 3, 1), 0, 10e-3f, 1e-3f, 1, 0.2f, "INJECTOR/PKHDVA.OBM", SLOPE_FALLING},
    /*51*/ {227, 0, 1, P(1, 0, 6, 5, 1), P(1, 0, 6, 5, 1), 0, 10e-3f, 1e-3f, 1, 0.2f, "INJECTOR/PKHDV.OBM", SLOPE_FALLING},
    /*52*/ {218, 0, 2, P(1, 0, 6, 6, 0), P(4, 0, 3, 3, 0), 0, 5e-3f, 500e-6f, 1, 0.4f, "INJECTOR/PTPZVA.OBM"},
    /*53*/ {219, 0, 1, P(1, 0, 6, 6, 0), P(1, 0, 6, 6, 0), 0, 5e-3f, 500e-6f, 1, 0.4f, "INJECTOR/PTPZV.OBM"},
    /*54*/ {214, 0, 2, P(1, 0, 6, 5, 1), P(4, 0, 3, 3, 1), 0, 5e-3f, 500e-6f, 1, 0.2f, "INJECTOR/MONOVA.OBM", SLOPE_FALLING},
    /*55*/ {215, 0, 1, P(1, 0, 6, 5, 1), P(1, 0, 6, 5, 1), 0, 5e-3f, 500e-6f, 1, 0.2f, "INJECTOR/MONOV.OBM", SLOPE_FALLING},
    /*56*/ {210, 0, 2, P(1, 0, 6, 5, 1), P(4, 0, 3, 3, 1), 0, 10e-3f, 1e-3f, 1, 0.2f, "INJECTOR/LPGCNGVA.OBM", SLOPE_FALLING},
    /*57*/ {211, 0, 1, P(1, 0, 6, 5, 1), P(1, 0, 6, 5, 1), 0, 10e-3f, 1e-3f, 1, 0.2f, "INJECTOR/LPGCNGV.OBM", SLOPE_FALLING},
    /*58*/ {244, 1, 1, P(3, 0, 3, 3, 0), V06(4, 0), 0, 5e-3f, 500e-6f, 1, 0.0f, "IGNITION/DISTR.OBM"},
    /*59*/ {245, 2, 1, P(3, 0, 3, 3, 0), P(3, 0, 3, 3, 0), 0, 5e-3f, 500e-6f, 1, 0.0f, "IGNITION/IGN_DIS.OBM", SLOPE_RISING, 1},
    /*60*/ {246, 3, 1, P(3, 0, 3, 3, 0), P(3, 0, 3, 3, 0), 0, 5e-3f, 500e-6f, 1, 0.0f, "IGNITION/IGN_DI.OBM"},
    /*61*/ {247, 3, 2, P(0, 0, 2, 2, 0), P(0, 0, 2, 2, 0), 0, 200e-3f, 20e-3f, 1, 0.0f, ""},
};

// Wraps the array so the constexpr lambda can return it by value, which a plain C array cannot be.
struct Built {
    // One more record than presets; the last is never assigned and stays all zero.
    DeviceMode rows[PRESET_COUNT + 1];
};

// Builds all presets at compile time; a row that breaks a constexpr rule in preset() stops the
// build.
constexpr Built BUILT = [] {
    Built t{};
    for (int i = 0; i < PRESET_COUNT; ++i) t.rows[i] = preset(static_cast<u16>(i), ROWS[i]);
    return t;
}();

}  // namespace

// Copies each built record by name, since an array cannot be initialised from another array. R(62)
// is the all-zero terminator.
const DeviceMode PRESET_TABLE[PRESET_COUNT + 1] = {
#define R(n) BUILT.rows[n]
    R(0),  R(1),  R(2),  R(3),  R(4),  R(5),  R(6),  R(7),  R(8),  R(9),  R(10), R(11), R(12),
    R(13), R(14), R(15), R(16), R(17), R(18), R(19), R(20), R(21), R(22), R(23), R(24), R(25),
    R(26), R(27), R(28), R(29), R(30), R(31), R(32), R(33), R(34), R(35), R(36), R(37), R(38),
    R(39), R(40), R(41), R(42), R(43), R(44), R(45), R(46), R(47), R(48), R(49), R(50), R(51),
    R(52), R(53), R(54), R(55), R(56), R(57), R(58), R(59), R(60), R(61), R(62),
#undef R
};
