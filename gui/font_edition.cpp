// The running edition's text fonts.
#include "editions/edition.h"
#include "gui/font.h"

// Generated with the fonts (tools/fontgen).
alignas(4) extern const u8 TEXT_FONT_B_S_DATA[];
alignas(4) extern const u8 TEXT_FONT_B_M_DATA[];
alignas(4) extern const u8 TEXT_FONT_B_L_DATA[];
alignas(4) extern const u8 TEXT_FONT_B_XL_DATA[];
alignas(4) extern const u8 TEXT_FONT_J_S_DATA[];
alignas(4) extern const u8 TEXT_FONT_J_M_DATA[];
alignas(4) extern const u8 TEXT_FONT_J_L_DATA[];
alignas(4) extern const u8 TEXT_FONT_J_XL_DATA[];
alignas(4) extern const u8 TEXT_FONT_V_S_DATA[];
alignas(4) extern const u8 TEXT_FONT_V_M_DATA[];
alignas(4) extern const u8 TEXT_FONT_V_L_DATA[];
alignas(4) extern const u8 TEXT_FONT_V_XL_DATA[];

namespace {
// Indexed by the size argument of text_font_of, so the four entries run S, M, L, XL in that order;
// the B, J and V tables have the same layout.
const u8* const FONTS_B[4] = {TEXT_FONT_B_S_DATA, TEXT_FONT_B_M_DATA, TEXT_FONT_B_L_DATA,
                              TEXT_FONT_B_XL_DATA};
const u8* const FONTS_J[4] = {TEXT_FONT_J_S_DATA, TEXT_FONT_J_M_DATA, TEXT_FONT_J_L_DATA,
                              TEXT_FONT_J_XL_DATA};
const u8* const FONTS_V[4] = {TEXT_FONT_V_S_DATA, TEXT_FONT_V_M_DATA, TEXT_FONT_V_L_DATA,
                              TEXT_FONT_V_XL_DATA};
}  // namespace

// Sizes above TEXT_SIZE_XL and letters other than B, J or V give nullptr; otherwise the generated
// data itself is read in place as the Font, which is why the data are declared with 4-byte
// alignment.
const Font* text_font_of(char edition, u8 size) {
    if (size > TEXT_SIZE_XL) return nullptr;
    const u8* const* set;
    switch (edition) {
    case 'B': set = FONTS_B; break;
    case 'J': set = FONTS_J; break;
    case 'V': set = FONTS_V; break;
    default: return nullptr;
    }
    return reinterpret_cast<const Font*>(set[size]);
}

// Uses B when no edition is set, and falls back to B's small font when the lookup fails.
const Font* text_font(u8 size) {
    const Font* f = text_font_of(g_edition ? g_edition->letter : 'B', size);
    return f ? f : text_font_of('B', TEXT_SIZE_S);
}
