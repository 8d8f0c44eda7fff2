// A picture file as any bytes, placed as a help page: checked, drawn into the
// headless framebuffer, scrolled, and every link area of its table tapped;
// a tapped link whose page exists is followed (the page links to itself
// here), for a few pages in all.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "board/touch_gesture.h"
#include "gui/bc_help.h"
#include "gui/bc_obm_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/gestures.h"

namespace {

constexpr const char* PAGE = "FUZZ/PAGE.OBM";
constexpr int PAGES_SHOWN = 4;
constexpr u32 LINKS_TAPPED = 16;

u32 rd32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }
u16 rd16(const std::uint8_t* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }

// The middle of each link record's area on the first screen, read from the
// bytes themselves (the viewer keeps its table in the file).
u32 link_taps(const std::uint8_t* data, std::size_t size, u16 xs[], u16 ys[]) {
    if (size < sizeof(ObmHeader)) return 0;
    u32 at = 0;
    for (u32 i = 0; i < 32 && at == 0; ++i) {
        const std::uint8_t* e = data + 32 + 12 * i;
        if (rd32(e) == 2 && rd32(e + 4) != 0) at = rd32(e + 4);
    }
    const u32 count = std::min<u32>(rd16(data + 416), LINKS_TAPPED);
    u32 n = 0;
    for (u32 k = 0; k < count; ++k) {
        const u64 rec = static_cast<u64>(at) + 100u * k;
        if (at == 0 || rec + 100 > size) break;
        const std::uint8_t* l = data + rec;
        const u32 x = (rd16(l) + rd16(l + 8)) / 2u;
        const u32 y = static_cast<u32>((static_cast<u64>(rd32(l + 4)) + rd32(l + 12)) / 2u);
        xs[n] = static_cast<u16>(std::min<u32>(x, 799));
        ys[n] = static_cast<u16>(std::min<u32>(y, 479));
        ++n;
    }
    return n;
}

void show(const char* page, const std::uint8_t* data, std::size_t size, int& budget) {
    if (budget == 0 || bc_help_page_exists(page) != 0) return;
    --budget;
    char resolved[80];
    if (bc_help_resolve_page(page, resolved) != 0) return;
    static ObmViewer v;
    std::memset(&v, 0, sizeof v);
    v.screen = Rect{0, 0, 799, 479};
    if (bc_obm_load_page(&v, resolved) != 0 || bc_obm_draw_page(&v) != 0) {
        bc_obm_close();
        return;
    }
    bc_obm_scroll_down(&v, static_cast<u16>(v.visible_rows / 3));
    bc_obm_draw_rows(&v);
    bc_obm_scroll_up(&v, static_cast<u16>(v.visible_rows / 3));
    bc_obm_draw_rows(&v);
    u16 xs[LINKS_TAPPED], ys[LINKS_TAPPED];
    const u32 n = link_taps(data, size, xs, ys);
    char targets[LINKS_TAPPED][sizeof v.hit.target];
    u32 followed = 0;
    for (u32 k = 0; k < n; ++k) {
        GestureState g = orbatest::tap_at(xs[k], ys[k], GESTURE_MODE_TAP);
        bc_obm_link_hit(&v, &g);
        if (v.hit.kind == 0) {
            u8 action = 0;
            bc_obm_on_button(&v, &g, &action);
            continue;
        }
        std::memcpy(targets[followed], v.hit.target, sizeof v.hit.target);
        targets[followed][sizeof v.hit.target - 1] = '\0';
        ++followed;
    }
    bc_obm_close();
    for (u32 k = 0; k < followed; ++k) show(targets[k], data, size, budget);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::init();
    fuzz::put(std::string("KEORBA/HELP/HelpEnUs/") + PAGE, data, size);
    int budget = PAGES_SHOWN;
    show(PAGE, data, size, budget);
    return 0;
}
