// Text galleries: every text of every offered language of the three editions,
// in every room it is drawn in (each box of its own width, height, font,
// alignment and fit once), drawn by the firmware's text engine on an image,
// as PNG files for review. A narrow room with a large font may be the one a
// text overflows, not its widest, so each is drawn and checked. A box whose
// text does not fit is framed red.
//
// usage: text_gallery OUTDIR   (writes OUTDIR/texts_<E>_<LCID>_<page>.png)
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editions/edition.h"
#include "gui/decoder.h"
#include "gui/font.h"
#include "gui/strtab.h"
#include "gui/text_label.h"
#include "gui/text_label_data.h"
#include "platform/png.h"
#include "tools/common/image_display.h"

namespace {

// Draws every distinct text room of each edition in each of its offered languages onto 1560x1120
// pages, and writes each page as a PNG. Per edition, main sets the global edition, the text
// settings and the string table before choosing any language. It then keeps one room per text and
// geometry, groups the rooms by text id and packs them into shelves. Each room is drawn through
// draw_label, and a room counts as a misfit when the full text width exceeds its fit. The helpers
// build a fresh DrawContext on the image display driver for every call.
DrawContext context(const Font* font, u32 rgb) {
    DrawContext ctx;
    gfx_init_context(&ctx, &image_display_driver);
    if (font) text_set_font(&ctx, font);
    ctx.foreground = bc_lcd_rgb_to_color(rgb);
    return ctx;
}

void frame(s32 l, s32 t, s32 r, s32 b, u32 rgb, bool filled = false) {
    // The context has no font and no clip, so a clip set by an earlier draw_label does not limit
    // frames.
    DrawContext ctx = context(nullptr, rgb);
    const Rect rect{static_cast<s16>(l), static_cast<s16>(t), static_cast<s16>(r), static_cast<s16>(b)};
    if (filled) gfx_fill_rect(&ctx, &rect);
    else gfx_rect(&ctx, &rect);
}

void small(const std::string& s, s32 x, s32 y, u32 rgb) {
    // Titles and tags always use the fixed 14-pixel ASCII font, whatever the edition's own fonts
    // are.
    DrawContext ctx = context(ASCII_FONT_14, rgb);
    text_draw(&ctx, s.c_str(), -1, x, y, 0);
}

// The label placement of the firmware, on the image.
void draw_label(const TextBoxSpec& box, const char* text, s32 x, s32 y, s32* width) {
    const Font* font = text_font(box.font_slot);
    DrawContext ctx = context(font, 0x000000);
    // y is the box's bottom edge, so the clip spans y - height to y, and any overflowing text is
    // cut at the box.
    const Rect clip{static_cast<s16>(x), static_cast<s16>(y - box.height),
                    static_cast<s16>(x + box.width), static_cast<s16>(y)};
    gfx_set_clip(&ctx, &clip);
    const s32 w = text_width(&ctx, text, -1), h = font_height(font), a = font_ascent(font);
    s32 tx = x;
    // Alignment applies only when the text is narrower than the box; wider text starts at the left
    // edge and is clipped on the right. Example: width 100, w 40 and centred gives tx = x + 50 -
    // 20 = x + 30.
    if (box.halign == LABEL_CENTRE && w < box.width) tx = x + box.width / 2 - w / 2;
    else if (box.halign == LABEL_RIGHT && w < box.width) tx = x + box.width - w;
    s32 ty = y - h;
    // Example: h 20, ascent 16, box height 30 gives ty = y - 15 + 10 + 2 - 20 = y - 23. The text
    // sits in the middle, moved down by half the part below the ascent. A font as tall as the box
    // or taller sits on the bottom edge.
    if (h < box.height) ty = y - box.height / 2 + h / 2 + (h - a) / 2 - h;
    text_draw(&ctx, text, -1, tx, ty, 0);
    *width = w;
}

// One edition's inputs: its record, the language ids drawn for it, and its box table with its
// entry count.
struct Edition3 {
    const Edition* edition;
    std::vector<u16> lcids;
    const TextBoxSpec* boxes;
    u16 count;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: text_gallery OUTDIR\n");
        // A wrong argument count exits with 2, which keeps it apart from the 1 used for misfits or
        // write errors.
        return 2;
    }
    const std::string out = argv[1];
    const Edition3 eds[] = {
        {&EDITION_BASIC, {1033, 1043, 1026, 1031, 1036, 1049, 1038, 1051}, TEXT_BOX_SPECS_B,
         TEXT_BOX_SPEC_COUNT_B},
        {&EDITION_JAPAN, {1033, 1041}, TEXT_BOX_SPECS_J, TEXT_BOX_SPEC_COUNT_J},
        {&EDITION_VIETNAM, {1033, 1066}, TEXT_BOX_SPECS_V, TEXT_BOX_SPEC_COUNT_V},
    };
    // The count runs over all editions and languages, so one room that overflows in two languages
    // counts twice.
    int misfits = 0;
    for (const Edition3& ed : eds) {
        // The edition is made global before the settings and the string table are loaded for it.
        g_edition = ed.edition;
        gfx_set_text_settings(&TEXT_SETTINGS);
        strtab_init(ui_text_table());
        // Per text each of its rooms once, in the order of the texts.
        std::vector<std::pair<TextBoxSpec, u16>> boxes;
        for (u16 i = 0; i < ed.count; ++i) {
            const TextBoxSpec& b = ed.boxes[i];
            // Rooms are equal when text, width, height, font slot, alignment and fit all match;
            // the other fields of the spec do not matter.
            const bool seen = std::any_of(boxes.begin(), boxes.end(), [&](const auto& o) {
                const TextBoxSpec& a = o.first;
                return a.text_id == b.text_id && a.width == b.width && a.height == b.height &&
                       a.font_slot == b.font_slot && a.halign == b.halign && a.fit == b.fit;
            });
            if (!seen) boxes.push_back({b, b.fit});
        }
        // The stable sort groups rooms by text id and keeps each text's rooms in the order they
        // first appear in the table.
        std::stable_sort(boxes.begin(), boxes.end(),
                         [](const auto& a, const auto& b) { return a.first.text_id < b.first.text_id; });
        for (u16 lcid : ed.lcids) {
            strtab_select_language(lcid);
            // Shelf layout on a 1560-pixel-wide page.
            const s32 page_w = 1560, gap = 12;
            struct Place { TextBoxSpec box; u16 fit; s32 x, y; };
            std::vector<std::vector<Place>> pages(1);
            s32 x = gap, y = 40, shelf = 0;
            for (const auto& bf : boxes) {
                const TextBoxSpec& b = bf.first;
                // A room that would pass the page edge, counting its trailing gap, opens a new
                // shelf. A room wider than the page is still placed at x = gap.
                if (x + b.width + gap > page_w) {
                    x = gap;
                    // shelf already holds the 16-pixel tag row, and 22 more pixels separate the
                    // shelves.
                    y += shelf + 22;
                    shelf = 0;
                    // A new page starts only when a shelf wraps below y = 1000, which leaves about
                    // 120 pixels of the 1120 for the last shelf.
                    if (y > 1000) {
                        pages.emplace_back();
                        y = 40;
                    }
                }
                // The box starts 16 pixels below the shelf position, so its tag fits above it.
                pages.back().push_back({b, bf.second, x, y + 16});
                shelf = std::max<s32>(shelf, b.height + 16);
                x += b.width + gap;
            }
            for (size_t page = 0; page < pages.size(); ++page) {
            const std::vector<Place>& places = pages[page];
            image_display_new(page_w, 1120);
            frame(0, 0, image_display_image.width - 1, image_display_image.height - 1, 0xEFF0F1, true);
            char title[96];
            std::snprintf(title, sizeof title, "Edition %c, language %u, page %zu of %zu (id, box, font)",
                          ed.edition->letter, lcid, page + 1, pages.size());
            small(title, gap, 10, 0x000000);
            static const char* FONT_NAMES[] = {"S", "M", "L", "XL"};
            for (const Place& p : places) {
                char text[TEXT_BUFFER_MAX];
                strtab_get(p.box.text_id, text, TEXT_BUFFER_LEN);
                const s32 top = p.y, bottom = p.y + p.box.height;
                // The white fill goes under the text, and the outline is drawn after it, so the
                // frame stays visible over any text that overflows.
                frame(p.x, top, p.x + p.box.width, bottom, 0xFFFFFF, true);
                s32 w = 0;
                draw_label(p.box, text, p.x, bottom, &w);
                // The check uses the room's own fit value, not the box width.
                const bool fits = w <= p.fit;
                misfits += fits ? 0 : 1;
                frame(p.x, top, p.x + p.box.width, bottom, fits ? 0xA0A0A0 : 0xFF0000);
                char tag[48];
                std::snprintf(tag, sizeof tag, "%u  %ux%u %s", p.box.text_id, p.box.width,
                              p.box.height, FONT_NAMES[p.box.font_slot & 3]);
                small(tag, p.x, p.y - 16, fits ? 0x606060 : 0xFF0000);
            }
            char path[512];
            std::snprintf(path, sizeof path, "%s/texts_%c_%u_%zu.png", out.c_str(), ed.edition->letter,
                          lcid, page + 1);
            // A failed write stops the run at once with 1, and no later pages are written.
            if (!plat::png_write(path, image_display_image)) {
                std::fprintf(stderr, "cannot write %s\n", path);
                return 1;
            }
            }
        }
    }
    std::printf("%d texts do not fit their boxes\n", misfits);
    // Any misfit makes the exit status 1, even when every page was written.
    return misfits == 0 ? 0 : 1;
}
