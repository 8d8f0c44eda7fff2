// The file-list menu: the list file's record layout, building and sorting
// it from a folder, the widget's geometry, scrolling and hit test, and list
// files that are damaged or name things outside the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <strings.h>

#include "board/bc_storage.h"
#include "board/vcl_main.h"
#include "editions/edition.h"
#include "gui/bc_menufile.h"
#include "gui/decoder.h"
#include "gui/font.h"
#include "gui/strtab.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string show(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// Raw records, as a damaged or hand-made list file holds them.
std::string raw_record(u32 id, u8 selectable, const std::string& name, u32 index) {
    std::string b(MENU_LIST_RECORD_SIZE, '\0');
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>(id >> (8 * i));
    b[4] = static_cast<char>(selectable);
    for (size_t i = 0; i < name.size() && i < 32; ++i) b[5 + i] = name[i];
    for (int i = 0; i < 4; ++i) b[45 + i] = static_cast<char>(index >> (8 * i));
    return b;
}

}  // namespace

class MenuFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = orbatest::scratch_dir();
        plat::Options opt;
        opt.headless = true;
        opt.fixed_clock = true;
        opt.clock_start = plat::LocalTime{2025, 4, 3, 9, 5, 0, 0};
        std::string error;
        ASSERT_TRUE(plat::application_initialise(opt, error)) << error;
        form_ = std::make_unique<TForm2>();
        Form2 = form_.get();
        plat::application_attach(*form_);
        form_->Timer1.set_enabled(false);
        saved_base_ = bc_base_path;
        bc_base_path = dir_;
        bc_card_create_folders("0:");
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        title_.font = TEXT_FONT_S;
    }
    void TearDown() override {
        bc_menu_list_close();
        bc_base_path = saved_base_;
        Form2 = nullptr;
        form_.reset();
        plat::application_shutdown();
    }

    std::string owf(const std::string& name) const { return dir_ + "/KEORBA/OWFFILES/" + name; }
    std::string list_file() const { return dir_ + "/KEORBA/SYSTEM/TEMP/MnItems.tmp"; }

    void make_files(int n) {
        for (int i = 1; i <= n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%08d.OWF", i);
            orbatest::write_file(owf(name), "x");
        }
    }

    std::vector<MenuListItem> records() {
        std::vector<MenuListItem> out;
        EXPECT_EQ(bc_menu_list_open_start(BC_MENU_LIST_PATH), 0);
        for (u32 n = 0;; ++n) {
            MenuListItem r;
            bc_menu_list_read(&r, n);
            out.push_back(r);
            if (r.id == 0) break;
        }
        bc_menu_list_close();
        return out;
    }

    // The waveform screen's list: title, close button, rows of 50 in
    // ASCII_FONT_21, no icons.
    void widget(MenuFileList* m, s16 height) {
        *m = MenuFileList{};
        m->title_shown = 1;
        m->title_height = 40;
        m->title_label = &title_;
        m->close_shown = 1;
        m->row_height = 50;
        m->row_font = ASCII_FONT_21;
        m->outer = Rect{150, 60, 500, static_cast<s16>(60 + height)};
        m->list_path = BC_MENU_LIST_PATH;
        bc_menu_init_defaults(m);
        bc_menu_layout(m);
    }

    unsigned rgb_at(int x, int y) const {
        const unsigned c = form_->canvas().get(x, y);
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }

    std::string dir_;
    std::string saved_base_;
    std::unique_ptr<TForm2> form_;
    TextLabel title_{145, 250, 20, nullptr, LABEL_CENTRE, LABEL_MIDDLE};
};

// ---------------------------------------------------------------- list file

TEST_F(MenuFileTest, RecordLayout) {
    MenuListItem r{};
    r.id = 0x04030201;
    r.selectable = 1;
    std::snprintf(r.name, sizeof r.name, "%s", "00000012.OWF");
    r.row = Rect{-2, 300, 1000, -32768};
    r.index = 0x0A0B0C0D;
    r.slot = 5;
    ASSERT_EQ(bc_menu_list_create(BC_MENU_LIST_PATH), 0);
    ASSERT_EQ(bc_menu_list_append(&r), 0);
    const MenuListItem end{};
    ASSERT_EQ(bc_menu_list_append(&end), 0);
    bc_menu_list_close();

    const std::string b = orbatest::read_file(list_file());
    ASSERT_EQ(b.size(), 2u * 53);
    const std::string want =
        std::string("\x01\x02\x03\x04\x01", 5) + "00000012.OWF" + std::string(20, '\0') +
        std::string("\xFE\xFF\x2C\x01\xE8\x03\x00\x80", 8) + std::string("\x0D\x0C\x0B\x0A", 4) +
        std::string("\x05\x00\x00\x00", 4);
    EXPECT_EQ(b.substr(0, 53), want);
    EXPECT_EQ(b.substr(53), std::string(53, '\0'));

    // Read back at its offset; a record past the end reads as the end record.
    ASSERT_EQ(bc_menu_list_open(BC_MENU_LIST_PATH), 0);
    MenuListItem got;
    EXPECT_EQ(bc_menu_list_read(&got, 0), 0);
    EXPECT_EQ(u32(got.id), u32(r.id));
    EXPECT_STREQ(got.name, "00000012.OWF");
    EXPECT_EQ(show(got.row), show(r.row));
    EXPECT_EQ(u32(got.index), u32(r.index));
    EXPECT_EQ(u32(got.slot), 5u);
    got.id = 99;
    EXPECT_EQ(bc_menu_list_read(&got, 7), BC_ERR_NO_FILE);
    EXPECT_EQ(u32(got.id), 0u);
}

TEST_F(MenuFileTest, BuildListsMatchingFilesSortedWithoutCase) {
    const std::string long_name = std::string(36, 'z') + ".OWF";
    for (const char* n : {"b.OWF", "A.OWF", "c.owf", ".hidden.OWF", "f.TXT", "x.OWFX"}) {
        orbatest::write_file(owf(n), "x");
    }
    orbatest::write_file(owf(long_name), "x");
    fs::create_directory(owf("d.OWF"));
    fs::create_symlink(owf("A.OWF"), owf("link.OWF"));

    // 31 characters fit a record whole.
    const std::string longest = std::string(27, 'y') + ".OWF";
    orbatest::write_file(owf(longest), "x");

    u32 count = 99;
    EXPECT_EQ(bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count), 0);
    EXPECT_EQ(count, 4u);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 5u);
    const char* want[] = {"A.OWF", "b.OWF", "c.owf"};
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_STREQ(recs[i].name, want[i]);
        EXPECT_EQ(u32(recs[i].id), i + 1);
        EXPECT_EQ(u32(recs[i].index), i);
        EXPECT_EQ(int(recs[i].selectable), 1);
    }
    // A name longer than the record holds is left out: cut short it could
    // not be opened.
    EXPECT_EQ(std::string(recs[3].name), longest);
    EXPECT_EQ(u32(recs[4].id), 0u);
    EXPECT_EQ(orbatest::read_file(list_file()).size(), 5u * 53);

    // An empty folder, or one that is missing, leaves just the end record.
    for (const char* folder : {"0:/KEORBA/FWUPDATE", "0:/KEORBA/NOSUCH"}) {
        count = 99;
        EXPECT_EQ(bc_menu_list_build_from_dir(folder, BC_MENU_LIST_PATH, "OWF", &count), 0);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(orbatest::read_file(list_file()), std::string(53, '\0'));
    }
}

// The file just saved has the highest number: of more files than the list
// holds, the newest are listed, so it is always there.
TEST_F(MenuFileTest, AFolderOfMoreFilesThanTheCountHoldsListsTheHighestNumbers) {
    make_files(300);
    u32 count = 0;
    EXPECT_EQ(bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count), 0);
    EXPECT_EQ(count, MENU_LIST_MAX_ITEMS);
    const auto recs = records();
    ASSERT_EQ(recs.size(), MENU_LIST_MAX_ITEMS + 1);
    // Files 46 to 300 by name, whatever order the folder gives them in.
    for (u32 i = 0; i < MENU_LIST_MAX_ITEMS; ++i) {
        char want[16];
        std::snprintf(want, sizeof want, "%08u.OWF", i + 46);
        EXPECT_STREQ(recs[i].name, want) << i;
    }
    MenuFileList m;
    widget(&m, 300);
    EXPECT_EQ(m.count, 255);
}

// Numbers count by value, not by their digits as text; names that are no
// numbers give way first.
TEST_F(MenuFileTest, TheNewestAreChosenByNumberAndNamesThatAreNoNumbersGiveWay) {
    make_files(255);
    for (const char* name : {"ABC.OWF", "zz.owf", "0000001A.OWF", "999.OWF", "1000.OWF", "000000000260.OWF",
                             "00000256.owf", "261.OWF"})
        orbatest::write_file(owf(name), "x");
    u32 count = 0;
    EXPECT_EQ(bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count), 0);
    EXPECT_EQ(count, MENU_LIST_MAX_ITEMS);
    std::vector<std::string> listed;
    for (const auto& r : records())
        if (r.id != 0) listed.push_back(r.name);
    // 255 + 5 numbered names: 00000001 to 00000005 and the names that are no
    // numbers are left out.
    ASSERT_EQ(listed.size(), 255u);
    for (const char* gone : {"00000001.OWF", "00000005.OWF", "ABC.OWF", "zz.owf", "0000001A.OWF"})
        EXPECT_EQ(std::count(listed.begin(), listed.end(), gone), 0) << gone;
    for (const char* kept : {"00000006.OWF", "999.OWF", "1000.OWF", "000000000260.OWF", "00000256.owf", "261.OWF"})
        EXPECT_EQ(std::count(listed.begin(), listed.end(), kept), 1) << kept;
    // Shown by name, as ever.
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
}

// On the card, and in memory when the card refuses the list file (the
// temporary folder locked): the same records, sorted the same way, and
// nothing written to the card.
TEST_F(MenuFileTest, SortMovesContentsAndKeepsIdsAndEqualNamesInOrder) {
    EXPECT_EQ(bc_menu_list_sort(BC_MENU_LIST_PATH), BC_ERR_NO_FILE);

    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "in memory" : "on the card");
        std::unique_ptr<orbatest::CardWriteProtect> lock;
        if (locked) lock = std::make_unique<orbatest::CardWriteProtect>("KEORBA/SYSTEM/TEMP");
        const char* names[] = {"c", "B", "a", "b", "_"};
        ASSERT_EQ(bc_menu_list_create(BC_MENU_LIST_PATH), 0);
        for (u32 i = 0; i < 5; ++i) {
            MenuListItem r{};
            r.id = i + 1;
            r.selectable = 1;
            std::snprintf(r.name, sizeof r.name, "%s", names[i]);
            r.row = Rect{s16(i), 0, 0, 0};  // travels with the name
            r.index = i;
            r.slot = 10 + i;
            EXPECT_EQ(bc_menu_list_append(&r), 0);
        }
        const MenuListItem end{};
        EXPECT_EQ(bc_menu_list_append(&end), 0);
        bc_menu_list_close();
        EXPECT_EQ(bc_menu_list_sort(BC_MENU_LIST_PATH), 0);
        EXPECT_EQ(fs::exists(list_file()), !locked);

        // '_' (0x5F) sorts after the capitals it is compared with.
        const char* sorted[] = {"a", "B", "b", "c", "_"};
        const s16 from[] = {2, 1, 3, 0, 4};
        const auto recs = records();
        ASSERT_EQ(recs.size(), 6u);
        for (u32 i = 0; i < 5; ++i) {
            EXPECT_STREQ(recs[i].name, sorted[i]);
            EXPECT_EQ(u32(recs[i].id), i + 1);
            EXPECT_EQ(u32(recs[i].index), i);
            EXPECT_EQ(s16(recs[i].row.left), from[i]);
            EXPECT_EQ(u32(recs[i].slot), 10u + from[i]);
        }
    }
}

// A full card takes the list file but not its records: the list is kept in
// memory all the same.
TEST_F(MenuFileTest, AFullCardListsFromMemory) {
    make_files(3);
    u32 count = 0;
    u16 rc;
    {
        const orbatest::FullCard full;
        rc = bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count);
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(count, 3u);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_STREQ(recs[0].name, "00000001.OWF");
    EXPECT_STREQ(recs[2].name, "00000003.OWF");
}

// A list of the most items a list holds, kept in memory: every record is
// there, and one more than the records of a full list is refused.
TEST_F(MenuFileTest, AListInMemoryHoldsAFullListAndNoMore) {
    make_files(300);
    const orbatest::CardWriteProtect locked("KEORBA/SYSTEM/TEMP");
    u32 count = 0;
    EXPECT_EQ(bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count), 0);
    EXPECT_EQ(count, MENU_LIST_MAX_ITEMS);
    const auto recs = records();
    ASSERT_EQ(recs.size(), MENU_LIST_MAX_ITEMS + 1);
    EXPECT_STREQ(recs.front().name, "00000046.OWF");
    EXPECT_STREQ(recs[MENU_LIST_MAX_ITEMS - 1].name, "00000300.OWF");
    EXPECT_FALSE(fs::exists(list_file()));
    ASSERT_EQ(bc_menu_list_open(BC_MENU_LIST_PATH), 0);
    const MenuListItem extra{};
    EXPECT_EQ(bc_menu_list_append(&extra), BC_ERR_NO_FILE);
    EXPECT_EQ(bc_menu_list_write(&extra, MENU_LIST_MAX_ITEMS + 1), BC_ERR_NO_FILE);
    bc_menu_list_close();
}

// ---------------------------------------------------------------- widget

TEST_F(MenuFileTest, RowsShareTheListHeight) {
    make_files(12);
    u32 count = 0;
    bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count);
    struct Case { s16 height; u8 rows; u16 row_height; } cases[] = {{80, 1, 34}, {300, 6, 42}};
    for (const Case& c : cases) {
        MenuFileList m;
        widget(&m, c.height);
        EXPECT_EQ(m.visible_rows, c.rows) << c.height;
        EXPECT_EQ(m.row_height, c.row_height) << c.height;
        EXPECT_EQ(show(m.close.button), show(Rect{462, 62, 498, 98}));
    }
}

TEST_F(MenuFileTest, ScrollingHitTestAndTouchedItem) {
    make_files(7);
    u32 count = 0;
    bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count);
    ASSERT_EQ(count, 7u);
    MenuFileList m;
    widget(&m, 300);
    ASSERT_EQ(m.visible_rows, 6);
    EXPECT_EQ(m.scrolling, 1);
    // List (152, 102)-(488, 102 + 6 x 42): 10 pixels narrower for the bar.
    EXPECT_EQ(show(m.list), show(Rect{152, 102, 488, 354}));
    form_->canvas().clear(0xFFFFFF);
    bc_menu_draw(&m);
    // The down arrow sits in the sixth row; no up arrow on the first page.
    EXPECT_EQ(show(m.down_arrow), show(Rect{444, 314, 486, 352}));
    EXPECT_EQ(rgb_at(486, 330), 0xFF8000u);
    EXPECT_EQ(rgb_at(486, 120), 0xFFFFFFu);

    struct Tap { u16 x, y; u8 result; const char* touched; } taps[] = {
        {200, 120, MENU_HIT_ITEM, "00000001.OWF"},
        {200, 120, MENU_HIT_NONE, "00000001.OWF"},  // the touched item again
        {200, 170, MENU_HIT_ITEM, "00000002.OWF"},
        {470, 330, MENU_HIT_DOWN, "00000002.OWF"},
        {495, 200, MENU_HIT_NONE, "00000002.OWF"},  // the scroll bar
    };
    for (const Tap& t : taps) {
        EXPECT_EQ(bc_menu_hit_test(&m, t.x, t.y), t.result) << t.x << "," << t.y;
        EXPECT_STREQ(m.touched_name, t.touched);
    }

    // Down by 3 stops at the last full page (count - rows = 1).
    bc_menu_scroll_down(&m, 3);
    EXPECT_EQ(m.top_index, 1u);
    EXPECT_EQ(m.top_id, 2u);
    EXPECT_EQ(rgb_at(486, 120), 0xFF8000u) << "up arrow";
    EXPECT_EQ(bc_menu_hit_test(&m, 470, 120), MENU_HIT_UP);
    EXPECT_EQ(bc_menu_hit_test(&m, 200, 340), MENU_HIT_ITEM);
    EXPECT_STREQ(m.touched_name, "00000007.OWF");
    bc_menu_scroll_up(&m, 3);
    EXPECT_EQ(m.top_index, 0u);
    bc_menu_close(&m);
    EXPECT_EQ(m.marker, 0);
}

// ---------------------------------------------------------------- outside input

TEST_F(MenuFileTest, DamagedListFileIsReadOneWholeRecordAtATime) {
    // Names without terminators, names that lead out of the folder, and a
    // file cut off in the middle of its third record without an end record.
    const std::string unterminated(40, 'A');
    std::string bytes = raw_record(1, 1, unterminated, 0) + raw_record(2, 1, "../../../etc/passwd", 1) +
                        raw_record(3, 1, "sub/x.OWF", 2);
    bytes.resize(2 * 53 + 20);
    orbatest::write_file(list_file(), bytes);

    MenuFileList m;
    widget(&m, 300);
    EXPECT_EQ(m.visible_rows, 2);  // the cut record is no record
    EXPECT_EQ(m.scrolling, 0);
    bc_menu_draw(&m);
    const s16 rh = static_cast<s16>(m.row_height);
    EXPECT_EQ(bc_menu_hit_test(&m, 200, static_cast<u16>(m.list.top + rh / 2)), MENU_HIT_ITEM);
    EXPECT_EQ(std::string(m.touched_name), std::string(31, 'A'));
    // The name that would leave the folder is never handed out.
    EXPECT_EQ(bc_menu_hit_test(&m, 200, static_cast<u16>(m.list.top + rh + rh / 2)), MENU_HIT_NONE);
    EXPECT_EQ(m.touched_id, 1u);

    // A file without an end record is walked to the item limit, no further.
    std::string many;
    for (u32 i = 0; i < 400; ++i) many += raw_record(i + 1, 1, "n.OWF", i);
    orbatest::write_file(list_file(), many);
    widget(&m, 300);
    EXPECT_EQ(m.count, 255);
    bc_menu_draw(&m);
    bc_menu_scroll_down(&m, 5);
    EXPECT_EQ(m.top_index, 5u);
    // Sorting it stays within the records it may hold.
    EXPECT_EQ(bc_menu_list_sort(BC_MENU_LIST_PATH), 0);
}

TEST_F(MenuFileTest, PathsStayOnTheCard) {
    const std::string outside = fs::path(dir_).parent_path().string() + "/escape.tmp";
    fs::remove(outside);
    EXPECT_EQ(bc_menu_list_create("0:/../escape.tmp"), BC_ERR_NO_FILE);
    EXPECT_EQ(bc_menu_list_create("0:/KEORBA/../../escape.tmp"), BC_ERR_NO_FILE);
    EXPECT_FALSE(fs::exists(outside));
    u32 count = 9;
    EXPECT_EQ(bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", "0:/..\\escape.tmp", "OWF", &count),
              BC_ERR_NO_FILE);
    EXPECT_EQ(count, 0u);
    // A folder outside the card lists nothing.
    orbatest::write_file(fs::path(dir_).parent_path().string() + "/out.OWF", "x");
    EXPECT_EQ(bc_menu_list_build_from_dir("0:/KEORBA/..", BC_MENU_LIST_PATH, "OWF", &count), 0);
    EXPECT_EQ(count, 0u);
    fs::remove(fs::path(dir_).parent_path().string() + "/out.OWF");
}

// The waveform list as the file pop-up shows it, in each edition, for
// review: build/gallery/filelist_*.png.
TEST_F(MenuFileTest, GalleryPerEdition) {
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    fs::create_directories(out);
    make_files(9);
    struct Ed { const Edition* edition; u16 lcid; const char* name; } eds[] = {
        {&EDITION_BASIC, 1031, "B_de"}, {&EDITION_JAPAN, 1041, "J_ja"}, {&EDITION_VIETNAM, 1066, "V_vi"}};
    const Edition* saved = g_edition;
    for (const Ed& e : eds) {
        g_edition = e.edition;
        gfx_set_text_settings(&TEXT_SETTINGS);
        strtab_init(ui_text_table());
        strtab_select_language(e.lcid);
        title_.font = TEXT_FONT_S;
        u32 count = 0;
        bc_menu_list_build_from_dir("0:/KEORBA/OWFFILES", BC_MENU_LIST_PATH, "OWF", &count);
        form_->canvas().clear(0x303030);
        MenuFileList m;
        widget(&m, 300);
        DrawContext ctx;
        gfx_init_context(&ctx, hal_get_display());
        ctx.foreground = ctx.display->color_from_rgb(ctx.display->user, 0xFFFFFF);
        gfx_fill_rect(&ctx, &m.outer);
        bc_menu_draw(&m);
        bc_menu_hit_test(&m, 200, 170);
        bc_menu_scroll_down(&m, m.visible_rows / 2);
        const plat::RgbImage img = plat::image_from_host(form_->canvas().pixels(), 800, 480);
        EXPECT_TRUE(plat::png_write(out + "/filelist_" + e.name + ".png", img));
    }
    g_edition = saved;
    gfx_set_text_settings(nullptr);
    strtab_init(ui_text_table());
    strtab_select_language(1033);
}
