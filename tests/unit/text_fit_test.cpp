// Every text of every offered language fits every box it is drawn in, in the
// edition's font, and labels are placed in their boxes as the screens expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/mode.h"
#include "editions/edition.h"
#include "gui/decoder.h"
#include "gui/font.h"
#include "gui/strtab.h"
#include "gui/text_label.h"
#include "gui/list_widget.h"
#include "gui/text_label_data.h"
#include "scope/popup_menus.h"
#include "tests/support/headless_fixture.h"

namespace {

struct FitCase {
    const Edition* edition;
    std::vector<u16> offered;
    const TextBoxSpec* boxes;
    const u16* count;
};

class TextFitTest : public ::testing::Test {
protected:
    void TearDown() override {
        g_edition = &EDITION_BASIC;
        gfx_set_text_settings(nullptr);
        strtab_init(ui_text_table());
    }
};

// Calls visit(edition letter, lcid, box, context with the box's font, text)
// for every box of every edition in every language its screen offers.
template <class Visit>
void each_text_in_its_boxes(const DisplayDriver* display, Visit visit) {
    const FitCase cases[] = {
        {&EDITION_BASIC, {1033, 1043, 1026, 1031, 1036, 1049, 1038, 1051}, TEXT_BOX_SPECS_B,
         &TEXT_BOX_SPEC_COUNT_B},
        {&EDITION_JAPAN, {1033, 1041}, TEXT_BOX_SPECS_J, &TEXT_BOX_SPEC_COUNT_J},
        {&EDITION_VIETNAM, {1033, 1066}, TEXT_BOX_SPECS_V, &TEXT_BOX_SPEC_COUNT_V},
    };
    for (const FitCase& fc : cases) {
        g_edition = fc.edition;
        gfx_set_text_settings(&TEXT_SETTINGS);
        strtab_init(ui_text_table());
        DrawContext ctx;
        gfx_init_context(&ctx, display);
        for (u16 lcid : fc.offered) {
            strtab_select_language(lcid);
            for (u16 i = 0; i < *fc.count; ++i) {
                const TextBoxSpec& box = fc.boxes[i];
                text_set_font(&ctx, text_font(box.font_slot));
                char text[TEXT_BUFFER_MAX];
                strtab_get(box.text_id, text, TEXT_BUFFER_LEN);
                visit(fc.edition->letter, lcid, box, ctx, text);
            }
        }
    }
}

TEST_F(TextFitTest, EveryTextFitsItsBoxes) {
    std::ostringstream misfits;
    int n = 0;
    each_text_in_its_boxes(hal_get_display(), [&](char edition, u16 lcid, const TextBoxSpec& box,
                                                  DrawContext& ctx, const char* text) {
        const s32 w = text_width(&ctx, text, -1);
        if (w > box.fit) {
            ++n;
            misfits << edition << " " << lcid << " text " << box.text_id << " (" << box.where
                    << "): " << w << " > " << box.fit << "\n";
        }
    });
    EXPECT_EQ(n, 0) << misfits.str();
}

// The scope screen's pop-up lists, laid out by the pop-ups themselves. An
// entry's text starts right of its row's icon column and must end inside
// the row's frame (and its label's box); a title is centred in the title
// strip and must stay inside it.
struct PopupList {
    const char* where;
    const ListWidget* list;
};

TEST_F(TextFitTest, EveryPopupListTextFitsItsRow) {
    const struct {
        const Edition* edition;
        std::vector<u16> offered;
    } editions[] = {{&EDITION_BASIC, {1033, 1043, 1026, 1031, 1036, 1049, 1038, 1051}},
                    {&EDITION_JAPAN, {1033, 1041}},
                    {&EDITION_VIETNAM, {1033, 1066}}};
    mode_load_preset(0);
    std::ostringstream misfits;
    int n = 0;
    for (const auto& e : editions) {
        g_edition = e.edition;
        gfx_set_text_settings(&TEXT_SETTINGS);
        strtab_init(ui_text_table());
        for (u16 lcid : e.offered) {
            strtab_select_language(lcid);
            auto trigger = std::make_unique<TriggerPopup>();
            trigger->panel = Rect{30, 80, 630, 380};
            trigpop_layout(trigger.get());
            auto timebase = std::make_unique<TimebasePopup>();
            timebase->panel = Rect{70, 50, 578, 376};
            tbpop_layout(timebase.get());
            auto channel = std::make_unique<ChannelPanel>();
            channel->panel = Rect{100, 50, 100 + CHPANEL_WIDTH, 400};
            chpanel_layout(channel.get());
            auto display = std::make_unique<DisplayOptionsDialog>();
            display->panel = Rect{30, 100, 620, 300};
            dispopt_layout(display.get());
            const PopupList lists[] = {
                {"trigger mode", &trigger->mode_list},   {"trigger source", &trigger->source_list},
                {"trigger slope", &trigger->slope_list}, {"time-base mode", &timebase->mode_list},
                {"probe", &channel->probe_list},         {"trace style", &display->style_list},
            };
            for (const PopupList& pl : lists) {
                const ListWidget& l = *pl.list;
                DrawContext ctx;
                gfx_init_context(&ctx, hal_get_display());
                auto check = [&](const TextLabel* label, s32 room, const char* part) {
                    if (label == nullptr) return;
                    char text[TEXT_BUFFER_MAX];
                    strtab_get(label->text_id, text, TEXT_BUFFER_LEN);
                    text_set_font(&ctx, label->font);
                    const s32 w = text_width(&ctx, text, -1);
                    if (w > std::min<s32>(room, label->width)) {
                        ++n;
                        misfits << e.edition->letter << " " << lcid << " text " << label->text_id << " ("
                                << pl.where << " " << part << "): " << w << " > "
                                << std::min<s32>(room, label->width) << "\n";
                    }
                };
                if (l.has_title) check(l.title_label, l.title.right - l.title.left - 1, "title");
                const s32 room = l.client.right - list_text_left(&l, l.client);
                for (u8 i = 0; i < l.item_count; ++i) check(l.items[i].label, room, "entry");
            }
            // The display pop-up's option rows: the label right of the check box.
            for (const OptionRow* r : {&display->cursor_row, &display->strip_row}) {
                char text[TEXT_BUFFER_MAX];
                strtab_get(r->label->text_id, text, TEXT_BUFFER_LEN);
                DrawContext ctx;
                gfx_init_context(&ctx, hal_get_display());
                text_set_font(&ctx, r->label->font);
                const s32 w = text_width(&ctx, text, -1);
                const s32 room = std::min<s32>(r->row.right - r->label_area.left, r->label->width);
                if (w > room) {
                    ++n;
                    misfits << e.edition->letter << " " << lcid << " text " << r->label->text_id
                            << " (display option row): " << w << " > " << room << "\n";
                }
            }
        }
    }
    EXPECT_EQ(n, 0) << misfits.str();
}

// Label placement, read back from the screen.
class LabelPlacement : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_edition = &EDITION_BASIC;
        gfx_set_text_settings(&TEXT_SETTINGS);
        strtab_init(ui_text_table());
        strtab_select_language(1033);
        gfx_init_context(&ctx_, hal_get_display());
        ctx_.foreground = hal_get_display()->color_from_rgb(0, 0xFFFFFF);
        const Rect all{0, 0, 799, 479};
        gfx_fill_rect(&ctx_, &all);
    }
    void TearDown() override {
        gfx_set_text_settings(nullptr);
        HeadlessTest::TearDown();
    }
    // The inked columns and rows inside (x0, y0)-(x1, y1).
    Rect ink(int x0, int y0, int x1, int y1) const {
        Rect r{9999, 9999, -1, -1};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (host_pixel(x, y) != 0xFFFFFF) {
                    r.left = std::min<s16>(r.left, x);
                    r.right = std::max<s16>(r.right, x);
                    r.top = std::min<s16>(r.top, y);
                    r.bottom = std::max<s16>(r.bottom, y);
                }
        return r;
    }
    s32 width_of(u32 id, const Font* font) {
        char text[TEXT_BUFFER_MAX];
        strtab_get(id, text, TEXT_BUFFER_LEN);
        DrawContext c;
        gfx_init_context(&c, hal_get_display());
        text_set_font(&c, font);
        return text_width(&c, text, -1);
    }
    DrawContext ctx_{};
};

TEST_F(LabelPlacement, AlignmentsInABox) {
    // "Voltage" (105) in a 300 x 60 box whose bottom-left corner is (100, 200).
    const Font* font = TEXT_FONT_M;
    const s32 w = width_of(105, font);
    const s32 h = font_height(font), a = font_ascent(font);
    const struct {
        u8 halign, valign;
        s32 left, top;  // where the line's box starts
    } cases[] = {
        {LABEL_LEFT, LABEL_BOTTOM, 100, 200 - h},
        {LABEL_CENTRE, LABEL_MIDDLE, 100 + 150 - w / 2, 200 - 30 + h / 2 + (h - a) / 2 - h},
        {LABEL_RIGHT, LABEL_TOP, 100 + 300 - w, 200 - 60},
    };
    for (const auto& c : cases) {
        SetUp();
        const TextLabel label{105, 300, 60, font, c.halign, c.valign};
        label_draw(&label, 100, 200, 0x000000);
        const Rect r = ink(90, 130, 420, 210);
        // The glyphs' ink lies within the line's cell, starting near its left
        // edge and inside its rows.
        EXPECT_GE(r.left, c.left) << int(c.halign);
        EXPECT_LE(r.left, c.left + 3) << int(c.halign);
        EXPECT_LE(r.right, c.left + w) << int(c.halign);
        EXPECT_GE(r.top, c.top) << int(c.valign);
        EXPECT_LE(r.bottom, c.top + h) << int(c.valign);
    }
}

TEST_F(LabelPlacement, TextWiderThanItsBoxStartsLeftAndIsCut) {
    // "Coolant temperature sensor (ECT)" (29) in a 120-pixel box.
    for (u8 halign : {LABEL_LEFT, LABEL_CENTRE, LABEL_RIGHT}) {
        SetUp();
        const TextLabel label{29, 120, 40, TEXT_FONT_L, halign, LABEL_MIDDLE};
        ASSERT_GT(width_of(29, TEXT_FONT_L), 120);
        label_draw(&label, 200, 300, 0x000000);
        const Rect r = ink(150, 240, 799, 320);
        EXPECT_GE(r.left, 200);
        EXPECT_LE(r.left, 203);
        EXPECT_LE(r.right, 320);  // the clip ends at x + width
        EXPECT_GE(r.right, 310);
    }
}

TEST_F(LabelPlacement, CentredInARectAndInline) {
    const TextLabel label{9, 60, 33, TEXT_FONT_M, LABEL_CENTRE, LABEL_MIDDLE};  // "OK"
    const Rect button{300, 100, 379, 139};
    label_draw_centred(&label, &button, 0x000000);
    const Rect r = ink(290, 90, 390, 150);
    const s32 mid_x = (r.left + r.right) / 2, mid_y = (r.top + r.bottom) / 2;
    EXPECT_NEAR(mid_x, 339, 2);
    EXPECT_NEAR(mid_y, 119, 3);

    SetUp();
    const InlineText inl{TEXT_FONT_S, LABEL_LEFT, LABEL_MIDDLE, "Min"};
    label_draw_inline(&inl, 50, 400, 0x000000);
    const Rect q = ink(0, 360, 200, 440);
    const s32 h = font_height(TEXT_FONT_S);
    EXPECT_GE(q.left, 50);
    EXPECT_LE(q.left, 52);
    EXPECT_GE(q.top, 400 - h / 2);
    EXPECT_LE(q.bottom, 400 - h / 2 + h);
}

// The rows that a text's glyphs ink, recorded through a display driver of
// the test's own.
namespace inkrows {
s32 top = 0, bottom = 0;
void reset() {
    top = 1 << 20;
    bottom = -(1 << 20);
}
void note(s32 y) {
    if (y < top) top = y;
    if (y > bottom) bottom = y;
}
void set_pixel(u32, s32, s32 y, u32) { note(y); }
void hline(u32, s32, s32, s32 y, u32) { note(y); }
void vline(u32, s32, s32 y0, s32 y1, u32) {
    note(y0);
    note(y1);
}
void fill_rect(u32, const Rect* r, u32) {
    note(r->top);
    note(r->bottom);
}
u32 rgb(u32, u32 c) { return c; }
void none() {}
const DisplayDriver driver = {sizeof(DisplayDriver), 0, 800, 480, set_pixel, none, hline,
                              vline, fill_rect, rgb, none};
}  // namespace inkrows

// No text loses the top or bottom of its glyphs to the box it is drawn in:
// accents, dakuten and tone marks stay whole in every offered language.
TEST_F(TextFitTest, EveryTextKeepsItsRowsInItsBoxes) {
    std::ostringstream cut;
    int n = 0;
    each_text_in_its_boxes(&inkrows::driver, [&](char edition, u16 lcid, const TextBoxSpec& box,
                                                 DrawContext& ctx, const char* text) {
        // The line's top as a middle-aligned label places it in a box whose
        // bottom is at y = 0; the whole line is drawn, unclipped.
        ctx.clip = Rect{-2000, -2000, 2000, 2000};
        const s32 h = font_height(ctx.font), a = font_ascent(ctx.font), H = box.height;
        const s32 top = h < H ? -H / 2 + h / 2 + (h - a) / 2 - h : -h;
        inkrows::reset();
        text_draw(&ctx, text, -1, 0, top, 0);
        if (inkrows::top > inkrows::bottom) return;  // nothing inked
        if (inkrows::top < -H || inkrows::bottom > 0) {
            ++n;
            cut << edition << " " << lcid << " text " << box.text_id << " (" << box.where
                << ", box height " << H << "): ink rows " << inkrows::top << ".."
                << inkrows::bottom << "\n";
        }
    });
    EXPECT_EQ(n, 0) << cut.str();
}

}  // namespace
