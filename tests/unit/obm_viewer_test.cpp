#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/bc_display.h"
#include "board/bc_touch.h"
#include "board/vcl_main.h"
#include "gui/bc_obm_file.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/gestures.h"
#include "tests/support/run_program.h"
#include "tests/unit/obm_fixture.h"

namespace {

// A gesture state that has just recognised a tap at (x, y).
GestureState tap_at(u16 x, u16 y) { return orbatest::tap_at(x, y, GESTURE_MODE_TAP); }

class ObmTest : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir_ = orbatest::scratch_dir();
        saved_base_ = bc_base_path;
        bc_base_path = dir_;
        touch_init();
        std::memset(&v_, 0, sizeof v_);
        v_.screen = {0, 0, 799, 479};
    }
    void TearDown() override {
        bc_obm_close();
        bc_base_path = saved_base_;
        HeadlessTest::TearDown();
    }
    void put(const std::string& name, const std::string& bytes) {
        orbatest::write_file(dir_ + "/" + name, bytes);
    }
    // The target of the link a tap at (x, y) hits, or "" for none.
    std::string hit(u16 x, u16 y) {
        GestureState t = tap_at(x, y);
        bc_obm_link_hit(&v_, &t);
        return v_.hit.kind ? std::string(v_.hit.target) : std::string();
    }
    std::string dir_, saved_base_;
    ObmViewer v_;
};

TEST_F(ObmTest, RowsAreDrawnMirroredAndWhiteRowsSkipped) {
    // Screen order: blue, green, red; the file stores red first.
    const u16 red = 0xF800, green = 0x07E0, blue = 0x001F;
    put("P.OBM", make_obm(3, 2, {blue, green, red, 0xFFFF, 0xFFFF, 0xFFFF}, {}));
    // Something under the picture that the white row must not keep.
    const Rect all = {0, 0, 799, 479};
    bc_lcd_driver.fill_rect(0, &all, 0x123456);
    ASSERT_EQ(bc_obm_load_page(&v_, "P.OBM"), 0);
    ASSERT_EQ(bc_obm_draw_page(&v_), 0);
    EXPECT_EQ(host_pixel(0, 0), bc_lcd_rgb_to_color(0x0000F8));
    EXPECT_EQ(host_pixel(1, 0), bc_lcd_rgb_to_color(0x00FC00));
    EXPECT_EQ(host_pixel(2, 0), bc_lcd_rgb_to_color(0xF80000));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(host_pixel(x, 1), 0xFFFFFFu) << x;
    // The picture area is white below the picture; the last screen row too.
    EXPECT_EQ(host_pixel(3, 0), 0xFFFFFFu);
    EXPECT_EQ(host_pixel(100, 479), 0xFFFFFFu);
    // The button column is grey with white button frames.
    EXPECT_EQ(host_pixel(750, 300), bc_lcd_rgb_to_color(0x808080));
    EXPECT_EQ(host_pixel(751, 0), 0xFFFFFFu);
}

TEST_F(ObmTest, HeaderChecks) {
    std::vector<u16> px800(800, 0x1234), px801(801, 0x1234);
    std::string changed = make_obm(4, 1, {1, 2, 3, 4}, {});
    changed[5] ^= 0x40;
    std::string changed_late = make_obm(4, 1, {1, 2, 3, 4}, {});
    changed_late[29] ^= 0x01;
    std::string truncated = make_obm(4, 1, {1, 2, 3, 4}, {}).substr(0, 300);
    put("W800.OBM", make_obm(800, 1, px800, {}));
    put("W801.OBM", make_obm(801, 1, px801, {}));
    put("SUM.OBM", changed);
    put("SUM2.OBM", changed_late);
    put("SHORT.OBM", truncated);
    put("BPP8.OBM", make_obm(4, 1, {1, 2}, {}, true, 8));
    put("H0.OBM", make_obm(4, 0, {}, {}));
    ::mkdir((dir_ + "/FOLDER.OBM").c_str(), 0755);
    ::mkfifo((dir_ + "/PIPE.OBM").c_str(), 0644);
    // A sound page with links, and that page damaged in each way a header
    // can promise more than the file holds.
    const std::string linked =
        make_obm(100, 100, std::vector<u16>(100 * 100, 0x1234), {{0, 0, 9, 9, 1, "A/B.OBM"}});
    put("LINKED.OBM", linked);
    const struct {
        const char* name;
        ObmDamage damage;
        u16 result;
    } damaged[] = {
        {"HEADONLY.OBM", ObmDamage::CUT_AFTER_HEADER, ERR_BLOCK_MISSING},
        {"HALF.OBM", ObmDamage::CUT_IN_HALF, ERR_BLOCK_MISSING},
        {"ROWSOUT.OBM", ObmDamage::ROWS_PAST_END, ERR_BLOCK_MISSING},
        {"LINKSOUT.OBM", ObmDamage::LINKS_PAST_END, ERR_BLOCK_MISSING},
        {"W0.OBM", ObmDamage::WIDTH_ZERO, ERR_HEADER_CHECKSUM},
    };
    for (const auto& d : damaged) put(d.name, obm_damaged(linked, d.damage));
    struct Case {
        const char* path;
        u16 result;
    } cases[] = {
        {"W800.OBM", 0},
        {"0:/W800.OBM", 0},
        {"W801.OBM", ERR_PICTURE_TOO_WIDE},
        {"SUM.OBM", ERR_HEADER_CHECKSUM},
        {"SUM2.OBM", ERR_HEADER_CHECKSUM},
        {"SHORT.OBM", ERR_HEADER_CHECKSUM},
        {"BPP8.OBM", ERR_HEADER_CHECKSUM},
        {"H0.OBM", ERR_HEADER_CHECKSUM},
        {"LINKED.OBM", 0},
        {"MISSING.OBM", ERR_FILE_NOT_FOUND},
        {"FOLDER.OBM", ERR_FILE_NOT_FOUND},
        {"PIPE.OBM", ERR_FILE_NOT_FOUND},
        {"", ERR_FILE_NOT_FOUND},
        {"../W800.OBM", ERR_FILE_NOT_FOUND},
        {"/W800.OBM", ERR_FILE_NOT_FOUND},
        {"SUB\\W800.OBM", ERR_FILE_NOT_FOUND},
    };
    const auto opened = [&](const char* path) {
        std::memset(&v_, 0, sizeof v_);
        std::strncpy(v_.page_path, path, sizeof v_.page_path - 1);
        const u16 result = bc_obm_open(&v_);
        bc_obm_close();
        return result;
    };
    for (const Case& c : cases) EXPECT_EQ(opened(c.path), c.result) << c.path;
    for (const auto& d : damaged) EXPECT_EQ(opened(d.name), d.result) << d.name;
}

TEST_F(ObmTest, PictureWithoutPixelBlockFailsToDraw) {
    put("NOPIX.OBM", make_obm(4, 1, {1, 2, 3, 4}, {}, false));
    ASSERT_EQ(bc_obm_load_page(&v_, "NOPIX.OBM"), 0);
    EXPECT_EQ(bc_obm_draw_page(&v_), ERR_BLOCK_MISSING);
}

TEST_F(ObmTest, RowsCutShortAfterLoadingEndTheDrawing) {
    // The header promises 10 rows; by the time they are drawn the file holds
    // 2 (rows longer than a read buffer, so none is still held from before).
    put("CUT.OBM", make_obm(800, 10, std::vector<u16>(8000, 0x0000), {}));
    ASSERT_EQ(bc_obm_load_page(&v_, "CUT.OBM"), 0);
    ASSERT_EQ(::truncate((dir_ + "/CUT.OBM").c_str(), 422 + 2 * 800 * 2), 0);
    ASSERT_EQ(bc_obm_draw_page(&v_), 0);
    EXPECT_EQ(host_pixel(0, 1), 0u);
    EXPECT_EQ(host_pixel(0, 2), 0xFFFFFFu);
    EXPECT_EQ(host_pixel(1, 9), 0xFFFFFFu);
}

TEST_F(ObmTest, ScrollingThousandRows) {
    put("TALL.OBM", make_obm(2, 1000, std::vector<u16>(2000, 0xFFFF), {}));
    ASSERT_EQ(bc_obm_load_page(&v_, "TALL.OBM"), 0);
    EXPECT_EQ(v_.visible_rows, 479);
    EXPECT_EQ(v_.thumb_length, 267u * 479u / 1000u);
    const u16 step = v_.visible_rows / 3;
    EXPECT_EQ(step, 159);
    std::vector<u32> down, up;
    for (int i = 0; i < 5; ++i) {
        down.push_back(v_.first_row);
        bc_obm_scroll_down(&v_, step);
    }
    down.push_back(v_.first_row);
    for (int i = 0; i < 5; ++i) {
        bc_obm_scroll_up(&v_, step);
        up.push_back(v_.first_row);
    }
    EXPECT_EQ(down, (std::vector<u32>{0, 159, 318, 477, 521, 521}));
    EXPECT_EQ(up, (std::vector<u32>{362, 203, 44, 0, 0}));
}

TEST_F(ObmTest, ShortPictureDoesNotScroll) {
    put("LOW.OBM", make_obm(2, 100, std::vector<u16>(200, 0xFFFF), {}));
    ASSERT_EQ(bc_obm_load_page(&v_, "LOW.OBM"), 0);
    EXPECT_EQ(v_.visible_rows, 100);
    EXPECT_EQ(v_.thumb_length, 267u);
    bc_obm_scroll_down(&v_, 33);
    EXPECT_EQ(v_.first_row, 0u);
}

TEST_F(ObmTest, LinkHitTesting) {
    const std::vector<FixtureLink> links = {
        {10, 10, 200, 50, 1, "PAGES/ONE.OBM"},        // near the top
        {300, 100, 400, 600, 1, "PAGES/TALL.OBM"},    // starts above the fourth screen
        {0, 600, 100, 640, 0, ""},                    // inactive, covers the next one
        {0, 600, 100, 640, 1, "PAGES/UNDER.OBM"},
        {500, 0, 600, 40, 1, "../../KEORBA.SET"},     // leaves the help folder
        {751, 0, 799, 50, 0, ""},                     // inactive over the exit button
        {751, 52, 799, 102, 1, "PAGES/BACKLINK.OBM"}, // active over the back button
        {700, 200, 799, 260, 1, "PAGES/EDGE.OBM"},     // reaches into the button column
    };
    put("LINKS.OBM", make_obm(800, 1000, std::vector<u16>(800 * 1000, 0xFFFF), links));
    ASSERT_EQ(bc_obm_load_page(&v_, "LINKS.OBM"), 0);
    EXPECT_EQ(hit(20, 30), "PAGES/ONE.OBM");
    EXPECT_EQ(hit(20, 60), "");
    EXPECT_EQ(hit(550, 20), "");  // an unsafe target is no link
    // Link areas hold only their part on the picture, which ends left of the
    // button column: over the buttons every tap is the buttons'.
    EXPECT_EQ(hit(748, 230), "PAGES/EDGE.OBM");
    for (u16 x : {749, 750, 775, 799}) {
        EXPECT_EQ(hit(x, 230), "") << x;
        EXPECT_EQ(hit(x, 70), "") << x;
    }
    u8 action = 0;
    GestureState back_tap = tap_at(770, 70);
    EXPECT_EQ(bc_obm_on_button(&v_, &back_tap, &action), 0);
    EXPECT_EQ(action, HELP_ACTION_BACK);
    EXPECT_EQ(hit(770, 20), "");
    GestureState exit_tap = tap_at(770, 20);
    EXPECT_EQ(bc_obm_on_button(&v_, &exit_tap, &action), 0);
    EXPECT_EQ(action, HELP_ACTION_EXIT);

    v_.first_row = 477;
    EXPECT_EQ(hit(20, 0), "");          // the first link lies above the screen
    EXPECT_EQ(hit(350, 0), "PAGES/TALL.OBM");  // its top is clamped to the picture top
    EXPECT_EQ(hit(50, 123 + 20), "");   // inactive area at rows 600..640 -> y 123..163
}

TEST_F(ObmTest, LinkAreasEndWithThePicture) {
    // 100 x 20 picture; the areas reach right of it and below it.
    put("SMALL.OBM", make_obm(100, 20, std::vector<u16>(100 * 20, 0x001F),
                              {{50, 10, 400, 300, 1, "PAGES/WIDE.OBM"}}));
    ASSERT_EQ(bc_obm_load_page(&v_, "SMALL.OBM"), 0);
    EXPECT_EQ(hit(99, 19), "PAGES/WIDE.OBM");
    EXPECT_EQ(hit(100, 15), "");
    EXPECT_EQ(hit(60, 20), "");
    EXPECT_EQ(hit(300, 200), "");
}

TEST_F(ObmTest, PictureWiderThanItsAreaIsCutAtTheButtons) {
    // Each column has its own colour, so the screen shows which were drawn;
    // the file is sound and is shown, not refused.
    std::vector<u16> px(800 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 800; ++x) px[y * 800 + x] = static_cast<u16>(x + 1);
    put("WIDE.OBM", make_obm(800, 2, px, {}));
    ASSERT_EQ(bc_obm_load_page(&v_, "WIDE.OBM"), 0);
    ASSERT_EQ(bc_obm_draw_page(&v_), 0);
    for (int x : {0, 1, 400, 748}) EXPECT_EQ(host_pixel(x, 1), bc_lcd_rgb565_to_color(static_cast<u16>(x + 1))) << x;
    // The button column as on any page: white at 749 (the picture area's
    // fill), grey face, white frames.
    EXPECT_EQ(host_pixel(749, 0), 0xFFFFFFu);
    for (int x : {750, 760, 790}) EXPECT_EQ(host_pixel(x, 1), bc_lcd_rgb_to_color(0x808080)) << x;
    EXPECT_EQ(host_pixel(751, 1), 0xFFFFFFu);
    EXPECT_EQ(host_pixel(799, 1), 0xFFFFFFu);
}

TEST_F(ObmTest, LinkTableCutShortAfterLoadingEndsTheSearch) {
    // Rows longer than a read buffer come first, so no link record is still
    // held from before the file was cut.
    const std::string bytes = make_obm(100, 100, std::vector<u16>(100 * 100, 0xFFFF),
                                       {{0, 0, 9, 9, 1, "A/B.OBM"}, {0, 0, 9, 9, 1, "C/D.OBM"}});
    put("CUTLINK.OBM", bytes);
    ASSERT_EQ(bc_obm_load_page(&v_, "CUTLINK.OBM"), 0);
    EXPECT_EQ(hit(5, 5), "A/B.OBM");
    // Only half of the first record is left.
    ASSERT_EQ(::truncate((dir_ + "/CUTLINK.OBM").c_str(), static_cast<off_t>(bytes.size() - 150)), 0);
    EXPECT_EQ(hit(5, 5), "");
}

TEST(ObmLinkTarget, OnlyRelativePathsInsideTheHelpFolder) {
    struct Case {
        const char* t;
        bool ok;
    } cases[] = {{"USERMAN/UM_MAIN.OBM", true}, {"A.OBM", true},   {"", false},
                 {"/etc/passwd", false},         {"../X.OBM", false}, {"A/../../X", false},
                 {"A\\B.OBM", false},            {"0:/A.OBM", false}, {"A//B.OBM", false},
                 {"A/", false}};
    for (const Case& c : cases) EXPECT_EQ(obm_link_target_ok(c.t, 80), c.ok) << c.t;
    char unterminated[80];
    std::memset(unterminated, 'A', sizeof unterminated);
    EXPECT_FALSE(obm_link_target_ok(unterminated, sizeof unterminated));
}

}  // namespace
