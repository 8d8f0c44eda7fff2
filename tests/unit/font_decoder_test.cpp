// Character decoders against the published mappings, and decoder selection.
#include <gtest/gtest.h>

#include <vector>

#include "editions/edition.h"
#include "gui/font.h"

namespace {

// A single decoder case: the input bytes, how many of them the decoder may read, and the code and
// byte count it must return.
struct Bytes {
    std::vector<u8> b;
    s32 available;
    u32 code;
    s32 used;  // -7: left unset
};

// Sets used to -7 before each call, so a decoder that leaves it unwritten is caught. On a failure
// the input is printed as decimal bytes.
void check(CharDecodeFn fn, const char* name, const std::vector<Bytes>& cases) {
    for (const auto& c : cases) {
        s32 used = -7;
        const u32 code = fn(c.b.data(), c.available, &used);
        std::string bytes;
        for (u8 v : c.b) bytes += std::to_string(v) + " ";
        EXPECT_EQ(code, c.code) << name << " on " << bytes;
        EXPECT_EQ(used, c.used) << name << " on " << bytes;
    }
}

}  // namespace

// The bits are assembled from the lead and continuation bytes. For example, C3 A9 gives (0x03 <<
// 6) | 0x29 = 0xE9. A sequence cut short by available reports every byte it saw. A bad
// continuation reports only the lead byte. A lone continuation byte leaves used unset.
TEST(Decoders, Utf8SequencesOfOneToSixBytes) {
    check(txtdec_utf8, "utf8",
          {
              {{0x41}, 1, 0x41, 1},
              {{0xC3, 0xA9}, 2, 0xE9, 2},
              {{0xE3, 0x81, 0x82}, 3, 0x3042, 3},
              {{0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600, 4},
              {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 6, 0x4000000, 6},
              // Stray continuation bytes are skipped.
              {{0x80, 0xBF, 0x41}, 3, 0x41, 3},
              {{0x80}, 1, 0, -7},
              // Incomplete or invalid: 0.
              {{0xE3, 0x81}, 2, 0, 2},
              {{0xE3, 0x81, 0x82}, 2, 0, 2},
              {{0xE3, 0x41, 0x42}, 3, 0, 1},
              {{0xFE}, 1, 0, 1},
              {{0xFF, 0x41}, 2, 0, 1},
          });
}

// The surrogate pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. With only 3 bytes
// available, the pair yields 0 after consuming the first unit. A single byte consumes nothing.
TEST(Decoders, Utf16SurrogatesAndUtf32) {
    check(txtdec_utf16le, "utf16le",
          {
              {{0x3D, 0xD8, 0x00, 0xDE}, 4, 0x1F600, 4},
              {{0x42, 0x30}, 2, 0x3042, 2},
              {{0x00, 0xDC, 0x41, 0x00}, 4, 0x41, 4},  // a lone low surrogate is skipped
              {{0x3D, 0xD8, 0x41, 0x00}, 4, 0x41, 4},  // so is a high one without its pair
              {{0x3D, 0xD8, 0x00, 0xDE}, 3, 0, 2},
              {{0x41}, 1, 0, 0},
          });
    check(txtdec_utf16be, "utf16be",
          {{{0xD8, 0x3D, 0xDE, 0x00}, 4, 0x1F600, 4}, {{0x30, 0x42}, 2, 0x3042, 2}});
    // Three bytes are not enough for one UTF-32 unit: the result is 0 and used is left untouched.
    check(txtdec_utf32le, "utf32le",
          {{{0x00, 0xF6, 0x01, 0x00}, 4, 0x1F600, 4}, {{0x00, 0xF6, 0x01}, 3, 0, -7}});
}

// Each case decodes one byte of a single-byte code page to its code point.
TEST(Decoders, SingleByteTablesFollowTheStandards) {
    struct Case {
        CharDecodeFn fn;
        const char* name;
        u8 byte;
        u32 code;
    } cases[] = {
        {txtdec_iso8859_1, "8859-1", 0xE9, 0xE9},
        {txtdec_iso8859_2, "8859-2", 0xA1, 0x0104},
        {txtdec_iso8859_2, "8859-2", 0xF5, 0x0151},
        {txtdec_iso8859_2, "8859-2", 0xFB, 0x0171},
        {txtdec_iso8859_2, "8859-2", 0xE8, 0x010D},
        {txtdec_iso8859_2, "8859-2", 0xA0, 0x00A0},
        {txtdec_iso8859_2, "8859-2", 0x41, 0x41},
        {txtdec_iso8859_4, "8859-4", 0xA1, 0x0104},
        {txtdec_iso8859_5, "8859-5", 0xB0, 0x0410},
        {txtdec_iso8859_6, "8859-6", 0xC7, 0x0627},
        {txtdec_iso8859_7, "8859-7", 0xC1, 0x0391},
        {txtdec_iso8859_8, "8859-8", 0xE0, 0x05D0},
        {txtdec_iso8859_9, "8859-9", 0xD0, 0x011E},
        {txtdec_iso8859_10, "8859-10", 0xA1, 0x0104},
        {txtdec_iso8859_11, "8859-11", 0xA1, 0x0E01},
        {txtdec_iso8859_13, "8859-13", 0xA1, 0x201D},
        {txtdec_iso8859_14, "8859-14", 0xA1, 0x1E02},
        {txtdec_iso8859_15, "8859-15", 0xA4, 0x20AC},
        {txtdec_iso8859_16, "8859-16", 0xA4, 0x20AC},
        {txtdec_cp1250, "1250", 0x8A, 0x0160},
        {txtdec_cp1250, "1250", 0xF8, 0x0159},
        {txtdec_cp1251, "1251", 0xC0, 0x0410},
        {txtdec_cp1251, "1251", 0xFF, 0x044F},
        {txtdec_cp1251, "1251", 0xA8, 0x0401},
        {txtdec_cp1251, "1251", 0xB8, 0x0451},
        {txtdec_cp1251, "1251", 0x88, 0x20AC},
        {txtdec_cp1251, "1251", 0x41, 0x41},
        {txtdec_cp1252, "1252", 0x80, 0x20AC},
        {txtdec_cp1252, "1252", 0x9F, 0x0178},
        {txtdec_cp1253, "1253", 0xC1, 0x0391},
        {txtdec_cp1254, "1254", 0x80, 0x20AC},
        {txtdec_cp1254, "1254", 0xD0, 0x011E},
        {txtdec_cp1254, "1254", 0xFD, 0x0131},
        // Unassigned positions give a code no font holds, never 0.
        {txtdec_cp1251, "1251", 0x98, 0xFFFD},
        {txtdec_cp1252, "1252", 0x81, 0xFFFD},
        {txtdec_iso8859_3, "8859-3", 0xA5, 0xFFFD},
    };
    // A single-byte decoder always reports exactly one byte used, whether the position is assigned
    // or not.
    for (const auto& c : cases) {
        s32 used = 0;
        EXPECT_EQ(c.fn(&c.byte, 1, &used), c.code) << c.name << " byte " << int(c.byte);
        EXPECT_EQ(used, 1);
    }
}

// Both hooks clear the text settings, and teardown puts back the basic edition. Tests here change
// the global g_edition, and the next test must not see that change.
class DecoderSelection : public ::testing::Test {
protected:
    void SetUp() override { gfx_set_text_settings(nullptr); }
    void TearDown() override {
        gfx_set_text_settings(nullptr);
        g_edition = &EDITION_BASIC;
    }
};

// A fresh context has two decoder entries. With no font nothing can be selected, so the result is
// -1. The ASCII font selects entry 1, and the basic-edition text font selects entry 0.
TEST_F(DecoderSelection, FontCharacterSetPicksTheEntry) {
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    EXPECT_EQ(ctx.decoder_count, 2);
    EXPECT_EQ(text_select_decoder(&ctx), -1);  // no font
    EXPECT_EQ(text_set_font(&ctx, ASCII_FONT_14), 1);
    EXPECT_EQ(ctx.selected_decoder, 1);
    EXPECT_EQ(text_set_font(&ctx, text_font_of('B', TEXT_SIZE_S)), -1);
    EXPECT_EQ(ctx.selected_decoder, 0);

    // Without any table a byte counts as signed: no font holds the code.
    ctx.decoders = nullptr;
    ctx.decoder_count = 0;
    s32 used = 0;
    const u8 high = 0xC8;
    EXPECT_EQ(text_decode_char(&ctx, &high, 1, &used), 0xFFFFFFC8u);
    EXPECT_EQ(text_decode_char(&ctx, &high, 0, &used), 0u);
}

// In the Japanese edition, setting a text font returns 0, picks the settings' encoding and uses
// the UTF-8 decoder.
TEST_F(DecoderSelection, EditionsDecodeTheirTexts) {
    g_edition = &EDITION_JAPAN;
    gfx_set_text_settings(&TEXT_SETTINGS);
    DrawContext ctx;
    gfx_init_context(&ctx, hal_get_display());
    EXPECT_EQ(text_set_font(&ctx, TEXT_FONT_S), 0);
    EXPECT_EQ(ctx.encoding, TEXT_ENCODING);
    EXPECT_EQ(text_decoder(), txtdec_utf8);

    // Code 128 is written as the two bytes C2 80.
    u8 w128 = 0, wa = 0;
    ASSERT_TRUE(font_find_glyph(TEXT_FONT_S, 128, &w128));
    ASSERT_TRUE(font_find_glyph(TEXT_FONT_S, 'A', &wa));
    // C2 80 decodes to (0x02 << 6) | 0x00 = 128, so the text measures as exactly one glyph of code
    // 128.
    EXPECT_EQ(text_width(&ctx, "\xC2\x80", -1), w128);
    EXPECT_EQ(text_width(&ctx, "A\xC2\x80" "A", -1), w128 + 2 * wa);
    // 0xFE, a cut sequence or a stray byte at the end end the text there.
    EXPECT_EQ(text_width(&ctx, "A\xFE" "A", -1), wa);
    EXPECT_EQ(text_width(&ctx, "A\xE3\x81", -1), wa);
    EXPECT_EQ(text_width(&ctx, "A\x80", -1), wa);

    // The decoder follows the edition in force when it is asked for, so switching g_edition with
    // no new context changes it to ISO 8859-1.
    g_edition = &EDITION_VIETNAM;
    EXPECT_EQ(text_decoder(), txtdec_iso8859_1);
    EXPECT_EQ(TEXT_FONT_XL, text_font_of('V', TEXT_SIZE_XL));
    g_edition = &EDITION_BASIC;
    EXPECT_EQ(TEXT_FONT_M, text_font_of('B', TEXT_SIZE_M));
    EXPECT_NE(text_font_of('B', TEXT_SIZE_M), text_font_of('J', TEXT_SIZE_M));
}
