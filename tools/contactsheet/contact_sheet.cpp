// Contact sheet of the test library: walks the menus of the headless program
// to every test as a workshop user would, starts it and takes its screen,
// and lays the screens out, half size and numbered by their setup, in one
// PNG. Also keeps the full-size screens beside it for a closer look.
//
//   contact_sheet PROGRAM HELP_DIR OUT_DIR
//
// HELP_DIR is the rendered KEORBA/HELP folder (the help button is only
// offered when the test's guide picture exists).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png.h"

namespace fs = std::filesystem;

namespace {

// One test: the setup it loads and the taps that reach it from the main menu.
struct Test {
    // Setup number the test loads; it names the shot file and is drawn on the tile.
    int preset;
    // Script lines of taps and waits that lead from the main menu down to the test.
    std::string taps;
    // How long the script waits after the run tap before it takes the screen.
    int wait_ms;
};

// Each tap is followed by wait 300 so the next screen is in place before the next tap arrives.
const std::string LIBRARY = "tap 160 170\nwait 300\n";
const std::string SENSORS_DOWN = "tap 755 441\nwait 300\n";
// The scope opens stopped; its run button starts the acquisitions.
const std::string RUN = "tap 737 451\n";

// Group codes 1 to 6 map to a 3 x 2 grid of tap points: code 4 gives column (4 - 1) % 3 = 0 and
// row (4 - 1) / 3 = 1, so the tap is at 157 362.
std::string group(int code) {
    const int x[] = {157, 398, 639};
    const int y[] = {170, 362};
    return "tap " + std::to_string(x[(code - 1) % 3]) + " " + std::to_string(y[(code - 1) / 3]) + "\nwait 300\n";
}

// List rows are 59 pixels apart starting at y 87, so row 2 taps y 205.
std::string row(int r) { return "tap 300 " + std::to_string(87 + 59 * r) + "\nwait 300\n"; }

// Taps the library, then group g, then each listed row in turn, one menu level per row.
std::string path(int g, std::initializer_list<int> rows) {
    std::string s = LIBRARY + group(g);
    for (int r : rows) s += row(r);
    return s;
}

// A SENSORS entry below the first page: scroll, then its row.
std::string sensors_scrolled(int downs, int r, std::initializer_list<int> rows) {
    // Always enters group 1, scrolls down downs times with the arrow tap, then picks row r on that
    // page and the rows that follow it.
    std::string s = LIBRARY + group(1);
    for (int i = 0; i < downs; ++i) s += SENSORS_DOWN;
    s += row(r);
    for (int x : rows) s += row(x);
    return s;
}

constexpr int SWEEP = 2500;  // a few acquisitions
constexpr int ROLL = 9000;   // the roll window filled once

// List order sets the tile positions, six to a row; presets are not in numeric order, which is why
// each tile carries its preset number.
std::vector<Test> tests() {
    return {
        {1, path(1, {0, 0}), SWEEP},   {2, path(1, {0, 1}), SWEEP},    {4, path(1, {1, 0}), SWEEP},
        {3, path(1, {1, 1}), SWEEP},   {5, path(1, {2, 0}), SWEEP},    {6, path(1, {2, 1}), SWEEP},
        {7, path(1, {2, 2}), SWEEP},   {8, path(1, {3, 0}), 60000},    {9, path(1, {4, 0}), SWEEP},
        {10, path(1, {5, 0}), SWEEP},  {11, path(1, {6, 0}), 5000},    {12, path(1, {6, 1}), 5000},
        {47, path(1, {6, 2, 0}), 11000}, {13, path(1, {6, 2, 1}), SWEEP},
        {14, sensors_scrolled(2, 2, {0}), 5000}, {15, sensors_scrolled(2, 2, {1}), SWEEP},
        {16, sensors_scrolled(2, 3, {0}), 5000}, {17, sensors_scrolled(2, 3, {1}), 5000},
        {18, sensors_scrolled(2, 3, {2}), ROLL}, {20, sensors_scrolled(2, 5, {0}), ROLL},
        {21, sensors_scrolled(2, 6, {0}), SWEEP},
        {39, path(2, {0, 0}), SWEEP},  {40, path(2, {0, 1}), SWEEP},   {41, path(2, {0, 2}), SWEEP},
        {58, path(2, {1, 0}), SWEEP},  {59, path(2, {1, 1}), SWEEP},   {60, path(2, {1, 2}), SWEEP},
        {24, path(3, {0, 0, 0}), SWEEP}, {23, path(3, {0, 0, 1}), SWEEP},
        {26, path(3, {0, 1, 0}), SWEEP}, {25, path(3, {0, 1, 1}), SWEEP},
        {28, path(3, {1, 0}), SWEEP},  {27, path(3, {1, 1}), SWEEP},   {30, path(3, {2, 0}), SWEEP},
        {29, path(3, {2, 1}), SWEEP},  {31, path(3, {3, 0}), ROLL},    {32, path(3, {4, 0}), ROLL},
        {34, path(3, {5, 0}), SWEEP},  {33, path(3, {5, 2}), SWEEP},
        {56, path(4, {2, 0}), SWEEP},  {57, path(4, {2, 1}), SWEEP},   {54, path(4, {3, 0}), SWEEP},
        {55, path(4, {3, 1}), SWEEP},  {52, path(4, {4, 0}), SWEEP},   {53, path(4, {4, 1}), SWEEP},
        {48, path(4, {5, 0}), SWEEP},  {49, path(4, {5, 1}), SWEEP},   {50, path(4, {6, 0}), SWEEP},
        {51, path(4, {6, 1}), SWEEP},
        {35, path(5, {0}), ROLL},      {36, path(5, {1}), SWEEP},      {37, path(5, {2}), 5000},
        {38, path(5, {3}), SWEEP},     {22, path(6, {0}), SWEEP},
    };
}

int run(const std::string& program, const std::string& dir) {
    // The child runs the program from dir, where script.txt and KEORBA live, with stdout discarded
    // and a fixed clock, so every screen shows the same date and time.
    const pid_t pid = fork();
    if (pid == 0) {
        // Status 126 marks a failed chdir and 127 a failed exec, so the parent sees both as an
        // ordinary exit status.
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::freopen("/dev/null", "w", stdout);
        execl(program.c_str(), program.c_str(), "--headless", "script.txt", "--clock", "2026-01-15 10:30:00",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // A child that did not exit normally, for example one killed by a signal, reports 128.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

// Digits for the tile captions, 3 x 5 cells.
const char* const DIGITS[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                "111101111101111", "111101111001111"};

// Writes 0xRRGGBB with red in the first byte; points outside the image are skipped.
void put(plat::RgbImage& img, int x, int y, unsigned rgb) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    const size_t i = (static_cast<size_t>(y) * img.width + x) * 3;
    img.rgb[i] = static_cast<std::uint8_t>(rgb >> 16);
    img.rgb[i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    img.rgb[i + 2] = static_cast<std::uint8_t>(rgb);
}

// Each digit is read as 5 rows of 3 cells at index r * 3 + c, and each '1' becomes a cell x cell
// white block. Digits advance by 4 cells, leaving one blank column, so with cell 4 a digit is 12 x
// 20 pixels on a 16-pixel step.
void number(plat::RgbImage& img, int x, int y, int n, int cell) {
    const std::string s = std::to_string(n);
    for (size_t k = 0; k < s.size(); ++k) {
        const char* d = DIGITS[s[k] - '0'];
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (d[r * 3 + c] == '1')
                    for (int dy = 0; dy < cell; ++dy)
                        for (int dx = 0; dx < cell; ++dx)
                            put(img, x + static_cast<int>(k) * 4 * cell + c * cell + dx, y + r * cell + dy, 0xFFFFFF);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: contact_sheet PROGRAM HELP_DIR OUT_DIR\n");
        return 2;
    }
    const std::string program = fs::absolute(argv[1]).string();
    const fs::path help = fs::absolute(argv[2]);
    const fs::path out = fs::absolute(argv[3]);
    fs::create_directories(out);

    const std::vector<Test> list = tests();
    // Tiles are 400 x 240 under a 26-pixel caption band, and rows are the test count divided by 6
    // and rounded up: 54 tests give 9 rows of 266, a 2400 x 2394 sheet whose bytes all start at
    // 40.
    constexpr int COLS = 6, TW = 400, TH = 240, CAP = 26;
    plat::RgbImage sheet;
    sheet.width = COLS * TW;
    sheet.height = static_cast<int>((list.size() + COLS - 1) / COLS) * (TH + CAP);
    sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 40);

    int failures = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Test& t = list[i];
        // Each test runs in a fresh folder whose KEORBA/HELP links to the help folder, so the
        // program finds the guide pictures there.
        const fs::path dir = out / "work" / std::to_string(t.preset);
        fs::remove_all(dir);
        fs::create_directories(dir / "KEORBA");
        fs::create_directory_symlink(help, dir / "KEORBA" / "HELP");
        const std::string shot = (out / ("preset_" + std::to_string(t.preset) + ".png")).string();
        // Script: wait 600 at start, then the menu taps, the run tap, the test's own wait, and
        // finally a shot written to the output folder.
        std::ofstream(dir / "script.txt") << "wait 600\n" << t.taps << RUN << "wait " << t.wait_ms << "\nshot " << shot
                                           << "\n";
        const int st = run(program, dir.string());
        plat::RgbImage img;
        std::string error;
        // Exit status 3 is accepted alongside 0. Any other status, or a shot that cannot be read,
        // counts as a failure, and that test's folder stays until work is removed at the end.
        if ((st != 0 && st != 3) || !plat::png_read(shot, img, error)) {
            std::fprintf(stderr, "preset %d: no screen (status %d) %s\n", t.preset, st, error.c_str());
            ++failures;
            continue;
        }
        fs::remove_all(dir);
        // Tile i sits at column i % 6 and row i / 6; for example tile 7 is at x 400, y 266.
        const int x0 = static_cast<int>(i % COLS) * TW, y0 = static_cast<int>(i / COLS) * (TH + CAP);
        number(sheet, x0 + 6, y0 + 3, t.preset, 4);
        // Each tile pixel is chosen from the 2 x 2 source block at (2x, 2y).
        for (int y = 0; y < TH; ++y)
            for (int x = 0; x < TW; ++x) {
                // the brighter of each 2 x 2 block keeps one-pixel traces visible
                unsigned best = 0, best_sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const size_t k = (static_cast<size_t>(2 * y + dy) * img.width + 2 * x + dx) * 3;
                        const unsigned rgb = (unsigned(img.rgb[k]) << 16) | (unsigned(img.rgb[k + 1]) << 8) |
                                             img.rgb[k + 2];
                        // sum is 765 minus the channel total, so black scores 765 and white 0.
                        // With >=, a tie goes to the later pixel, and an all-white block still
                        // yields white.
                        const unsigned sum = 765 - (img.rgb[k] + img.rgb[k + 1] + img.rgb[k + 2]);
                        if (sum >= best_sum) best = rgb, best_sum = sum;
                    }
                put(sheet, x0 + x, y0 + CAP + y, best);
            }
    }
    // This also removes the folders of failed tests; the full-size shots stay in out.
    fs::remove_all(out / "work");
    const std::string sheet_path = (out / "contact_sheet.png").string();
    if (!plat::png_write(sheet_path, sheet)) {
        std::fprintf(stderr, "cannot write %s\n", sheet_path.c_str());
        return 1;
    }
    std::printf("%s: %zu tests, %d without a screen\n", sheet_path.c_str(), list.size(), failures);
    // The sheet is written even when some tests gave no screen; the exit status is then 1.
    return failures == 0 ? 0 : 1;
}
