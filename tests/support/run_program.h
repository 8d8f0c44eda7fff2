// Runs one of the three programs headless in a scratch folder, as a user's
// script would, and gives back its status, output and files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/png.h"

namespace orbatest {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    bool timed_out = false;  // killed at the run limit; the test has failed
    double cpu_seconds = 0;  // CPU time the program used, measured
};

// Every run of a program is limited twice (see test_limits.h). Its CPU time
// (run_cpu_limit_seconds): firmware whose virtual clock has stopped
// advancing spins, and is ended by the kernel at the limit. Its wall-clock
// time (run_limit_seconds), a backstop for a run that waits for ever: at
// the limit it is killed with every process it started. Either way the test
// fails saying so, with status -1. Both are scaled for sanitizer builds.
// RunLimit sets another wall-clock limit while it lives, RunCpuLimit
// another CPU limit.
double run_limit_seconds();
class RunLimit {
public:
    explicit RunLimit(double seconds);
    ~RunLimit();
    RunLimit(const RunLimit&) = delete;
    RunLimit& operator=(const RunLimit&) = delete;

private:
    double before_;
};
double run_cpu_limit_seconds();
class RunCpuLimit {
public:
    explicit RunCpuLimit(double seconds);
    ~RunCpuLimit();
    RunCpuLimit(const RunCpuLimit&) = delete;
    RunCpuLimit& operator=(const RunCpuLimit&) = delete;

private:
    double before_;
};

// A fresh empty folder under the build tree, named after the running test.
std::string scratch_dir();

// Puts the built help pages on the card in DIR as an installation does:
// KEORBA/HELP with every language folder. The pages are links to the built
// files: they are only read, and a copy of every language would be large.
void install_help_pages(const std::string& dir);

// Runs PROGRAM --headless script [--clock CLOCK] in DIR with the script
// text written to DIR/script.txt. ENV ("NAME=VALUE" each) is added to the
// program's environment only.
RunResult run_headless(const std::string& program, const std::string& dir,
                       const std::string& script, const std::string& clock = "2025-04-03 09:05:00",
                       const std::vector<std::string>& env = {});
RunResult run_program(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args, const std::vector<std::string>& env = {});

std::string program_path(char edition);  // 'B', 'J' or 'V'

// While it lives, the programs a test runs (and the firmware's routines it
// calls itself) find these card folders write-protected: the storage layer's
// ORBA_WRITE_PROTECT, folders relative to the card's base separated by ':'
// ("KEORBA:KEORBA/SYSTEM"). Permission bits would not stop root, who runs
// the tests on CI.
class CardWriteProtect {
public:
    explicit CardWriteProtect(const std::string& folders);
    ~CardWriteProtect();
    CardWriteProtect(const CardWriteProtect&) = delete;
    CardWriteProtect& operator=(const CardWriteProtect&) = delete;
};

// While it lives, no file this test program writes may grow, as on a full
// card: files can be made, but a write of any byte fails (the file size
// limit 0, with its signal ignored). For in-process tests: the shots of a
// headless run could not be written either. With a number of bytes, no file
// may grow past that many, as on a card with little room left; the programs
// run meanwhile inherit the limit (but not the ignored signal).
class FullCard {
public:
    explicit FullCard(unsigned long long room = 0);
    ~FullCard();
    FullCard(const FullCard&) = delete;
    FullCard& operator=(const FullCard&) = delete;

private:
    unsigned long long limit_;
    void (*signal_)(int);
};

// Every folder of the card, for a card that is write-protected as a whole.
std::string whole_card();

// Everything under a folder, for comparing a card before and after a run:
// files with their bytes, links with their targets, folders by name; keyed
// by the path below TOP as it is spelt there. Links are never followed, so
// the installed help pages (links to the build's files) cost a name each.
using Tree = std::map<std::string, std::string>;
Tree folder_tree(const std::string& top);
// What differs between two trees, in a few lines a person can read: which
// entries came, went or changed, with their sizes and the first byte that
// differs; never the bytes themselves. Empty when they are the same.
std::string tree_changes(const Tree& before, const Tree& after);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// 0xRRGGBB at (x, y).
unsigned pixel(const plat::RgbImage& img, int x, int y);
// Pixels in the rectangle (inclusive) that differ between two shots.
int differing_pixels(const plat::RgbImage& a, const plat::RgbImage& b, int x0, int y0, int x1, int y1);
plat::RgbImage load_png(const std::string& path);

// Compares a shot with tests/reference/NAME.png. A missing reference is
// written from the shot (commit it); a mismatch writes NAME.actual.png
// beside the build's copy and fails. Set ORBA_UPDATE_REFERENCES=1 to rewrite
// references after an intended change.
void expect_matches_reference(const std::string& shot_path, const std::string& name);

}  // namespace orbatest
