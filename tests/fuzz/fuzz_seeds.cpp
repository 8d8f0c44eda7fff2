// Writes the seed corpus of every fuzz target from files the program itself
// makes: fuzz_seeds OUT_DIR HELP_PAGES_DIR. Each target's seeds go to
// OUT_DIR/<target>/.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "gui/bc_help.h"
#include "gui/bc_menufile.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/obm/obm_writer.h"

namespace fs = std::filesystem;

namespace {

// Output root taken from argv[1]; seed() writes under it, so main sets it before any seeding.
std::string g_out;

// Reads the whole file in 64 KiB chunks; a file that cannot be opened gives an empty string, so a
// missing card file becomes an empty seed rather than an error.
std::string slurp(const std::string& path) {
    std::string s;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// The create_directories overload without an error_code throws on failure; a file that cannot be
// opened is skipped silently.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    const std::string dir = g_out + "/" + target;
    fs::create_directories(dir);
    if (FILE* f = std::fopen((dir + "/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Reads a card file under the base that fuzz::init set.
std::string card(const char* path) { return slurp(bc_card_path(path)); }

// Saves the settings twice, once as defaults and once with four fields changed, then restores the
// defaults so the later seeders start from them.
void settings_seeds() {
    cfg_defaults();
    bc_set_save();
    seed("settings", "defaults", card("KEORBA/KEORBA.SET"));
    cfg_settings.keep_setup = 1;
    cfg_settings.language = 1043;
    cfg_settings.points_per_screen = 596;
    cfg_settings.cursors_shown = 1;
    bc_set_save();
    seed("settings", "changed", card("KEORBA/KEORBA.SET"));
    cfg_defaults();
}

// keep_setup is set as the stored_setup target sets it. Every preset is saved over the same
// LABSCOPE.ODM, so each file is copied right after its save.
void stored_setup_seeds() {
    cfg_settings.keep_setup = 1;
    for (u32 n = 0; n < PRESET_COUNT; ++n) {
        mode_load_preset(n);
        hal_mode_file_save();
        seed("stored_setup", "preset_" + std::to_string(n), card("KEORBA/SYSTEM/LABSCOPE.ODM"));
    }
    cfg_defaults();
}

// A file as the scope screen stores it after one acquisition of a preset.
void waveform_seeds() {
    // For each listed preset an acquisition is started, and the snapshot is filled from the
    // request and registers before acq_stop. It is saved under the same name the waveform target
    // puts its input.
    for (u32 n : {0u, 1u, 8u, 18u, 24u, 58u, 59u, 61u}) {
        mode_load_preset(n);
        acq_prepare();
        acq_start();
        AcquisitionSnapshot snap{};
        std::memcpy(snap.range_codes, acq_request.range_codes, sizeof snap.range_codes);
        snap.regs = acq_regs;
        snap.captured = 1;
        snap.time_mode = mode_current.time_mode;
        acq_stop();
        hal_owf_save("0:/KEORBA/OWFFILES/00000001.OWF", &mode_current, &snap, acq_buffer_a, acq_buffer_b);
        seed("waveform", "preset_" + std::to_string(n), card("KEORBA/OWFFILES/00000001.OWF"));
    }
}

// The smallest pages the build renders, and two small pictures whose links
// lead to the page itself (the fuzz target places its input there).
void picture_seeds(const std::string& pages) {
    // The pairs sort by size first and path second, so the three smallest .OBM files are kept. The
    // error_code form yields no entries for a missing folder.
    std::vector<std::pair<std::uintmax_t, std::string>> found;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(pages, ec))
        if (e.is_regular_file() && e.path().extension() == ".OBM") found.emplace_back(e.file_size(), e.path().string());
    std::sort(found.begin(), found.end());
    for (std::size_t i = 0; i < found.size() && i < 3; ++i)
        seed("picture", fs::path(found[i].second).filename().string(), slurp(found[i].second));

    plat::RgbImage img;
    img.width = 60;
    img.height = 40;
    // All-white image; the loop below clears only the first byte of each pixel in row 20.
    img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 255);
    for (int x = 0; x < img.width; ++x) img.rgb[(20 * img.width + x) * 3] = 0;
    // Rectangles are left, top, right, bottom. The first leads to FUZZ/PAGE.OBM, where the picture
    // target places its input, so it is followed there. The second has 0 and no target. The third
    // names a page the target never places.
    const std::vector<obm::Link> links = {{0, 0, 29, 19, 1, "FUZZ/PAGE.OBM"}, {30, 20, 59, 39, 0, ""},
                                          {30, 0, 59, 19, 1, "FUZZ/OTHER.OBM"}};
    const auto small = obm::encode(img, links);
    seed("picture", "small_links", std::string(small.begin(), small.end()));
    // 900 rows exceed the 480-row screen. The link's middle, (500+899)/2 = 699, is clamped by the
    // target to 479.
    img.height = 900;
    img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 128);
    const auto tall = obm::encode(img, {{0, 500, 59, 899, 1, "FUZZ/PAGE.OBM"}});
    seed("picture", "tall", std::string(tall.begin(), tall.end()));
}

// The history the boot sequence leaves, and the way to a page two links deep.
void help_history_seeds() {
    // Two pushes and one drop leave a history of one record.
    help_history_reset();
    help_history_push("Link 1");
    help_history_push("Link 2");
    help_history_drop_last();
    seed("help_history", "after_boot", card("KEORBA/SYSTEM/TEMP/HELPHIST.TMP"));
    help_history_reset();
    for (const char* p : {"USERMAN/UM_MAIN.OBM", "SENSORS/ABSMAIN.OBM", "SENSORS/ABSANLG.OBM"}) help_history_push(p);
    seed("help_history", "three_pages", card("KEORBA/SYSTEM/TEMP/HELPHIST.TMP"));
}

// Folder listings as lines, and the list files the program builds from them.
void folder_and_menu_seeds() {
    // Each listing is seeded as text, and its entries are created as empty files in an emptied
    // OWFFILES. Empty lines and names ending in '/' are skipped. The list file built from the
    // folder becomes the menu_file seed of the same name.
    const std::vector<std::pair<std::string, std::string>> listings = {
        {"empty", ""},
        {"one", "00000001.OWF\n"},
        {"mixed", "00000007.OWF\n12.OWF\nABC.OWF\n0000001A.OWF\n00000005.owf\nb.OWF\nA.OWF\nc.OWF\nsub.OWF/\n"},
        {"long_name", "00000001.OWF\n0123456789012345678901234567890123456789.OWF\n99999999.OWF\n"},
    };
    for (const auto& [name, text] : listings) {
        seed("folder", name, text);
        fuzz::empty_folder("KEORBA/OWFFILES");
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\n', at);
            std::string file = text.substr(at, end - at);
            at = end + 1;
            if (file.empty() || file.back() == '/') continue;
            if (FILE* f = std::fopen(bc_card_path(("KEORBA/OWFFILES/" + file).c_str()).c_str(), "wb")) std::fclose(f);
        }
        u32 count = 0;
        // Only the list file is kept; count is not used.
        bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count);
        seed("menu_file", name, card("KEORBA/SYSTEM/TEMP/MnItems.tmp"));
    }
}

}  // namespace

// Exits with 2 on wrong arguments. g_out and fuzz::init must come before the seeders, which all
// write through the card.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR HELP_PAGES_DIR\n");
        return 2;
    }
    g_out = argv[1];
    fuzz::init();
    settings_seeds();
    stored_setup_seeds();
    waveform_seeds();
    picture_seeds(argv[2]);
    help_history_seeds();
    folder_and_menu_seeds();
    return 0;
}
