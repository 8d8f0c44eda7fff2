// The message box: geometry, the error box's lines, and taps on its buttons
// from a scripted mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "board/bc_touch.h"
#include "board/vcl_main.h"
#include "editions/edition.h"
#include "gui/decoder.h"
#include "gui/dialogs.h"
#include "gui/font.h"
#include "gui/strtab.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/run_program.h"

namespace {

// Compares all four edges one by one, so a layout check fails when any single edge differs.
bool same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Formats a rect as "(left,top)-(right,bottom)" so a failed match prints what the layout gave;
// {67, 144, 732, 336} prints "(67,144)-(732,336)".
std::string show(const Rect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// Builds a zeroed TextLabel with only the id, size, font and the alignment values these tests use;
// every other field stays zero.
TextLabel label(u32 id, u16 w, u16 h) {
    TextLabel l{};
    l.text_id = id;
    l.width = w;
    l.height = h;
    l.font = TEXT_FONT_M;
    l.halign = 1;
    l.valign = 4;
    return l;
}

// 0xRRGGBB from the canvas's host colour.
unsigned rgb_at(plat::Form& f, int x, int y) {
    const unsigned c = f.canvas().get(x, y);
    // Swaps the lowest and the third byte and keeps the middle one: a host value 0x0000FF becomes
    // 0xFF0000, while 0x00FF00 stays as it is.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

// ---------------------------------------------------------------- geometry

TEST(MessageBoxLayout, ErrorBoxForFileNotFound) {
    ErrorBoxText e;
    dlg_error_request(ERR_FILE_NOT_FOUND, &e);
    MessageBoxLayout lay;
    dlg_message_box_layout(&e.req, &lay);
    // The 665 x 192 box is centred on the 800 x 480 screen: (800 - 665) / 2 = 67 after truncation
    // and 67 + 665 = 732; (480 - 192) / 2 = 144 and 144 + 192 = 336.
    EXPECT_TRUE(same(lay.box, Rect{67, 144, 732, 336})) << show(lay.box);
    EXPECT_EQ(lay.width, 665);
    EXPECT_EQ(lay.height, 192);
    ASSERT_EQ(lay.buttons, 1);
    // The single button is 80 wide and 40 high, centred at (359 + 439) / 2 = 399; its inner
    // outline is inset by 2 on every side.
    EXPECT_TRUE(same(lay.button[0], Rect{359, 286, 439, 326})) << show(lay.button[0]);
    EXPECT_TRUE(same(lay.inner[0], Rect{361, 288, 437, 324})) << show(lay.inner[0]);
}

TEST(MessageBoxLayout, HelpNoticeWithOneShortLine) {
    // A notice whose one line is lower than the icon: the icon's height
    // counts, for a line box of 20 rows as for the help notice's 24.
    for (u16 height : {20, 24}) {
        const TextLabel line = label(159, 400, height);
        MessageBoxRequest req{};
        req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_BLUE;
        req.lines[0] = &line;
        req.line_count = 1;
        MessageBoxLayout lay;
        dlg_message_box_layout(&req, &lay);
        // Both heights give the same 475 x 163 box with a title strip of 43 rows, so the line
        // box's own height changes nothing here.
        EXPECT_TRUE(same(lay.box, Rect{162, 158, 637, 321})) << show(lay.box);
        EXPECT_TRUE(same(lay.strip, Rect{162, 158, 637, 201})) << show(lay.strip);
    }
}

TEST(MessageBoxLayout, WideAndTallRequestsAreCutToTheScreen) {
    const TextLabel wide = label(150, 760, 24);
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_RED;
    req.lines[0] = &wide;
    req.line_count = 1;
    MessageBoxLayout lay;
    dlg_message_box_layout(&req, &lay);
    // A 760-wide line would need a box wider than the screen; the width stops at 800 and the box
    // starts at column 0.
    EXPECT_EQ(lay.width, 800);
    EXPECT_EQ(int(lay.box.left), 0);
    EXPECT_EQ(int(lay.box.right), 800);

    const TextLabel tall = label(150, 300, 40);
    // Ten lines of 40 rows each, plus the box's margins, would pass 480 rows; the height stops at
    // the screen's.
    for (auto& l : req.lines) l = &tall;
    req.line_count = 10;
    dlg_message_box_layout(&req, &lay);
    EXPECT_EQ(lay.height, 480);
    EXPECT_EQ(int(lay.box.top), 0);
    EXPECT_EQ(int(lay.box.bottom), 480);
}

TEST(MessageBoxLayout, LineCountBeyondTheRequestIsCut) {
    // The request holds ten lines; a larger count must not read past them.
    const TextLabel l = label(150, 300, 24);
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_BLUE;
    for (auto& p : req.lines) p = &l;
    req.line_count = 10;
    MessageBoxLayout ten;
    dlg_message_box_layout(&req, &ten);
    // 255 is far beyond the ten entries of lines; an equal box shows the count is cut to ten
    // before any line is read.
    req.line_count = 255;
    MessageBoxLayout many;
    dlg_message_box_layout(&req, &many);
    EXPECT_TRUE(same(ten.box, many.box)) << show(many.box);
}

TEST(MessageBoxLayout, TwoButtonsHaveEqualOuterGaps) {
    // Widths 100, 107, ..., 730, 91 cases, so the box width varies in steps that are by turns odd
    // and even.
    for (u16 w = 100; w <= 730; w += 7) {
        const TextLabel line = label(234, w, 34);
        MessageBoxRequest req{};
        req.style = MSGBOX_TWO_BUTTONS | MSGBOX_ICON_YELLOW;
        req.lines[0] = &line;
        req.line_count = 1;
        MessageBoxLayout lay;
        dlg_message_box_layout(&req, &lay);
        ASSERT_EQ(lay.buttons, 2);
        const int left = lay.button[0].left - lay.box.left;
        const int right = lay.box.right - lay.button[1].right;
        const int middle = lay.button[1].left - lay.button[0].right;
        EXPECT_EQ(left, right) << w;
        // The middle gap may exceed the outer ones by at most 2 pixels: it takes whatever an equal
        // split of the free width leaves over.
        EXPECT_GE(middle - left, 0) << w;
        EXPECT_LE(middle - left, 2) << w;
        EXPECT_EQ(int(lay.button[0].bottom) - int(lay.button[0].top), 40);
        EXPECT_EQ(int(lay.button[1].right) - int(lay.button[1].left), 80);
    }
}

// ---------------------------------------------------------------- error table

TEST(ErrorBox, LinesByGroup) {
    struct Case {
        u16 code;
        u32 label1;  // 0: inline
        const char* inline1;
        u32 label2;
        const char* inline2;
    } cases[] = {
        {0x0403, 150, nullptr, 153, nullptr},
        {0x0405, 150, nullptr, 154, nullptr},
        {0x0401, 150, nullptr, 149, nullptr},
        {0x04FF, 150, nullptr, 149, nullptr},
        {ERR_FILE_NOT_FOUND, 151, nullptr, 0, "Error code:4"},
        {ERR_HEADER_CHECKSUM, 152, nullptr, 0, "Error code:1"},
        {ERR_NO_GUIDE_PICTURE, 152, nullptr, 0, "Error code:9"},
        {0x0B01, 0, "Error group:11", 0, "Error code:1"},
        {TMR_ERR_BAD_ID, 0, "Error group:2", 0, "Error code:2"},
        {0xFFFF, 0, "Error group:255", 0, "Error code:255"},
    };
    for (const Case& c : cases) {
        ErrorBoxText e;
        dlg_error_request(c.code, &e);
        SCOPED_TRACE(c.code);
        // Every code in the table, known group or not, gives the same style and exactly two lines.
        EXPECT_EQ(e.req.style, 0x13);
        ASSERT_EQ(e.req.line_count, 2);
        const u32 want_label[2] = {c.label1, c.label2};
        const char* want_inline[2] = {c.inline1, c.inline2};
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(e.req.lines[i], nullptr);
            EXPECT_EQ(e.req.lines[i]->text_id, want_label[i]) << "line " << i;
            // A text_id of 0 marks an inline line; its text and font are then read from
            // inline_lines at the same index.
            if (want_label[i] != 0) {
                EXPECT_EQ(e.req.lines[i]->width, 600);
                EXPECT_EQ(e.req.lines[i]->height, 24);
            } else {
                EXPECT_STREQ(e.req.inline_lines[i].text, want_inline[i]) << "line " << i;
                EXPECT_EQ(e.req.inline_lines[i].font, ASCII_FONT_22);
            }
        }
    }
}

// ---------------------------------------------------------------- taps

// The headless platform with a scripted mouse; the dialog polls it through
// touch_poll exactly as on a screen.
class MessageBoxTaps : public ::testing::Test {
protected:
    // The window is attached first, then the string table and language are set, then touch is set
    // up and enabled so the dialog's polling sees the script's taps.
    void start(const std::string& script) {
        dir_ = orbatest::scratch_dir();
        form_ = orbatest::attach_headless_window(dir_, script);
        ASSERT_TRUE(form_);
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        touch_init();
        bc_touch_enabled = 1;
    }
    void TearDown() override {
        // Returns at once when start never ran or TearDown already ran: form_ is empty after
        // reset, so an explicit call in a test followed by gtest's own call does nothing the
        // second time.
        if (!form_) return;
        bc_touch_enabled = 0;
        // The global is cleared before the form it names is destroyed.
        Form2 = nullptr;
        form_.reset();
        plat::application_shutdown();
    }
    std::string dir_;
    std::unique_ptr<TForm2> form_;
};

TEST_F(MessageBoxTaps, ErrorBoxTakesOnlyTapsInsideTheInnerOutline) {
    // (360, 287) lies on the ring between the outlines; (361, 288) inside.
    start("wait 100\ntap 360 287\nwait 300\ntap 361 288\n");
    dlg_error_code(ERR_FILE_NOT_FOUND);
    // Had the tap on the ring closed the box, the dialog would return before 400 ms; a clock at
    // 400 or more shows only the second tap was taken.
    EXPECT_GE(plat::ticks_ms(), 400u) << "the tap on the ring was taken";
    EXPECT_EQ(rgb_at(*form_, 67, 250), 0x000000u);   // frame, left
    EXPECT_EQ(rgb_at(*form_, 500, 336), 0x000000u);  // frame, bottom
    EXPECT_EQ(rgb_at(*form_, 200, 170), 0x0000FFu);  // title strip
    EXPECT_EQ(rgb_at(*form_, 359, 286), 0x000000u);  // button outline
    // Column 361 is the inner outline's left edge, drawn grey inside the black button outline at
    // 359.
    EXPECT_EQ(rgb_at(*form_, 361, 300), 0xC0C0C0u);  // inner outline
    EXPECT_EQ(rgb_at(*form_, 70, 250), 0xFFFFFFu);   // box fill
}

TEST_F(MessageBoxTaps, TwoButtonsReportLeftAndRight) {
    struct Case { int x, y; u8 result; } cases[] = {{0, 0, MSGBOX_RESULT_LEFT},
                                                   {1, 0, MSGBOX_RESULT_RIGHT}};
    const TextLabel line = label(234, 600, 34);
    MessageBoxRequest req{};
    req.style = MSGBOX_TWO_BUTTONS | MSGBOX_ICON_YELLOW;
    req.lines[0] = &line;
    req.line_count = 1;
    MessageBoxLayout lay;
    // The layout is worked out once, before any window exists, only to find the tap positions;
    // each case shows the same request.
    dlg_message_box_layout(&req, &lay);
    for (const Case& c : cases) {
        const Rect& in = lay.inner[c.x];
        // A tap outside every button first, then one inside the wanted button.
        start("wait 100\ntap 5 5\nwait 100\ntap " + std::to_string(in.left + 10) + " " +
              std::to_string(in.top + 10) + "\n");
        // Cleared so a result left by the previous case cannot make this one pass.
        req.result = 0;
        dlg_message_box(&req);
        EXPECT_EQ(req.result, c.result);
        // Each case needs its own window with its own script, so the current one is closed here
        // before the next start.
        TearDown();
    }
}

TEST_F(MessageBoxTaps, DrawOnlyStyleReturnsAtOnceAndWritesNoResult) {
    start("");
    MessageBoxRequest req{};
    // No button flag in the style: the box is drawn and the call returns without polling, so the
    // empty script never runs out.
    req.style = MSGBOX_ICON_BLUE;
    req.result = 77;
    const TextLabel line = label(159, 400, 20);
    req.lines[0] = &line;
    req.line_count = 1;
    dlg_message_box(&req);
    EXPECT_EQ(req.result, 77);
    EXPECT_EQ(rgb_at(*form_, 162, 250), 0x000000u);
    // Where the one-button box would put its button outline, the fill stays white.
    EXPECT_EQ(rgb_at(*form_, 400, 271), 0xFFFFFFu);  // no button outline
    EXPECT_EQ(rgb_at(*form_, 361, 290), 0xFFFFFFu);
}

// Pictures of the boxes for review: build/gallery/dialog_*.png.
TEST_F(MessageBoxTaps, Gallery) {
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(out);
    struct Shot { const char* name; u16 code; } shots[] = {
        {"dialog_error_1284", ERR_FILE_NOT_FOUND},
        {"dialog_error_0403", 0x0403},
        {"dialog_error_0B01", 0x0B01},
    };
    for (const Shot& s : shots) {
        // The shot is taken before the tap so the picture shows the open box; (399, 306) lies
        // inside the inner outline (361, 288)-(437, 324) of the one-button error box and closes
        // it.
        start("wait 100\nshot " + out + "/" + s.name + ".png\ntap 399 306\n");
        // The canvas is cleared to one fixed colour first, so each picture holds the box on the
        // same background.
        form_->canvas().clear(0xF1F0EF);
        dlg_error_code(s.code);
        TearDown();
    }
    // The delete question: a label over an inline path, two buttons.
    const TextLabel line = label(234, 700, 34);
    MessageBoxRequest req{};
    req.style = MSGBOX_TWO_BUTTONS | MSGBOX_ICON_YELLOW;
    req.lines[0] = &line;
    // The second line points at MSGBOX_INLINE_LINE, so its text comes from inline_lines[1], set up
    // just below.
    req.lines[1] = &MSGBOX_INLINE_LINE;
    req.inline_lines[1] = InlineText{};
    req.inline_lines[1].font = ASCII_FONT_25;
    req.inline_lines[1].halign = 1;
    req.inline_lines[1].valign = 4;
    req.inline_lines[1].text = "0:/KEORBA/OWFFILES/00000007.OWF";
    req.line_count = 2;
    MessageBoxLayout lay;
    dlg_message_box_layout(&req, &lay);
    // The tap lands 5 pixels inside the right button's inner outline, which the check below
    // expects to report as the right button.
    start("wait 100\nshot " + out + "/dialog_question.png\ntap " +
          std::to_string(lay.inner[1].left + 5) + " " + std::to_string(lay.inner[1].top + 5) +
          "\n");
    form_->canvas().clear(0xF1F0EF);
    dlg_message_box(&req);
    EXPECT_EQ(req.result, MSGBOX_RESULT_RIGHT);
    EXPECT_TRUE(orbatest::file_exists(out + "/dialog_question.png"));
}

// The error box and the settings warning in each edition's own language.
TEST_F(MessageBoxTaps, GalleryPerEdition) {
    const std::string out = std::string(ORBA_BINARY_DIR) + "/gallery";
    std::filesystem::create_directories(out);
    struct Ed { const Edition* edition; u16 lcid; const char* name; } eds[] = {
        {&EDITION_BASIC, 1031, "B_de"}, {&EDITION_JAPAN, 1041, "J_ja"}, {&EDITION_VIETNAM, 1066, "V_vi"}};
    const Edition* saved = g_edition;
    for (const Ed& e : eds) {
        // Edition and text settings are set before start, so the window and its dialogs use them
        // from the first frame.
        g_edition = e.edition;
        gfx_set_text_settings(&TEXT_SETTINGS);
        start("wait 100\nshot " + out + "/dialog_error_1284_" + e.name +
              ".png\ntap 399 306\nwait 100\nshot " + out + "/dialog_settings_" + e.name +
              ".png\ntap 399 306\n");
        // start already selected its own language; the table is read again and the edition's
        // language chosen after it.
        strtab_init(ui_text_table());
        strtab_select_language(e.lcid);
        form_->canvas().clear(0xF1F0EF);
        dlg_error_code(ERR_FILE_NOT_FOUND);
        // One script holds two shots and two taps: the first tap closes the error box, the second
        // the settings warning.
        form_->canvas().clear(0xF1F0EF);
        dlg_settings_missing();
        TearDown();
    }
    // Edition, text settings and language are put back so the tests that run after this one see
    // what they had before.
    g_edition = saved;
    gfx_set_text_settings(nullptr);
    strtab_init(ui_text_table());
    strtab_select_language(1033);
}
