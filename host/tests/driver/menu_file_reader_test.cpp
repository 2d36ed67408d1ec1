/*
 * Checks that ReadMenuFile turns an encoded menu file into a MenuTable whose titles come from a
 * text lookup. Each test that reads a good menu encodes it with EncodeMenuFile, stores the bytes
 * in a FakeDriverFiles and reads them back with the same scramble table, so writer and reader are
 * checked against each other. The tests cover missing texts, the 63-byte limit on shown text, and
 * failures, after which the caller's table must still hold its earlier content.
 */
#include "driver/menu_file_reader.h"

#include <gtest/gtest.h>

#include <map>

#include "fake_driver_files.h"
#include "platform/implementation_settings.h"
#include "scramble_table.h"

namespace korvane {
namespace {

using test::FakeDriverFiles;

using test::Table;

const std::string kPath = "/p/DeviceConfig/000000000000B.men";

// The map is static, so the returned lambda needs no capture and stays valid after this function
// returns. A missing key gives an empty string, which the reader shows as an empty title.
TextLookup Dictionary() {
    static const std::map<std::string, std::string, std::less<>> texts = {
        {"grp_info", "Information"},
        {"pg_info", "Normal information"},
        {"pg_cn", "\xE6\x99\xAE\xE9\x80\x9A\xE4\xBF\xA1\xE6\x81\xAF"},  // UTF-8 text
    };
    return [](std::string_view key) {
        const auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    };
}

// Holds content that no test menu contains, so a test can tell a table that was replaced from one
// that was left alone.
MenuTable FilledTable() {
    MenuTable table;
    table.groupCount = 1;
    table.groups[0].name = "previous";
    table.groups[0].itemCount = 1;
    table.selection = 0;
    return table;
}

TEST(MenuFileReader, FillsTheTableWithDictionaryTexts) {
    FakeDriverFiles files;
    const MenuDefinition menu{
        0x33,
        {{"grp_info", {{"pg_info", "NormalInformationPage01.dll"}, {"pg_missing", "NormalSettingPage01.dll"}}},
         {"grp_unknown", {{"pg_cn", "NormalTrimPage01.dll"}}}}};
    files.AddFile(kPath, EncodeMenuFile(menu, Table()).bytes);

    MenuTable table = FilledTable();
    ASSERT_EQ(ReadMenuFile(kPath, files, Dictionary(), Table(), table), MenuFileStatus::Ok);
    ASSERT_EQ(table.groupCount, 2);
    // FilledTable set the selection to 0, so -1 shows that a successful read resets it.
    EXPECT_EQ(table.selection, -1);
    EXPECT_EQ(table.groups[0].name, "Information");
    ASSERT_EQ(table.groups[0].itemCount, 2);
    EXPECT_EQ(table.groups[0].items[0].title, "Normal information");
    EXPECT_EQ(table.groups[0].items[0].library, "NormalInformationPage01.dll");
    EXPECT_EQ(table.groups[0].items[1].title, "");  // key missing from the dictionary
    EXPECT_EQ(table.groups[1].name, "");
    EXPECT_EQ(table.groups[1].items[0].title, "\xE6\x99\xAE\xE9\x80\x9A\xE4\xBF\xA1\xE6\x81\xAF");
    EXPECT_EQ(table.groups[1].items[0].control, nullptr);
    // The menu has two groups; the slot behind them has to be empty too.
    EXPECT_EQ(table.groups[2].itemCount, 0);
}

TEST(MenuFileReader, TextsAreCutTo63BytesOnACharacterBoundary) {
    // A 64-character key reads whole; the table keeps 63 bytes of what it
    // shows, never half a UTF-8 character.
    const std::string key64(64, 'k');
    const TextLookup echo = [](std::string_view key) { return std::string(key); };
    const TextLookup chinese = [](std::string_view) {
        std::string text;
        for (int i = 0; i < 30; ++i) text += "\xE4\xBF\xA1";  // 90 bytes
        return text;
    };
    FakeDriverFiles files;
    files.AddFile(kPath, EncodeMenuFile({0, {{key64, {{key64, std::string(63, 'p')}}}}}, Table()).bytes);

    MenuTable table;
    ASSERT_EQ(ReadMenuFile(kPath, files, echo, Table(), table), MenuFileStatus::Ok);
    EXPECT_EQ(table.groups[0].name, std::string(63, 'k'));
    EXPECT_EQ(table.groups[0].items[0].title, std::string(63, 'k'));
    EXPECT_EQ(table.groups[0].items[0].library, std::string(63, 'p'));

    ASSERT_EQ(ReadMenuFile(kPath, files, chinese, Table(), table), MenuFileStatus::Ok);
    // The lookup gives 30 characters of 3 bytes each, 90 bytes; 63 / 3 = 21 of them fit exactly.
    EXPECT_EQ(table.groups[0].name.size(), 63u);  // 21 whole characters
    // 62 + 3 = 65 bytes. A plain cut at 63 would keep the first byte of the last character, so the
    // whole character goes.
    EXPECT_EQ(CutMenuText(std::string(62, 'a') + "\xE4\xBF\xA1"), std::string(62, 'a'));
}

TEST(MenuFileReader, FailuresLeaveTheTableAsItWasAndNameTheirMessage) {
    FakeDriverFiles files;
    std::vector<std::uint8_t> broken = EncodeMenuFile({1, {{"g", {{"t", "P.dll"}}}}}, Table()).bytes;
    // Flipping the bits of one byte after encoding leaves the stored checksum without a match.
    broken[3] ^= 0xFF;
    files.AddFile("/p/broken.men", broken);
    files.AddFile("/p/huge.men", std::vector<std::uint8_t>(kMaxMenuFileBytes + 100, 0));

    struct Case {
        std::string path;
        MenuFileStatus status;
        std::string messageKey;
    };
    for (const Case& c : {Case{"/p/missing.men", MenuFileStatus::CannotOpen, "err_file_open"},
                          Case{"/p/broken.men", MenuFileStatus::BadCrc, "err_menu_file"},
                          Case{"/p/huge.men", MenuFileStatus::TooLarge, "err_menu_file"}}) {
        SCOPED_TRACE(c.path);
        // A fresh table for each case, so that damage done by one failure cannot show up in the
        // next.
        MenuTable table = FilledTable();
        EXPECT_EQ(ReadMenuFile(c.path, files, Dictionary(), Table(), table), c.status);
        EXPECT_EQ(MenuFileMessageKey(c.status), c.messageKey);
        EXPECT_EQ(table.groupCount, 1);
        EXPECT_EQ(table.groups[0].name, "previous");
    }
    // No case above reads a file with this status, so only its message key is checked; Ok has
    // none.
    EXPECT_EQ(MenuFileMessageKey(MenuFileStatus::BadName), "err_menu_file");
    EXPECT_EQ(MenuFileMessageKey(MenuFileStatus::Ok), "");
}

}  // namespace
}  // namespace korvane
