// Glyph streams, missing-glyph fallbacks and text clipping, read back from
// the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/font.h"
#include "tests/support/headless_fixture.h"

namespace {

constexpr u32 FG = 0x0000FF;     // host red
constexpr u32 BG = 0x00FF00;     // host green
constexpr u32 PAPER = 0xF1F0EF;  // host colour of the light background

// A multi-range font block with one range from code 1; glyphs by code.
std::vector<u8> multi_range_font(u8 nominal, u8 height,
                                 const std::vector<std::pair<u32, std::vector<u8>>>& glyphs) {
    u32 last = 1;
    for (auto& [code, g] : glyphs) last = std::max(last, code);
    const u32 count = last;
    std::vector<u8> v = {0x41, nominal, height, height, 0x00, 0x80, 1, 0};
    auto put32 = [&](u32 n) {
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(n >> (8 * i)));
    };
    put32(1);
    put32(count);
    put32(20);
    std::vector<u32> entries(count, 0);
    std::vector<u8> data;
    for (auto& [code, g] : glyphs) {
        entries[code - 1] = 4 * count + static_cast<u32>(data.size());
        data.insert(data.end(), g.begin(), g.end());
    }
    for (u32 e : entries) put32(e);
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

const Font* as_font(const std::vector<u8>& block) { return reinterpret_cast<const Font*>(block.data()); }

class Glyphs : public orbatest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        gfx_init_context(&ctx, hal_get_display());
        ctx.foreground = PAPER;
        const Rect all{0, 0, 799, 479};
        gfx_fill_rect(&ctx, &all);
        ctx.foreground = FG;
        ctx.background = BG;
    }
    // The cell at (x, y) as text: '#' foreground, 'o' background, '.' untouched.
    std::string cell(int x, int y, int w, int h) const {
        std::string s;
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const unsigned p = host_pixel(x + c, y + r);
                s += p == FG ? '#' : p == BG ? 'o' : p == PAPER ? '.' : '?';
            }
            s += '\n';
        }
        return s;
    }
    DrawContext ctx{};
};

}  // namespace

TEST_F(Glyphs, RunLengthStreamContinuesAcrossRowsAndMayStopEarly) {
    const u8 glyph[] = {6, 4, 0x13, 0x00, 0x81, 0x21};
    glyph_render(&ctx, glyph, 100, 100, 1, 0);
    EXPECT_EQ(cell(100, 100, 4, 5),
              ".###\n"
              "####\n"
              "####\n"
              "..#.\n"
              "....\n");
    glyph_render(&ctx, glyph, 200, 100, 1, 1);
    EXPECT_EQ(cell(200, 100, 4, 4),
              "o###\n"
              "####\n"
              "####\n"
              "oo#.\n");
}

TEST_F(Glyphs, RunsEndingMidRowAndLongEscapes) {
    struct Case {
        std::vector<u8> glyph;
        int w, h;
        const char* expected;
    } cases[] = {
        // A foreground run of 4 in a 3-wide glyph ends in the middle of row 1.
        {{4, 3, 0x14, 0x11}, 3, 3, "o##\n##o\n#..\n"},
        // An escaped background run of 16 pixels spans five rows and more.
        {{5, 3, 0x00, 0x02, 0x01}, 3, 6, "ooo\nooo\nooo\nooo\nooo\no#.\n"},
        // An escaped foreground run of 8 followed by a one-pixel step.
        {{5, 5, 0x00, 0x81, 0x11}, 5, 3, "#####\n###o#\n.....\n"},
    };
    int x = 20;
    for (const auto& c : cases) {
        glyph_render(&ctx, c.glyph.data(), x, 20, 1, 1);
        EXPECT_EQ(cell(x, 20, c.w, c.h), c.expected) << "glyph at " << x;
        x += 20;
    }
}

TEST_F(Glyphs, OneBitStreamsReadAcrossByteBoundaries) {
    // Rows 01110 / 10001 / 11111, most significant bit first.
    const u8 glyph[] = {4, 5, 0x74, 0x7E};
    glyph_render(&ctx, glyph, 50, 50, 0, 1);
    EXPECT_EQ(cell(50, 50, 5, 3), "o###o\n#ooo#\n#####\n");
}

TEST_F(Glyphs, DamagedRecordsStayWithinTheirLength) {
    // The length byte says 3: only 0x0F (15 foreground pixels) belongs to it.
    const u8 short_run[] = {3, 4, 0x0F, 0xFF, 0xFF, 0xFF};
    glyph_render(&ctx, short_run, 10, 200, 1, 0);
    EXPECT_EQ(cell(10, 200, 4, 5), "####\n####\n####\n###.\n....\n");
    // An escape whose second byte lies past the record paints nothing.
    const u8 cut_escape[] = {3, 4, 0x00, 0x85};
    glyph_render(&ctx, cut_escape, 30, 200, 1, 0);
    EXPECT_EQ(cell(30, 200, 4, 2), "....\n....\n");
    // No width, or no stream: nothing, and no endless loop.
    const u8 no_width[] = {4, 0, 0x13, 0x13};
    const u8 too_short[] = {1, 4};
    glyph_render(&ctx, no_width, 50, 200, 1, 1);
    glyph_render(&ctx, too_short, 50, 200, 1, 1);
    EXPECT_EQ(cell(50, 200, 4, 2), "....\n....\n");
}

TEST_F(Glyphs, ClipCutsColumnsAndRows) {
    const u8 block[] = {4, 4, 0x00, 0x82};  // 16 foreground pixels: a full 4 x 4 square
    const Rect clip{100, 300, 200, 302};
    gfx_set_clip(&ctx, &clip);
    glyph_render(&ctx, block, 199, 300, 1, 0);  // starts one left of the right edge
    EXPECT_EQ(cell(199, 300, 4, 4), "##..\n##..\n##..\n....\n");
    glyph_render(&ctx, block, 98, 299, 1, 0);  // cut at the left and the top
    EXPECT_EQ(cell(98, 299, 4, 4), "....\n..##\n..##\n..##\n");
}

TEST_F(Glyphs, MissingGlyphsFallBackToDotThenSpaceThenNominalWidth) {
    const std::vector<u8> dot = {3, 2, 0x01};    // one pixel, 2 wide
    const std::vector<u8> space = {2, 5};        // nothing, 5 wide
    const std::vector<u8> letter = {3, 3, 0x03};  // a 3-pixel bar, 3 wide
    const auto with_dot = multi_range_font(7, 4, {{'.', dot}, {' ', space}, {'A', letter}});
    const auto with_space = multi_range_font(7, 4, {{' ', space}, {'A', letter}});
    const auto bare = multi_range_font(7, 4, {{'A', letter}});
    struct Case {
        const Font* font;
        s32 width;      // of "?A": the fallback, then the letter
        int letter_at;  // where the letter is drawn
    } cases[] = {{as_font(with_dot), 5, 2}, {as_font(with_space), 8, 5}, {as_font(bare), 10, 7}};
    int y = 400;
    for (const auto& c : cases) {
        text_set_font(&ctx, c.font);
        EXPECT_EQ(text_width(&ctx, "?A", -1), c.width);
        text_draw(&ctx, "?A", -1, 10, y, 0);
        EXPECT_EQ(host_pixel(10 + c.letter_at, y), FG);
        EXPECT_EQ(host_pixel(10 + c.letter_at + 2, y), FG);
        EXPECT_EQ(host_pixel(10 + c.letter_at - 1, y), PAPER);
        EXPECT_EQ(host_pixel(10, y), c.font == as_font(with_dot) ? FG : PAPER);  // the '.'
        y += 10;
    }

    // An ASCII font has glyphs for 32 to 126 only: 127 and above measure and
    // draw as '.'.
    text_set_font(&ctx, ASCII_FONT_22);
    u8 dot_width = 0;
    ASSERT_TRUE(font_find_glyph(ASCII_FONT_22, '.', &dot_width));
    EXPECT_FALSE(font_find_glyph(ASCII_FONT_22, 127, nullptr));
    EXPECT_EQ(text_width(&ctx, "\x7F\xC8", -1), 2 * dot_width);
    EXPECT_EQ(text_width(&ctx, "", -1), 0);
    EXPECT_EQ(text_width(&ctx, "abc", 0), 0);
}

TEST_F(Glyphs, TextStopsAtTheClipsRightEdge) {
    const std::vector<u8> bar = {4, 4, 0x00, 0x82};  // a solid 4 x 4 square, 4 wide
    const auto font = multi_range_font(4, 4, {{'#', bar}});
    text_set_font(&ctx, as_font(font));
    const Rect clip{0, 0, 21, 479};
    gfx_set_clip(&ctx, &clip);
    // Pens at 10, 14, 18, 22: the glyph at 18 is cut at 21, none starts at 22.
    text_draw(&ctx, "#####", -1, 10, 100, 0);
    EXPECT_EQ(cell(10, 100, 14, 1), "############..\n");
    // A pen exactly on the right edge draws nothing more.
    text_draw(&ctx, "##", -1, 17, 110, 0);
    EXPECT_EQ(cell(17, 110, 6, 1), "####..\n");
    const Rect edge{0, 0, 17, 479};
    gfx_set_clip(&ctx, &edge);
    text_draw(&ctx, "#", -1, 17, 120, 0);
    EXPECT_EQ(cell(17, 120, 2, 1), "..\n");

    // Lines wholly above or below the clip draw nothing; a line cut by the
    // bottom draws its upper rows.
    const Rect band{0, 200, 799, 201};
    gfx_set_clip(&ctx, &band);
    text_draw(&ctx, "#", -1, 300, 195, 0);
    text_draw(&ctx, "#", -1, 310, 202, 0);
    text_draw(&ctx, "#", -1, 320, 199, 0);
    EXPECT_EQ(cell(300, 195, 4, 8), "....\n....\n....\n....\n....\n....\n....\n....\n");
    EXPECT_EQ(cell(310, 200, 4, 3), "....\n....\n....\n");
    EXPECT_EQ(cell(320, 199, 4, 4), "....\n####\n####\n....\n");
}

TEST_F(Glyphs, TransparentTextKeepsTheFillBetweenStrokes) {
    text_set_font(&ctx, ASCII_FONT_22);
    text_draw(&ctx, "O", -1, 400, 400, 0);
    // The middle of the O is still the light background.
    u8 w = 0;
    font_find_glyph(ASCII_FONT_22, 'O', &w);
    EXPECT_EQ(host_pixel(400 + w / 2, 400 + 10), PAPER);
    bool stroke = false;
    for (int x = 400; x < 400 + w; ++x) stroke |= host_pixel(x, 400 + 10) == FG;
    EXPECT_TRUE(stroke);
}

namespace {
const u8 CB_GLYPH[] = {3, 6, 0x01};
void cb_metrics(u32 user, u8* flags, u8* w, u8* h, u8* a) {
    *flags = static_cast<u8>(user);
    *w = 9;
    *h = 12;
    *a = 10;
}
const u8* cb_glyph(u32, u32 code, u8* width) {
    if (code != 'x') return nullptr;
    if (width) *width = CB_GLYPH[1];
    return CB_GLYPH;
}
s16 cb_charset(u32) { return 77; }
u32 cb_ranges(u32) { return 3; }
u32 cb_range(u32, u32 index, u32* first) {
    *first = 100 * index;
    return 10;
}
const FontCallbacks CALLBACKS = {cb_metrics, cb_glyph, cb_charset, cb_ranges, cb_range};
}  // namespace

TEST(FontKinds, SingleRangeAndCallbackFontsAreRecognised) {
    const u8 data[] = {3, 4, 0x01, 3, 5, 0x02};
    const u16 offsets[] = {0, 3};
    const SingleRangeFont single = {{0x81, 6, 8, 7}, 'a', 'b', offsets, data};
    const Font* sf = &single.head;
    u8 w = 0;
    EXPECT_EQ(font_find_glyph(sf, 'b', &w), data + 3);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(font_find_glyph(sf, 'c', &w), nullptr);
    EXPECT_EQ(font_find_glyph(sf, '.', &w), nullptr);
    u32 first = 0;
    EXPECT_EQ(font_range_info(sf, 0, &first), 2u);
    EXPECT_EQ(first, u32{'a'});
    EXPECT_EQ(font_charset(sf), 0);

    // Only the exact value 0x20 makes a callback font.
    const CallbackFont cb = {{0x20, 0, 0, 0}, 0x21, &CALLBACKS};
    const Font* cf = &cb.head;
    EXPECT_EQ(font_height(cf), 12);
    EXPECT_EQ(font_ascent(cf), 10);
    EXPECT_EQ(font_max_width(cf), 9);
    EXPECT_EQ(font_find_glyph(cf, 'x', &w), CB_GLYPH);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(font_charset(cf), 77);
    EXPECT_EQ(font_range_count(cf), 3u);
    EXPECT_EQ(font_range_info(cf, 2, &first), 10u);
    EXPECT_EQ(first, 200u);

    // A missing character in a callback font is measured as its nominal width.
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    text_set_font(&ctx, cf);
    EXPECT_EQ(text_width(&ctx, "xyx", -1), 6 + 9 + 6);
}
