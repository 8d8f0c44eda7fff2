// Files an earlier run, a crash or another tool left on the card, however
// big or locked: a help history far larger than the help makes, and
// read-only files under the names the program writes its temporaries
// under. The start, the help and every store go on as on a plain card.
// Read-only here means the mode bits, which the storage layer honours also
// for root, who runs the tests on CI.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/taps.h"

using namespace orbatest;
using namespace orbatest::taps;
namespace fs = std::filesystem;

namespace {

const char* const HISTORY = "KEORBA/SYSTEM/TEMP/HELPHIST.TMP";
constexpr unsigned long long HUGE_HISTORY = 4ull << 30;

std::string record(const std::string& page) {
    std::string r(80, '\0');
    std::memcpy(&r[0], page.data(), page.size());
    return r;
}

bool same_shot(const std::string& dir, const std::string& a, const std::string& b) {
    return read_file(dir + "/" + a + ".png") == read_file(dir + "/" + b + ".png");
}

// No file a run writes may grow past this while it lives, as on a card with
// little room left: a run that tried to copy a huge file has its writes
// refused instead of filling the disk of the machine running the tests.
class LittleRoom {
public:
    explicit LittleRoom(rlim_t bytes) {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &before_), 0);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = before_;
        r.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
    }
    ~LittleRoom() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    LittleRoom(const LittleRoom&) = delete;
    LittleRoom& operator=(const LittleRoom&) = delete;

private:
    rlimit before_{};
    void (*signal_)(int) = nullptr;
};

// Every entry created, written, moved in or removed in a folder while it
// lives, by name.
class FolderChanges {
public:
    explicit FolderChanges(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(),
                                    IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB),
                  0);
    }
    ~FolderChanges() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderChanges(const FolderChanges&) = delete;
    FolderChanges& operator=(const FolderChanges&) = delete;

    std::vector<std::string> names() {
        std::vector<std::string> out;
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0) out.emplace_back(e->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return out;
    }

private:
    int fd_;
};

// Bytes the files under top take on the disk (links not followed).
unsigned long long allocated(const std::string& top) {
    unsigned long long total = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            total += static_cast<unsigned long long>(st.st_blocks) * 512u;
    }
    return total;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// A help history of 4 GiB (sparse: it costs the card nothing) that the
// card will not let the program change: the start and a way through the
// help with a back take about as long as on a plain card, nothing is
// written beside the history, and the help works as always. The times are
// printed for comparison, not judged.
TEST(CardLeftovers, AHugeLockedHelpHistoryCostsTheStartAndTheHelpNothing) {
    const std::string script = BOOT + "shot menu.png\n" + OPEN_MANUAL + "shot contents.png\n" + HELP_TOPIC +
                               "shot topic.png\n" + HELP_BACK + "shot back.png\n" + HELP_EXIT +
                               "shot main.png\n" + CLOSE;
    const std::string base = scratch_dir();
    double took[2] = {0, 0};
    for (const bool huge : {false, true}) {
        SCOPED_TRACE(huge ? "huge history" : "plain card");
        const std::string dir = base + (huge ? "/huge" : "/plain");
        install_help_pages(dir);
        const std::string temp = dir + "/KEORBA/SYSTEM/TEMP";
        fs::create_directories(temp);
        const std::string history = dir + "/" + HISTORY;
        if (huge) {
            write_file(history, record("USERMAN/UM_MAIN.OBM"));
            fs::resize_file(history, HUGE_HISTORY);
            ASSERT_EQ(::chmod(history.c_str(), 0444), 0);
        }
        const unsigned long long room_before = allocated(dir + "/KEORBA");
        FolderChanges changes(temp);
        RunResult r;
        const auto start = std::chrono::steady_clock::now();
        {
            const LittleRoom room(64u << 20);
            r = run_headless(program_path('B'), dir, script);
        }
        took[huge] = seconds_since(start);
        ASSERT_EQ(r.status, 0) << r.err;

        // The help went its way: a topic, back to the contents, out.
        EXPECT_FALSE(same_shot(dir, "topic", "contents"));
        EXPECT_TRUE(same_shot(dir, "back", "contents"));
        EXPECT_TRUE(same_shot(dir, "main", "menu"));
        const std::vector<std::string> changed = changes.names();
        if (huge) {
            // Nothing was written in the temporary folder: no copy of the
            // history was begun, and the history is as it was.
            EXPECT_TRUE(changed.empty()) << changed.size() << " changes, the first to " << changed.front();
            EXPECT_EQ(fs::file_size(history), HUGE_HISTORY);
            std::vector<std::string> in_temp;
            for (const auto& e : fs::directory_iterator(temp)) in_temp.push_back(e.path().filename().string());
            EXPECT_EQ(in_temp, std::vector<std::string>{"HELPHIST.TMP"});
        } else {
            EXPECT_EQ(read_file(history), record("USERMAN/UM_MAIN.OBM"));
        }
        // Besides the settings file, nothing of any size came on the card.
        EXPECT_LT(allocated(dir + "/KEORBA"), room_before + (1u << 20));
    }
    std::printf("start, help, topic, back and exit: %.2f s on a plain card, %.2f s with a locked 4 GiB history\n",
                took[0], took[1]);
    ::testing::Test::RecordProperty("plain_card_seconds", std::to_string(took[0]));
    ::testing::Test::RecordProperty("huge_history_seconds", std::to_string(took[1]));
}

// Something the program cannot replace under each name it writes a
// temporary under before renaming it into place (the settings, the stored
// setup, the next waveform and the help history's copy): a read-only file,
// or a folder with a file in it, which an open for writing cannot remove.
// Every store still succeeds, under another temporary name, which does not
// stay; the leftovers stay as they were.
TEST(CardLeftovers, LeftoversUnderTemporaryNamesBlockNoStore) {
    const std::vector<std::string> leftovers = {"KEORBA/KEORBA.SET.tmp", "KEORBA/SYSTEM/LABSCOPE.TMP",
                                                "KEORBA/OWFFILES/00000001.OWF.TMP", "KEORBA/SYSTEM/TEMP/TRUNC.TMP"};
    const std::string base = scratch_dir();
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folders" : "read-only files");
        const std::string dir = base + (folder ? "/folders" : "/read_only_files");
        install_help_pages(dir);
        for (const std::string& name : leftovers) {
            fs::create_directories(fs::path(dir + "/" + name).parent_path());
            if (folder) {
                write_file(dir + "/" + name + "/INSIDE", "left over");
            } else {
                write_file(dir + "/" + name, "left over");
                ASSERT_EQ(::chmod((dir + "/" + name).c_str(), 0444), 0);
            }
        }
        // The first start stores the defaults; keep-setup on stores the
        // settings again; leaving the scope stores its setup; the file
        // button stores a waveform; back in the help removes a page from
        // the history.
        const auto r = run_headless(program_path('B'), dir,
                                    BOOT + OPEN_SETUP + KEEP_SETUP + "shot keep.png\n" + BACK + OPEN_SCOPE +
                                        RUN_STOP + "wait 500\n" + RUN_STOP + FILE_BUTTON + PANEL_SAVE + SAVE_OK +
                                        SCOPE_EXIT + OPEN_MANUAL + HELP_TOPIC + HELP_BACK + HELP_EXIT + CLOSE);
        ASSERT_EQ(r.status, 0) << r.err;

        const std::string settings = read_file(dir + "/KEORBA/KEORBA.SET");
        ASSERT_EQ(settings.size(), 27u);
        EXPECT_EQ(settings[26], 1) << "keep-setup was not stored";
        EXPECT_TRUE(file_exists(dir + "/KEORBA/SYSTEM/LABSCOPE.ODM"));
        EXPECT_EQ(read_file(dir + "/KEORBA/OWFFILES/00000001.OWF").size(), 66139u);
        // Contents, topic, back (two pops), contents again: the way holds
        // the contents alone. Pops that failed would have left the topic in
        // it.
        EXPECT_EQ(read_file(dir + "/" + HISTORY), record("USERMAN/UM_MAIN.OBM"));

        for (const std::string& name : leftovers) {
            const std::string path = dir + "/" + name;
            if (folder) {
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(path))) << name;
                EXPECT_EQ(read_file(path + "/INSIDE"), "left over") << name;
            } else {
                EXPECT_EQ(read_file(path), "left over") << name;
                EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                          fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
                    << name;
            }
        }
        // No temporary of this run stayed: only the leftovers have temporary
        // names (the file list of the waveform screen is no temporary of a
        // store).
        std::vector<std::string> temporaries;
        for (const auto& e : fs::recursive_directory_iterator(dir + "/KEORBA")) {
            const std::string ext = e.path().extension().string();
            if ((ext == ".TMP" || ext == ".tmp") && e.path().filename() != "HELPHIST.TMP" &&
                e.path().filename() != "MnItems.tmp")
                temporaries.push_back(fs::relative(e.path(), dir).string());
        }
        std::sort(temporaries.begin(), temporaries.end());
        std::vector<std::string> expected = leftovers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(temporaries, expected);
    }
}

// Read-only leftovers under every temporary name of the next waveform file
// (00000001.OWF.TMP and its eight numbered siblings): that number can never
// be saved under, so the saves go on to the next free numbers, without a
// box; fewer leftovers leave one of its temporary names free, and the number
// is used. The leftovers stay as they were.
TEST(CardLeftovers, BlockedTemporaryNamesOfAWaveformMoveItsSaveToTheNextNumber) {
    const struct {
        const char* name;
        int blocked;            // read-only leftovers: the usual name, then -1, -2, ...
        const char* first;      // the first save's file
        const char* second;     // the second save's file
    } cases[] = {
        {"all_nine", 9, "00000002.OWF", "00000003.OWF"},
        {"eight", 8, "00000001.OWF", "00000002.OWF"},
    };
    const std::string base = scratch_dir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = base + "/" + c.name, folder = dir + "/KEORBA/OWFFILES/";
        fs::create_directories(folder);
        std::vector<std::string> leftovers;
        for (int n = 0; n < c.blocked; ++n) {
            const std::string name = n == 0 ? "00000001.OWF.TMP" : "00000001.OWF-" + std::to_string(n) + ".TMP";
            write_file(folder + name, "left over");
            ASSERT_EQ(::chmod((folder + name).c_str(), 0444), 0);
            leftovers.push_back(name);
        }
        const std::string save = FILE_BUTTON + PANEL_SAVE;
        const auto r = run_headless(program_path('B'), dir,
                                    BOOT + OPEN_SCOPE + RUN_STOP + "wait 500\n" + RUN_STOP + save +
                                        "shot first.png\n" + SAVE_OK + save + "shot second.png\n" + SAVE_OK +
                                        SCOPE_EXIT + CLOSE);
        EXPECT_EQ(r.status, 0) << r.err;
        for (const char* shot : {"first", "second"}) {
            // The confirmation's blue title strip at the top of its box; the
            // file error box would have white there and its strip lower.
            const auto img = load_png(dir + "/" + shot + ".png");
            EXPECT_EQ(pixel(img, 400, 118), 0x0000FFu) << shot << ": the save was not confirmed";
            EXPECT_NE(pixel(img, 300, 150), 0x0000FFu) << shot << ": the file error box";
        }
        std::vector<std::string> stored;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".OWF") stored.push_back(e.path().filename().string());
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, (std::vector<std::string>{c.first, c.second}));
        for (const std::string& name : leftovers) EXPECT_EQ(read_file(folder + name), "left over") << name;
    }
}
