// The test library's catalogue: every list, its title and its entries.
#include "apps/test_library.h"

#include <iterator>

namespace {

// Every list except SENSORS uses this background; the SENSORS row in TEST_LISTS spells out black
// instead.
constexpr u32 LIST_BACKGROUND = COLOUR_BACKGROUND;

// The three builders fix enabled and offered at 1. An entry that must be greyed or hidden is
// therefore written out as a full aggregate, as in SENSORS and SECONDARY. List entries carry a
// TestListKey in target, and picture entries leave target at 0 with the path filled in.
constexpr TestEntry list(u8 id, u16 text, u8 key) { return {id, text, 1, 1, TACT_LIST, key, nullptr}; }
constexpr TestEntry test(u8 id, u16 text, u8 preset) {
    return {id, text, 1, 1, TACT_PRESET, preset, nullptr};
}
constexpr TestEntry picture(u8 id, u16 text, const char* path) {
    return {id, text, 1, 1, TACT_PICTURE, 0, path};
}

constexpr TestEntry SENSORS[] = {
    list(1, 26, TLIST_ABS), list(2, 27, TLIST_CKP), list(3, 28, TLIST_CMP), list(4, 29, TLIST_ECT),
    list(5, 30, TLIST_HS), list(6, 31, TLIST_KS), list(7, 32, TLIST_MAF), list(8, 33, TLIST_MAP),
    list(9, 34, TLIST_O2),
    // Shown greyed: the engine speed test is not offered.
    {10, 35, 0, 1, TACT_PRESET, 19, nullptr},
    list(11, 36, TLIST_TPS), list(12, 37, TLIST_VSS),
};
// Each sensor list ends with a guide picture, whose path sits under the help folder. In test
// entries the third argument is a preset number, not a list key, so equal numbers across lists
// mean nothing.
constexpr TestEntry ABS[] = {test(1, 65, 1), test(2, 66, 2), picture(3, 257, "SENSORS/ABSMAIN.OBM")};
constexpr TestEntry CKP[] = {test(1, 67, 4), test(2, 68, 3), picture(3, 258, "SENSORS/CKPMAIN.OBM")};
constexpr TestEntry CMP[] = {test(1, 69, 5), test(2, 70, 6), test(3, 71, 7),
                             picture(4, 259, "SENSORS/CMPMAIN.OBM")};
constexpr TestEntry ECT[] = {test(1, 260, 8), picture(2, 261, "SENSORS/ECTMAIN.OBM")};
constexpr TestEntry HS[] = {test(1, 262, 9), picture(2, 263, "SENSORS/HSMAIN.OBM")};
constexpr TestEntry KS[] = {test(1, 264, 10), picture(2, 265, "SENSORS/KSMAIN.OBM")};
constexpr TestEntry MAF[] = {test(1, 72, 11), test(2, 73, 12), list(3, 74, TLIST_MAF_SUB),
                             picture(4, 266, "SENSORS/MAFMAIN.OBM")};
// MAF reaches this list through its third entry, and its picture reuses MAF's text and path.
constexpr TestEntry MAF_SUB[] = {test(1, 75, 47), test(2, 76, 13), picture(3, 266, "SENSORS/MAFMAIN.OBM")};
constexpr TestEntry MAP[] = {test(1, 77, 14), test(2, 78, 15), picture(3, 267, "SENSORS/MAPMAIN.OBM")};
constexpr TestEntry O2[] = {test(1, 79, 16), test(2, 80, 17), test(3, 81, 18),
                            picture(4, 268, "SENSORS/O2MAIN.OBM")};
constexpr TestEntry TPS[] = {test(1, 269, 20), picture(2, 270, "SENSORS/TPSMAIN.OBM")};
constexpr TestEntry VSS[] = {test(1, 271, 21), picture(2, 272, "SENSORS/VSSMAIN.OBM")};

constexpr TestEntry IGNITION[] = {list(1, 117, TLIST_PRIMARY), list(2, 118, TLIST_SECONDARY)};
constexpr TestEntry PRIMARY[] = {test(1, 124, 39), test(2, 125, 40), test(3, 126, 41),
                                 picture(4, 127, "IGNITION/PIMAIN.OBM")};
// The hidden entry keeps id 4, so the picture that follows it on screen carries id 5.
constexpr TestEntry SECONDARY[] = {
    test(1, 119, 58), test(2, 120, 59), test(3, 121, 60),
    // Id 4 has no entry on screen; the list still knows where it would lead.
    {4, 122, 1, 0, TACT_LIST, TLIST_SECONDARY_SUB, nullptr},
    picture(5, 123, "IGNITION/SIMAIN.OBM"),
};
// Both entries use TACT_NOTHING, so choosing either starts no test, list or picture.
constexpr TestEntry SECONDARY_SUB[] = {{1, 128, 1, 1, TACT_NOTHING, 0, nullptr},
                                       {2, 129, 1, 1, TACT_NOTHING, 0, nullptr}};

// The ids are not array positions here: there is no id 4, so the fourth element has id 5 and the
// last has id 7.
constexpr TestEntry DIESEL[] = {list(1, 130, TLIST_CRI), list(2, 131, TLIST_FQCV), list(3, 132, TLIST_FPCV),
                                list(5, 133, TLIST_BPS), list(6, 134, TLIST_CRPS), list(7, 135, TLIST_VP44)};
constexpr TestEntry CRI[] = {list(1, 190, TLIST_CRIE), list(2, 194, TLIST_CRIP)};
constexpr TestEntry CRIE[] = {test(1, 191, 24), test(2, 192, 23), picture(3, 193, "DIESEL/CRIEMAIN.OBM")};
constexpr TestEntry CRIP[] = {test(1, 195, 26), test(2, 196, 25), picture(3, 197, "DIESEL/CRIPMAIN.OBM")};
constexpr TestEntry FQCV[] = {test(1, 203, 28), test(2, 202, 27), picture(3, 204, "DIESEL/FQCVMAIN.OBM")};
constexpr TestEntry FPCV[] = {test(1, 200, 30), test(2, 199, 29), picture(3, 201, "DIESEL/FPCVMAIN.OBM")};
constexpr TestEntry BPS[] = {test(1, 273, 31), picture(2, 274, "DIESEL/BPSMAIN.OBM")};
constexpr TestEntry CRPS[] = {test(1, 275, 32), picture(2, 276, "DIESEL/CRPSMAIN.OBM")};
// Two tests and two pictures alternate, with ids following array order.
constexpr TestEntry VP44[] = {test(1, 205, 34), picture(2, 206, "DIESEL/VP44AVMN.OBM"), test(3, 207, 33),
                              picture(4, 208, "DIESEL/VP44FMVM.OBM")};

// The first two entries open the same CRIE and CRIP lists, with the same texts, as CRI's entries.
// Those lists are therefore reached from two parents, and each keeps its own top-entry slot either
// way.
constexpr TestEntry INJECTOR[] = {list(1, 190, TLIST_CRIE), list(2, 194, TLIST_CRIP), list(3, 209, TLIST_LPG),
                                  list(4, 213, TLIST_MINJ), list(5, 217, TLIST_PTPZ), list(6, 221, TLIST_SATR),
                                  list(7, 225, TLIST_PH)};
constexpr TestEntry LPG[] = {test(1, 210, 56), test(2, 211, 57), picture(3, 212, "INJECTOR/LPGMAIN.OBM")};
constexpr TestEntry MINJ[] = {test(1, 214, 54), test(2, 215, 55), picture(3, 216, "INJECTOR/MINJMAIN.OBM")};
constexpr TestEntry PTPZ[] = {test(1, 218, 52), test(2, 219, 53), picture(3, 220, "INJECTOR/PTPZMAIN.OBM")};
constexpr TestEntry SATR[] = {test(1, 222, 48), test(2, 223, 49), picture(3, 224, "INJECTOR/SATRMAIN.OBM")};
constexpr TestEntry PH[] = {test(1, 226, 50), test(2, 227, 51), picture(3, 228, "INJECTOR/PHMAIN.OBM")};

// Unlike most groups, ELSYSTEM holds only tests and no guide picture.
constexpr TestEntry ELSYSTEM[] = {test(1, 229, 35), test(2, 230, 36), test(3, 231, 37), test(4, 232, 38)};
constexpr TestEntry COMMUNIC[] = {test(1, 186, 22), picture(2, 187, "COMMUNIC/CANMAIN.OBM")};

// large and small differ only in the title box: 440 x 52 against 480 x 38. Both give 700-wide
// entries on the shared background. The entry count is narrowed from the array length to u8, so
// every list must stay under 256 entries.
template <std::size_t N>
constexpr TestList large(u16 title, const TestEntry (&e)[N], TestTopRule rule, u8 slot = 0) {
    return {title, 440, 52, LIST_BACKGROUND, 700, rule, slot, e, static_cast<u8>(N)};
}
template <std::size_t N>
constexpr TestList small(u16 title, const TestEntry (&e)[N], TestTopRule rule, u8 slot = 0) {
    return {title, 480, 38, LIST_BACKGROUND, 700, rule, slot, e, static_cast<u8>(N)};
}

}  // namespace

// Rows are positional and the array is sized by TLIST_COUNT, so they must stay in TestListKey
// order; a row added without its enum key shifts every later list. ABS alone takes
// TTOP_SENSORS_SUB_FROM; the other sensor sub-lists take KEEP. IGNITION and SECONDARY share one
// slot, as do DIESEL and CRI. The SENSORS and CRIE rows are written out because their title or
// entry sizes match neither builder.
const TestList TEST_LISTS[TLIST_COUNT] = {
    // SENSORS: black, with wider entries.
    {25, 440, 52, COLOUR_BLACK, 750, TTOP_SLOT, TSLOT_SENSORS, SENSORS, static_cast<u8>(std::size(SENSORS))},
    large(53, ABS, TTOP_SENSORS_SUB_FROM),
    large(54, CKP, TTOP_SENSORS_SUB_KEEP),
    large(55, CMP, TTOP_SENSORS_SUB_KEEP),
    large(56, ECT, TTOP_SENSORS_SUB_KEEP),
    large(57, HS, TTOP_SENSORS_SUB_KEEP),
    large(58, KS, TTOP_SENSORS_SUB_KEEP),
    large(59, MAF, TTOP_SENSORS_SUB_KEEP),
    large(74, MAF_SUB, TTOP_SENSORS_SUB_KEEP),
    large(60, MAP, TTOP_SENSORS_SUB_KEEP),
    large(61, O2, TTOP_SENSORS_SUB_KEEP),
    large(63, TPS, TTOP_SENSORS_SUB_KEEP),
    large(64, VSS, TTOP_SENSORS_SUB_KEEP),
    large(112, IGNITION, TTOP_SLOT, TSLOT_IGNITION_SECONDARY),
    large(117, PRIMARY, TTOP_SLOT, TSLOT_PRIMARY),
    large(112, SECONDARY, TTOP_SLOT, TSLOT_IGNITION_SECONDARY),
    // Never shown: no entry leads here.
    {122, 440, 52, LIST_BACKGROUND, 700, TTOP_SLOT, TSLOT_SECONDARY_SUB, SECONDARY_SUB,
     static_cast<u8>(std::size(SECONDARY_SUB))},
    large(113, DIESEL, TTOP_SLOT, TSLOT_DIESEL_CRI),
    small(130, CRI, TTOP_SLOT, TSLOT_DIESEL_CRI),
    {190, 500, 38, LIST_BACKGROUND, 700, TTOP_SLOT, TSLOT_CRIE, CRIE, static_cast<u8>(std::size(CRIE))},
    small(194, CRIP, TTOP_SLOT, TSLOT_CRIP),
    small(131, FQCV, TTOP_FIRST),
    small(132, FPCV, TTOP_FIRST),
    small(133, BPS, TTOP_FIRST),
    small(198, CRPS, TTOP_FIRST),
    small(135, VP44, TTOP_FIRST),
    small(114, INJECTOR, TTOP_FIRST),
    small(209, LPG, TTOP_FIRST),
    small(213, MINJ, TTOP_FIRST),
    small(217, PTPZ, TTOP_FIRST),
    small(221, SATR, TTOP_FIRST),
    small(225, PH, TTOP_FIRST),
    small(115, ELSYSTEM, TTOP_FIRST),
    small(116, COMMUNIC, TTOP_FIRST),
};
