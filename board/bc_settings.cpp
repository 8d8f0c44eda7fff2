// The settings record, its defaults and its file KEORBA/KEORBA.SET: the 27
// bytes of the record, little-endian, no header and no checksum.
#include "board/bc_settings.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/bc_storage.h"

static_assert(std::endian::native == std::endian::little,
              "the settings file holds the record's bytes as they lie in memory");

SettingsRecord cfg_settings;
u8 cfg_loaded = 0;

namespace {

constexpr const char* SETTINGS_FILE = "KEORBA/KEORBA.SET";
// Written in full first and then renamed over the settings file, so a
// failed write leaves the stored settings as they were.
constexpr const char* SETTINGS_TEMP = "KEORBA/KEORBA.SET.tmp";

struct Field {
    std::size_t offset, size;
};

#define FIELD(name) Field{offsetof(SettingsRecord, name), sizeof(SettingsRecord::name)}
// A short file gives only the fields it holds completely.
constexpr Field FIELDS[] = {
    FIELD(format),           FIELD(size),          FIELD(language),
    FIELD(points_per_screen), FIELD(trace_style_single), FIELD(backlight_minutes),
    FIELD(backlight_on),     FIELD(auto_off_minutes), FIELD(auto_off_on),
    FIELD(cursors_shown),    FIELD(strip_shown),   FIELD(trace_style_split),
    FIELD(keep_setup),
};
#undef FIELD

void make_card_folder() { bc_card_make_folder(bc_card_path("KEORBA")); }

u8 bounded_switch(u8 v) { return v > 1 ? 1 : v; }

f32 bounded_minutes(f32 v, f32 lo, f32 hi, f32 fallback) {
    if (!std::isfinite(v)) return fallback;
    return v < lo ? lo : v > hi ? hi : v;
}

// A damaged file must not reach the screens with values they cannot use:
// every field is brought into its range. The language is left to the text
// table, which falls back when the edition does not offer it; format and
// size are read by nobody.
void bound_fields(SettingsRecord& s) {
    const u16 points = s.points_per_screen;
    s.points_per_screen = points < 50 ? 50 : points > 596 ? 596 : points;
    s.trace_style_single = bounded_switch(s.trace_style_single);
    s.backlight_minutes = bounded_minutes(s.backlight_minutes, 1.0f, 30.0f, 5.0f);
    s.backlight_on = bounded_switch(s.backlight_on);
    s.auto_off_minutes = bounded_minutes(s.auto_off_minutes, 1.0f, 120.0f, 15.0f);
    s.auto_off_on = bounded_switch(s.auto_off_on);
    s.cursors_shown = bounded_switch(s.cursors_shown);
    s.strip_shown = bounded_switch(s.strip_shown);
    s.trace_style_split = bounded_switch(s.trace_style_split);
    s.keep_setup = bounded_switch(s.keep_setup);
}

}  // namespace

void cfg_defaults() {
    cfg_settings.format = 1;
    cfg_settings.size = 27;
    cfg_settings.language = 1033;
    // The slider's right end: the sweep builders pick one sample per point,
    // so fewer points alias the fast signals of the guided tests (chopped
    // injector hold phases, crankshaft teeth). A stored value is kept.
    cfg_settings.points_per_screen = 596;
    cfg_settings.trace_style_single = 0;
    cfg_settings.backlight_minutes = 5.0f;
    cfg_settings.backlight_on = 1;
    cfg_settings.auto_off_minutes = 15.0f;
    cfg_settings.auto_off_on = 1;
    cfg_settings.cursors_shown = 0;
    cfg_settings.strip_shown = 0;
    cfg_settings.trace_style_split = 1;
    cfg_settings.keep_setup = 0;
}

void cfg_load_at_start() {
    cfg_defaults();
    bc_set_load();
    cfg_loaded = 1;
}

u16 cfg_save() { return bc_set_save(); }

u16 cfg_save_change(const SettingsRecord& before) {
    const u16 r = bc_set_save();
    if (r == ERR_FILE_WRITE) cfg_settings = before;
    return r;
}

void bc_set_load() {
    make_card_folder();
    const std::string path = bc_card_path(SETTINGS_FILE);
    u8 bytes[sizeof(SettingsRecord)];
    std::size_t n = 0;
    bool readable = false;
    if (std::FILE* f = bc_card_fopen(path, "rb")) {
        n = std::fread(bytes, 1, sizeof bytes, f);
        readable = std::ferror(f) == 0;
        std::fclose(f);
    }
    if (!readable) {
        // Missing, unreadable or no plain file (a pipe, a device): start
        // from the defaults and store them in its place.
        cfg_defaults();
        bc_set_save();
        return;
    }
    auto* record = reinterpret_cast<u8*>(&cfg_settings);
    for (const Field& f : FIELDS)
        if (f.offset + f.size <= n) std::memcpy(record + f.offset, bytes + f.offset, f.size);
    bound_fields(cfg_settings);
}

u16 bc_set_save() {
    make_card_folder();
    const std::string path = bc_card_path(SETTINGS_FILE);
    std::string temp;
    std::FILE* f = bc_card_open_temp(bc_card_path(SETTINGS_TEMP), temp);
    if (f == nullptr) return ERR_FILE_WRITE;
    const bool written = std::fwrite(&cfg_settings, 1, sizeof cfg_settings, f) == sizeof cfg_settings;
    return bc_card_change_result(bc_card_commit(f, written, temp, path));
}
