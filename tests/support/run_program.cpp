/*
 * Helpers for end-to-end tests: scratch folders, files and whole-tree snapshots with a readable
 * diff, limits on the card's writes, runs of a built program in a child process, and screenshot
 * comparison. run_program forks, confines the child to its own process group with a CPU limit,
 * redirects its output to files in the scratch folder and polls it against a wall-clock deadline.
 * The CPU and wall limits are file-level globals that RunCpuLimit and RunLimit replace for their
 * lifetime; run_program reads them at each call.
 */
#include "tests/support/run_program.h"

#include "board/bc_storage.h"
#include "tests/support/test_limits.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace orbatest {

std::string scratch_dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test the folder is named "adhoc"; a '/' in a test's name would otherwise
    // add folder levels.
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "adhoc";
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = fs::path(ORBA_BINARY_DIR) / "test-scratch" / name;
    // Removing whatever an earlier run left makes the folder empty each time.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void install_help_pages(const std::string& dir) {
    const fs::path from = fs::path(ORBA_BINARY_DIR) / "KEORBA/HELP";
    const fs::path to = fs::path(dir) / "KEORBA/HELP";
    fs::create_directories(to);
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(e.path(), from);
        // Folders are recreated and every other entry becomes a link to the built file.
        if (e.is_directory()) fs::create_directories(target);
        else fs::create_symlink(e.path(), target);
    }
}

std::string read_file(const std::string& path) {
    // A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // Parent folders are created first; an existing file is truncated.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool file_exists(const std::string& path) { return fs::exists(path); }

Tree folder_tree(const std::string& top) {
    Tree entries;
    // The iterator does not descend through links to folders, so linked help pages are listed but
    // not walked.
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        // Lexically: fs::relative would resolve the links on the way.
        const std::string rel = it->path().lexically_relative(top).string();
        // The "file " prefix marks the entries whose bytes follow; tree_changes depends on that
        // prefix.
        if (it->is_symlink()) entries[rel] = "link to " + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) entries[rel] = "folder";
        else entries[rel] = "file " + read_file(it->path().string());
    }
    return entries;
}

std::string tree_changes(const Tree& before, const Tree& after) {
    // An entry's kind and size; its bytes only as far as they agree.
    auto brief = [](const std::string& e) {
        // Folders and links are shown whole up to 200 characters; a file only by its size, its
        // length minus the 5-character prefix, so "file abc" reads "a file of 3 bytes".
        if (e.rfind("file ", 0) != 0) return e.size() > 200 ? e.substr(0, 200) + "..." : e;
        return "a file of " + std::to_string(e.size() - 5) + " bytes";
    };
    std::ostringstream s;
    // Every difference is counted but only the first 20 are printed; with 25 the text ends "...
    // and 5 more".
    int lines = 0;
    auto say = [&](const std::string& line) {
        if (++lines <= 20) s << line << "\n";
    };
    // Both maps are sorted by key, so one merged walk finds entries only in BEFORE (gone), only in
    // AFTER (new), or in both (compared).
    auto b = before.begin(), a = after.begin();
    while (b != before.end() || a != after.end()) {
        if (a == after.end() || (b != before.end() && b->first < a->first)) {
            say("gone: " + b->first + " (" + brief(b->second) + ")");
            ++b;
        } else if (b == before.end() || a->first < b->first) {
            say("new: " + a->first + " (" + brief(a->second) + ")");
            ++a;
        } else {
            if (b->second != a->second) {
                std::string line = "changed: " + b->first + " (" + brief(b->second) + ", now " + brief(a->second);
                if (b->second.rfind("file ", 0) == 0 && a->second.rfind("file ", 0) == 0) {
                    const auto diff = std::mismatch(b->second.begin(), b->second.end(), a->second.begin(),
                                                    a->second.end());
                    // mismatch runs over the whole strings, prefix included, hence the minus 5:
                    // "file abc" against "file abd" differ at index 7, byte 2. When one file is a
                    // prefix of the other, the result is the shorter one's length.
                    line += ", first difference at byte " + std::to_string(diff.first - b->second.begin() - 5);
                }
                say(line + ")");
            }
            ++b;
            ++a;
        }
    }
    if (lines > 20) s << "... and " << lines - 20 << " more\n";
    return s.str();
}

std::string program_path(char edition) {
    switch (edition) {
        case 'J': return ORBA_PROGRAM_J;
        case 'V': return ORBA_PROGRAM_V;
        // Any letter other than 'J' or 'V' gives the B program.
        default: return ORBA_PROGRAM_B;
    }
}

CardWriteProtect::CardWriteProtect(const std::string& folders) {
    ::setenv("ORBA_WRITE_PROTECT", folders.c_str(), 1);
}

CardWriteProtect::~CardWriteProtect() { ::unsetenv("ORBA_WRITE_PROTECT"); }

FullCard::FullCard(unsigned long long room) {
    rlimit r{};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &r), 0);
    limit_ = r.rlim_cur;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the test
    // program; only the soft limit changes, and setting it above the hard limit would fail the
    // expectation.
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    r.rlim_cur = static_cast<rlim_t>(room);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
}

FullCard::~FullCard() {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = static_cast<rlim_t>(limit_);
    setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, signal_);
}

std::string whole_card() {
    std::string folders;
    // Folder names joined with ':', as CardWriteProtect expects.
    for (const char* folder : bc_card_folders) folders += (folders.empty() ? "" : ":") + std::string(folder);
    return folders;
}

namespace {

// A run's CPU time and its wall-clock backstop in a plain build. The
// longest runs of the tests use a few seconds of CPU.
constexpr double RUN_CPU_SECONDS = 30;
constexpr double RUN_WALL_SECONDS = 240;
// Scaled once, when the test program starts.
double g_run_limit_seconds = RUN_WALL_SECONDS * build_slowdown();
double g_run_cpu_limit_seconds = RUN_CPU_SECONDS * build_slowdown();

// The script of a headless run, for the message of a run that hung.
std::string script_of(const std::string& dir, const std::vector<std::string>& args) {
    // The script's name is the argument after "--headless", read relative to the run's folder;
    // without one the message shows no script.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--headless") return read_file(dir + "/" + args[i + 1]);
    return std::string();
}

}  // namespace

double run_limit_seconds() { return g_run_limit_seconds; }

// The previous limit is restored on destruction, so nested limits unwind in reverse order.
RunLimit::RunLimit(double seconds) : before_(g_run_limit_seconds) { g_run_limit_seconds = seconds; }

RunLimit::~RunLimit() { g_run_limit_seconds = before_; }

double run_cpu_limit_seconds() { return g_run_cpu_limit_seconds; }

RunCpuLimit::RunCpuLimit(double seconds) : before_(g_run_cpu_limit_seconds) { g_run_cpu_limit_seconds = seconds; }

RunCpuLimit::~RunCpuLimit() { g_run_cpu_limit_seconds = before_; }

RunResult run_program(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args, const std::vector<std::string>& env) {
    RunResult r;
    // Read once, so that the child's limit and the later check whether it ran out agree.
    const double cpu_limit = g_run_cpu_limit_seconds;
    const std::string out_path = dir + "/.stdout", err_path = dir + "/.stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that a run that hangs is ended with
        // everything it started.
        setpgid(0, 0);
        // SIGXCPU at the CPU limit, SIGKILL a second later should it be
        // ignored; no core file in the scratch folder.
        const rlimit cpu{static_cast<rlim_t>(std::ceil(cpu_limit)), static_cast<rlim_t>(std::ceil(cpu_limit)) + 1};
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_CORE, &core);
        // The signals at their defaults, as a terminal starts a program:
        // a test's own ignoring of SIGXFSZ (FullCard) must not hide the
        // program's.
        for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGXFSZ}) std::signal(signal, SIG_DFL);
        // Status 126 marks a child that could not set up its folder or output files, 127 one whose
        // execv failed.
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int o = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(126);
        dup2(o, 1);
        dup2(e, 2);
        // putenv changes only the child's environment; the strings stay alive because the child's
        // copy of ENV lasts until exec replaces it.
        for (const auto& v : env) putenv(const_cast<char*>(v.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << program;
        return r;
    }
    // Setting the group on both sides means it exists before kill(-pid) can be sent, whichever
    // process runs first.
    setpgid(pid, pid);  // also here: the child may not have run yet
    set_running_program_group(pid);

    // Wall-clock time: a hang must cost this run's limit, not the whole
    // test's timeout.
    using clock = std::chrono::steady_clock;
    const auto started = clock::now();
    const auto deadline = started + std::chrono::duration<double>(g_run_limit_seconds);
    int st = 0;
    rusage used{};
    for (;;) {
        // WNOHANG returns 0 while the child runs; an EINTR is retried, any other error ends the
        // wait.
        const pid_t done = wait4(pid, &st, WNOHANG, &used);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (clock::now() >= deadline) {
            // The negative pid signals the whole group, so processes the program started die with
            // it.
            kill(-pid, SIGKILL);
            // The killed child is reaped, retrying on EINTR, so its status is known and no zombie
            // remains.
            while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    set_running_program_group(0);
    // User plus system time from the rusage that wait4 filled in.
    const double cpu_used = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                            static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    const double wall_used = std::chrono::duration<double>(clock::now() - started).count();
    r.cpu_seconds = cpu_used;
    // A SIGKILL counts as out of CPU only at or past the limit, as the hard limit's kill would be;
    // a SIGKILL below it does not.
    const bool out_of_cpu = !r.timed_out && WIFSIGNALED(st) &&
                            (WTERMSIG(st) == SIGXCPU || (WTERMSIG(st) == SIGKILL && cpu_used >= cpu_limit));
    if (out_of_cpu) r.timed_out = true;
    // Either limit gives -1, a normal exit its code, and a signal 128 plus its number, so SIGSEGV
    // reads 139.
    r.status = r.timed_out ? -1 : WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    log_time(std::string("run in ") + (info ? std::string(info->test_suite_name()) + "." + info->name() : "?") +
                 ": " + program.substr(program.rfind('/') + 1),
             cpu_used, cpu_limit, wall_used, g_run_limit_seconds);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    // The output files go, so the scratch folder keeps only what the program left.
    fs::remove(out_path);
    fs::remove(err_path);
    // What the run used, measured, beside the limit it was given: a limit
    // that did not hold shows as time used far beyond it.
    char used_text[160];
    if (out_of_cpu) {
        std::snprintf(used_text, sizeof used_text, "%.2f s of CPU time (its limit %g s)", cpu_used, cpu_limit);
        r.err += std::string("\n[ended: used ") + used_text + "]";
        ADD_FAILURE() << program << " was still running after " << used_text << " in " << dir
                      << " and was ended: it hangs; its script:\n"
                      << script_of(dir, args);
    } else if (r.timed_out) {
        std::snprintf(used_text, sizeof used_text, "%.1f s (wall clock; its limit %g s)", wall_used,
                      g_run_limit_seconds);
        r.err += std::string("\n[killed: still running after ") + used_text + "]";
        ADD_FAILURE() << program << " was still running after " << used_text << " in " << dir
                      << " and was killed: it waits for ever; its script:\n"
                      << script_of(dir, args);
    }
    return r;
}

RunResult run_headless(const std::string& program, const std::string& dir,
                       const std::string& script, const std::string& clock,
                       const std::vector<std::string>& env) {
    // The script goes to script.txt in DIR; an empty CLOCK leaves out --clock.
    write_file(dir + "/script.txt", script);
    std::vector<std::string> args = {"--headless", "script.txt"};
    if (!clock.empty()) {
        args.push_back("--clock");
        args.push_back(clock);
    }
    return run_program(program, dir, args, env);
}

plat::RgbImage load_png(const std::string& path) {
    plat::RgbImage img;
    std::string error;
    EXPECT_TRUE(plat::png_read(path, img, error)) << error;
    return img;
}

unsigned pixel(const plat::RgbImage& img, int x, int y) {
    // Out of bounds gives 0xFFFFFFFF, which no 24-bit colour equals, so a scan past the edge never
    // matches a colour.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0xFFFFFFFFu;
    // Rows are packed with no padding, 3 bytes per pixel in R, G, B order.
    const size_t i = (static_cast<size_t>(y) * img.width + x) * 3;
    return (unsigned(img.rgb[i]) << 16) | (unsigned(img.rgb[i + 1]) << 8) | img.rgb[i + 2];
}

int differing_pixels(const plat::RgbImage& a, const plat::RgbImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    // Both corners are inclusive; a pixel outside both images reads the same in each and is not
    // counted.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += pixel(a, x, y) != pixel(b, x, y);
    return n;
}

void expect_matches_reference(const std::string& shot_path, const std::string& name) {
    const fs::path ref = fs::path(ORBA_SOURCE_DIR) / "tests" / "reference" / (name + ".png");
    const plat::RgbImage shot = load_png(shot_path);
    const char* update = std::getenv("ORBA_UPDATE_REFERENCES");
    // A missing reference, or ORBA_UPDATE_REFERENCES set to exactly "1", writes the shot as the
    // reference and compares nothing.
    if (!fs::exists(ref) || (update && std::string(update) == "1")) {
        fs::create_directories(ref.parent_path());
        ASSERT_TRUE(plat::png_write(ref.string(), shot));
        std::printf("wrote reference %s\n", ref.c_str());
        return;
    }
    const plat::RgbImage want = load_png(ref.string());
    // The match is exact: the same size and every byte equal, with no tolerance.
    const bool same = want.width == shot.width && want.height == shot.height && want.rgb == shot.rgb;
    if (!same) {
        // The actual image goes under the build tree, not beside the reference in the source tree.
        const fs::path actual = fs::path(ORBA_BINARY_DIR) / "reference-mismatch" / (name + ".actual.png");
        fs::create_directories(actual.parent_path());
        plat::png_write(actual.string(), shot);
        ADD_FAILURE() << "screen differs from " << ref << "; actual image: " << actual;
    }
}

}  // namespace orbatest
