// Help on a card the user cannot trust: a write-protected card whose help
// history, left from an earlier visit, names a damaged, missing or unsafe
// page while the page asked for cannot be shown either; and home-made pages
// whose picture or link areas reach over the viewer's buttons. Each run must
// end back at the main menu, where the close request switches the
// instrument off, and leave the card as it found it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/help_box.h"
#include "tests/support/run_program.h"
#include "tests/support/taps.h"
#include "tests/unit/obm_fixture.h"

using namespace orbatest;
namespace taps = orbatest::taps;
namespace fs = std::filesystem;

namespace {

const char* const VIEWER_DOWN = "tap 775 454\nwait 800\n";
const std::vector<std::string> LOCKED_CARD = {"ORBA_WRITE_PROTECT=" + orbatest::whole_card()};

const char* const MANUAL = "KEORBA/HELP/HelpEnUs/USERMAN/UM_MAIN.OBM";
const char* const HISTORY = "KEORBA/SYSTEM/TEMP/HELPHIST.TMP";

std::string record(const std::string& page) {
    std::string r(80, '\0');
    std::memcpy(&r[0], page.data(), page.size());
    return r;
}

// The built help pages, with one page replaced by bytes of the test's own
// (the installed page is a link to the build's file, which must stay whole).
void replace_page(const std::string& dir, const std::string& rel, const std::string* bytes) {
    const std::string path = dir + "/" + rel;
    fs::remove(path);
    if (bytes) write_file(path, *bytes);
}

std::string damaged_copy_of_manual() {
    std::string bytes = read_file(std::string(ORBA_BINARY_DIR) + "/" + MANUAL);
    bytes[3] ^= 0x20;  // the header no longer matches its checksum
    return bytes;
}

bool same_image(const plat::RgbImage& a, const plat::RgbImage& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// The file error box of a damaged page: its blue title strip and, at its
// left, the red icon.
bool error_box_shown(const plat::RgbImage& img) {
    if (pixel(img, 400, 150) != 0x0000FFu || pixel(img, 300, 150) != 0x0000FFu) return false;
    int red = 0;
    for (int y = 145; y <= 190; ++y)
        for (int x = 68; x <= 112; ++x) {
            const unsigned c = pixel(img, x, y);
            if ((c >> 16) > 0xC0 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60) ++red;
        }
    return red > 100;
}

struct LockedCase {
    const char* name;
    bool first_page_missing;  // else damaged
    const char* history_top;
    enum { DAMAGED, MISSING, UNSAFE } top;
};

void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class HelpOnLockedCard : public ::testing::TestWithParam<LockedCase> {};

TEST_P(HelpOnLockedCard, EndsAtTheMainMenuAndLeavesTheCardAsItWas) {
    const LockedCase& c = GetParam();
    const std::string dir = scratch_dir();
    install_help_pages(dir);
    for (const char* folder : {"KEORBA/SYSTEM/TEMP", "KEORBA/OWFFILES"}) fs::create_directories(dir + "/" + folder);
    // The card as a previous visit left it: settings, and a history whose
    // top names the page of the case.
    write_file(dir + "/KEORBA/KEORBA.SET",
               std::string("\x01\0\0\0\x1B\0\0\0\x09\x04\x64\0\0\0\0\xA0\x40\x01\0\0\x70\x41\x01\0\0\x01\0", 27));
    write_file(dir + "/" + HISTORY, record("USERMAN/UM_MAIN.OBM") + record(c.history_top));
    const std::string damaged = damaged_copy_of_manual();
    replace_page(dir, MANUAL, c.first_page_missing ? nullptr : &damaged);
    if (c.top == LockedCase::DAMAGED)
        write_file(dir + "/KEORBA/HELP/HelpEnUs/" + c.history_top, damaged);
    const Tree before = folder_tree(dir + "/KEORBA");

    // Missing: the "page not available" box; damaged: the file error box.
    const ScreenPoint ok = c.first_page_missing ? missing_help_page_ok() : file_error_box_ok(ERR_HEADER_CHECKSUM);
    std::string script = taps::BOOT + "shot menu.png\n" + taps::OPEN_MANUAL;
    script += "shot box.png\ntap " + std::to_string(ok.x) + " " + std::to_string(ok.y) + "\nwait 800\n";
    script += "shot after.png\nclose\n";
    const auto r = run_headless(program_path('B'), dir, script, "2025-04-03 09:05:00", LOCKED_CARD);

    // Switched off by the close request: the help run has ended.
    EXPECT_EQ(r.status, 0) << r.err;
    const auto menu = load_png(dir + "/menu.png");
    EXPECT_TRUE(same_image(load_png(dir + "/after.png"), menu)) << "not back at the main menu";
    EXPECT_FALSE(same_image(load_png(dir + "/box.png"), menu)) << "no box";
    EXPECT_EQ(error_box_shown(load_png(dir + "/box.png")), !c.first_page_missing);
    const Tree after = folder_tree(dir + "/KEORBA");
    EXPECT_TRUE(after == before) << tree_changes(before, after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpOnLockedCard,
    ::testing::Values(LockedCase{"DamagedPageDamagedTop", false, "USERMAN/OLD.OBM", LockedCase::DAMAGED},
                      LockedCase{"DamagedPageMissingTop", false, "USERMAN/GONE.OBM", LockedCase::MISSING},
                      LockedCase{"MissingPageDamagedTop", true, "USERMAN/OLD.OBM", LockedCase::DAMAGED},
                      LockedCase{"MissingPageMissingTop", true, "USERMAN/GONE.OBM", LockedCase::MISSING},
                      LockedCase{"MissingPageUnsafeTop", true, "../../KEORBA.SET", LockedCase::UNSAFE}),
    [](const ::testing::TestParamInfo<LockedCase>& i) { return std::string(i.param.name); });

// A home-made first page of the manual: 800 columns, taller than the screen,
// one link area over all of it, even over the button column.
TEST(HelpHomeMadePage, PictureAndLinksStayOffTheButtons) {
    constexpr u16 green = 0x07E0, red = 0xF800;
    constexpr unsigned GREEN = 0x00FC00, RED = 0xF80000, COLUMN = 0x808080, WHITE = 0xFFFFFF;
    const std::string dir = scratch_dir();
    install_help_pages(dir);
    const std::string wide = make_obm(800, 600, std::vector<u16>(800 * 600, green),
                                      {{0, 0, 799, 599, 1, "USERMAN/OTHER.OBM"}});
    replace_page(dir, MANUAL, &wide);
    write_file(dir + "/KEORBA/HELP/HelpEnUs/USERMAN/OTHER.OBM",
               make_obm(100, 20, std::vector<u16>(100 * 20, red), {}));

    const auto r = run_headless(program_path('B'), dir,
                                taps::BOOT + "shot menu.png\n" + taps::OPEN_MANUAL + "shot page.png\n" +
                                    VIEWER_DOWN + "shot scrolled.png\n" + taps::HELP_BACK + "shot back.png\n" +
                                    taps::OPEN_MANUAL + taps::HELP_EXIT + "shot exit.png\n" + taps::OPEN_MANUAL +
                                    "tap 300 200\nwait 800\nshot link.png\n" + taps::HELP_EXIT + "close\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto menu = load_png(dir + "/menu.png");
    const auto page = load_png(dir + "/page.png");
    // The picture fills the columns left of the button column; the buttons
    // keep their grey face, their frames and icons.
    EXPECT_EQ(pixel(page, 300, 200), GREEN);
    EXPECT_EQ(pixel(page, 748, 200), GREEN);
    for (int y : {10, 60, 120, 470}) EXPECT_EQ(pixel(page, 760, y), COLUMN) << y;
    EXPECT_EQ(pixel(page, 751, 25), WHITE);   // exit button's frame
    EXPECT_EQ(pixel(page, 775, 25), WHITE);   // the middle of its cross
    EXPECT_EQ(pixel(page, 760, 400), WHITE);  // scroll track below the thumb
    // Scrolling scrolls (the link would have shown the red page).
    const auto scrolled = load_png(dir + "/scrolled.png");
    EXPECT_EQ(pixel(scrolled, 50, 10), GREEN);
    EXPECT_FALSE(same_image(scrolled, page)) << "the thumb did not move";
    // Back on the first page and exit leave the help for the main menu.
    EXPECT_TRUE(same_image(load_png(dir + "/back.png"), menu));
    EXPECT_TRUE(same_image(load_png(dir + "/exit.png"), menu));
    // A tap on the picture follows the link.
    EXPECT_EQ(pixel(load_png(dir + "/link.png"), 50, 10), RED);
    EXPECT_EQ(read_file(dir + "/" + HISTORY), record("USERMAN/UM_MAIN.OBM") + record("USERMAN/OTHER.OBM"));
}

// Pages that are there but cannot be shown: the file error box says so,
// for the manual's first page, a page reached by a link and a guide
// picture of the test library; then the screen before comes back. Besides
// pages that are plainly no pictures, sound headers that promise more than
// the file holds: a page drawn blank or in half, whose links do nothing,
// would pass for a good one. One case per damage and place, so that they
// run side by side.
struct DamagedCase {
    int kind;           // index into DAMAGE
    const char* where;  // "manual", "link" or "guide"
};

const char* const DAMAGE[] = {"empty",       "ten_bytes",     "random",         "checksum",  "cut_after_header",
                              "cut_in_half", "rows_past_end", "links_past_end", "width_zero"};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << DAMAGE[c.kind] << " " << c.where; }

std::string damaged_bytes(int kind) {
    switch (kind) {
        case 0: return std::string();
        case 1: return "0123456789";
        case 2: {
            std::string random(5000, '\0');
            u32 state = 12345;
            for (char& b : random) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
            return random;
        }
        case 3: return damaged_copy_of_manual();
        default: break;
    }
    // The manual's first page with a sound header over a file that does not
    // hold what it promises.
    const ObmDamage damage[] = {ObmDamage::CUT_AFTER_HEADER, ObmDamage::CUT_IN_HALF, ObmDamage::ROWS_PAST_END,
                                ObmDamage::LINKS_PAST_END, ObmDamage::WIDTH_ZERO};
    return obm_damaged(read_file(std::string(ORBA_BINARY_DIR) + "/" + MANUAL), damage[kind - 4]);
}

class HelpDamagedPage : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(HelpDamagedPage, IsSaidInTheErrorBoxAndTheScreenBeforeComesBack) {
    const DamagedCase& c = GetParam();
    const std::string bytes = damaged_bytes(c.kind);
    const std::string where = c.where;
    const char* const GUIDE = "KEORBA/HELP/HelpEnUs/SENSORS/ABSMAIN.OBM";
    const std::string OPEN_GUIDE =
        taps::OPEN_LIBRARY + taps::LIBRARY_SENSORS + taps::row(0) + taps::tap_only(taps::row(2)) + "wait 800\n";
    const ScreenPoint ok = file_error_box_ok(ERR_HEADER_CHECKSUM);
    const std::string OK = "tap " + std::to_string(ok.x) + " " + std::to_string(ok.y) + "\nwait 800\n";
    const std::string BACK_THREE = taps::BACK + taps::BACK + taps::BACK;
    const std::string dir = scratch_dir();
    install_help_pages(dir);
    std::string script = taps::BOOT + "shot menu.png\n";
    if (where == "manual") {
        replace_page(dir, MANUAL, &bytes);
        script += taps::OPEN_MANUAL + "shot box.png\n" + OK + "shot after.png\n";
    } else if (where == "link") {
        // A first page that is one link to the damaged page.
        const std::string first = make_obm(700, 400, std::vector<u16>(700 * 400, 0x07E0),
                                           {{0, 0, 699, 399, 1, "USERMAN/OTHER.OBM"}});
        replace_page(dir, MANUAL, &first);
        write_file(dir + "/KEORBA/HELP/HelpEnUs/USERMAN/OTHER.OBM", bytes);
        script += taps::OPEN_MANUAL + "shot before.png\ntap 300 200\nwait 800\nshot box.png\n" + OK +
                  "shot again.png\n" + taps::HELP_EXIT + "shot after.png\n";
    } else {
        replace_page(dir, GUIDE, &bytes);
        script += OPEN_GUIDE + "shot box.png\n" + OK + "shot list.png\n" + BACK_THREE + "shot after.png\n";
    }
    const auto r = run_headless(program_path('B'), dir, script + "close\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(error_box_shown(load_png(dir + "/box.png")));
    EXPECT_TRUE(same_image(load_png(dir + "/after.png"), load_png(dir + "/menu.png")));
    if (where == "link") {
        EXPECT_TRUE(same_image(load_png(dir + "/again.png"), load_png(dir + "/before.png")));
    }
    if (where == "guide") {
        // The list the picture was chosen from.
        EXPECT_EQ(pixel(load_png(dir + "/list.png"), 700, 5), 0xFF8000u);
    }
    if (c.kind == 0 && where == "manual") expect_matches_reference(dir + "/box.png", "help_damaged_page_box");
}

std::vector<DamagedCase> damaged_cases() {
    std::vector<DamagedCase> cases;
    for (int k = 0; k < static_cast<int>(std::size(DAMAGE)); ++k)
        for (const char* where : {"manual", "link", "guide"}) cases.push_back({k, where});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpDamagedPage, ::testing::ValuesIn(damaged_cases()),
                         [](const ::testing::TestParamInfo<DamagedCase>& i) {
                             return std::string(DAMAGE[i.param.kind]) + "_" + i.param.where;
                         });

}  // namespace
