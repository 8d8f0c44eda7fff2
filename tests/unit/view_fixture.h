// A scope view laid out the way the scope screen lays it out, on the
// headless display, for the view's tests and its gallery.
#pragma once

#include <cstring>
#include <memory>

#include "acquisition/mode.h"
#include "gui/strtab.h"
#include "scope/scope_view.h"
#include "scope/trace_render.h"
#include "tests/support/headless_fixture.h"

namespace viewtest {

struct ViewOptions {
    u8 cursors = 0;
    u8 strip = 0;
    s16 right = 649;  // side bar open
};

class ViewTest : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        strtab_init(ui_text_table());
        mode_load_preset(0);
        v = std::make_unique<ScopeView>();
        std::memset(v.get(), 0, sizeof(ScopeView));
    }

    // Outer rectangle, trace margins, style, left-edge time and cursor
    // defaults as the screen sets them, then the view's own layout.
    void lay_out(const ViewOptions& o = {}) {
        ScopeView& s = *v;
        s.outer = Rect{2, 2, o.right, 477};
        s.top_margin = 6;
        s.bottom_margin = 6;
        for (const ChannelSetup& c : mode_current.channel) {
            if (c.unipolar != 1) continue;
            if (c.inverted) s.top_margin = 12;
            else s.bottom_margin = 12;
        }
        s.new_count = mode_current.points_per_screen;
        s.style = SCOPE_VIEW_DEFAULT_STYLE;
        s.left_edge_time = -mode_current.pretrigger;
        s.cursors_shown = o.cursors;
        s.strip_shown = o.strip;
        const f32 pos[4] = {30, 60, 30, 60};
        const u8 active[4] = {1, 0, 1, 0};
        for (int k = 0; k < 4; ++k) {
            s.cursor_pos[k] = s.cursor_drawn[k] = pos[k];
            s.cursor_active[k] = active[k];
        }
        sview_layout(&s);
    }

    unsigned host(u32 rgb) const { return bc_lcd_rgb_to_color(rgb); }
    bool is(int x, int y, u32 rgb) const { return host_pixel(x, y) == host(rgb); }

    std::unique_ptr<ScopeView> v;
};

}  // namespace viewtest
