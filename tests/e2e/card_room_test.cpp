// A card with little room left, as a file-size limit makes it (ulimit -f):
// a store that does not fit is refused like one on a locked card, with the
// file error box, and no part-written file stays. The limit's signal
// (SIGXFSZ) ends no store halfway: the program ignores it, as the test
// support does, which starts every program with that signal at its default.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;
namespace fs = std::filesystem;

namespace {

// A pipe the program can write a shot to whatever its file-size limit,
// which counts files only. Big enough to hold the shot until the run has
// ended.
class ShotPipe {
public:
    ShotPipe() {
        EXPECT_EQ(::pipe(ends_), 0);
        ::fcntl(ends_[0], F_SETFL, O_NONBLOCK);
        ::fcntl(ends_[1], F_SETPIPE_SZ, 1 << 20);
    }
    ~ShotPipe() {
        for (int fd : ends_)
            if (fd >= 0) ::close(fd);
    }
    ShotPipe(const ShotPipe&) = delete;
    ShotPipe& operator=(const ShotPipe&) = delete;

    // The name the program opens the pipe by: run programs inherit it.
    std::string name() const { return "/proc/self/fd/" + std::to_string(ends_[1]); }
    // What was written, once the run has ended.
    std::string bytes() {
        ::close(ends_[1]);
        ends_[1] = -1;
        std::string out;
        char buf[65536];
        for (ssize_t n; (n = ::read(ends_[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        return out;
    }

private:
    int ends_[2] = {-1, -1};
};

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

// Saves the stopped scope's waveform (66139 bytes) and shoots the box that
// follows to SHOT.
std::string save_and_shoot(const std::string& shot) {
    return BOOT + OPEN_SCOPE + RUN_STOP + "wait 500\n" + RUN_STOP + FILE_BUTTON + PANEL_SAVE + "shot " + shot + "\n" +
           BOX_OK + SCOPE_EXIT + CLOSE;
}

}  // namespace

// ulimit -f 8: the settings (27 bytes) and the stored setup fit, the
// waveform does not. Its save shows the box a locked waveform folder shows,
// and leaves neither the file nor its temporary.
TEST(CardRoom, AWaveformThatDoesNotFitIsRefusedWithTheFileErrorBox) {
    const std::string base = scratch_dir();
    const std::string locked_dir = base + "/locked";
    {
        const CardWriteProtect locked("KEORBA/OWFFILES");
        const RunResult r = run_headless(program_path('B'), locked_dir, save_and_shoot("box.png"));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string dir = base + "/little_room";
    ShotPipe shot;
    RunResult r;
    {
        const FullCard room(8192);
        r = run_headless(program_path('B'), dir, save_and_shoot(shot.name()));
    }
    ASSERT_EQ(r.status, 0) << r.err;
    write_file(dir + "/box.png", shot.bytes());
    EXPECT_EQ(read_file(dir + "/box.png"), read_file(locked_dir + "/box.png"))
        << "another screen than the file error box of a locked card";
    EXPECT_EQ(entries(dir + "/KEORBA/OWFFILES"), std::vector<std::string>{});
    EXPECT_EQ(read_file(dir + "/KEORBA/KEORBA.SET").size(), 27u);
}
