// The user manual from the main menu: the first page, a link, back, exit,
// with the pages the build renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;
namespace fs = std::filesystem;

namespace {

constexpr unsigned TITLE_BAND = 0xF88000;  // the pages' orange in 16-bit colour
constexpr unsigned COLUMN = 0x808080;

}  // namespace

TEST(UserManual, OpensFollowsALinkGoesBackAndLeaves) {
    const std::string dir = scratch_dir();
    install_help_pages(dir);
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_MANUAL + shot("contents") + HELP_TOPIC + shot("menu_page") + HELP_BACK +
                                    shot("back") + HELP_EXIT + shot("main") + POWER);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto contents = load_png(dir + "/contents.png");
    const auto topic = load_png(dir + "/menu_page.png");
    const auto back = load_png(dir + "/back.png");
    const auto main = load_png(dir + "/main.png");
    EXPECT_EQ(pixel(contents, 300, 20), TITLE_BAND);
    EXPECT_EQ(pixel(contents, 750, 300), COLUMN);
    // The main menu's page opens with a drawing of the menu: black there.
    EXPECT_EQ(pixel(topic, 256, 250), 0x000000u);
    EXPECT_NE(pixel(contents, 256, 250), 0x000000u);
    for (int y : {20, 150, 250, 400})
        EXPECT_EQ(pixel(back, 300, y), pixel(contents, 300, y)) << y;
    // Exit: the main menu draws itself again.
    EXPECT_EQ(pixel(main, 700, 5), 0xFF8000u);
    // The way to the last page shown stays on the card.
    std::string history = "USERMAN/UM_MAIN.OBM";
    history.resize(80, '\0');
    EXPECT_EQ(read_file(dir + "/KEORBA/SYSTEM/TEMP/HELPHIST.TMP"), history);
}
