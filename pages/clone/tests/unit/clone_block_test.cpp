// ClonePage03's reply fields and where the block keeps them, and the clone
// file's bytes, without a window or a host.
#include "clone/clone_block.h"
#include "clone/clone_data.h"
#include "common/file_failure.h"

#include "block_bytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace clone_block_test {

using namespace clonepage;
using namespace block_bytes;


struct Case {
    const char* name;
    std::vector<Bytes> replies;   // frames, in order
    std::size_t offset;
    Bytes expected;
};

class CloneBlock : public ::testing::TestWithParam<Case> {};

TEST_P(CloneBlock, ReplyLandsWhereTheLayoutSays) {
    const Case& c = GetParam();
    CloneData data(ClonePage03());
    for (const Bytes& r : c.replies) data.OnReply(r[6], r);
    const Block block = BuildBlock(data, std::vector<bool>(14, false));
    ASSERT_EQ(block.size(), 1052u);
    EXPECT_EQ(Bytes(block.begin() + static_cast<std::ptrdiff_t>(c.offset),
                    block.begin() + static_cast<std::ptrdiff_t>(c.offset + c.expected.size())),
              c.expected);
}

const float kA = 1.5f, kB = -2.25f, kC = 100.0f;
INSTANTIATE_TEST_SUITE_P(
    ClonePage03, CloneBlock,
    ::testing::Values(
        // Block 1 of the calibration pressures fills elements 3 and 4 only.
        Case{"calib_pressure_block1", {Reply(202, Values(0x0C, {1}, {kA, kB, kC}))}, 228, Bytes(12, 0)},
        Case{"calib_pressure_block1_fills", {Reply(202, Values(0x0C, {1}, {kA, kB, kC}))}, 240,
             [] { Bytes b = Le(kA); const Bytes c = Le(kB); b.insert(b.end(), c.begin(), c.end()); return b; }()},
        // Row 1, block 1 of the collected pressures: columns 3 and 4 of row 1,
        // nothing spilled into row 2.
        Case{"cell_row1_block1", {Reply(202, Values(0x0D, {1, 1}, {kA, kB, kC}))}, 248 + 20 + 12,
             [] { Bytes b = Le(kA); const Bytes c = Le(kB); b.insert(b.end(), c.begin(), c.end());
                  b.insert(b.end(), 4, 0); return b; }()},
        // Byte 3 of selector 0x22 split into its halves, bytes 6 and 7 crossed.
        Case{"config_halves", {Reply(204, {0x22, 1, 2, 0x5A, 4, 5, 0x11, 0x22, 8, 9, 10})}, 548,
             {1, 2, 0x0A, 0x50, 4, 5, 0x22, 0x11, 8, 9, 10}},
        // A point past the table stores nothing.
        Case{"point_10_of_ten", {Reply(204, Values(0x47, {10}, {kA, kB}))}, 972, Bytes(80, 0)},
        Case{"point_9", {Reply(204, Values(0x47, {9}, {kA, kB}))}, 972 + 36, Le(kA)},
        // Table 48: the second value first.
        Case{"temperature_trim", {Reply(204, Values(0x30, {1}, {kA, kB}))}, 904 + 4, Le(kB)},
        // A reply cut inside a float keeps that float out.
        Case{"short_reply", {Reply(204, {0x3D, 4, 0, 12, 0x40, 0x20})}, 964, Bytes(4, 0)},
        // The date as the reply's bytes: day, month, year - 1900.
        Case{"date", {Reply(13, [] { Bytes d(21, 0); d[18] = 5; d[19] = 3; d[20] = 124; return d; }())}, 534,
             {5, 3, 124}},
        // The 24-bit numbers little-endian with a zero top byte.
        Case{"final_assembly", {Reply(16, {0x12, 0x34, 0x56})}, 488, {0x56, 0x34, 0x12, 0}},
        // The identification's byte 3 and byte 1.
        Case{"identification", {Reply(202, {0xFF, 0x01, 0x00, 0x07})}, 24, {0x07, 0, 0x01}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// --- the clone file ------------------------------------------------------------------------

TEST(CloneFile, BytesOfASavedBlockAndWhatLoads) {
    const Variant& v = ClonePage03();
    Block block(v.blockSize, 0);
    block[0] = 1;
    block[1051] = 0xFF;
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 17;
    when.tm_hour = 9;
    when.tm_min = 5;
    const std::vector<std::uint8_t> file = FileBytes(v, block, when);
    ASSERT_EQ(file.size(), 1099u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 26), std::string("TORVAX H91CT3 Clone File.\0", 26));
    EXPECT_EQ(std::string(file.begin() + 26, file.begin() + 43), "2026-12-17 09:05.");
    EXPECT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{0x00, 0x01, 0, 0}));

    struct Load {
        const char* name;
        std::function<void(Bytes&)> change;
        LoadStatus status;
    };
    const std::vector<Load> loads{
        {"as saved", [](Bytes&) {}, LoadStatus::Loaded},
        {"header and time changed", [](Bytes& f) { f[0] = 'X'; f[40] = '7'; }, LoadStatus::Loaded},
        {"a block byte changed", [](Bytes& f) { f[43 + 7] = 1; }, LoadStatus::BadFile},
        {"the sum changed", [](Bytes& f) { f[1095] ^= 1; }, LoadStatus::BadFile},
        {"one byte short", [](Bytes& f) { f.pop_back(); }, LoadStatus::BadFile},
        {"one byte long", [](Bytes& f) { f.push_back(0); }, LoadStatus::BadFile},
        {"empty", [](Bytes& f) { f.clear(); }, LoadStatus::BadFile},
    };
    for (const Load& l : loads) {
        Bytes f = file;
        l.change(f);
        Block loaded(v.blockSize, 0x5A);
        EXPECT_EQ(ParseCloneFile(v, f, loaded), l.status) << l.name;
        if (l.status == LoadStatus::Loaded) EXPECT_EQ(loaded, block) << l.name;
        else EXPECT_EQ(loaded, Block(v.blockSize, 0x5A)) << l.name;
    }
}

TEST(CloneFile, TheHeadCheckBeforeAWrite) {
    const Variant& v = ClonePage03();
    struct Head {
        Bytes bytes;   // from offset 14
        const char* refusal;
        std::uint32_t value;
    };
    for (const Head& h : {Head{{0x3D, 0x5C, 0x12, 0xB7, 0, 0, 1, 0, 0, 0}, nullptr, 0},
                          Head{{0x3E, 0x5C, 0x12, 0xB7, 0, 0, 1, 0, 0, 0}, "err_file_manufacture", 0x5C3E},
                          Head{{0x3D, 0x5C, 0x15, 0xB7, 0, 0, 1, 0, 0, 0}, "err_file_device_type", 0xB715},
                          Head{{0x3D, 0x5C, 0x12, 0xB7, 0, 0, 0, 0, 0, 0}, "err_file_long_address", 0},
                          Head{{0x3D, 0x5C, 0x12, 0xB7, 0, 0, 0xFF, 0xFF, 0xFF, 0}, "err_file_long_address", 0xFFFFFF}}) {
        Block block(v.blockSize, 0);
        std::copy(h.bytes.begin(), h.bytes.end(), block.begin() + 14);
        const auto refusal = CheckCloneData(v, block);
        if (h.refusal == nullptr) {
            EXPECT_FALSE(refusal.has_value());
            continue;
        }
        ASSERT_TRUE(refusal.has_value()) << h.refusal;
        EXPECT_STREQ(refusal->key, h.refusal);
        EXPECT_EQ(refusal->value, h.value) << h.refusal;
    }
}

// A save that cannot be made says so, with the system's reason noted for
// its box; a rename that fails is no save, whether or not the temporary
// file could be taken away after it.
TEST(CloneFile, AFailedSaveIsNoSaveAndNotesWhy) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("clone_save_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "a folder");
    const Block block(ClonePage03().blockSize, 0x11);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {(dir / "gone" / "x.cf7").string(), ENOENT},
        {(dir / "a folder").string(), EISDIR},   // a folder chosen as the file
    };
    for (const auto& c : cases) {
        page::NoteSaveError(0);
        EXPECT_FALSE(SaveCloneFile(ClonePage03(), c.path, block, std::tm{})) << c.path;
        EXPECT_EQ(page::LastSaveError(), c.error) << c.path;
        EXPECT_FALSE(std::filesystem::exists(c.path + ".tmp")) << c.path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a folder"));
    std::filesystem::remove_all(dir);
}

}  // namespace clone_block_test
