// Every number of the channels' scales stands whole with the cursors shown:
// nothing drawn after it (the Y slider, the cursor buttons, the frame)
// covers any of its pixels, and it stays inside the view's frame. For every
// probe and range, both polarities and inversions, in the live screen with
// the bar open and closed and in the stored-waveform viewer, in every
// edition and language; and without the cursors, where the frame is the
// limit. One case per language and layout, so that they run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "board/vcl_main.h"
#include "editions/edition.h"
#include "gui/decoder.h"
#include "gui/gfx.h"
#include "gui/lang.h"
#include "scope/scope_screen.h"
#include "tests/support/run_program.h"
#include "tests/unit/view_fixture.h"

namespace {

struct Language {
    const Edition* edition;
    u16 lcid;
};

const Language LANGUAGES[] = {
    {&EDITION_BASIC, 1033},   {&EDITION_BASIC, 1031},   {&EDITION_BASIC, 1043}, {&EDITION_BASIC, 1036},
    {&EDITION_BASIC, 1038},   {&EDITION_BASIC, 1051},   {&EDITION_BASIC, 1026}, {&EDITION_BASIC, 1049},
    {&EDITION_JAPAN, 1033},   {&EDITION_JAPAN, 1041},   {&EDITION_VIETNAM, 1033}, {&EDITION_VIETNAM, 1066},
};

struct Outer {
    const char* name;
    s16 top, right;
    u8 cursors;
};

const Outer OUTERS[] = {
    {"LiveBarOpen", 2, 799 - SCOPE_BAR_OPEN_WIDTH, 1},
    {"LiveBarClosed", 2, 799 - SCOPE_BAR_HANDLE_WIDTH, 1},
    {"Viewer", 32, 799 - SCOPE_BAR_OPEN_WIDTH, 1},
    {"LiveNoCursors", 2, 799 - SCOPE_BAR_OPEN_WIDTH, 0},
};

}  // namespace

class ViewLabels : public viewtest::ViewTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Choosing a language stores the settings on the card.
        saved_base_ = bc_base_path;
        bc_base_path = orbatest::scratch_dir();
    }
    void TearDown() override {
        g_edition = &EDITION_BASIC;
        strtab_init(ui_text_table());
        strtab_select_language(LCID_ENGLISH);
        bc_base_path = saved_base_;
        ViewTest::TearDown();
    }

    // The view drawn in full, then the scale numbers alone on an empty
    // screen: every pixel of theirs must show in the full view too, inside
    // the frame. Returns the first fault, or an empty text.
    std::string check(const Outer& o) {
        ScopeView& s = *v;
        lay_out({o.cursors, 0, o.right});
        s.outer.top = o.top;
        sview_layout(&s);
        const unsigned empty = host(0x123456);
        auto& canvas = form_->canvas();
        canvas.fill_rect(0, 0, 799, 479, host(COLOUR_BACKGROUND));
        sview_redraw(&s);
        full_.assign(canvas.pixels(), canvas.pixels() + 800 * 480);
        canvas.fill_rect(0, 0, 799, 479, empty);
        sview_draw_scale_numbers(&s);
        // Whole rows at a time: most of the screen holds no number.
        const std::vector<unsigned> blank_row(800, empty);
        const unsigned* ink = canvas.pixels();
        for (int y = 0; y < 480; ++y, ink += 800) {
            if (std::memcmp(ink, blank_row.data(), 800 * sizeof *ink) == 0) continue;
            for (int x = 0; x < 800; ++x) {
                if (ink[x] == empty) continue;
                if (x < s.outer.left + 3 || x > s.outer.right - 3)
                    return "a number outside the frame at " + std::to_string(x) + "," + std::to_string(y);
                if (full_[y * 800 + x] != ink[x])
                    return "a number covered at " + std::to_string(x) + "," + std::to_string(y);
            }
        }
        return {};
    }

    std::string saved_base_;
    std::vector<unsigned> full_;
};

TEST_P(ViewLabels, EveryScaleNumberStaysWholeWithTheCursorsShown) {
    const Language& l = LANGUAGES[std::get<0>(GetParam())];
    const Outer& o = OUTERS[std::get<1>(GetParam())];
    g_edition = l.edition;
    strtab_init(ui_text_table());
    gfx_set_text_settings(&TEXT_SETTINGS);
    lang_set(l.lcid);
    int checked = 0;
    for (u16 p = 0; p < PROBE_COUNT; ++p) {
        const ProbeRecord& probe = PROBE_TABLE[p];
        for (u8 range = probe.range_lowest; range <= probe.range_highest; ++range)
            for (u8 shape = 0; shape < 4; ++shape) {
                mode_load_preset(0);
                for (ChannelSetup& c : mode_current.channel) {
                    c.probe = static_cast<u8>(p);
                    c.range = range;
                    c.unipolar = shape & 1;
                    c.inverted = shape >> 1;
                }
                const std::string fault = check(o);
                ASSERT_TRUE(fault.empty()) << fault << ": probe " << p << ", range " << +range << ", unipolar "
                                           << (shape & 1) << ", inverted " << (shape >> 1);
                ++checked;
            }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLanguageAndLayout, ViewLabels,
    ::testing::Combine(::testing::Range(0, int(std::size(LANGUAGES))), ::testing::Range(0, int(std::size(OUTERS)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
        const Language& l = LANGUAGES[std::get<0>(i.param)];
        return std::string(1, l.edition->letter) + "_" + std::to_string(l.lcid) + "_" +
               OUTERS[std::get<1>(i.param)].name;
    });
