// A seeded random walk of taps, drags and moves over every screen of each
// edition, with the desktop's close request at a random moment: the firmware
// neither crashes nor hangs nor trips a sanitizer, and the card it leaves
// holds only whole files: no temporary file of an interrupted rewrite, a
// 27-byte settings file, and a stored setup and waveform files that load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "board/bc_settings.h"
#include "board/vcl_main.h"
#include "editions/edition.h"
#include "tests/support/run_program.h"

using namespace orbatest;

namespace {

namespace fs = std::filesystem;

// The six icons of the main menu, entered one after the other.
const int ICONS[6][2] = {{160, 170}, {400, 170}, {640, 170}, {160, 365}, {400, 365}, {640, 365}};
// Buttons that lead back: side bar exit and home, header back buttons, the
// picture viewer's exit, message box buttons.
const int WAY_BACK[][2] = {{737, 23}, {737, 70}, {775, 25}, {30, 28}, {400, 300}, {394, 261}, {542, 316}};
constexpr int ACTIONS_PER_RUN = 1000;

// The main menu's power button would end the walk at once.
bool on_power_button(int x, int y) { return x >= 110 && x <= 170 && y <= 56; }

// One run: boot, enter a main-menu entry, a random walk from there with the
// close request somewhere in its second half, then the buttons that lead
// back, so that the close takes effect at the main menu.
std::string random_walk(std::mt19937& rng, const int icon[2]) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int close_at = pick(ACTIONS_PER_RUN / 2, ACTIONS_PER_RUN - 1);
    std::string s = "wait 600\ntap " + std::to_string(icon[0]) + " " + std::to_string(icon[1]) + "\nwait 300\n";
    auto point = [&](int& x, int& y) {
        do {
            // The side bar and the header hold most buttons: aim there often.
            const int zone = pick(0, 9);
            x = zone < 3 ? pick(650, 799) : pick(0, 799);
            y = zone == 3 ? pick(0, 60) : pick(0, 479);
        } while (on_power_button(x, y));
    };
    for (int k = 0; k < ACTIONS_PER_RUN; ++k) {
        if (k == close_at) s += "close\n";
        int x, y;
        point(x, y);
        const int kind = pick(0, 9);
        if (kind < 6) {
            s += "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        } else if (kind < 9) {
            // A drag of a few moves in one direction.
            s += "down " + std::to_string(x) + " " + std::to_string(y) + "\n";
            const int dx = pick(-40, 40), dy = pick(-40, 40), steps = pick(1, 6);
            for (int i = 0; i < steps; ++i) {
                x = std::clamp(x + dx, 0, 799);
                y = std::clamp(y + dy, 0, 479);
                s += "wait " + std::to_string(pick(5, 40)) + "\nmove " + std::to_string(x) + " " +
                     std::to_string(y) + "\n";
            }
            s += "up " + std::to_string(x) + " " + std::to_string(y) + "\n";
        } else {
            s += "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
        }
        s += "wait " + std::to_string(pick(0, 250)) + "\n";
    }
    for (int round = 0; round < 3; ++round)
        for (const auto& b : WAY_BACK) s += "tap " + std::to_string(b[0]) + " " + std::to_string(b[1]) + "\nwait 200\n";
    return s;
}

// Rewrites go through a temporary file beside the target; none may stay.
std::vector<std::string> leftover_temporaries(const std::string& dir) {
    std::vector<std::string> left;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir + "/KEORBA", ec)) {
        const std::string name = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        const bool temp_folder = e.path().parent_path().filename() == "TEMP";
        // The history's copy may have had a numbered name ("TRUNC-1.TMP").
        if (name.rfind("TRUNC", 0) == 0 || ((ext == ".TMP" || ext == ".tmp") && !temp_folder))
            left.push_back(name);
    }
    return left;
}

// Six runs, one from each main-menu entry, on the same card.
void walk(char edition, unsigned seed) {
    const std::string dir = scratch_dir();
    std::mt19937 rng(seed);
    for (const auto& icon : ICONS) {
        const RunResult r = run_headless(program_path(edition), dir, random_walk(rng, icon));
        // 0: switched off after the close request; 3: still running at the
        // end of the script (the walk ended away from the main menu).
        EXPECT_TRUE(r.status == 0 || r.status == 3) << "status " << r.status << "\n" << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        std::printf("edition %c seed %u entry (%d, %d): status %d\n", edition, seed, icon[0], icon[1], r.status);
    }

    EXPECT_TRUE(leftover_temporaries(dir).empty()) << leftover_temporaries(dir).front();
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET").size(), sizeof(SettingsRecord));

    // What the walk stored loads again.
    const std::string saved_base = bc_base_path;
    bc_base_path = dir;
    const Edition* saved_edition = g_edition;
    g_edition = edition == 'J' ? &EDITION_JAPAN : edition == 'V' ? &EDITION_VIETNAM : &EDITION_BASIC;
    const u16 texts = static_cast<u16>(edition_text_count());
    if (file_exists(dir + "/KEORBA/SYSTEM/LABSCOPE.ODM")) {
        cfg_defaults();
        cfg_settings.keep_setup = 1;
        mode_load_preset(7);
        hal_mode_file_load();
        EXPECT_EQ(mode_get_preset_index(), 7u) << "the stored setup did not load";
        EXPECT_EQ(mode_is_valid(&mode_current, texts), 1);
        cfg_defaults();
    }
    std::error_code ec;
    static DeviceMode m;
    static AcquisitionSnapshot snap;
    static u8 a[ACQ_BUFFER_SIZE], b[ACQ_BUFFER_SIZE];
    for (const auto& e : fs::directory_iterator(dir + "/KEORBA/OWFFILES", ec)) {
        const std::string fw = "0:/KEORBA/OWFFILES/" + e.path().filename().string();
        EXPECT_EQ(hal_owf_load(fw.c_str(), &m, &snap, a, b), 0) << fw;
    }
    g_edition = saved_edition;
    bc_base_path = saved_base;
}

}  // namespace

TEST(RandomTouch, BasicEdition) { walk('B', 1301); }
TEST(RandomTouch, JapanEdition) { walk('J', 1302); }
TEST(RandomTouch, VietnamEdition) { walk('V', 1303); }
