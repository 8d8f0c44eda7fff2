// The list widget: its geometry, hit test and scrolling, and the modal list
// dialog driven by a scripted mouse on the headless platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "board/bc_touch.h"
#include "board/vcl_main.h"
#include "editions/edition.h"
#include "gui/decoder.h"
#include "gui/font.h"
#include "gui/header_bar.h"
#include "gui/list_widget.h"
#include "gui/strtab.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/run_program.h"

namespace {

std::string show(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

#define EXPECT_RECT(r, l, t, rr, b) EXPECT_EQ(show(r), show(Rect{l, t, rr, b}))

// Text ids whose wording every edition has; boxes as the full-screen menus
// use them.
constexpr u32 ENTRY_TEXTS[12] = {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37};

// A full-screen menu as the test library and the setup menu build it: no
// title, status and back in the header, rows of 55 from the header bar down.
struct Menu {
    TextLabel labels[12];
    ListItem items[13];

    void build(ListWidget* list, u8 count, const Font* font) {
        *list = ListWidget{};
        for (u8 i = 0; i < count; ++i) {
            labels[i] = TextLabel{ENTRY_TEXTS[i], 700, 38, font, LABEL_LEFT, LABEL_MIDDLE};
            items[i] = ListItem{};
            items[i].id = static_cast<u8>(i + 1);
            items[i].enabled = 1;
            items[i].label = &labels[i];
        }
        items[count] = ListItem{};
        list->outer = Rect{2, 56, 798, 479};
        list->row_height = 55;
        list->items = items;
        list->status_in_header = 1;
        list->battery.visible = 1;
        list->clock.visible = 1;
        list->clock.tappable = 1;
    }
};

// 0xRRGGBB from the canvas's host colour.
unsigned rgb_at(plat::Form& f, int x, int y) {
    const unsigned c = f.canvas().get(x, y);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

// The headless platform, optionally with a scripted mouse that the dialog
// polls through touch_poll as a screen does.
class ListTest : public ::testing::Test {
protected:
    void start(const std::string& script = "") {
        dir_ = orbatest::scratch_dir();
        form_ = orbatest::attach_headless_window(dir_, script);
        ASSERT_TRUE(form_);
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        hdr_defaults();
        hdr_set_logo_and_back(0, 1);
        touch_init();
        bc_touch_enabled = 1;
    }
    void stop() {
        if (!form_) return;
        bc_touch_enabled = 0;
        orbatest::detach_headless_window(form_);
    }
    void TearDown() override { stop(); }

    std::string dir_;
    std::unique_ptr<TForm2> form_;
    Menu menu_;
    ListWidget list_{};
};

// ---------------------------------------------------------------- geometry

TEST_F(ListTest, FullScreenMenuGeometry) {
    start();
    struct Case {
        u8 count;
        u8 rows, scrolling;
        s16 client_right, client_bottom;
    } cases[] = {
        // 419 / 55 gives 7 rows of 59; twelve entries scroll and lose 10
        // pixels for the bar; seven fit exactly and the client shrinks to
        // them; three leave the rest of the screen to the background.
        {12, 7, 1, 786, 58 + 7 * 59},
        {7, 7, 0, 796, 58 + 7 * 59},
        {3, 3, 0, 796, 58 + 3 * 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.count));
        menu_.build(&list_, c.count, TEXT_FONT_L);
        list_scheme_grey(&list_);
        list_prepare(&list_);
        EXPECT_EQ(list_.item_count, c.count);
        EXPECT_EQ(list_.rows_per_page, c.rows);
        EXPECT_EQ(list_.row_height, 59);
        EXPECT_EQ(list_.scrolling, c.scrolling);
        EXPECT_RECT(list_.client, 4, 58, c.client_right, c.client_bottom);
        EXPECT_EQ(list_.top_item_id, 1);
    }
    // The status sits in the header bar when the list has no title.
    EXPECT_RECT(list_.battery.rect, 5, 7, 25, 49);
    EXPECT_RECT(list_.clock.rect, 35, 0, 105, 56);
}

TEST_F(ListTest, TitledListPutsItsStatusInTheTitleBar) {
    start();
    menu_.build(&list_, 3, TEXT_FONT_S);
    const TextLabel title{107, 400, 38, TEXT_FONT_M, LABEL_CENTRE, LABEL_MIDDLE};
    list_.title_label = &title;
    list_.has_title = 1;
    list_.status_in_header = 0;
    list_.outer = Rect{100, 100, 500, 400};
    list_.row_height = 50;
    list_scheme_light(&list_);
    list_prepare(&list_);
    const s16 title_bottom = static_cast<s16>(100 + font_height(TEXT_FONT_M) + 6);
    EXPECT_RECT(list_.title, 100, 100, 500, title_bottom);
    EXPECT_EQ(s32(list_.client.top), title_bottom + 2);
    EXPECT_EQ(list_.battery.visible, 1);
    EXPECT_RECT(list_.battery.rect, 105, 107, 125, s16(title_bottom - 7));
    EXPECT_EQ(s32(list_.clock.rect.left), 135);

    // Without a title label the list has no title, and without the header
    // status it shows neither battery nor clock.
    list_.title_label = nullptr;
    list_.battery.visible = 1;
    list_.clock.visible = 1;
    list_prepare(&list_);
    EXPECT_EQ(list_.has_title, 0);
    EXPECT_EQ(list_.battery.visible, 0);
    EXPECT_EQ(list_.clock.visible, 0);
}

TEST_F(ListTest, ScrollingByHalfAPageEndsOnTheLastFullPage) {
    start();
    menu_.build(&list_, 12, TEXT_FONT_L);
    list_scheme_grey(&list_);
    list_prepare(&list_);
    list_draw(&list_);
    const unsigned grey = 0xC0C0C0;
    // The first page: a down arrow in the last row, no up arrow in the first.
    EXPECT_RECT(list_.down_arrow, 786 - 59 - 2, 58 + 6 * 59 + 2, 784, 58 + 7 * 59 - 2);
    EXPECT_EQ(rgb_at(*form_, 784, 58 + 6 * 59 + 30), grey);
    EXPECT_NE(rgb_at(*form_, 784, 58 + 30), grey);

    struct Step { bool down; u8 top_id; } steps[] = {
        {true, 4}, {true, 6}, {true, 6}, {false, 3}, {false, 1}, {false, 1}};
    for (const Step& s : steps) {
        if (s.down) {
            list_scroll_down(&list_, 3);
        } else {
            list_scroll_up(&list_, 3);
        }
        EXPECT_EQ(list_.top_item_id, s.top_id);
        if (s.top_id == 6) {
            // The last page: items 6 to 12, the up arrow shown, no down arrow.
            EXPECT_TRUE(list_.items[11].drawn);
            EXPECT_EQ(list_.items[11].row, 6);
            EXPECT_FALSE(list_.items[4].drawn);
            EXPECT_EQ(rgb_at(*form_, 784, 58 + 30), grey);
            EXPECT_NE(rgb_at(*form_, 784, 58 + 6 * 59 + 30), grey);
        }
    }
    // A scroll larger than a page is cut to one row less than the page.
    list_scroll_down(&list_, 50);
    EXPECT_EQ(list_.top_item_id, 6);
    list_.top_item_id = 2;
    list_scroll_down(&list_, 0);
    EXPECT_EQ(list_.top_item_id, 2);

    // A top item that still exists stays when the list is prepared again;
    // one that is gone falls back to the first.
    list_prepare(&list_);
    EXPECT_EQ(list_.top_item_id, 2);
    list_.top_item_id = 40;
    list_prepare(&list_);
    EXPECT_EQ(list_.top_item_id, 1);
}

TEST_F(ListTest, HitTest) {
    start();
    menu_.build(&list_, 12, TEXT_FONT_L);
    menu_.items[2].enabled = 0;
    list_.selected_item_id = 4;
    list_scheme_grey(&list_);
    list_prepare(&list_);
    list_draw(&list_);
    // Rows are 59 high from y 58; row r spans 58 + 59 r to 58 + 59 (r + 1),
    // so the line between two rows belongs to both and the upper one wins.
    struct Case {
        u16 x, y;
        u8 result, selected;
    } cases[] = {
        {100, 70, LIST_HIT_ITEM, 1},          // first entry
        {100, 70, LIST_HIT_NONE, 1},          // already selected
        {100, 58 + 2 * 59 + 20, LIST_HIT_NONE, 1},  // disabled entry 3
        {100, 58 + 59, LIST_HIT_ITEM, 2},     // between entries 1 and 2: entry 1 is
                                              // selected, so entry 2 takes the tap
        {100, 58 + 2 * 59, LIST_HIT_NONE, 2}, // between 2 (selected) and 3 (disabled)
        {100, 58 + 3 * 59, LIST_HIT_ITEM, 4}, // between 3 (disabled) and 4
        {716, 58 + 4 * 59 + 20, LIST_HIT_ITEM, 5},   // just left of the arrow column
        {717, 58 + 5 * 59 + 20, LIST_HIT_NONE, 5},   // in the arrow column
        {760, 58 + 6 * 59 + 20, LIST_HIT_DOWN, 5},   // the down arrow
        {790, 300, LIST_HIT_NONE, 5},         // the scroll bar
        {100, 58 + 7 * 59 + 2, LIST_HIT_NONE, 5},    // below the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(list_hit(&list_, c.x, c.y), c.result);
        EXPECT_EQ(list_.selected_item_id, c.selected);
    }
}

// ---------------------------------------------------------------- modal dialog

TEST_F(ListTest, ModalDialogResults) {
    struct Case {
        const char* name;
        std::string script;
        u8 count;
        u8 result;
    } cases[] = {
        // A disabled entry and the selected one take no tap; the next does.
        {"chosen", "wait 100\ntap 100 200\nwait 100\ntap 100 80\nwait 100\ntap 100 140\n", 5, 2},
        {"back", "wait 100\ntap 400 20\nwait 100\ntap 770 28\n", 5, RESULT_BACK},
        {"empty", "", 0, LIST_RESULT_EMPTY},
        // Scrolling by half a page (3) through the down arrow, then the
        // fourth entry, now in the first row.
        {"scrolled", "wait 100\ntap 760 " + std::to_string(58 + 6 * 59 + 20) +
                         "\nwait 100\ntap 100 80\n", 12, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.script);
        form_->canvas().clear(0x123456);
        menu_.build(&list_, c.count, TEXT_FONT_L);
        menu_.items[2].enabled = 0;
        list_.selected_item_id = 1;
        EXPECT_EQ(list_run_modal(&list_), c.result);
        if (c.count == 0) {
            EXPECT_EQ(form_->canvas().get(400, 300), 0x123456u) << "an empty list draws nothing";
        }
        stop();
    }
}

// ---------------------------------------------------------------- pictures

// A setup-style menu with a scroll bar and a titled pop-up list in each
// edition's own language, for review: build/gallery/list_*.png.
TEST_F(ListTest, GalleryPerEdition) {
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(out);
    struct Ed {
        const Edition* edition;
        u16 lcid;
        const char* name;
    } eds[] = {{&EDITION_BASIC, 1031, "B_de"},
               {&EDITION_JAPAN, 1041, "J_ja"},
               {&EDITION_VIETNAM, 1066, "V_vi"}};
    const Edition* saved = g_edition;
    for (const Ed& e : eds) {
        g_edition = e.edition;
        gfx_set_text_settings(&TEXT_SETTINGS);
        const std::string shot = out + "/list_menu_" + e.name + ".png";
        start("wait 100\ntap 760 " + std::to_string(58 + 6 * 59 + 20) + "\nwait 100\nshot " +
              shot + "\ntap 770 28\n");
        strtab_select_language(e.lcid);
        form_->canvas().clear(0x000000);
        const TextLabel head{25, 440, 52, TEXT_FONT_XL, LABEL_CENTRE, LABEL_MIDDLE};
        hdr_set_title(&head);
        hdr_draw();
        menu_.build(&list_, 12, TEXT_FONT_L);
        menu_.items[9].enabled = 0;
        list_.selected_item_id = 5;
        EXPECT_EQ(list_run_modal(&list_), RESULT_BACK);
        EXPECT_TRUE(orbatest::file_exists(shot));

        // A pop-up list in the light scheme with an icon column and title.
        form_->canvas().clear(0xEFF0F1);
        ListWidget pop{};
        TextLabel labels[3];
        ListItem items[4]{};
        const u32 texts[3] = {93, 94, 95};
        for (int i = 0; i < 3; ++i) {
            labels[i] = TextLabel{texts[i], 400, 38, TEXT_FONT_S, LABEL_LEFT, LABEL_MIDDLE};
            items[i].id = static_cast<u8>(i + 1);
            items[i].enabled = i != 2;
            items[i].label = &labels[i];
        }
        const TextLabel title{84, 400, 38, TEXT_FONT_M, LABEL_CENTRE, LABEL_MIDDLE};
        pop.title_label = &title;
        pop.has_title = 1;
        pop.icon_column = 1;
        pop.outer = Rect{72, 92, 372, 292};
        pop.row_height = 50;
        pop.items = items;
        pop.selected_item_id = 2;
        list_scheme_light(&pop);
        list_prepare(&pop);
        list_draw_static(&pop);
        plat::RgbImage img = plat::image_from_host(form_->canvas().pixels(), 800, 480);
        EXPECT_TRUE(plat::png_write(out + "/list_popup_" + e.name + ".png", img));
        // The check mark of the selected enabled row, in the mark colour.
        const ListItem& sel = items[1];
        const s32 h = pop.row_height;
        bool mark = false;
        for (int y = sel.hit.top; y < sel.hit.top + h; ++y) {
            for (int x = sel.hit.left; x < sel.hit.left + h; ++x) {
                mark = mark || rgb_at(*form_, x, y) == 0x000000u;
            }
        }
        EXPECT_TRUE(mark);
        stop();
    }
    g_edition = saved;
    gfx_set_text_settings(nullptr);
    strtab_init(ui_text_table());
    strtab_select_language(1033);
}
