// The instrument switches off at once, from whatever screen is open, when
// nobody can wait for it to be walked back to the main menu: the display
// goes away under the running program (the script's "disconnect"; status
// 4), or a signal tells the program to end (SIGTERM as a desktop session
// ends, SIGINT from Ctrl-C, SIGHUP as its terminal goes; the script's
// "signal", which the program sends itself; status 128 + the signal). The
// scope opened from the main menu stores the setup it would store when left,
// also while a pop-up, a box or a stored waveform is shown; nothing else is
// written, and what is on the card stays whole. A store the card refuses is
// said on stderr, as no screen is left to say it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "board/bc_settings.h"
#include "board/vcl_main.h"
#include "tests/support/damaged_setups.h"
#include "tests/support/folder_sync_fault.h"
#include "tests/support/run_program.h"
#include "tests/support/test_limits.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;

namespace {

// Drags the trigger level from 0 V down the left scale: a change the stored
// setup shows.
const std::string LEVEL_DRAG = "down 40 330\nmove 40 300\nmove 40 260\nmove 40 200\nmove 40 150\nup 40 150\nwait 300\n";
// Run, with time for a first picture before the end comes.
const std::string RUN_AND_SETTLE = tap_only(RUN_STOP) + "wait 500\n";

const std::string SETTINGS = "/KEORBA/KEORBA.SET";
const std::string STORED_SETUP = "/KEORBA/SYSTEM/LABSCOPE.ODM";

// Settings with the keep-setup switch as given, and, unless the preset is
// negative, a stored setup of that preset and a waveform file of preset 5
// (00000001.OWF), all written as the program writes them; the help pages.
void write_card(const std::string& dir, u8 keep_setup, int stored_preset) {
    std::filesystem::create_directories(dir + "/KEORBA/SYSTEM");
    std::filesystem::create_directories(dir + "/KEORBA/OWFFILES");
    install_help_pages(dir);
    const std::string saved_base = bc_base_path;
    bc_base_path = dir;
    cfg_defaults();
    cfg_settings.keep_setup = 1;
    if (stored_preset >= 0) {
        mode_load_preset(static_cast<u32>(stored_preset));
        hal_mode_file_save();
    }
    cfg_settings.keep_setup = keep_setup;
    bc_set_save();
    mode_load_preset(5);
    save_waveform(mode_current, 100, 150);
    cfg_defaults();
    mode_load_preset(0);
    bc_base_path = saved_base;
}

// The temporary files the card's writers rename into place: none is left.
bool no_half_written(const std::string& dir) {
    return !file_exists(dir + "/KEORBA/KEORBA.SET.tmp") && !file_exists(dir + "/KEORBA/SYSTEM/LABSCOPE.TMP");
}

// How the program is ended, the status it ends with and the line it says.
struct Ending {
    const char* name;
    const char* command;
    int status;
    const char* says;
};
const Ending DISCONNECT{"disconnect", "disconnect", 4, "the display has gone away; switching off"};
const Ending TERM{"SIGTERM", "signal TERM", 143, "SIGTERM: the program is told to end; switching off"};
const Ending INT{"SIGINT", "signal INT", 130, "SIGINT: the program is told to end; switching off"};
const Ending HUP{"SIGHUP", "signal HUP", 129, "SIGHUP: the program is told to end; switching off"};

std::string end_by(const Ending& e) { return "wait 200\nshot before.png\n" + std::string(e.command) + "\n"; }

struct OffCase {
    std::string name;
    std::string screen;  // the script from the main menu to the screen open at the end
    u8 keep_setup;
    // The reference: a script from the main menu that opens the same scope,
    // makes the same change and leaves back to the main menu; the stored
    // setup must be what the reference stores. Empty when the stored setup
    // must stay as it was.
    std::string reference;
    Ending ending;
};

std::vector<OffCase> off_cases() {
    const std::string lab = OPEN_SCOPE + LEVEL_DRAG;
    const std::string viewer = lab + FILE_BUTTON + PANEL_OPEN + FIRST_FILE;
    struct Screen {
        const char* name;
        std::string screen;
        u8 keep_setup;
        std::string reference;
        std::vector<Ending> endings;
    };
    const std::vector<Ending> both = {DISCONNECT, TERM};
    const std::vector<Screen> screens = {
        {"MainMenu", "", 1, "", {DISCONNECT, TERM, INT, HUP}},
        {"RunningLabScope", lab + RUN_AND_SETTLE, 1, lab + RUN_AND_SETTLE + SCOPE_EXIT, {DISCONNECT, TERM, INT, HUP}},
        {"StoppedLabScope", lab, 1, lab + SCOPE_EXIT, both},
        {"TimeBasePopUp", lab + TIME_BASE, 1, lab + TIME_BASE + TIME_BASE + SCOPE_EXIT, both},
        {"SavedWaveformBox", lab + FILE_BUTTON + PANEL_SAVE, 1, lab + FILE_BUTTON + PANEL_SAVE + SAVE_OK + SCOPE_EXIT,
         both},
        // The viewer shows the waveform's own setup; the live one is stored.
        {"StoredWaveformViewer", viewer, 1, lab + SCOPE_EXIT, both},
        {"DeleteQuestion", viewer + VIEWER_DELETE, 1, lab + SCOPE_EXIT, both},
        // The test library's scope stores nothing when it is left.
        {"TestLibraryScope", OPEN_LIBRARY + LIBRARY_SENSORS + row(0) + row(0) + LEVEL_DRAG + RUN_AND_SETTLE, 1, "",
         both},
        {"TestLibraryGroups", OPEN_LIBRARY, 1, "", both},
        {"TestLibraryList", OPEN_LIBRARY + LIBRARY_SENSORS, 1, "", both},
        {"LabScopeWithoutKeepSetup", lab + RUN_AND_SETTLE, 0, "", both},
        {"Voltmeter", OPEN_VOLTMETER, 1, "", both},
        {"SetupMenu", OPEN_SETUP, 1, "", both},
        {"LanguageList", OPEN_SETUP + row(0), 1, "", both},
        {"DateAndTime", OPEN_SETUP + row(1), 1, "", both},
        {"PowerSettings", OPEN_SETUP + row(2), 1, "", both},
        {"Information", OPEN_SETUP + row(6), 1, "", both},
        {"PictureScreen", OPEN_PICTURE, 1, "", both},
        {"UserManual", OPEN_MANUAL, 1, "", both},
    };
    std::vector<OffCase> cases;
    for (const Screen& s : screens)
        for (const Ending& e : s.endings)
            cases.push_back({std::string(s.name) + "_" + e.name, s.screen, s.keep_setup, s.reference, e});
    return cases;
}

void PrintTo(const OffCase& c, std::ostream* os) { *os << c.name; }

class SwitchOffNow : public ::testing::TestWithParam<OffCase> {};

}  // namespace

TEST_P(SwitchOffNow, StoresWhatLeavingWouldStore) {
    const OffCase& c = GetParam();
    const std::string base = scratch_dir();
    const std::string dir = base + "/off";
    write_card(dir, c.keep_setup, 3);
    const std::string settings_before = read_file(dir + SETTINGS);
    const std::string stored_before = read_file(dir + STORED_SETUP);
    ASSERT_EQ(settings_before.size(), 27u);

    const RunResult r = run_headless(program_path('B'), dir, BOOT + "shot main.png\n" + c.screen + end_by(c.ending));
    ASSERT_EQ(r.status, c.ending.status) << r.err;
    EXPECT_NE(r.err.find(c.ending.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("could not be stored"), std::string::npos) << r.err;
    if (!c.screen.empty()) {
        EXPECT_NE(read_file(dir + "/before.png"), read_file(dir + "/main.png")) << "the screen did not open";
    }

    // The settings were stored as they changed: the file is the same 27 bytes.
    EXPECT_EQ(read_file(dir + SETTINGS), settings_before);
    EXPECT_TRUE(no_half_written(dir));
    ASSERT_TRUE(stored_setup(dir, nullptr));
    const std::string stored = read_file(dir + STORED_SETUP);
    if (c.reference.empty()) {
        EXPECT_EQ(stored, stored_before);
        return;
    }
    const std::string ref = base + "/left";
    write_card(ref, c.keep_setup, 3);
    const RunResult rr = run_headless(program_path('B'), ref, BOOT + c.reference + POWER);
    ASSERT_EQ(rr.status, 0) << rr.err;
    EXPECT_EQ(stored, read_file(ref + STORED_SETUP));
    EXPECT_NE(stored, stored_before);
}

INSTANTIATE_TEST_SUITE_P(Screens, SwitchOffNow, ::testing::ValuesIn(off_cases()),
                         [](const ::testing::TestParamInfo<OffCase>& p) { return p.param.name; });

// The card refuses the setup the running lab scope would store: the switch-
// off goes on, the card keeps the setup it held, and stderr says the new one
// was not stored, in the words of the file error box.
TEST(SwitchOffNow, AStoreTheCardRefusesIsSaid) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        bool nine_blocked;     // the stored setup's temporary and its eight numbered names read-only
        const char* protect;   // write-protected folders
    } cases[] = {
        {"nine_temporaries_blocked", true, ""},
        {"system_locked", false, "KEORBA/SYSTEM"},
    };
    const std::string base = scratch_dir();
    for (const Case& c : cases) {
        for (const Ending& e : {DISCONNECT, TERM}) {
            SCOPED_TRACE(std::string(c.name) + " " + e.name);
            const std::string dir = base + "/" + c.name + "_" + e.name;
            write_card(dir, 1, 3);
            if (c.nine_blocked) {
                for (int n = 0; n <= 8; ++n) {
                    const std::string name =
                        dir + "/KEORBA/SYSTEM/LABSCOPE" + (n ? "-" + std::to_string(n) : std::string()) + ".TMP";
                    write_file(name, "left over");
                    ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
                }
            }
            const std::string stored_before = read_file(dir + STORED_SETUP);
            const CardWriteProtect locked(c.protect);
            const RunResult r = run_headless(program_path('B'), dir,
                                             BOOT + OPEN_SCOPE + LEVEL_DRAG + RUN_AND_SETTLE + end_by(e));
            ASSERT_EQ(r.status, e.status) << r.err;
            EXPECT_NE(r.err.find(e.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("switching off: the scope setup could not be stored (File access error, code 5)"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(read_file(dir + STORED_SETUP), stored_before);
            if (c.nine_blocked) {
                EXPECT_EQ(read_file(dir + "/KEORBA/SYSTEM/LABSCOPE.TMP"), "left over");
            }
        }
    }
}

// The card takes the setup and then reports an error (its folder does not
// reach the disk): the card holds the new setup, and the next start loads
// it, so stderr says it is stored, with the card's error in the words and
// code of the file error box; never that it could not be stored.
TEST(SwitchOffNow, AStoreTheCardTookWithAnErrorIsSaidAsStored) {
    const std::string base = scratch_dir();
    const std::string lab = OPEN_SCOPE + LEVEL_DRAG + RUN_AND_SETTLE;
    const std::string ref = base + "/left";
    write_card(ref, 1, 3);
    const RunResult rr = run_headless(program_path('B'), ref, BOOT + lab + SCOPE_EXIT + POWER);
    ASSERT_EQ(rr.status, 0) << rr.err;
    for (const Ending& e : {DISCONNECT, TERM}) {
        SCOPED_TRACE(e.name);
        const std::string dir = base + "/" + e.name;
        write_card(dir, 1, 3);
        const std::string stored_before = read_file(dir + STORED_SETUP);
        const RunResult r =
            run_headless(program_path('B'), dir, BOOT + lab + end_by(e), "2025-04-03 09:05:00", folder_sync_fails_env());
        ASSERT_EQ(r.status, e.status) << r.err;
        EXPECT_NE(r.err.find(e.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("switching off: the scope setup is stored, but the card reported an error (File access "
                             "error, code 5)\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("could not be stored"), std::string::npos) << r.err;
        EXPECT_NE(read_file(dir + STORED_SETUP), stored_before);
        EXPECT_EQ(read_file(dir + STORED_SETUP), read_file(ref + STORED_SETUP));
        EXPECT_TRUE(no_half_written(dir));
    }
}

// Ctrl-C in a terminal sends SIGINT to the shell and the program it waits
// for: a shell goes on with its loop when the program exits by itself (it
// took the signal as its own business, as an editor does), and stops the
// loop only when the program died of SIGINT. Switched off by SIGINT, the
// program ends by SIGINT itself, so the loop that runs it stops.
TEST(SwitchOffNow, ASigintStopsAShellLoopThatRunsTheProgram) {
    const std::string dir = scratch_dir();
    // The scope runs for a virtual day: until the signal comes.
    write_file(dir + "/script.txt", BOOT + OPEN_SCOPE + RUN_AND_SETTLE + "wait 86400000\n");
    const std::string loop = "while true; do echo run >> runs; rm -rf KEORBA; '" + program_path('B') +
                             "' --headless script.txt --clock '2025-04-03 09:05:00' 2>> err.txt; done";
    const pid_t shell = fork();
    if (shell == 0) {
        // The shell and the program in a group of their own, as a terminal's
        // foreground job.
        setpgid(0, 0);
        if (chdir(dir.c_str()) != 0) _exit(126);
        for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGXFSZ}) std::signal(signal, SIG_DFL);
        execl("/bin/bash", "bash", "-c", loop.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(shell, 0);
    setpgid(shell, shell);
    set_running_program_group(shell);
    // The firmware runs once the settings are on the card.
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    while (!file_exists(dir + SETTINGS) && ::waitpid(shell, nullptr, WNOHANG) == 0) settle();
    ASSERT_TRUE(file_exists(dir + SETTINGS)) << "the shell ended before the program started";
    ASSERT_EQ(::kill(-shell, SIGINT), 0);
    int status = 0;
    pid_t ended = 0;
    auto runs = [&] {
        const std::string r = read_file(dir + "/runs");
        return std::count(r.begin(), r.end(), '\n');
    };
    while ((ended = ::waitpid(shell, &status, WNOHANG)) == 0 && runs() < 2) settle();
    const bool looped = ended == 0;
    if (looped) {
        ::kill(-shell, SIGKILL);
        ::waitpid(shell, &status, 0);
    }
    set_running_program_group(0);
    const std::string err = read_file(dir + "/err.txt");
    ASSERT_FALSE(looped) << "the shell ran the program again after SIGINT; the program said:\n" << err;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        << "the shell ended with status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ", not by SIGINT";
    EXPECT_NE(err.find(INT.says), std::string::npos) << err;
}

// Started under nohup (SIGHUP ignored), the program is meant to outlive its
// terminal: SIGHUP changes nothing, and the close request still ends it.
TEST(SwitchOffNow, UnderNohupAHangUpChangesNothing) {
    const std::string dir = scratch_dir();
    write_file(dir + "/script.txt", BOOT + OPEN_SCOPE + "signal HUP\nwait 300\n" + SCOPE_EXIT + CLOSE);
    const RunResult r = run_program("/usr/bin/nohup", dir,
                                    {program_path('B'), "--headless", "script.txt", "--clock", "2025-04-03 09:05:00"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("SIGHUP"), std::string::npos) << r.err;
}
