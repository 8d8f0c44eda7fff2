// The image generator refuses drawings that the firmware could not draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// The real drawings with the check mark replaced by the given one.
int generate(const std::string& dir, const std::string& check_mark) {
    fs::create_directories(dir);
    fs::copy(ORBA_SOURCE_DIR "/data/images", dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    orbatest::write_file(dir + "/check_mark.img", check_mark);
    const std::string cmd = "python3 " ORBA_SOURCE_DIR "/tools/imagegen/imagegen.py --data " + dir +
                            " --out " + dir + "/out.cpp 2>/dev/null";
    return std::system(cmd.c_str());
}

std::string points(int n) {
    std::string s = "poly";
    for (int i = 0; i < n - 2; ++i) s += " " + std::to_string(i % 120) + ",10";
    return s + " 100,100 0,100\n";
}

TEST(ImageGenerator, RefusesDrawingsBeyondTheFirmwaresLimits) {
    const std::string dir = orbatest::scratch_dir();
    const std::string head = "image CHECK_MARK_IMAGE 127 111\nshape s\n";
    struct Case { const char* name; std::string body; bool ok; } cases[] = {
        {"plain", "fill solid black\npoly 6,58 24,40 121,25\n", true},
        {"398", "fill solid black\n" + points(398), true},
        {"399", "fill solid black\n" + points(399), false},
        {"open_fill", "fill solid black\nline 6,58 24,40 121,25\n", false},
        {"open_outline", "outline black\nline 6,58 24,40 121,25\n", true},
        {"outside", "fill solid black\npoly 6,58 24,40 128,25\n", false},
        {"angle", "fill gradient 45 black white\npoly 6,58 24,40 121,25\n", false},
        {"colour", "fill solid 0x1000000\npoly 6,58 24,40 121,25\n", false},
        {"two_polygons", "fill solid black\nrect 1 1 5 5\nrect 6 6 9 9\n", false},
        {"nothing_drawn", "poly 6,58 24,40 121,25\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generate(dir + "/" + c.name, head + c.body) == 0, c.ok) << c.name;
}

}  // namespace
