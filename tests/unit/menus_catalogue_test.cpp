// The test library's catalogue against what ships with it: every test
// preset reachable once, every guide picture present on the card, every
// text drawable in every edition.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "acquisition/mode.h"
#include "apps/test_library.h"
#include "editions/edition.h"
#include "gui/text_label.h"

namespace {

// Lists reachable from the six groups, following offered entries only.
void reach(u8 key, std::set<u8>* seen) {
    // insert reports false for a list already visited, so lists that lead to each other stop here
    // instead of recursing forever, and each list counts once in seen.
    if (!seen->insert(key).second) return;
    const TestList& l = TEST_LISTS[key];
    for (u8 i = 0; i < l.count; ++i)
        if (l.entries[i].offered && l.entries[i].action == TACT_LIST) reach(l.entries[i].target, seen);
}

}  // namespace

// Only offered entries are tallied by action, but the id checks cover every entry, offered or not.
TEST(MenusCatalogue, EntriesPresetsAndPicturesAddUp) {
    std::map<u32, int> presets;
    std::set<std::string> pictures;
    int tests = 0, picture_entries = 0, sublists = 0, nothing = 0, entries = 0;
    for (const TestList& l : TEST_LISTS) {
        std::set<u8> ids;
        ASSERT_LE(l.count, 12);
        for (u8 i = 0; i < l.count; ++i) {
            const TestEntry& e = l.entries[i];
            // Ids must be unique within a list and lie in 1..12, the same bound the list count is
            // held to.
            EXPECT_TRUE(ids.insert(e.id).second) << "list " << l.title_text << " repeats id " << int(e.id);
            EXPECT_GE(e.id, 1);
            EXPECT_LE(e.id, 12);
            if (!e.offered) continue;
            ++entries;
            switch (e.action) {
                case TACT_PRESET:
                    ++tests;
                    // Counts how many offered entries open each preset, so the loop below can
                    // require exactly one per preset.
                    ++presets[e.target];
                    break;
                case TACT_PICTURE:
                    ++picture_entries;
                    pictures.insert(e.picture);
                    break;
                case TACT_LIST: ++sublists; break;
                default: ++nothing; break;
            }
        }
    }
    EXPECT_EQ(std::size(TEST_LISTS), 34u);
    EXPECT_EQ(entries, 114);
    EXPECT_EQ(tests, 55);  // with the greyed engine speed entry
    EXPECT_EQ(picture_entries, 28);
    // 28 picture entries but 27 distinct files: two entries show the same picture.
    EXPECT_EQ(pictures.size(), 27u);
    EXPECT_EQ(sublists, 29);
    EXPECT_EQ(nothing, 2);
    // Presets 1–41 and 47–60 must each be opened once and 42–46 never: 41 + 14 = 55, the tests
    // count above.
    for (u32 n = 1; n <= 60; ++n) {
        const bool used = (n <= 41) || (n >= 47);
        EXPECT_EQ(presets.count(n) ? presets[n] : 0, used ? 1 : 0) << "preset " << n;
    }
}

TEST(MenusCatalogue, EveryOfferedListIsReachableAndOnlySecondarySubIsNot) {
    std::set<u8> seen;
    // Walking from the six groups reaches 33 of the 34 lists; the one left is TLIST_SECONDARY_SUB,
    // which no offered entry leads to.
    for (u8 g : {TLIST_SENSORS, TLIST_IGNITION, TLIST_DIESEL, TLIST_INJECTOR, TLIST_ELSYSTEM, TLIST_COMMUNIC})
        reach(g, &seen);
    EXPECT_EQ(seen.size(), 33u);
    EXPECT_EQ(seen.count(TLIST_SECONDARY_SUB), 0u);
}

TEST(MenusCatalogue, EveryGuidePictureShipsInTheEnglishHelpFolder) {
    // Pictures are checked only in the English folder under the build directory.
    const std::string base = std::string(ORBA_BINARY_DIR) + "/KEORBA/HELP/HelpEnUs/";
    for (const TestList& l : TEST_LISTS) {
        for (u8 i = 0; i < l.count; ++i) {
            if (l.entries[i].action != TACT_PICTURE) continue;
            EXPECT_TRUE(std::filesystem::is_regular_file(base + l.entries[i].picture)) << l.entries[i].picture;
        }
    }
}

TEST(MenusCatalogue, EveryTitleAndEntryHasItsLabelInEveryEdition) {
    // g_edition is global, so it is saved here and put back at the end for later tests.
    const Edition* saved = g_edition;
    for (const Edition* e : {&EDITION_BASIC, &EDITION_JAPAN, &EDITION_VIETNAM}) {
        g_edition = e;
        for (const TestList& l : TEST_LISTS) {
            EXPECT_NE(text_label_find(l.title_text, l.title_width, l.title_height), nullptr)
                << e->letter << " title " << l.title_text;
            for (u8 i = 0; i < l.count; ++i) {
                if (!l.entries[i].offered) continue;
                // Entry labels are looked up at the list's entry width and a fixed height of 38.
                EXPECT_NE(text_label_find(l.entries[i].text, l.entry_width, 38), nullptr)
                    << e->letter << " entry " << l.entries[i].text;
            }
        }
    }
    g_edition = saved;
}
