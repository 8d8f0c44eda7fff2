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
    // The scratch folder is filled with the full set of real drawings, so each case differs from a
    // normal run only in check_mark.img.
    fs::create_directories(dir);
    // overwrite_existing lets the copy succeed when the scratch folder already holds a previous
    // copy of the drawings.
    fs::copy(ORBA_SOURCE_DIR "/data/images", dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    orbatest::write_file(dir + "/check_mark.img", check_mark);
    // Generator errors go to /dev/null; only the exit status returned by std::system is checked.
    const std::string cmd = "python3 " ORBA_SOURCE_DIR "/tools/imagegen/imagegen.py --data " + dir +
                            " --out " + dir + "/out.cpp 2>/dev/null";
    return std::system(cmd.c_str());
}

// Builds a poly line of exactly n points: n-2 points on y 10 with x cycling 0 to 119, then two
// closing corners. For example, points(4) gives "poly 0,10 1,10 100,100 0,100".
std::string points(int n) {
    std::string s = "poly";
    for (int i = 0; i < n - 2; ++i) s += " " + std::to_string(i % 120) + ",10";
    return s + " 100,100 0,100\n";
}

struct Case {
    const char* name;
    std::string body;
    // Whether the generator is expected to accept this drawing.
    bool ok;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One case a run of the generator over every drawing: they run side by side.
class ImageGenerator : public ::testing::TestWithParam<Case> {};

TEST_P(ImageGenerator, RefusesDrawingsBeyondTheFirmwaresLimits) {
    const Case& c = GetParam();
    // Declares the image as 127 by 111; the outside case puts a point at x 128.
    const std::string head = "image CHECK_MARK_IMAGE 127 111\nshape s\n";
    EXPECT_EQ(generate(orbatest::scratch_dir(), head + c.body) == 0, c.ok);
}

// The lambda names each instantiated test after Case::name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageGenerator,
    ::testing::Values(Case{"plain", "fill solid black\npoly 6,58 24,40 121,25\n", true},
                      Case{"points_398", "fill solid black\n" + points(398), true},
                      Case{"points_399", "fill solid black\n" + points(399), false},
                      Case{"open_fill", "fill solid black\nline 6,58 24,40 121,25\n", false},
                      Case{"open_outline", "outline black\nline 6,58 24,40 121,25\n", true},
                      Case{"outside", "fill solid black\npoly 6,58 24,40 128,25\n", false},
                      Case{"angle", "fill gradient 45 black white\npoly 6,58 24,40 121,25\n", false},
                      Case{"colour", "fill solid 0x1000000\npoly 6,58 24,40 121,25\n", false},
                      Case{"two_polygons", "fill solid black\nrect 1 1 5 5\nrect 6 6 9 9\n", false},
                      Case{"nothing_drawn", "poly 6,58 24,40 121,25\n", false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
