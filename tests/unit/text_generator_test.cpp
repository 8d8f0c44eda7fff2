// The text generator refuses wording that breaks the table's limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// A Vietnam-edition source folder with the given Vietnamese lines.
int generate(const std::string& dir, const std::string& vi_lines) {
    fs::create_directories(dir + "/vietnam");
    orbatest::write_file(dir + "/labels.tsv", "1\t300\t24\tM\tC\tT\t\tBJV\ttest\n");
    orbatest::write_file(dir + "/vietnam/en.txt", "1\tLab scope\n");
    orbatest::write_file(dir + "/vietnam/vi.txt", vi_lines);
    const std::string cmd = "python3 " ORBA_SOURCE_DIR "/tools/textgen/textgen.py table --edition V --data " +
                            dir + " --cpp " + dir + "/out.cpp --charset " + dir + "/cs.txt 2>/dev/null";
    return std::system(cmd.c_str());
}

// 129 characters outside ASCII, which cannot be numbered in one byte.
std::string too_many_characters() {
    std::string many = "1\t";
    for (int i = 0; i < 129; ++i) {
        const char32_t c = 0x4E00 + i;
        many += static_cast<char>(0xE0 | (c >> 12));
        many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (c & 0x3F));
        if (i % 40 == 39) many += "\n" + std::to_string(2 + i / 40) + "\t";
    }
    return many + "\n";
}

struct Case {
    const char* name;
    std::string lines;
    bool ok;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One case a run of the generator: they run side by side.
class TextGenerator : public ::testing::TestWithParam<Case> {};

TEST_P(TextGenerator, RefusesTextsBeyondTheLimits) {
    const Case& c = GetParam();
    const std::string dir = orbatest::scratch_dir();
    ASSERT_EQ(generate(dir, c.lines) == 0, c.ok);
    if (std::string(c.name) == "ok") {
        EXPECT_EQ(orbatest::read_file(dir + "/cs.txt").substr(0, 11), "128 U+00E1\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextGenerator,
    ::testing::Values(Case{"ok", "1\tMáy hiện sóng\n", true},
                      // 59 bytes do not fit the Vietnam edition's 59-byte
                      // buffer with its NUL.
                      Case{"too_long", "1\t" + std::string(59, 'x') + "\n", false},
                      Case{"fits", "1\t" + std::string(58, 'x') + "\n", true},
                      // An id beyond the edition's 290 texts, a missing
                      // wording of a drawn text.
                      Case{"id_beyond", "1\tx\n290\ty\n", false}, Case{"missing", "2\tx\n", false},
                      Case{"charset", too_many_characters(), false}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
