// The text table fetch on small hand-built tables: prefix chains, explicit
// lengths, texts without characters of their own, packed data, truncation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/strtab.h"

namespace {

// A one- or two-column table built from entries and string data.
struct TableBuilder {
    std::vector<u16> lcids{1033};
    std::vector<std::vector<u32>> columns;
    std::string strings;

    // Plain bytes stored at the end of the string data; returns the offset.
    u32 add(const std::string& s, bool nul = true) {
        const u32 off = static_cast<u32>(strings.size());
        strings += s;
        if (nul) strings += '\0';
        return off;
    }
    std::vector<u8> bytes() const {
        std::vector<u8> out;
        auto put16 = [&](u32 v) {
            out.push_back(static_cast<u8>(v));
            out.push_back(static_cast<u8>(v >> 8));
        };
        put16(static_cast<u32>(columns[0].size()));
        put16(static_cast<u32>(lcids.size()));
        for (u16 l : lcids) put16(l);
        for (const auto& col : columns)
            for (u32 e : col) {
                put16(e & 0xFFFF);
                put16(e >> 16);
            }
        out.insert(out.end(), strings.begin(), strings.end());
        return out;
    }
};

// 6-bit values, value k in bits 6k..6k+5, least significant bit first.
std::string pack(const std::string& text) {
    std::vector<u8> out((text.size() + 1) * 6 / 8 + 2, 0);
    u32 bit = 0;
    auto put = [&](u32 v) {
        for (u32 i = 0; i < 6; ++i, ++bit)
            if (v & (1u << i)) out[bit / 8] |= static_cast<u8>(1u << (bit % 8));
    };
    for (char c : text) put(static_cast<u8>(c) & 0x3F);
    put(0);
    return std::string(out.begin(), out.end());
}

class StrtabTest : public ::testing::Test {
protected:
    std::vector<u8> table_;
    void load(const TableBuilder& b) {
        table_ = b.bytes();
        strtab_init(reinterpret_cast<const TextTable*>(table_.data()));
    }
    std::string get(u32 id, u16 size = 104) {
        std::vector<char> buf(size + 1, '#');
        const u16 n = strtab_get(id, buf.data(), size);
        EXPECT_EQ(std::string(buf.data()).size(), n) << "text " << id;
        EXPECT_EQ(buf[size], '#') << "text " << id << " wrote past its buffer";
        return std::string(buf.data());
    }
};

TEST_F(StrtabTest, PlainTextsPrefixesAndExplicitLengths) {
    TableBuilder b;
    const u32 crank = b.add("Crankshaft sensor, inductive");
    const u32 hall = b.add("Hall");
    const u32 more = b.add(" probe");
    b.columns = {{
        strtab_entry(crank, 0, 0),              // 0: the whole stored text
        strtab_entry(crank, 10, 0),             // 1: "Crankshaft", the start of text 0
        strtab_entry(hall, 0, 19),              // 2: "Crankshaft sensor, " + "Hall"
        strtab_entry(STRTAB_NO_DATA, 0, 17),    // 3: "Crankshaft sensor", nothing of its own
        strtab_entry(more, 2, 23),              // 4: first 23 of text 2, then " probe"
        strtab_entry(STRTAB_NO_DATA, 0, 0),     // 5: empty
        strtab_entry(crank + 11, 6, 0),         // 6: "sensor", from the middle
    }};
    load(b);
    EXPECT_EQ(strtab_text_count(), 7);
    EXPECT_EQ(get(0), "Crankshaft sensor, inductive");
    EXPECT_EQ(get(1), "Crankshaft");
    EXPECT_EQ(get(2), "Crankshaft sensor, Hall");
    EXPECT_EQ(get(3), "Crankshaft sensor");
    EXPECT_EQ(get(4), "Crankshaft sensor, Hall probe");
    EXPECT_EQ(get(5), "");
    EXPECT_EQ(get(6), "sensor");
}

TEST_F(StrtabTest, ChainsAreFollowedSixteenDeep) {
    // Text k (k = 0..16) takes the first 17 - k characters of text k + 1 and
    // adds one letter; text 17 is the base "0". From text 1 the chain is 16
    // references long and reaches the base; from text 0 it would be 17, so
    // the sixteenth referenced text (16) counts without its prefix and
    // gives its own characters "XY".
    TableBuilder b;
    std::vector<u32> col(18);
    col[17] = strtab_entry(b.add("0"), 0, 0);
    col[16] = strtab_entry(b.add("XY"), 17, 1);
    for (u32 k = 0; k < 16; ++k)
        col[k] = strtab_entry(b.add(std::string(1, static_cast<char>('a' + k))), k + 1, 17 - k);
    b.columns = {col};
    load(b);
    EXPECT_EQ(get(16), "0XY");
    EXPECT_EQ(get(1), "0Xponmlkjihgfedcb");
    EXPECT_EQ(get(0), "XYponmlkjihgfedcba");
}

TEST_F(StrtabTest, PackedData) {
    TableBuilder b;
    const u32 hello = b.add(pack("HELLO[WORLD\\"), false);
    b.columns = {{
        strtab_entry(hello | STRTAB_PACKED, 0, 0),               // whole text
        strtab_entry(hello | STRTAB_PACKED, (6 << 6) | 5, 0),    // skip 6, take 5
        strtab_entry(STRTAB_NO_DATA, 0, 5),                      // first 5 of text 0
    }};
    load(b);
    EXPECT_EQ(get(0), "HELLO WORLD.");
    EXPECT_EQ(get(1), "WORLD");
    EXPECT_EQ(get(2), "HELLO");
    EXPECT_EQ(get(0, 6), "HELLO");
}

TEST_F(StrtabTest, LongTextsAreCutToTheBuffer) {
    TableBuilder b;
    const u32 base = b.add("Fuel quantity control valve");
    b.columns = {{strtab_entry(base, 0, 0), strtab_entry(b.add("pressure"), 0, 5),
                  strtab_entry(base, 14, 0)}};
    load(b);
    EXPECT_EQ(get(0, 5), "Fuel");
    EXPECT_EQ(get(1, 8), "Fuel pr");
    EXPECT_EQ(get(1, 3), "Fu");      // cut inside the prefix
    EXPECT_EQ(get(2, 10), "Fuel quan");
    EXPECT_EQ(get(0, 1), "");
    char untouched = '#';
    EXPECT_EQ(strtab_get(0, &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
}

TEST_F(StrtabTest, DamagedIdsAndPrefixesStayInside) {
    TableBuilder b;
    const u32 base = b.add("Camshaft sensor");
    b.columns = {{
        strtab_entry(base, 0, 0),
        strtab_entry(b.add(", Hall"), 0, 15),   // 1: "Camshaft sensor, Hall"
        // 2: claims only 3 characters of text 1, whose own prefix is 15:
        // the text keeps the first 3 and nothing is written from before the
        // buffer's start.
        strtab_entry(b.add("!"), 1, 3),
        strtab_entry(b.add("?"), 40, 4),        // 3: references an id beyond the table
    }};
    load(b);
    EXPECT_EQ(get(2), "Cam!");
    EXPECT_EQ(get(3), "?");
    // A title id read from a damaged stored file.
    EXPECT_EQ(get(4), "");
    EXPECT_EQ(get(0xFFFF), "");
}

TEST_F(StrtabTest, LanguageColumns) {
    TableBuilder b;
    b.lcids = {1033, 1031};
    b.columns = {{strtab_entry(b.add("Voltage"), 0, 0)}, {strtab_entry(b.add("Spannung"), 0, 0)}};
    load(b);
    EXPECT_EQ(get(0), "Voltage");
    EXPECT_EQ(strtab_select_language(1031), 1);
    EXPECT_EQ(get(0), "Spannung");
    EXPECT_EQ(strtab_select_language(1049), 0);  // not in this table: column stays
    EXPECT_EQ(strtab_current_column(), 1);
    EXPECT_EQ(get(0), "Spannung");
    EXPECT_EQ(strtab_select_language(1033), 1);
    EXPECT_EQ(get(0), "Voltage");
}

}  // namespace
