// The write-protect setting as a tester writes it: a card folder named by
// its absolute path with a trailing slash, or ending in "/." or "/x/..",
// relative or absolute, protects that folder, and an entry that names no
// folder of the card is said once at the start instead of protecting
// nothing in silence.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {


std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The forms of one folder's entry: each protects it, none is said to name
// nothing; relative forms are read against the card's base.
struct Form {
    const char* name;
    const char* entry;  // after the card's base and '/' when absolute
    bool absolute;
};

void PrintTo(const Form& f, std::ostream* os) { *os << f.name; }

const Form FORMS[] = {
    {"AbsoluteTrailingSlash", "KEORBA/OWFFILES/", true},
    {"AbsoluteDot", "KEORBA/OWFFILES/.", true},
    {"AbsoluteDotDot", "KEORBA/OWFFILES/x/..", true},
    {"RelativeDot", "KEORBA/OWFFILES/.", false},
    {"RelativeDotDot", "KEORBA/OWFFILES/x/..", false},
};

class WriteProtectEntries : public ::testing::TestWithParam<Form> {};

TEST_P(WriteProtectEntries, TheFolderIsProtectedAndOnlyAnEntryNamingNothingIsSaid) {
    const Form& form = GetParam();
    const std::string dir = scratch_dir();
    const auto first = run_headless(program_path('B'), dir, BOOT + CLOSE);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");

    const std::string entry = form.absolute ? dir + "/" + form.entry : std::string(form.entry);
    const auto r = run_headless(program_path('B'), dir,
                                BOOT + OPEN_SCOPE + RUN_STOP + "wait 500\n" + RUN_STOP + FILE_BUTTON + PANEL_SAVE +
                                    SAVE_OK + "shot refused.png\n" + BOX_OK + SCOPE_EXIT + CLOSE,
                                "2025-04-03 09:05:00", {"ORBA_WRITE_PROTECT=" + entry + ":/nowhere/KEORBA"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto box = load_png(dir + "/refused.png");
    EXPECT_EQ(pixel(box, 400, 150), 0x0000FFu) << "no file error box";
    EXPECT_FALSE(file_exists(dir + "/KEORBA/OWFFILES/00000001.OWF"));
    EXPECT_EQ(count(r.err, "ORBA_WRITE_PROTECT"), 1u) << r.err;
    EXPECT_EQ(count(r.err, "\"/nowhere/KEORBA\""), 1u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Forms, WriteProtectEntries, ::testing::ValuesIn(FORMS),
                         [](const ::testing::TestParamInfo<Form>& i) { return std::string(i.param.name); });

}  // namespace
