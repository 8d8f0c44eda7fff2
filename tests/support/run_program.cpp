#include "tests/support/run_program.h"

#include "board/bc_storage.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace orbatest {

std::string scratch_dir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "adhoc";
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = fs::path(ORBA_BINARY_DIR) / "test-scratch" / name;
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
        if (e.is_directory()) fs::create_directories(target);
        else fs::create_symlink(e.path(), target);
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool file_exists(const std::string& path) { return fs::exists(path); }

std::string program_path(char edition) {
    switch (edition) {
        case 'J': return ORBA_PROGRAM_J;
        case 'V': return ORBA_PROGRAM_V;
        default: return ORBA_PROGRAM_B;
    }
}

CardWriteProtect::CardWriteProtect(const std::string& folders) {
    ::setenv("ORBA_WRITE_PROTECT", folders.c_str(), 1);
}

CardWriteProtect::~CardWriteProtect() { ::unsetenv("ORBA_WRITE_PROTECT"); }

FullCard::FullCard() {
    rlimit r{};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &r), 0);
    limit_ = r.rlim_cur;
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    r.rlim_cur = 0;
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
    for (const char* folder : bc_card_folders) folders += (folders.empty() ? "" : ":") + std::string(folder);
    return folders;
}

namespace {

double g_run_limit_seconds = 120.0;

// The script of a headless run, for the message of a run that hung.
std::string script_of(const std::string& dir, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--headless") return read_file(dir + "/" + args[i + 1]);
    return std::string();
}

}  // namespace

double run_limit_seconds() { return g_run_limit_seconds; }

RunLimit::RunLimit(double seconds) : before_(g_run_limit_seconds) { g_run_limit_seconds = seconds; }

RunLimit::~RunLimit() { g_run_limit_seconds = before_; }

RunResult run_program(const std::string& program, const std::string& dir,
                      const std::vector<std::string>& args, const std::vector<std::string>& env) {
    RunResult r;
    const std::string out_path = dir + "/.stdout", err_path = dir + "/.stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that a run that hangs is ended with
        // everything it started.
        setpgid(0, 0);
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int o = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(126);
        dup2(o, 1);
        dup2(e, 2);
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
    setpgid(pid, pid);  // also here: the child may not have run yet

    // Wall-clock time: a hang must cost this run's limit, not the whole
    // test's timeout.
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::duration<double>(g_run_limit_seconds);
    int st = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &st, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.status = r.timed_out ? -1 : WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    fs::remove(out_path);
    fs::remove(err_path);
    if (r.timed_out) {
        r.err += "\n[killed: still running after " + std::to_string(g_run_limit_seconds) + " s]";
        ADD_FAILURE() << program << " did not end within " << g_run_limit_seconds
                      << " s (wall clock) in " << dir << " and was killed; its script:\n"
                      << script_of(dir, args);
    }
    return r;
}

RunResult run_headless(const std::string& program, const std::string& dir,
                       const std::string& script, const std::string& clock,
                       const std::vector<std::string>& env) {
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
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0xFFFFFFFFu;
    const size_t i = (static_cast<size_t>(y) * img.width + x) * 3;
    return (unsigned(img.rgb[i]) << 16) | (unsigned(img.rgb[i + 1]) << 8) | img.rgb[i + 2];
}

void expect_matches_reference(const std::string& shot_path, const std::string& name) {
    const fs::path ref = fs::path(ORBA_SOURCE_DIR) / "tests" / "reference" / (name + ".png");
    const plat::RgbImage shot = load_png(shot_path);
    const char* update = std::getenv("ORBA_UPDATE_REFERENCES");
    if (!fs::exists(ref) || (update && std::string(update) == "1")) {
        fs::create_directories(ref.parent_path());
        ASSERT_TRUE(plat::png_write(ref.string(), shot));
        std::printf("wrote reference %s\n", ref.c_str());
        return;
    }
    const plat::RgbImage want = load_png(ref.string());
    const bool same = want.width == shot.width && want.height == shot.height && want.rgb == shot.rgb;
    if (!same) {
        const fs::path actual = fs::path(ORBA_BINARY_DIR) / "reference-mismatch" / (name + ".actual.png");
        fs::create_directories(actual.parent_path());
        plat::png_write(actual.string(), shot);
        ADD_FAILURE() << "screen differs from " << ref << "; actual image: " << actual;
    }
}

}  // namespace orbatest
