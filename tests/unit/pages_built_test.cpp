// The help pages, guide pictures and user manual that the presets and the
// test library name must be in the built data, and every one must open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "board/vcl_main.h"
#include "gui/bc_obm_file.h"

namespace {

// Paths are relative to a language folder under KEORBA/HELP. The count checked in
// EveryNamedPageExistsAndOpens has to change whenever a page is added or removed here.
const char* const kNamedPages[] = {
    // guide pictures of the presets
    "USERMAN/DOVRINE/DOVRINE.OBM", "SENSORS/ABSANLG.OBM", "SENSORS/ABSDIGIT.OBM",
    "SENSORS/CKPHALL.OBM", "SENSORS/CKPINDUC.OBM", "SENSORS/CMPINDUC.OBM", "SENSORS/CMPHALL.OBM",
    "SENSORS/CMPACEX.OBM", "SENSORS/ECT.OBM", "SENSORS/HS.OBM", "SENSORS/KS.OBM",
    "SENSORS/MAFAIRV.OBM", "SENSORS/MAFHOTWR.OBM", "SENSORS/MAFHOTFD.OBM", "SENSORS/MAPANLG.OBM",
    "SENSORS/MAPDIGTL.OBM", "SENSORS/O2ZIRCN.OBM", "SENSORS/O2TITAN.OBM", "SENSORS/O2WIDBND.OBM",
    "SENSORS/RPM.OBM", "SENSORS/TPS.OBM", "SENSORS/VSS.OBM", "COMMUNIC/CANBUS.OBM",
    "DIESEL/CRINJVLT.OBM", "DIESEL/CRI_V_A.OBM", "DIESEL/CRPI_V.OBM", "DIESEL/CRPI_V_A.OBM",
    "DIESEL/FQV_V.OBM", "DIESEL/FQV_V_A.OBM", "DIESEL/FPV_V.OBM", "DIESEL/FPV_V_A.OBM",
    "DIESEL/BOSTPRSN.OBM", "DIESEL/CRPRSENS.OBM", "DIESEL/VPP44MVC.OBM", "DIESEL/VPP44AVC.OBM",
    "ELSYSTEM/POTENT.OBM", "ELSYSTEM/CHARGING.OBM", "ELSYSTEM/BATTEST.OBM",
    "ELSYSTEM/SOLENOID.OBM", "IGNITION/PRIMVOLT.OBM", "IGNITION/PRIMCRNT.OBM",
    "IGNITION/PRIM_V_A.OBM", "SENSORS/MAFHOTFA.OBM", "INJECTOR/SATRVA.OBM", "INJECTOR/SATRV.OBM",
    "INJECTOR/PKHDVA.OBM", "INJECTOR/PKHDV.OBM", "INJECTOR/PTPZVA.OBM", "INJECTOR/PTPZV.OBM",
    "INJECTOR/MONOVA.OBM", "INJECTOR/MONOV.OBM", "INJECTOR/LPGCNGVA.OBM", "INJECTOR/LPGCNGV.OBM",
    "IGNITION/DISTR.OBM", "IGNITION/IGN_DIS.OBM", "IGNITION/IGN_DI.OBM",
    // guide pictures of the test library
    "SENSORS/ABSMAIN.OBM", "SENSORS/CKPMAIN.OBM", "SENSORS/CMPMAIN.OBM", "SENSORS/ECTMAIN.OBM",
    "SENSORS/HSMAIN.OBM", "SENSORS/KSMAIN.OBM", "SENSORS/MAFMAIN.OBM", "SENSORS/MAPMAIN.OBM",
    "SENSORS/O2MAIN.OBM", "SENSORS/TPSMAIN.OBM", "SENSORS/VSSMAIN.OBM", "IGNITION/PIMAIN.OBM",
    "IGNITION/SIMAIN.OBM", "DIESEL/CRIEMAIN.OBM", "DIESEL/CRIPMAIN.OBM", "DIESEL/FQCVMAIN.OBM",
    "DIESEL/FPCVMAIN.OBM", "DIESEL/BPSMAIN.OBM", "DIESEL/CRPSMAIN.OBM", "DIESEL/VP44AVMN.OBM",
    "DIESEL/VP44FMVM.OBM", "INJECTOR/LPGMAIN.OBM", "INJECTOR/MINJMAIN.OBM",
    "INJECTOR/PTPZMAIN.OBM", "INJECTOR/SATRMAIN.OBM", "INJECTOR/PHMAIN.OBM",
    "COMMUNIC/CANMAIN.OBM",
    // the user manual of the main menu
    "USERMAN/UM_MAIN.OBM",
};

// Points bc_base_path at the build output for each test, so page loads resolve against the built
// data. TearDown puts the previous value back.
class BuiltPages : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = bc_base_path;
        bc_base_path = ORBA_BINARY_DIR;
    }
    void TearDown() override {
        // An ASSERT failing inside expect_valid returns before its own close, so the file is
        // closed here instead.
        bc_obm_close();
        bc_base_path = saved_;
    }
    // Opens a page as the help system resolves it and checks what a viewer
    // needs: the header, a pixel block, a width clear of the button column.
    void expect_valid(const std::string& page, const std::string& folder = "HelpEnUs") {
        ObmViewer v;
        // Uses the same zeroed viewer and 800 x 480 screen rectangle as the viewer unit tests.
        std::memset(&v, 0, sizeof v);
        v.screen = {0, 0, 799, 479};
        const std::string path = "KEORBA/HELP/" + folder + "/" + page;
        ASSERT_EQ(bc_obm_load_page(&v, path.c_str()), 0) << page;
        // The picture area is columns 0 to 748, and the button column starts further right. A
        // wider picture would be cut at the buttons rather than refused.
        EXPECT_LE(v.header.width, 749) << page;
        bool pixels = false;
        // A block of type 1 with a nonzero offset is taken as the pixel block. An offset of 0
        // counts as no block.
        for (const FileBlockEntry& e : v.header.blocks) pixels |= e.type == 1 && e.offset != 0;
        EXPECT_TRUE(pixels) << page;
        struct stat st;
        ASSERT_EQ(::stat((std::string(ORBA_BINARY_DIR) + "/" + path).c_str(), &st), 0);
        // The smallest file that holds everything the header promises is 422 header bytes, 2 bytes
        // per pixel and 100 bytes per link record. For example, 100 x 100 with one link needs 422
        // + 20000 + 100 = 20522 bytes.
        EXPECT_GE(static_cast<u64>(st.st_size),
                  422u + 2ull * v.header.width * v.header.height + 100ull * v.header.link_count)
            << page;
        bc_obm_close();
    }
    void check_pages_and_links(const std::string& folder, const std::set<std::string>& pages);
    std::string saved_;
};

TEST_F(BuiltPages, EveryNamedPageExistsAndOpens) {
    // 56 preset pictures, 27 test-library pictures and the one user manual page.
    EXPECT_EQ(std::size(kNamedPages), 56u + 27u + 1u);
    for (const char* page : kNamedPages) expect_valid(page);
}

// Collects every regular file, recursively, as a path relative to the folder with forward slashes.
// This lets the names compare directly with link targets such as "SENSORS/ECT.OBM". A missing
// folder yields an empty set, which then fails the comparison with English.
std::set<std::string> pages_in(const std::string& folder) {
    const std::filesystem::path root = std::filesystem::path(ORBA_BINARY_DIR) / "KEORBA/HELP" / folder;
    std::set<std::string> pages;
    if (!std::filesystem::is_directory(root)) return pages;
    for (auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) pages.insert(std::filesystem::relative(e.path(), root).generic_string());
    return pages;
}

// English and every language with pages of its own: the same pages in each
// folder, every one valid, every link leading to a page of the same folder.
TEST_F(BuiltPages, EveryFolderHoldsEveryPageAndEveryLinkLeadsToABuiltPage) {
    const std::set<std::string> english = pages_in("HelpEnUs");
    // Without this check, an empty English set would let every empty folder pass.
    ASSERT_FALSE(english.empty());
    for (const char* folder : {"HelpEnUs", "HelpBg", "HelpDe", "HelpFr", "HelpHu", "HelpRu", "HelpSk"}) {
        SCOPED_TRACE(folder);
        const std::set<std::string> pages = pages_in(folder);
        // Each folder must hold exactly the English page names, no more and no fewer.
        EXPECT_EQ(pages, english);
        check_pages_and_links(folder, pages);
    }
}

void BuiltPages::check_pages_and_links(const std::string& folder, const std::set<std::string>& pages) {
    const std::filesystem::path root = std::filesystem::path(ORBA_BINARY_DIR) / "KEORBA/HELP" / folder;
    for (const std::string& page : pages) {
        expect_valid(page, folder);
        ObmViewer v;
        std::memset(&v, 0, sizeof v);
        v.screen = {0, 0, 799, 479};
        const std::string path = "KEORBA/HELP/" + folder + "/" + page;
        // The page is loaded only to fill v.header. The header stays in v after the close, and the
        // links are then read with plain file I/O.
        ASSERT_EQ(bc_obm_load_page(&v, path.c_str()), 0);
        bc_obm_close();
        // Every link record must name a page that was built.
        const std::string file = root.string() + "/" + page;
        FILE* f = std::fopen(file.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        for (const FileBlockEntry& e : v.header.blocks) {
            // A block of type 2 with a nonzero offset holds the link table. Only the first such
            // block is read, because of the break below.
            if (e.type != 2 || e.offset == 0) continue;
            std::fseek(f, static_cast<long>(e.offset), SEEK_SET);
            for (u32 n = 0; n < v.header.link_count; ++n) {
                ObmLink l;
                // Records lie back to back from the block offset, link_count of them. A short read
                // fails the page.
                ASSERT_EQ(std::fread(&l, 1, sizeof l, f), sizeof l);
                // The target must pass the same path check the viewer applies before its set
                // lookup. That check also refuses a target with no terminator inside the record.
                EXPECT_TRUE(obm_link_target_ok(l.target, sizeof l.target)) << page;
                EXPECT_TRUE(pages.count(l.target)) << page << " -> " << l.target;
            }
            break;
        }
        std::fclose(f);
    }
}

}  // namespace
