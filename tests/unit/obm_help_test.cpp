// The help run: pages shown in the viewer, links followed, the way back kept
// in HELPHIST.TMP; taps are posted by a timer while the viewer waits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/bc_display.h"
#include "board/bc_settings.h"
#include "board/bc_storage.h"
#include "board/bc_touch.h"
#include "board/vcl_main.h"
#include "gui/bc_help.h"
#include "gui/dialogs.h"
#include "gui/font.h"
#include "gui/lang.h"
#include "gui/strtab.h"
#include "gui/text_label.h"
#include "platform/platform.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/help_box.h"
#include "tests/support/run_program.h"
#include "tests/unit/obm_fixture.h"

namespace {

constexpr u16 kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kBlack = 0x0000;

// A small page of one colour; optionally one link over all of it.
std::string page(u16 colour, const std::string& link_target = "") {
    std::vector<FixtureLink> links;
    if (!link_target.empty()) links.push_back({0, 0, 99, 19, 1, link_target});
    return make_obm(100, 20, std::vector<u16>(100 * 20, colour), links);
}

struct Step {
    u16 x, y;  // where to tap once the page is up
};

class HelpTest : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir_ = orbatest::scratch_dir();
        saved_base_ = bc_base_path;
        bc_base_path = dir_;
        std::filesystem::create_directories(dir_ + "/KEORBA/SYSTEM/TEMP");
        touch_init();
        cfg_defaults();
        strtab_init(ui_text_table());
        lang_set(LCID_ENGLISH);
        script_.set_interval(200);
        script_.on_timer = [this] { next_step(); };
    }
    void TearDown() override {
        script_.set_enabled(false);
        bc_base_path = saved_base_;
        HeadlessTest::TearDown();
    }
    void put(const std::string& rel, const std::string& bytes) {
        const std::string path = dir_ + "/KEORBA/HELP/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        orbatest::write_file(path, bytes);
    }
    // T/A.OBM (red) links to T/B.OBM (green), which links to the damaged
    // T/BAD.OBM.
    void put_way_to_damaged_page() {
        std::string bad = page(kBlack);
        bad[3] ^= 1;
        put("HelpEnUs/T/BAD.OBM", bad);
        put("HelpEnUs/T/A.OBM", page(kRed, "T/B.OBM"));
        put("HelpEnUs/T/B.OBM", page(kGreen, "T/BAD.OBM"));
    }
    std::string history() { return orbatest::read_file(dir_ + "/KEORBA/SYSTEM/TEMP/HELPHIST.TMP"); }
    static std::string record(const std::string& s) {
        std::string r(80, '\0');
        std::memcpy(&r[0], s.data(), s.size());
        return r;
    }
    // Runs a help run; each timer tick notes the colour of the page shown
    // and taps the next point; once the steps are used up it taps exit.
    void run(const char* first, const std::vector<Step>& steps) {
        steps_ = steps;
        next_ = 0;
        seen_.clear();
        extra_exits_ = 0;
        script_.set_enabled(true);
        bc_help_show(first);
        script_.set_enabled(false);
    }
    void next_step() {
        seen_.push_back(host_pixel(sample_x_, 10));
        Step s{775, 25};  // exit
        if (next_ < steps_.size())
            s = steps_[next_++];
        else
            ASSERT_LT(++extra_exits_, 5) << "the help run does not end";
        bc_touch_press(s.x, s.y);
        bc_touch_move(s.x + 2, s.y);
        bc_touch_move(s.x + 2, s.y + 2);
        bc_touch_release(s.x, s.y);
    }
    static unsigned host(u16 rgb565) { return bc_lcd_rgb565_to_color(rgb565); }

    std::string dir_, saved_base_;
    plat::Timer script_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<unsigned> seen_;
    int extra_exits_ = 0;
    int sample_x_ = 10;
};

const Step kLink{50, 10}, kBack{775, 77}, kExit{775, 25};

// The button of the "help page not available" box.
Step missing_page_ok() {
    const orbatest::ScreenPoint p = orbatest::missing_help_page_ok();
    return {p.x, p.y};
}

// The button of the file error box a damaged page gives.
Step damaged_page_ok() {
    const orbatest::ScreenPoint p = orbatest::file_error_box_ok(ERR_HEADER_CHECKSUM);
    return {p.x, p.y};
}

TEST_F(HelpTest, HistoryFileIsAStackOfRecords) {
    bc_help_history_clear();
    EXPECT_EQ(history(), "");
    HelpHistoryEntry e;
    EXPECT_EQ(bc_help_history_peek(&e), ERR_HELP_HISTORY_EMPTY);
    EXPECT_EQ(bc_help_history_pop(), 0);
    bc_help_history_push("Link 1");
    bc_help_history_push("Link 2");
    bc_help_history_pop();
    ASSERT_EQ(bc_help_history_peek(&e), 0);
    EXPECT_STREQ(e.path, "Link 1");
    EXPECT_EQ(history(), record("Link 1"));
    EXPECT_FALSE(orbatest::file_exists(dir_ + "/KEORBA/SYSTEM/TEMP/TRUNC.TMP"));
    // A ragged file: peek reads the last 80 bytes, pop keeps the whole
    // records but the last.
    orbatest::write_file(dir_ + "/KEORBA/SYSTEM/TEMP/HELPHIST.TMP",
                         record("A") + record("B") + std::string(10, 'x'));
    ASSERT_EQ(bc_help_history_peek(&e), 0);
    EXPECT_EQ(std::string(e.path, 70), std::string(record("B").substr(10, 70)));
    bc_help_history_pop();
    EXPECT_EQ(history(), record("A"));
}

// The history never grows past the deepest way the help records, and a
// file larger than that is damaged: it reads as empty, and nothing of it is
// read or copied. A history the card will not let be replaced is not
// copied either: the copy could never take its place.
TEST_F(HelpTest, HistoryStaysWithinItsBoundsAndIsCopiedOnlyToReplaceIt) {
    const std::string file = dir_ + "/KEORBA/SYSTEM/TEMP/HELPHIST.TMP";
    const std::string folder = dir_ + "/KEORBA/SYSTEM/TEMP";
    bc_help_history_clear();
    for (u32 i = 0; i < HELP_HISTORY_MAX + 3; ++i) bc_help_history_push(("P" + std::to_string(i)).c_str());
    EXPECT_EQ(history().size(), HELP_HISTORY_MAX * 80u);
    HelpHistoryEntry e;
    ASSERT_EQ(bc_help_history_peek(&e), 0);
    EXPECT_STREQ(e.path, ("P" + std::to_string(HELP_HISTORY_MAX - 1)).c_str());

    // One record more than the help makes: damaged, so empty.
    orbatest::write_file(file, history() + record("EXTRA"));
    const std::string damaged = history();
    EXPECT_EQ(bc_help_history_peek(&e), ERR_HELP_HISTORY_EMPTY);
    const auto folder_time = std::filesystem::last_write_time(folder);
    EXPECT_EQ(bc_help_history_pop(), 0);
    EXPECT_TRUE(history() == damaged) << "the damaged history was changed";
    EXPECT_EQ(std::filesystem::last_write_time(folder), folder_time) << "a copy was made";

    // Read-only: nothing is made beside it, not even for a moment (the
    // folder's time would show it), and it stays whole.
    orbatest::write_file(file, record("A") + record("B"));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const auto before = std::filesystem::last_write_time(folder);
    EXPECT_EQ(bc_help_history_pop(), 0);
    EXPECT_EQ(std::filesystem::last_write_time(folder), before) << "a copy was made";
    EXPECT_EQ(history(), record("A") + record("B"));
    ASSERT_EQ(bc_help_history_peek(&e), 0);
    EXPECT_STREQ(e.path, "B");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
}

TEST_F(HelpTest, LanguageFoldersAndEnglishFallback) {
    EXPECT_STREQ(bc_help_language_folder(1031), "HelpDe");
    EXPECT_STREQ(bc_help_language_folder(3082), "HelpEsSP");
    EXPECT_STREQ(bc_help_language_folder(1043), "HelpEnUs");
    EXPECT_STREQ(bc_help_language_folder(1041), "HelpEnUs");
    put("HelpEnUs/T/BOTH.OBM", page(kBlue));
    put("HelpDe/T/BOTH.OBM", page(kRed));
    put("HelpEnUs/T/EN.OBM", page(kBlue));
    char resolved[80];
    lang_set(1031);
    ASSERT_EQ(bc_help_resolve_page("T/BOTH.OBM", resolved), 0);
    EXPECT_STREQ(resolved, "KEORBA/HELP/HelpDe/T/BOTH.OBM");
    ASSERT_EQ(bc_help_resolve_page("T/EN.OBM", resolved), 0);
    EXPECT_STREQ(resolved, "KEORBA/HELP/HelpEnUs/T/EN.OBM");
    // A page in neither folder: the message box, closed by its button.
    steps_ = {missing_page_ok()};
    script_.set_enabled(true);
    EXPECT_EQ(bc_help_resolve_page("T/NONE.OBM", resolved), ERR_FILE_NOT_FOUND);
    script_.set_enabled(false);
    EXPECT_EQ(next_, 1u);
    EXPECT_STREQ(resolved, "");
    EXPECT_EQ(bc_help_page_exists("../HELP/HelpEnUs/T/EN.OBM"), ERR_FILE_NOT_FOUND);
    lang_set(1043);
    ASSERT_EQ(bc_help_resolve_page("T/BOTH.OBM", resolved), 0);
    EXPECT_STREQ(resolved, "KEORBA/HELP/HelpEnUs/T/BOTH.OBM");
    EXPECT_EQ(bc_help_page_exists("T/EN.OBM"), 0);
    EXPECT_EQ(bc_help_page_exists("T/NONE.OBM"), ERR_FILE_NOT_FOUND);
}

TEST_F(HelpTest, BackWalksTheWayAndEndsOnTheFirstPage) {
    put("HelpEnUs/T/A.OBM", page(kRed, "T/B.OBM"));
    put("HelpEnUs/T/B.OBM", page(kGreen, "T/C.OBM"));
    put("HelpEnUs/T/C.OBM", page(kBlue));
    run("T/A.OBM", {kLink, kLink, kBack, kBack, kBack});
    EXPECT_EQ(extra_exits_, 0);
    EXPECT_EQ(seen_, (std::vector<unsigned>{host(kRed), host(kGreen), host(kBlue), host(kGreen),
                                            host(kRed)}));
    EXPECT_EQ(history(), "");
}

TEST_F(HelpTest, ExitKeepsTheWayToTheLastPage) {
    put("HelpEnUs/T/A.OBM", page(kRed, "T/B.OBM"));
    put("HelpEnUs/T/B.OBM", page(kGreen));
    run("T/A.OBM", {kLink, kExit});
    EXPECT_EQ(extra_exits_, 0);
    EXPECT_EQ(history(), record("T/A.OBM") + record("T/B.OBM"));
}

TEST_F(HelpTest, BrokenLinkShowsThePageThatHeldIt) {
    put("HelpEnUs/T/A.OBM", page(kRed, "T/MISSING.OBM"));
    run("T/A.OBM", {kLink, missing_page_ok(), kExit});
    EXPECT_EQ(extra_exits_, 0);
    // The message box is up at the second tick; its white face is at (10, 10)
    // only if it covers that point, so only the first and last are compared.
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0], host(kRed));
    EXPECT_EQ(seen_[2], host(kRed));
    EXPECT_EQ(history(), record("T/A.OBM"));
}

TEST_F(HelpTest, DamagedOrMissingFirstPageEndsAtOnce) {
    std::string bad = page(kBlack);
    bad[3] ^= 1;
    put("HelpEnUs/T/BAD.OBM", bad);
    // A damaged one: the file error box, then the run ends.
    run("T/BAD.OBM", {damaged_page_ok()});
    EXPECT_EQ(seen_.size(), 1u);
    EXPECT_EQ(extra_exits_, 0);
    // A missing first page: the message box, then the run ends.
    run("T/NOWHERE.OBM", {missing_page_ok()});
    EXPECT_EQ(seen_.size(), 1u);
    EXPECT_EQ(extra_exits_, 0);
}

// A write-protected card keeps whatever history an earlier visit left; the
// run goes by its own way and leaves the file alone.
TEST_F(HelpTest, LockedCardRunFindsItsWayFromMemory) {
    put_way_to_damaged_page();
    const std::string left = record("T/A.OBM") + record("T/BAD.OBM");
    orbatest::write_file(dir_ + "/KEORBA/SYSTEM/TEMP/HELPHIST.TMP", left);
    const orbatest::CardWriteProtect locked(orbatest::whole_card());
    // A damaged first page: its box, and nothing to go back to, whatever
    // the file says.
    run("T/BAD.OBM", {damaged_page_ok()});
    EXPECT_EQ(seen_.size(), 1u);
    EXPECT_EQ(extra_exits_, 0);
    // A missing one: one box, then the end.
    run("T/NOWHERE.OBM", {missing_page_ok()});
    EXPECT_EQ(seen_.size(), 1u);
    EXPECT_EQ(extra_exits_, 0);
    // A -> B -> damaged page: its box over B, then B again; back shows A,
    // back again ends.
    run("T/A.OBM", {kLink, kLink, damaged_page_ok(), kBack, kBack});
    EXPECT_EQ(extra_exits_, 0);
    EXPECT_EQ(seen_, (std::vector<unsigned>{host(kRed), host(kGreen), host(kGreen), host(kGreen), host(kRed)}));
    EXPECT_EQ(history(), left);
    EXPECT_FALSE(orbatest::file_exists(dir_ + "/KEORBA/SYSTEM/TEMP/TRUNC.TMP"));
}

TEST_F(HelpTest, DamagedLinkTargetReturnsAlongTheWay) {
    // The same walk on a card that takes the writes keeps the file in step.
    put_way_to_damaged_page();
    run("T/A.OBM", {kLink, kLink, damaged_page_ok(), kExit});
    EXPECT_EQ(extra_exits_, 0);
    EXPECT_EQ(seen_, (std::vector<unsigned>{host(kRed), host(kGreen), host(kGreen), host(kGreen)}));
    EXPECT_EQ(history(), record("T/A.OBM") + record("T/B.OBM"));
}

// A way deeper than the history holds: red A and green B link to each other,
// and 299 links lead to the 300th page (B). The run records the first 256
// pages only, as its history file does, so back from the 300th page returns
// to the 256th (B again, not the A before it) and the file keeps its bound.
TEST_F(HelpTest, BackFromAWayDeeperThanTheHistoryReturnsToTheLastPageRecorded) {
    put("HelpEnUs/T/A.OBM", page(kRed, "T/B.OBM"));
    put("HelpEnUs/T/B.OBM", page(kGreen, "T/A.OBM"));
    constexpr std::size_t links = 299;
    std::vector<Step> steps(links, kLink);
    steps.push_back(kBack);
    steps.push_back(kExit);
    run("T/A.OBM", steps);
    EXPECT_EQ(extra_exits_, 0);
    ASSERT_EQ(seen_.size(), links + 2);
    EXPECT_EQ(seen_[links], host(kGreen));
    EXPECT_EQ(seen_[links + 1], host(kGreen)) << "back did not return to the last page recorded";
    // The way at the exit: the 256 pages recorded, the 256th shown again.
    std::string way;
    for (u32 i = 0; i < HELP_HISTORY_MAX; ++i) way += record(i % 2 == 0 ? "T/A.OBM" : "T/B.OBM");
    EXPECT_EQ(history().size(), way.size());
    EXPECT_TRUE(history() == way) << "the history is not the way recorded";
}

}  // namespace

namespace {

TEST_F(HelpTest, ViewerScrollsAndReportsItsButtons) {
    // Row r of the picture has colour r, so the top screen row shows which
    // picture row is first.
    std::vector<u16> px(4 * 1000);
    for (int r = 0; r < 1000; ++r)
        for (int x = 0; x < 4; ++x) px[r * 4 + x] = static_cast<u16>(r);
    put("HelpEnUs/T/TALL.OBM", make_obm(4, 1000, px, {}));
    steps_ = {{775, 454}, {775, 454}, {775, 129}, {775, 77}};  // down, down, up, back
    next_ = 0;
    sample_x_ = 0;
    // Drawing a full screen of rows takes longer than a tick; a tap while
    // rows are drawn is dropped (only scroll taps count then).
    script_.set_interval(2000);
    seen_.clear();
    script_.set_enabled(true);
    ObmLink link;
    link.kind = 7;
    u8 action = 0;
    EXPECT_EQ(bc_obm_view("KEORBA/HELP/HelpEnUs/T/TALL.OBM", &link, &action), 0);
    script_.set_enabled(false);
    EXPECT_EQ(action, HELP_ACTION_BACK);
    EXPECT_EQ(link.kind, 0);
    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_EQ(seen_[0], host(10));
    EXPECT_EQ(seen_[1], host(159 + 10));
    EXPECT_EQ(seen_[2], host(318 + 10));
    EXPECT_EQ(seen_[3], host(159 + 10));
}

}  // namespace
