// Waveform files: the byte layout, a round trip, damaged files refused
// without touching the caller's records, and the next-name search.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "acquisition/acq.h"
#include "acquisition/mode.h"
#include "board/bc_owf_file.h"
#include "board/vcl_main.h"
#include "gui/strtab.h"
#include "tests/support/damaged_setups.h"
#include "tests/support/run_program.h"

// The header layout is pinned at compile time. There is a 32-byte signature at 0, then version at
// 32, header_size at 36 and block_count at 40. The directory runs from 44 to the checksum at 428,
// which is 384 bytes, or 32 entries of 12 bytes. The whole header is therefore 432 bytes, the
// value the layout test expects in header_size.
static_assert(offsetof(OwfHeader, signature) == 0);
static_assert(offsetof(OwfHeader, version) == 32);
static_assert(offsetof(OwfHeader, header_size) == 36);
static_assert(offsetof(OwfHeader, block_count) == 40);
static_assert(offsetof(OwfHeader, directory) == 44);
static_assert(offsetof(OwfHeader, checksum) == 428);
// Each directory entry holds its type at 0, its offset at 4 and its size at 8, which is the stride
// and field order that dir_at assumes.
static_assert(offsetof(FileBlockEntry, offset) == 4);
static_assert(offsetof(FileBlockEntry, size) == 8);
// The signature field holds OWF_SIGNATURE without its terminating NUL, so the file's signature is
// not NUL-terminated.
static_assert(sizeof(OwfHeader::signature) == sizeof(OWF_SIGNATURE) - 1);

namespace {

// Reads four bytes in host byte order through memcpy, so an unaligned position is fine; at + 4
// must not pass the end of s.
u32 get32(const std::string& s, std::size_t at) {
    u32 v;
    std::memcpy(&v, &s[at], 4);
    return v;
}
// Writes v over the four bytes at at, in host byte order; the string must already be long enough.
void put32(std::string& s, std::size_t at, u32 v) { std::memcpy(&s[at], &v, 4); }
// The checksum is a plain unsigned byte sum of header bytes 0..427, which wraps modulo 2^32 and is
// stored at 428. Resealing after an edit lets a damaged header pass the checksum, so the test
// reaches the loader's later checks. Edits past byte 431 need no reseal because the sum does not
// cover them.
void reseal(std::string& s) {
    u32 sum = 0;
    for (std::size_t i = 0; i < 428; ++i) sum += static_cast<u8>(s[i]);
    put32(s, 428, sum);
}
// Directory entry i's field (0 type, 1 offset, 2 size).
std::size_t dir_at(int entry, int field) { return 44 + 12 * entry + 4 * field; }

// Each test gets a fresh scratch folder with KEORBA/OWFFILES, and bc_base_path points there, so a
// "0:/KEORBA/..." path used by the save and load calls lands under dir_. host() reads such files
// back from that folder.
class OwfFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = orbatest::scratch_dir();
        std::filesystem::create_directories(dir_ + "/KEORBA/OWFFILES");
        bc_base_path = dir_;
        // Preset 3 is loaded once and copied into mode_; the tests change only mode_, never
        // mode_current.
        mode_load_preset(3);
        mode_ = mode_current;
        // The snapshot is zeroed as a whole, padding included, because the layout and round-trip
        // tests compare it byte for byte with memcmp.
        std::memset(&snap_, 0, sizeof snap_);
        snap_.range_codes[0] = 4;
        snap_.range_codes[1] = 2;
        snap_.regs.samples = 1500;
        snap_.regs.total_length = 3000;
        snap_.regs.pretrigger = 200;
        snap_.regs.period = 1000;
        snap_.captured = 1;
        a_.resize(ACQ_BUFFER_SIZE);
        b_.resize(ACQ_BUFFER_SIZE);
        // The two buffers get different patterns, so a swapped or shifted buffer shows up. For
        // example, i = 40 gives 281 truncated to 25 in a_ and 525 truncated to 13 in b_.
        for (u32 i = 0; i < ACQ_BUFFER_SIZE; ++i) {
            a_[i] = static_cast<u8>(i * 7 + 1);
            b_[i] = static_cast<u8>(i * 13 + 5);
        }
    }
    std::string host(const char* name) const { return dir_ + "/KEORBA/OWFFILES/" + name; }
    // Sets the channel count in mode_, saves through the firmware path, expects code 0 and returns
    // the file's bytes as written. Repeated saves under the default name overwrite one another.
    std::string save(u8 channels, const char* name = "00000001.OWF") {
        mode_.channel_count = channels;
        const std::string fw = std::string("0:/KEORBA/OWFFILES/") + name;
        EXPECT_EQ(hal_owf_save(fw.c_str(), &mode_, &snap_, a_.data(), b_.data()), 0);
        return orbatest::read_file(host(name));
    }
    void touch(const char* name) { orbatest::write_file(host(name), "x"); }
    // Returns the next free file name that hal_owf_next_name writes into an OWF_NAME_SIZE buffer,
    // and expects code 0.
    std::string next() {
        char out[OWF_NAME_SIZE];
        EXPECT_EQ(hal_owf_next_name(out), 0);
        return out;
    }

    // Loads into sentinel-filled records; checks that a refused file left
    // every one of them untouched.
    u16 load_damaged(const std::string& bytes, const char* name = "00000009.OWF") {
        // Every destination starts filled with 0xEE. The bytes are compared only when the load
        // refuses the file (nonzero code); a load that succeeds is not checked here.
        orbatest::write_file(host(name), bytes);
        DeviceMode m;
        AcquisitionSnapshot s;
        std::vector<u8> a(ACQ_BUFFER_SIZE, 0xEE), b(ACQ_BUFFER_SIZE, 0xEE);
        std::memset(&m, 0xEE, sizeof m);
        std::memset(&s, 0xEE, sizeof s);
        const u16 r = hal_owf_load((std::string("0:/KEORBA/OWFFILES/") + name).c_str(), &m, &s, a.data(), b.data());
        if (r != 0) {
            const u8* mb = reinterpret_cast<const u8*>(&m);
            const u8* sb = reinterpret_cast<const u8*>(&s);
            bool untouched = true;
            for (std::size_t i = 0; i < sizeof m; ++i) untouched = untouched && mb[i] == 0xEE;
            for (std::size_t i = 0; i < sizeof s; ++i) untouched = untouched && sb[i] == 0xEE;
            for (u32 i = 0; i < ACQ_BUFFER_SIZE; ++i) untouched = untouched && a[i] == 0xEE && b[i] == 0xEE;
            EXPECT_TRUE(untouched) << "a refused file changed the destinations";
        }
        // The caller compares this code with the one each kind of damage should give.
        return r;
    }

    std::string dir_;
    DeviceMode mode_;
    AcquisitionSnapshot snap_;
    std::vector<u8> a_, b_;
};

// Sizes follow from the blocks: 432 header + 134 setup + 37 snapshot + 32768 buffer A = 33371 for
// one channel. A second 32768-byte buffer B gives 66139, and the directory count is 3 or 4.
TEST_F(OwfFile, LayoutOfOneAndTwoChannelFiles) {
    struct Case {
        u8 channels;
        u32 size, count;
    } cases[] = {{1, 33371, 3}, {2, 66139, 4}};
    for (const Case& c : cases) {
        const std::string f = save(c.channels);
        ASSERT_EQ(f.size(), c.size);
        EXPECT_EQ(f.compare(0, 32, "OWF Pestrova Orba Wave Form File"), 0);
        EXPECT_EQ(get32(f, 32), 1u);
        EXPECT_EQ(get32(f, 36), 432u);
        EXPECT_EQ(get32(f, 40), c.count);
        // Rows give type, offset and size. Each block's offset is the previous offset plus its
        // size (432+134=566, 566+37=603, 603+32768=33371), and all 32 entries past the count must
        // be zero.
        const u32 expect[4][3] = {{1, 432, 134}, {2, 566, 37}, {3, 603, 32768}, {4, 33371, 32768}};
        for (u32 e = 0; e < 32; ++e)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(get32(f, dir_at(e, k)), e < c.count ? expect[e][k] : 0u) << "entry " << e;
        // Recomputed here independently of reseal, so a wrong sum in the writer is caught.
        u32 sum = 0;
        for (int i = 0; i < 428; ++i) sum += static_cast<u8>(f[i]);
        EXPECT_EQ(get32(f, 428), sum);
        // The setup and snapshot blocks are raw images of the in-memory structs, padding included.
        EXPECT_EQ(std::memcmp(&f[432], &mode_, 134), 0);
        EXPECT_EQ(std::memcmp(&f[566], &snap_, 37), 0);
        EXPECT_EQ(std::memcmp(&f[603], a_.data(), ACQ_BUFFER_SIZE), 0);
        if (c.channels == 2) {
            EXPECT_EQ(std::memcmp(&f[33371], b_.data(), ACQ_BUFFER_SIZE), 0);
        }
    }
    // The temporary file of the save is gone.
    EXPECT_FALSE(orbatest::file_exists(host("00000001.OWF.TMP")));
}

// For each channel count, the file saved under 00000001.OWF is loaded back into fresh records and
// compared with what was saved.
TEST_F(OwfFile, RoundTripRestoresEveryBlock) {
    for (u8 channels : {1, 2}) {
        save(channels);
        DeviceMode m{};
        AcquisitionSnapshot s{};
        // b starts at 0x55 so a one-channel load that wrote buffer B would show.
        std::vector<u8> a(ACQ_BUFFER_SIZE), b(ACQ_BUFFER_SIZE, 0x55);
        ASSERT_EQ(hal_owf_load("0:/KEORBA/OWFFILES/00000001.OWF", &m, &s, a.data(), b.data()), 0);
        EXPECT_EQ(std::memcmp(&m, &mode_, sizeof m), 0);
        EXPECT_EQ(std::memcmp(&s, &snap_, sizeof s), 0);
        EXPECT_EQ(a, a_);
        // A one-channel file has no buffer B: the caller's stays as it was.
        EXPECT_EQ(b, channels == 2 ? b_ : std::vector<u8>(ACQ_BUFFER_SIZE, 0x55));
    }
}

// The loader must find blocks through the directory, not by position. When two entries share a
// type, only the first may count.
TEST_F(OwfFile, BlocksMayStandAnywhereAndOnlyTheFirstOfATypeCounts) {
    std::string f = save(1);
    // Move the snapshot to the end of the file and list a second, bogus
    // buffer A after the real one.
    const std::string snap = f.substr(566, 37);
    // After the append the file is 33408 bytes, so entry 1 (snapshot) now points at 33371.
    f += snap;
    put32(f, dir_at(1, 1), static_cast<u32>(f.size() - 37));
    // Entry 3 claims type 3 (buffer A) over the header and setup bytes at 432. If it were used, a_
    // would not match below.
    put32(f, 40, 4);
    put32(f, dir_at(3, 0), 3);
    put32(f, dir_at(3, 1), 432);
    put32(f, dir_at(3, 2), 32768);
    reseal(f);
    orbatest::write_file(host("00000002.OWF"), f);
    DeviceMode m;
    AcquisitionSnapshot s;
    std::vector<u8> a(ACQ_BUFFER_SIZE), b(ACQ_BUFFER_SIZE);
    ASSERT_EQ(hal_owf_load("0:/KEORBA/OWFFILES/00000002.OWF", &m, &s, a.data(), b.data()), 0);
    EXPECT_EQ(std::memcmp(&s, &snap_, sizeof s), 0);
    EXPECT_EQ(a, a_);
}

// Header faults (a bad sum, a short or empty file, a foreign signature, a version other than 1)
// all give ERR_HEADER_CHECKSUM. Block and content faults give ERR_BLOCK_MISSING, and load_damaged
// checks that each refusal left the destinations untouched.
TEST_F(OwfFile, DamagedFilesAreRefusedAndChangeNothing) {
    const std::string good2 = save(2);
    const std::string good1 = save(1);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        u16 code;
    } cases[] = {
        {"one header byte changed", [](std::string& f) { f[100] ^= 1; }, ERR_HEADER_CHECKSUM},
        {"shorter than a header", [](std::string& f) { f.resize(300); }, ERR_HEADER_CHECKSUM},
        {"empty", [](std::string& f) { f.clear(); }, ERR_HEADER_CHECKSUM},
        // Another kind of file, or a later layout, with a right sum.
        {"signature of another file", [](std::string& f) { std::memcpy(&f[0], "ODM", 3); reseal(f); },
         ERR_HEADER_CHECKSUM},
        {"signature's last character", [](std::string& f) { f[31] = 'E'; reseal(f); }, ERR_HEADER_CHECKSUM},
        {"version 2", [](std::string& f) { put32(f, 32, 2); reseal(f); }, ERR_HEADER_CHECKSUM},
        {"version 0", [](std::string& f) { put32(f, 32, 0); reseal(f); }, ERR_HEADER_CHECKSUM},
        {"cut inside buffer A", [](std::string& f) { f.resize(20000); }, ERR_BLOCK_MISSING},
        {"cut by one byte", [](std::string& f) { f.pop_back(); }, ERR_BLOCK_MISSING},
        {"setup offset past the end",
         [](std::string& f) { put32(f, dir_at(0, 1), 0xFFFFFF00u); reseal(f); }, ERR_BLOCK_MISSING},
        {"offset plus size wraps 32 bits",
         [](std::string& f) { put32(f, dir_at(2, 1), 0xFFFFF000u); reseal(f); }, ERR_BLOCK_MISSING},
        {"block inside the header", [](std::string& f) { put32(f, dir_at(1, 1), 10); reseal(f); }, ERR_BLOCK_MISSING},
        {"setup block too short", [](std::string& f) { put32(f, dir_at(0, 2), 20); reseal(f); }, ERR_BLOCK_MISSING},
        {"buffer block huge",
         [](std::string& f) { put32(f, dir_at(2, 2), 0x7FFFFFFFu); reseal(f); }, ERR_BLOCK_MISSING},
        {"no buffer A entry", [](std::string& f) { put32(f, dir_at(2, 0), 9); reseal(f); }, ERR_BLOCK_MISSING},
        {"setup entry with offset 0", [](std::string& f) { put32(f, dir_at(0, 1), 0); reseal(f); }, ERR_BLOCK_MISSING},
        {"block count 0", [](std::string& f) { put32(f, 40, 0); reseal(f); }, ERR_BLOCK_MISSING},
        {"block count huge is held to the directory",
         [](std::string& f) { put32(f, 40, 0xFFFFFFFFu); put32(f, dir_at(2, 0), 0); reseal(f); }, ERR_BLOCK_MISSING},
        {"setup fails validation: sampling mode 9", [](std::string& f) { f[432 + 4] = 9; }, ERR_BLOCK_MISSING},
        {"setup fails validation: channel count 3", [](std::string& f) { f[432 + 6] = 3; }, ERR_BLOCK_MISSING},
        {"setup fails validation: probe row 200", [](std::string& f) { f[432 + 50 + 1] = static_cast<char>(200); },
         ERR_BLOCK_MISSING},
        {"setup fails validation: picture path escapes",
         [](std::string& f) { std::memcpy(&f[432 + 9], "../../etc/passwd", 17); }, ERR_BLOCK_MISSING},
        {"snapshot: pretrigger past the record",
         [](std::string& f) { f[566 + offsetof(AcquisitionSnapshot, regs) + offsetof(AcquisitionRegisters, pretrigger)] = 0x7F;
                              // Both bytes set to 0x7F put the pretrigger well past the record's
                              // 3000-sample total length.
                              f[566 + offsetof(AcquisitionSnapshot, regs) + offsetof(AcquisitionRegisters, pretrigger) + 1] = 0x7F; },
         ERR_BLOCK_MISSING},
        {"snapshot: range code 40", [](std::string& f) { f[566] = 40; }, ERR_BLOCK_MISSING},
    };
    // Each case starts from an intact copy of the one-channel file, and SCOPED_TRACE names the
    // case in any failure. The setup and snapshot edits are past byte 431, so they need no reseal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string f = good1;
        c.damage(f);
        EXPECT_EQ(load_damaged(f), c.code);
    }
    // A two-channel setup whose file has no buffer B.
    std::string f = good2;
    // The setup still says two channels, but entry 3 (buffer B) no longer has a type.
    put32(f, dir_at(3, 0), 0);
    reseal(f);
    EXPECT_EQ(load_damaged(f), ERR_BLOCK_MISSING);
    f = good2;
    // The file is cut to exactly the one-channel size, 33371, which drops buffer B.
    f.resize(33371);
    EXPECT_EQ(load_damaged(f), ERR_BLOCK_MISSING);
}

// Files whose sums and blocks are sound but whose setup the screens could not
// draw are refused exactly like a file cut short.
TEST_F(OwfFile, SetupsTheScreensCannotDrawAreRefusedLikeAShortFile) {
    // The code for a file short by one byte is the reference every bad setup must match.
    std::string short_file = save(1);
    short_file.pop_back();
    const u16 cut_short = load_damaged(short_file);
    EXPECT_EQ(cut_short, ERR_BLOCK_MISSING);
    const DeviceMode sound = mode_;
    // Each bad setup is written by hal_owf_save, so its checksum and blocks are sound and only the
    // setup content can cause the refusal.
    for (const orbatest::DamagedSetup& c : orbatest::damaged_setups()) {
        SCOPED_TRACE(c.name);
        // Each damage edits mode_, so the sound setup is restored before the next one.
        mode_ = sound;
        c.damage(mode_);
        EXPECT_EQ(load_damaged(save(1)), cut_short);
    }
}

// Paths that leave the folder, a file that does not exist and a folder standing in for a file all
// give ERR_FILE_NOT_FOUND, so callers see one code for all of them.
TEST_F(OwfFile, PathsOutsideTheCardAreRefused) {
    save(1);
    DeviceMode m;
    AcquisitionSnapshot s;
    std::vector<u8> a(ACQ_BUFFER_SIZE), b(ACQ_BUFFER_SIZE);
    // A name from a listing that climbs out of the folder, a missing file and
    // a folder where a file should be.
    std::filesystem::create_directories(dir_ + "/KEORBA/OWFFILES/00000005.OWF");
    // The first path climbs out and back into the same folder and names a file that exists, yet
    // any ".." is refused. 00000002.OWF was never saved, and 00000005.OWF is a folder.
    for (const char* p : {"0:/KEORBA/OWFFILES/../OWFFILES/00000001.OWF", "0:/KEORBA/OWFFILES/..",
                          "0:/KEORBA/OWFFILES/00000002.OWF", "0:/KEORBA/OWFFILES/00000005.OWF", "0://etc/passwd"}) {
        EXPECT_EQ(hal_owf_load(p, &m, &s, a.data(), b.data()), ERR_FILE_NOT_FOUND) << p;
    }
    // A save path with ".." is refused with the same code, and nothing is written where it would
    // resolve.
    EXPECT_EQ(hal_owf_save("0:/KEORBA/../x.OWF", &mode_, &snap_, a_.data(), b_.data()), ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(orbatest::file_exists(dir_ + "/x.OWF"));
    // A folder that cannot take the file: the save says so.
    EXPECT_EQ(hal_owf_save("0:/KEORBA/NOFOLDER/00000001.OWF", &mode_, &snap_, a_.data(), b_.data()), OWF_ERR_WRITE);
}

TEST_F(OwfFile, NextNameSearch) {
    EXPECT_EQ(next(), "00000001.OWF");
    touch("00000007.OWF");
    touch("12.OWF");
    EXPECT_EQ(next(), "00000013.OWF");
    // Not counted: letters, lower case, no digits, another extension, a
    // leftover temporary file.
    for (const char* n : {"ABC.OWF", "0000001A.OWF", "00000500.owf", ".OWF", "00000600.OWF.TMP", "700.OWF.OWG"})
        touch(n);
    // None of these names raise the count above 12, so the answer is unchanged.
    EXPECT_EQ(next(), "00000013.OWF");
}

// When the largest number is 99999999, the search wraps to the lowest free number, 00000001. Once
// 1 and 2 exist, it gives 3.
TEST_F(OwfFile, NextNameWrapsAfterTheLargestNumber) {
    touch("99999999.OWF");
    EXPECT_EQ(next(), "00000001.OWF");
    touch("00000001.OWF");
    touch("00000002.OWF");
    EXPECT_EQ(next(), "00000003.OWF");
    // A base name far past the wrap point (more digits than any counter).
    std::filesystem::remove(host("99999999.OWF"));
    // A 30-digit base name does not push the answer either: with 1 and 2 present, the result is
    // still 00000003.
    touch("123456789012345678901234567890.OWF");
    EXPECT_EQ(next(), "00000003.OWF");
}

// A number passed over for its blocked temporaries at the end of the range
// wraps as the largest number does: the name keeps its eight digits.
TEST_F(OwfFile, NextNamePassingOverTheLastNumberWraps) {
    // 99999998 makes 99999999 the candidate. Folders block 99999999.OWF.TMP and 99999999.OWF-1.TMP
    // through -8.TMP, so that number is passed over and the search wraps to 00000001 instead of
    // nine digits.
    touch("99999998.OWF");
    for (int n = 0; n <= 8; ++n) {
        const std::string temp = std::string("99999999.OWF") + (n ? "-" + std::to_string(n) : std::string()) + ".TMP";
        std::filesystem::create_directory(host(temp.c_str()));
    }
    EXPECT_EQ(next(), "00000001.OWF");
    touch("00000001.OWF");
    EXPECT_EQ(next(), "00000002.OWF");
}

// What lies under the temporary name of the next file blocks no save: a
// folder or a read-only file stays as it is and the save writes under
// another temporary name, which does not stay. A file left there by an
// interrupted save is the save's own and is replaced.
TEST_F(OwfFile, LeftoversUnderATemporaryNameBlockNoSave) {
    // A folder with a file inside and a read-only file sit under the temporary names of numbers 1
    // and 2. Both saves must still succeed at full size and leave those entries as they were.
    std::filesystem::create_directory(host("00000001.OWF.TMP"));
    orbatest::write_file(host("00000001.OWF.TMP/INSIDE"), "x");
    orbatest::write_file(host("00000002.OWF.TMP"), "left over");
    ASSERT_EQ(::chmod(host("00000002.OWF.TMP").c_str(), 0444), 0);
    for (const char* want : {"00000001.OWF", "00000002.OWF"}) {
        EXPECT_EQ(next(), want);
        EXPECT_EQ(save(2, want).size(), 66139u);
    }
    // A plain file under the temporary name counts as a leftover of an interrupted save: it is
    // replaced and no longer exists afterwards.
    touch("00000003.OWF.TMP");
    EXPECT_EQ(next(), "00000003.OWF");
    EXPECT_EQ(save(1, "00000003.OWF").size(), 33371u);
    EXPECT_FALSE(orbatest::file_exists(host("00000003.OWF.TMP")));
    EXPECT_EQ(orbatest::read_file(host("00000001.OWF.TMP/INSIDE")), "x");
    EXPECT_EQ(orbatest::read_file(host("00000002.OWF.TMP")), "left over");
    // The alternative temporary names used while the first ones were taken must not remain after
    // the saves.
    for (const char* other : {"00000001.OWF-1.TMP", "00000002.OWF-1.TMP"})
        EXPECT_FALSE(orbatest::file_exists(host(other))) << other;
}

// With no OWFFILES folder at all, the search starts from 00000001 without an error.
TEST_F(OwfFile, MissingFolderStartsFromOne) {
    std::filesystem::remove_all(dir_ + "/KEORBA/OWFFILES");
    EXPECT_EQ(next(), "00000001.OWF");
}

}  // namespace
