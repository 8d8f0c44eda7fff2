// Every number of the channels' scales stands whole with the cursors shown:
// nothing drawn after it (the Y slider, the cursor buttons, the frame)
// covers any of its pixels, and it stays inside the view's frame. For every
// probe and range, both polarities and inversions, in the live screen with
// the bar open and closed and in the stored-waveform viewer, in every
// edition and language; and without the cursors, where the frame is the
// limit.
#include <gtest/gtest.h>

#include <string>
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

struct EditionCase {
    const Edition* edition;
    std::vector<u16> languages;
};

struct Outer {
    const char* name;
    s16 top, right;
    u8 cursors;
};

}  // namespace

class ViewLabels : public viewtest::ViewTest {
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
        form_->canvas().fill_rect(0, 0, 799, 479, host(COLOUR_BACKGROUND));
        sview_redraw(&s);
        const std::vector<unsigned> full(form_->canvas().pixels(), form_->canvas().pixels() + 800 * 480);
        form_->canvas().fill_rect(0, 0, 799, 479, empty);
        sview_draw_scale_numbers(&s);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                const unsigned ink = host_pixel(x, y);
                if (ink == empty) continue;
                if (x < s.outer.left + 3 || x > s.outer.right - 3)
                    return "a number outside the frame at " + std::to_string(x) + "," + std::to_string(y);
                if (full[y * 800 + x] != ink)
                    return "a number covered at " + std::to_string(x) + "," + std::to_string(y);
            }
        return {};
    }

    std::string saved_base_;
};

TEST_F(ViewLabels, EveryScaleNumberStaysWholeWithTheCursorsShown) {
    const EditionCase editions[] = {
        {&EDITION_BASIC, {1033, 1031, 1043, 1036, 1038, 1051, 1026, 1049}},
        {&EDITION_JAPAN, {1033, 1041}},
        {&EDITION_VIETNAM, {1033, 1066}},
    };
    const Outer outers[] = {
        {"live, bar open", 2, 799 - SCOPE_BAR_OPEN_WIDTH, 1},
        {"live, bar closed", 2, 799 - SCOPE_BAR_HANDLE_WIDTH, 1},
        {"viewer", 32, 799 - SCOPE_BAR_OPEN_WIDTH, 1},
        {"live, no cursors", 2, 799 - SCOPE_BAR_OPEN_WIDTH, 0},
    };
    int checked = 0;
    for (const EditionCase& e : editions) {
        g_edition = e.edition;
        strtab_init(ui_text_table());
        gfx_set_text_settings(&TEXT_SETTINGS);
        for (u16 lcid : e.languages) {
            lang_set(lcid);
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
                        for (const Outer& o : outers) {
                            const std::string fault = check(o);
                            ASSERT_TRUE(fault.empty())
                                << fault << ": edition " << e.edition->letter << ", language " << lcid
                                << ", probe " << p << ", range " << +range << ", unipolar " << (shape & 1)
                                << ", inverted " << (shape >> 1) << ", " << o.name;
                            ++checked;
                        }
                    }
            }
        }
    }
    EXPECT_GT(checked, 0);
}
