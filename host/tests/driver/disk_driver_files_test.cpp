/*
 * Exercises DiskDriverFiles against a real folder tree, through the functions that depend on it:
 * link file lookup, driver search and menu file reading. The fixture builds an empty program
 * folder for each test and removes it afterwards, and the tests write just the files they need.
 * What matters here is what the disk adds: module suffixes, folders in place of files, cut reads
 * and size limits.
 */
#include "driver/driver_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "driver/driver_choice.h"
#include "driver/menu_file_reader.h"
#include "platform/implementation_settings.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The folder name joins the process id and the test name, so tests running at the same time do not
// share files.
class DiskDriverFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* out = std::getenv("KORVANE_TEST_OUTPUT");
        root_ = fs::path(out ? out : fs::temp_directory_path().string()) /
                ("disk_driver_files_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that ended early may have left, since process ids are reused.
        fs::remove_all(root_);
        fs::create_directories(root_ / "DeviceConfig");
        fs::create_directories(root_ / "Driver/00000000");
        fs::create_directories(root_ / "Driver/00000001");
        // The same folder as root_, but with a closing slash, because the tests append relative
        // paths to it directly.
        folder_ = root_.string() + "/";
    }
    void TearDown() override { fs::remove_all(root_); }

    // Does not create folders: the parent must be one of those made in SetUp, or the stream fails
    // to open and nothing is written.
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }

    fs::path root_;
    std::string folder_;
    DiskDriverFiles files_;
};

TEST_F(DiskDriverFilesTest, LinkFileAndModuleSuffix) {
    // The first section and its key are in lower case and the second holds a path, so one file
    // covers both the matching and the refusal.
    Write("Driver/00000000/device.link", "[5c3db7200001]\nlibrary=H7E2C.dll\n[5C3DB7110A03]\nLIBRARY=..\\x.dll\n");
    Write("Driver/00000000/H7E2C.so", "not really a module");

    EXPECT_EQ(LinkedMenuLibrary(files_, folder_, "5C3DB7200001"), "H7E2C.dll");  // sections and keys ignore case
    EXPECT_EQ(LinkedMenuLibrary(files_, folder_, "5C3DB7110A03"), "");          // a path is never used
    EXPECT_EQ(LinkedMenuLibrary(files_, folder_, "000000000000"), "");
    // Only H7E2C.so was written, yet the .dll name is found: link files name Windows libraries,
    // and the check maps the suffix to the local one.
    EXPECT_TRUE(files_.ModuleExists(folder_ + "Driver/00000000/H7E2C.dll"));
    EXPECT_FALSE(files_.ModuleExists(folder_ + "Driver/00000000/Other.dll"));
    EXPECT_FALSE(files_.ModuleExists(folder_ + "Driver/00000000"));  // a folder is not a module

    // The generic menu file is listed although it was not written, so a plan entry does not prove
    // that the file exists.
    EXPECT_EQ(PlanDriverSearch(files_, folder_, "5C3DB7200001", "CN"),
              (std::vector<DriverCandidate>{{DriverKind::MenuDll, folder_ + "Driver/00000000/H7E2C.dll"},
                                            {DriverKind::MenuFile, folder_ + "DeviceConfig/000000000000B.men"}}));
}

// A name longer than the read takes comes back cut, here inside a GBK
// character that is three bytes in UTF-8: it is refused, never tried.
TEST_F(DiskDriverFilesTest, LinkedNamesCutByTheReadAreRefused) {
    // The stored names are 406 and 604 bytes long. The second is plain ASCII, so it is refused for
    // being cut, not for a broken character.
    Write("Driver/00000000/device.link", "[5C3DB7200001]\nLIBRARY=H7" + std::string(400, '\x80') +
                                             ".dll\n[5C3DB7200002]\nLIBRARY=" + std::string(600, 'A') + ".dll\n");
    EXPECT_EQ(LinkedMenuLibrary(files_, folder_, "5C3DB7200001"), "");
    EXPECT_EQ(LinkedMenuLibrary(files_, folder_, "5C3DB7200002"), "");
    // With the linked name refused, the plan holds no library at all and goes straight to the
    // generic menu.
    EXPECT_EQ(PlanDriverSearch(files_, folder_, "5C3DB7200001", "EN"),
              (std::vector<DriverCandidate>{{DriverKind::MenuFile, folder_ + "DeviceConfig/000000000000B.men"}}));
}

TEST_F(DiskDriverFilesTest, MenuFilesAreReadUpToTheLimit) {
    // The same table must serve for writing and reading, or the content would not decode.
    const MenuScrambleTable& table = GetImplementationSettings().menuScrambleTable;
    const std::vector<std::uint8_t> menu = EncodeMenuFile({3, {{"g", {{"t", "P.dll"}}}}}, table).bytes;
    Write("DeviceConfig/000000000000B.men", std::string(menu.begin(), menu.end()));
    Write("DeviceConfig/huge.men", std::string(1 << 20, 'x'));

    // Hands each key back as its own text, so no dictionary is needed.
    const auto echo = [](std::string_view key) { return std::string(key); };
    MenuTable menuTable;
    EXPECT_EQ(ReadMenuFile(folder_ + "DeviceConfig/000000000000B.men", files_, echo, table, menuTable),
              MenuFileStatus::Ok);
    EXPECT_EQ(menuTable.groups[0].items[0].library, "P.dll");

    const auto huge = files_.ReadFile(folder_ + "DeviceConfig/huge.men", kMaxMenuFileBytes);
    ASSERT_TRUE(huge.has_value());
    // The 1 MiB file comes back one byte over the limit, not cut to the limit. That extra byte
    // lets the caller tell a file that is too large from one that fits exactly.
    EXPECT_EQ(huge->size(), kMaxMenuFileBytes + 1);
    EXPECT_EQ(ReadMenuFile(folder_ + "DeviceConfig/huge.men", files_, echo, table, menuTable),
              MenuFileStatus::TooLarge);
    EXPECT_EQ(ReadMenuFile(folder_ + "DeviceConfig/missing.men", files_, echo, table, menuTable),
              MenuFileStatus::CannotOpen);
    // A folder must be reported like a file that cannot be opened, and FileExists must not count
    // it as a file.
    EXPECT_EQ(ReadMenuFile(folder_ + "DeviceConfig", files_, echo, table, menuTable), MenuFileStatus::CannotOpen);
    EXPECT_FALSE(files_.FileExists(folder_ + "DeviceConfig"));
}

}  // namespace
}  // namespace korvane
