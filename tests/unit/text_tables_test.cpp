// The generated tables of the three editions and the language setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/bc_settings.h"
#include "board/vcl_main.h"
#include "editions/edition.h"
#include "gui/lang.h"
#include "gui/strtab.h"
#include "gui/text_label_data.h"
#include "tests/support/run_program.h"

namespace {

// One row of expectations per edition: the table the edition must select, its text count, its text
// buffer length, the language identifiers it offers, and its text-box specs with their count.
struct EditionCase {
    const Edition* edition;
    const TextTable* table;
    u16 texts;
    u16 buffer;
    std::vector<u16> offered;
    const TextBoxSpec* boxes;
    const u16* box_count;
};

std::vector<EditionCase> editions() {
    return {
        {&EDITION_BASIC, UI_TEXT_TABLE_B, 288, 104,
         {1031, 1043, 1033, 1036, 1038, 1051, 1026, 1049}, TEXT_BOX_SPECS_B, &TEXT_BOX_SPEC_COUNT_B},
        {&EDITION_JAPAN, UI_TEXT_TABLE_J, 289, 79, {1033, 1041}, TEXT_BOX_SPECS_J,
         &TEXT_BOX_SPEC_COUNT_J},
        {&EDITION_VIETNAM, UI_TEXT_TABLE_V, 290, 59, {1033, 1066}, TEXT_BOX_SPECS_V,
         &TEXT_BOX_SPEC_COUNT_V},
    };
}

class TextTablesTest : public ::testing::Test {
protected:
    // Puts back the Basic edition and its table after every test, because the tests change the
    // global edition and selected language that later tests read.
    void TearDown() override {
        g_edition = &EDITION_BASIC;
        strtab_init(ui_text_table());
    }
};

// For each edition and each offered language, every box text not marked unused must be non-empty.
// Reading it into a 1024-byte buffer must give the same length as reading it with the edition's
// own buffer length.
TEST_F(TextTablesTest, EveryUsedTextExistsInEveryOfferedLanguage) {
    for (const EditionCase& ed : editions()) {
        g_edition = ed.edition;
        ASSERT_EQ(ui_text_table(), ed.table);
        ASSERT_EQ(text_buffer_len(), ed.buffer);
        strtab_init(ui_text_table());
        ASSERT_EQ(strtab_text_count(), ed.texts) << ed.edition->letter;
        for (u16 lcid : ed.offered) {
            ASSERT_EQ(strtab_select_language(lcid), 1) << ed.edition->letter << " " << lcid;
            for (u16 i = 0; i < *ed.box_count; ++i) {
                const TextBoxSpec& box = ed.boxes[i];
                // rfind with position 0 is a prefix test: specs whose where field begins with
                // "unused" are skipped.
                if (std::string(box.where).rfind("unused", 0) == 0) continue;
                char text[TEXT_BUFFER_MAX];
                char whole[1024];
                const u16 n = strtab_get(box.text_id, text, text_buffer_len());
                EXPECT_GT(n, 0) << ed.edition->letter << " " << lcid << " text " << box.text_id;
                // Nothing is cut by the edition's buffer.
                EXPECT_EQ(strtab_get(box.text_id, whole, sizeof whole), n)
                    << ed.edition->letter << " " << lcid << " text " << box.text_id;
            }
        }
    }
}

// Text 38 is each language's word for Language. Identifiers 3082 and 1030 are still accepted by
// strtab_select_language but read the English word.
TEST_F(TextTablesTest, ColumnsFollowTheLocaleIdentifiers) {
    g_edition = &EDITION_BASIC;
    strtab_init(ui_text_table());
    char text[TEXT_BUFFER_MAX];
    const std::pair<u16, const char*> cases[] = {
        {1033, "Language"}, {1031, "Sprache"}, {1043, "Taal"},    {1036, "Langue"},
        {1038, "Nyelv"},    {1051, "Jazyk"},   {3082, "Language"}, {1030, "Language"},
    };
    for (const auto& [lcid, word] : cases) {
        ASSERT_EQ(strtab_select_language(lcid), 1);
        strtab_get(38, text, text_buffer_len());
        EXPECT_STREQ(text, word) << lcid;
    }
    // The Cyrillic columns in the edition's one-byte numbering: no ASCII.
    ASSERT_EQ(strtab_select_language(1049), 1);
    strtab_get(38, text, text_buffer_len());
    ASSERT_EQ(std::string(text).size(), 4u);
    // The u8 cast keeps the test meaningful where char is signed, since bytes from 128 up would
    // otherwise compare as negative.
    for (char c : std::string(text)) EXPECT_GE(static_cast<u8>(c), 128);
}

TEST_F(TextTablesTest, JapaneseTextsAreUtf8OfTheEditionCodes) {
    g_edition = &EDITION_JAPAN;
    strtab_init(ui_text_table());
    ASSERT_EQ(strtab_select_language(1041), 1);
    char text[TEXT_BUFFER_MAX];
    const u16 n = strtab_get(288, text, text_buffer_len());
    // Three characters, each a two-byte sequence of a code from 128 up.
    ASSERT_EQ(n, 6);
    // A lead byte of the form 110xxxxx and a continuation of the form 10xxxxxx make a two-byte
    // UTF-8 sequence.
    for (int i = 0; i < 6; i += 2) {
        const u8 lead = static_cast<u8>(text[i]), cont = static_cast<u8>(text[i + 1]);
        EXPECT_EQ(lead & 0xE0, 0xC0);
        EXPECT_EQ(cont & 0xC0, 0x80);
        // Joins the lead byte's 5 low bits and the continuation's 6 into the 11-bit code. A code
        // under 128 would have needed only one byte.
        EXPECT_GE(((lead & 0x1F) << 6) | (cont & 0x3F), 128);
    }
}

// Setting 1031, a language the Japan edition lacks, leaves the texts in English but still stores
// 1031 in memory and in the settings file. Setting 1041, which the edition has, changes the texts.
TEST_F(TextTablesTest, LanguageTheEditionLacksKeepsItsTextsButIsStored) {
    const std::string dir = orbatest::scratch_dir();
    bc_base_path = dir;
    cfg_defaults();
    g_edition = &EDITION_JAPAN;
    strtab_init(ui_text_table());
    strtab_select_language(LCID_ENGLISH);

    lang_set(1031);  // German, from a file the Basic edition wrote
    char text[TEXT_BUFFER_MAX];
    strtab_get(38, text, text_buffer_len());
    EXPECT_STREQ(text, "Language");
    EXPECT_EQ(lang_get(), 1031);
    EXPECT_EQ(cfg_settings.language, 1031);
    const std::string file = orbatest::read_file(dir + "/KEORBA/KEORBA.SET");
    ASSERT_EQ(file.size(), sizeof(SettingsRecord));
    // Bytes 8 and 9 of the stored record hold the language low byte first: 1031 is 0x0407, so 0x07
    // then 0x04.
    EXPECT_EQ(static_cast<u8>(file[8]) | (static_cast<u8>(file[9]) << 8), 1031);

    lang_set(1041);
    strtab_get(38, text, text_buffer_len());
    EXPECT_STRNE(text, "Language");
    EXPECT_EQ(lang_get(), 1041);
    // Puts the language back and clears the base path so later tests do not use the scratch
    // directory.
    lang_set(LCID_ENGLISH);
    bc_base_path.clear();
}

}  // namespace
