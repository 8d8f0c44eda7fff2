// The card the run command prepares (scripts/link-help.sh, as
// scripts/run.sh calls it before every start): the help pages reach
// KEORBA/HELP as links into the build, an old link is replaced, a folder of
// the user's own under a language folder's name stays (and is named), and a
// waveform stored in one run is still listed in the next.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;
namespace fs = std::filesystem;

namespace {

// Run or stop, with a short wait: the waits after it say how long a run
// lasts.
const std::string RUN_OR_STOP = tap_only(RUN_STOP) + "wait 100\n";
// The list closes with a tap where the bar's exit lies.
const std::string PANEL_CLOSE = tap_only(SCOPE_EXIT) + "wait 200\n";

// The scope's help button, drawn live only when the setup's page is found.
struct Box {
    int left, top, right, bottom;
};
constexpr Box HELP_BUTTON{680, 97, 797, 140};

// Runs the link script for the build folder BUILD and the card folder RUN;
// its exit status, and what it said on stderr in said.
int link_help(const fs::path& build, const fs::path& run, std::string& said) {
    const fs::path err = run.parent_path() / "link-help.err";
    const std::string cmd = "bash '" ORBA_SOURCE_DIR "/scripts/link-help.sh' '" + build.string() + "' '" +
                            run.string() + "' 2>'" + err.string() + "'";
    const int st = std::system(cmd.c_str());
    said = read_file(err.string());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Every file on the card outside HELP, with its bytes.
std::map<std::string, std::string> user_files(const fs::path& card) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(card); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), card);
        if (rel == "HELP") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files[rel.string()] = read_file(it->path().string());
    }
    return files;
}

}  // namespace

TEST(RunCard, HelpPagesAreLinkedAndAStoredWaveformOutlivesTheNextStart) {
    // The run command's layout: the build folder and run/ side by side. The
    // build here lends its language folders to a build-run of the scratch
    // tree.
    const fs::path top = scratch_dir();
    const fs::path build_help = top / "build-run/KEORBA/HELP";
    fs::create_directories(build_help);
    std::vector<std::string> languages;
    for (const auto& e : fs::directory_iterator(fs::path(ORBA_BINARY_DIR) / "KEORBA/HELP")) {
        fs::create_directory_symlink(e.path(), build_help / e.path().filename());
        languages.push_back(e.path().filename().string());
    }
    ASSERT_GE(languages.size(), 7u);
    const fs::path run = top / "run", card = run / "KEORBA";
    // What was there before: a link to an old build, a page folder of the
    // user's own, and a file of the user's own beside the page folders.
    fs::create_directories(card / "HELP");
    fs::create_directory_symlink(top / "old-build/KEORBA/HELP/HelpEnUs", card / "HELP/HelpEnUs");
    write_file((card / "HELP/HelpDe/MINE.OBM").string(), "my own page");
    write_file((card / "HELP/NOTES.TXT").string(), "mine");

    std::string said;
    ASSERT_EQ(link_help(top / "build-run", run, said), 0);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(card / "HELP/HelpDe")));
    EXPECT_EQ(read_file((card / "HELP/HelpDe/MINE.OBM").string()), "my own page");
    EXPECT_NE(said.find((card / "HELP/HelpDe").string() + " is not a link"), std::string::npos) << said;
    for (const auto& lang : languages) {
        if (lang == "HelpDe") continue;
        const fs::path link = card / "HELP" / lang;
        ASSERT_TRUE(fs::is_symlink(link)) << lang;
        // Relative, so that the tree may move.
        EXPECT_EQ(fs::read_symlink(link), fs::path("../../../build-run/KEORBA/HELP") / lang);
        EXPECT_TRUE(fs::equivalent(link, build_help / lang)) << lang;
    }
    EXPECT_EQ(read_file((card / "HELP/NOTES.TXT").string()), "mine");

    // The first run stores a waveform and looks at the list.
    const auto first = run_headless(program_path('B'), run.string(),
                                    BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 800\n" + RUN_OR_STOP + "wait 300\n" +
                                        FILE_BUTTON + PANEL_SAVE + SAVE_OK + FILE_BUTTON + PANEL_OPEN +
                                        "shot list1.png\n" + PANEL_CLOSE + SCOPE_EXIT + POWER);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(file_exists((card / "OWFFILES/00000001.OWF").string()));
    const auto stored = user_files(card);

    // The next start prepares the card again: nothing of the user's changes.
    ASSERT_EQ(link_help(top / "build-run", run, said), 0);
    EXPECT_EQ(user_files(card), stored);
    EXPECT_EQ(read_file((card / "HELP/HelpDe/MINE.OBM").string()), "my own page");
    EXPECT_EQ(read_file((card / "HELP/NOTES.TXT").string()), "mine");

    // The pages are found through the links (the scope's help button is
    // live), and the stored waveform is listed as in the first run.
    const auto second = run_headless(program_path('B'), run.string(),
                                     BOOT + OPEN_SCOPE + RUN_OR_STOP + "wait 800\nshot scope.png\n" +
                                         RUN_OR_STOP + "wait 300\n" + FILE_BUTTON + PANEL_OPEN + "shot list2.png\n" +
                                         PANEL_CLOSE + SCOPE_EXIT + POWER);
    ASSERT_EQ(second.status, 0) << second.err;
    const auto scope = load_png((run / "scope.png").string());
    const auto live = load_png(ORBA_SOURCE_DIR "/tests/reference/scope_preset0_running_B.png");
    int differ = 0;
    for (int y = HELP_BUTTON.top; y <= HELP_BUTTON.bottom; ++y)
        for (int x = HELP_BUTTON.left; x <= HELP_BUTTON.right; ++x) differ += pixel(scope, x, y) != pixel(live, x, y);
    EXPECT_EQ(differ, 0) << "the help button is not live";
    const auto list1 = load_png((run / "list1.png").string()), list2 = load_png((run / "list2.png").string());
    EXPECT_TRUE(list1.rgb == list2.rgb);
}
