/*
 * Tests the menu file format from both ends: the writer EncodeMenuFile, the reader ParseMenuFile
 * and the CRC between them. A file holds the seed, the group count, then for each group a name
 * ending in NUL, an item count and pairs of title and library names; two CRC bytes close it. All
 * but the seed and the CRC is scrambled by adding bytes of a 256-entry table. Round trips check
 * that both ends agree, while Put and Store build contents by hand that the writer would refuse.
 * The reader checks size and CRC, then caps counts and refuses library names that are not bare.
 */
#include "driver/menu_file_format.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/implementation_settings.h"
#include "scramble_table.h"

namespace korvane {
namespace {

using test::Table;

// Stores hand-made plain content (byte 0 is the seed position) the way the
// writer would, so that tests can build files the writer refuses to make.
std::vector<std::uint8_t> Store(std::vector<std::uint8_t> plain, std::uint8_t seed) {
    // The seed stays unscrambled, because the reader needs it to find its starting place in the
    // table.
    plain[0] = seed;
    // Byte i is shifted by table entry (seed + i) % 256, and the sum wraps at 8 bits. With seed
    // 200, byte 60 uses entry 260 % 256 = 4.
    for (std::size_t i = 1; i < plain.size(); ++i)
        plain[i] = static_cast<std::uint8_t>(plain[i] + Table()[(seed + i) % 256]);
    // Taken after the loop because the CRC covers the bytes as stored, seed included. The low byte
    // goes first.
    const std::uint16_t crc = Crc16Modbus(plain);
    plain.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    plain.push_back(static_cast<std::uint8_t>(crc >> 8));
    return plain;
}

// Without the terminator, the text runs on into whatever is added next or into the end of the
// content, which is how the cut-off cases are made.
void Put(std::vector<std::uint8_t>& plain, std::string_view text, bool terminate = true) {
    plain.insert(plain.end(), text.begin(), text.end());
    if (terminate) plain.push_back(0);
}

// The last group has neither name nor pages, so the round trips also cover empty texts and a zero
// count.
MenuDefinition SampleMenu(std::uint8_t seed) {
    return {seed,
            {{"menu_group_info", {{"page_info", "NormalInformationPage01.dll"}, {"page_set", "NormalSettingPage01.dll"}}},
             {"menu_group_trim", {{"page_trim", "NormalTrimPage01.dll"}}},
             {"", {}}}};
}

// 0x4B37 is the published check value of CRC-16/MODBUS for these nine digits. It is stored as 0x37
// then 0x4B, and swapping the two must fail, which fixes the byte order.
TEST(MenuFileFormat, CrcOfTheCheckString) {
    const std::string_view check = "123456789";
    const std::vector<std::uint8_t> bytes(check.begin(), check.end());
    EXPECT_EQ(Crc16Modbus(bytes), 0x4B37);

    std::vector<std::uint8_t> stored = bytes;
    stored.push_back(0x37);
    stored.push_back(0x4B);
    EXPECT_TRUE(VerifyMenuFileCrc(stored));
    std::swap(stored[9], stored[10]);
    EXPECT_FALSE(VerifyMenuFileCrc(stored));
}

TEST(MenuFileFormat, TwoBytesOrFewerNeverPass) {
    // 0xFF 0xFF is the CRC of nothing: it still must not pass.
    for (const std::vector<std::uint8_t>& stored :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{0xFF}, std::vector<std::uint8_t>{0xFF, 0xFF}}) {
        EXPECT_FALSE(VerifyMenuFileCrc(stored));
        EXPECT_EQ(ParseMenuFile(stored, Table()).status, MenuFileStatus::BadCrc);
    }
}

// Each seed starts at another place in the table, so every start and the wrap from entry 255 to 0
// are covered.
TEST(MenuFileFormat, RoundTripForEverySeed) {
    for (int seed = 0; seed < 256; ++seed) {
        const MenuDefinition menu = SampleMenu(static_cast<std::uint8_t>(seed));
        const MenuEncodeResult encoded = EncodeMenuFile(menu, Table());
        ASSERT_TRUE(encoded.error.empty()) << encoded.error;
        ASSERT_EQ(encoded.bytes[0], seed);
        const MenuParseResult parsed = ParseMenuFile(encoded.bytes, Table());
        ASSERT_EQ(parsed.status, MenuFileStatus::Ok) << "seed " << seed;
        EXPECT_EQ(parsed.menu, menu) << "seed " << seed;
    }
}

// Fills all groups and items with names of the greatest length. The 16 group names alone take 16 *
// 65 = 1040 bytes with their terminators, so the 256 table entries are gone through several times.
TEST(MenuFileFormat, RoundTripOfAFullMenuLongerThanTheKeyStream) {
    MenuDefinition menu{0x80, {}};
    for (int g = 0; g < kMaxMenuGroups; ++g) {
        MenuGroupDefinition group{std::string(64, static_cast<char>('A' + g)), {}};
        for (int j = 0; j < kMaxMenuItems; ++j)
            group.pages.push_back({"title_" + std::to_string(g) + "_" + std::to_string(j),
                                   "Page" + std::to_string(g * 10 + j) + ".dll"});
        menu.groups.push_back(group);
    }
    const MenuEncodeResult encoded = EncodeMenuFile(menu, Table());
    ASSERT_TRUE(encoded.error.empty()) << encoded.error;
    // Guards the point of the test: a shorter file would pass without reusing the table.
    ASSERT_GT(encoded.bytes.size(), 256u);
    const MenuParseResult parsed = ParseMenuFile(encoded.bytes, Table());
    ASSERT_EQ(parsed.status, MenuFileStatus::Ok);
    EXPECT_EQ(parsed.menu, menu);
}

// Flips one bit in each stored byte in turn, including the seed and both CRC bytes. A CRC detects
// any single-bit error, so no position may get through.
TEST(MenuFileFormat, ABrokenByteFailsTheCheck) {
    const std::vector<std::uint8_t> good = EncodeMenuFile(SampleMenu(7), Table()).bytes;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::vector<std::uint8_t> bad = good;
        bad[i] ^= 0x10;
        EXPECT_EQ(ParseMenuFile(bad, Table()).status, MenuFileStatus::BadCrc) << "byte " << i;
    }
}

TEST(MenuFileFormat, AFileOverTheLimitIsRefusedEvenWithAGoodCheck) {
    std::vector<std::uint8_t> plain{0, 1};
    Put(plain, "group");
    plain.push_back(0);
    std::vector<std::uint8_t> exact = plain;
    // Leaves two bytes for the CRC that Store appends, so the file ends up exactly at the limit.
    exact.resize(kMaxMenuFileBytes - 2, 0);  // padding after the content is harmless
    const std::vector<std::uint8_t> atLimit = Store(exact, 3);
    ASSERT_EQ(atLimit.size(), kMaxMenuFileBytes);
    EXPECT_EQ(ParseMenuFile(atLimit, Table()).status, MenuFileStatus::Ok);

    // One byte more, with the CRC computed anew. The check is therefore correct, and only the size
    // can be the reason for refusal.
    exact.push_back(0);
    const std::vector<std::uint8_t> over = Store(exact, 3);
    ASSERT_EQ(over.size(), kMaxMenuFileBytes + 1);
    EXPECT_EQ(ParseMenuFile(over, Table()).status, MenuFileStatus::TooLarge);
}

// Groups 16 to 19 carry a library name that would give BadName if it were read. The Ok status thus
// proves that reading stops after the sixteenth group.
TEST(MenuFileFormat, GroupsBeyondSixteenAreNotRead) {
    std::vector<std::uint8_t> plain{0, 20};
    for (int g = 0; g < 20; ++g) {
        Put(plain, "g" + std::to_string(g));
        plain.push_back(1);
        Put(plain, "t");
        Put(plain, g < 16 ? "P.dll" : "../not/read.dll");
    }
    const MenuParseResult parsed = ParseMenuFile(Store(plain, 9), Table());
    ASSERT_EQ(parsed.status, MenuFileStatus::Ok);
    ASSERT_EQ(parsed.menu.groups.size(), 16u);
    EXPECT_EQ(parsed.menu.groups[15].nameKey, "g15");
}

// Items 8 to 10 must still be read past, though they are not kept. If reading stopped after the
// eighth, "t8" would be taken as the name of the next group.
TEST(MenuFileFormat, ItemsBeyondEightAreSkippedAndTheNextGroupStillParses) {
    std::vector<std::uint8_t> plain{0, 2};
    Put(plain, "first");
    plain.push_back(11);
    for (int j = 0; j < 11; ++j) {
        Put(plain, "t" + std::to_string(j));
        Put(plain, "Page" + std::to_string(j) + ".dll");
    }
    Put(plain, "second");
    plain.push_back(1);
    Put(plain, "last");
    Put(plain, "Last.dll");
    const MenuParseResult parsed = ParseMenuFile(Store(plain, 200), Table());
    ASSERT_EQ(parsed.status, MenuFileStatus::Ok);
    ASSERT_EQ(parsed.menu.groups.size(), 2u);
    ASSERT_EQ(parsed.menu.groups[0].pages.size(), 8u);
    EXPECT_EQ(parsed.menu.groups[0].pages[7], (MenuPage{"t7", "Page7.dll"}));
    EXPECT_EQ(parsed.menu.groups[1].nameKey, "second");
    EXPECT_EQ(parsed.menu.groups[1].pages, (std::vector<MenuPage>{{"last", "Last.dll"}}));
}

TEST(MenuFileFormat, CountsAndTextsThatRunPastTheContentEndThere) {
    {
        // 255 groups announced, content ends inside the first name.
        std::vector<std::uint8_t> plain{0, 255};
        // The announced 255 is capped at 16. The first name ends with the content, and the other
        // 15 groups read as empty names with no items.
        Put(plain, "cut-off na", false);
        const MenuParseResult parsed = ParseMenuFile(Store(plain, 1), Table());
        ASSERT_EQ(parsed.status, MenuFileStatus::Ok);
        ASSERT_EQ(parsed.menu.groups.size(), 16u);
        EXPECT_EQ(parsed.menu.groups[0].nameKey, "cut-off na");
        for (const MenuGroupDefinition& g : parsed.menu.groups) EXPECT_TRUE(g.pages.empty());
    }
    {
        // An item whose library name is cut by the end is still a bare name.
        std::vector<std::uint8_t> plain{0, 1};
        Put(plain, "g");
        plain.push_back(3);
        Put(plain, "t");
        Put(plain, "NormalTrim", false);
        const MenuParseResult parsed = ParseMenuFile(Store(plain, 1), Table());
        ASSERT_EQ(parsed.status, MenuFileStatus::BadName);  // the next two items have no name at all
    }
    {
        // Differs from the block before only in its item count, 1 in place of 3. No item is left
        // without a library name, so the cut name is accepted.
        std::vector<std::uint8_t> plain{0, 1};
        Put(plain, "g");
        plain.push_back(1);
        Put(plain, "t");
        Put(plain, "NormalTrim", false);
        const MenuParseResult parsed = ParseMenuFile(Store(plain, 1), Table());
        ASSERT_EQ(parsed.status, MenuFileStatus::Ok);
        EXPECT_EQ(parsed.menu.groups[0].pages[0].library, "NormalTrim");
    }
}

// 64 characters is the longest key. The terminator after it must be consumed too, or it would be
// read as the item count and shift everything behind it.
TEST(MenuFileFormat, KeysOfSixtyFourCharacters) {
    const std::string key64(64, 'k');
    {
        std::vector<std::uint8_t> plain{0, 2};
        Put(plain, key64);
        plain.push_back(0);
        Put(plain, "next");
        plain.push_back(0);
        const MenuParseResult parsed = ParseMenuFile(Store(plain, 5), Table());
        ASSERT_EQ(parsed.status, MenuFileStatus::Ok);
        ASSERT_EQ(parsed.menu.groups.size(), 2u);
        EXPECT_EQ(parsed.menu.groups[0].nameKey, key64);
        EXPECT_EQ(parsed.menu.groups[1].nameKey, "next");
    }
    {
        // Longer keys are read up to 64 characters; the 65th is skipped.
        std::vector<std::uint8_t> plain{0, 1};
        // Has 65 characters and no terminator: the reader keeps 64, passes over the X in the place
        // of the terminator, and takes the next byte as the count.
        Put(plain, key64 + "X", false);
        plain.push_back(0);  // read as the item count
        const MenuParseResult parsed = ParseMenuFile(Store(plain, 5), Table());
        ASSERT_EQ(parsed.status, MenuFileStatus::Ok);
        EXPECT_EQ(parsed.menu.groups[0].nameKey, key64);
        EXPECT_TRUE(parsed.menu.groups[0].pages.empty());
    }
}

// Separators, drive letters, dot names, the empty name and names over 63 characters are refused.
// Reader and writer must agree, so that the writer cannot make a file the reader turns down.
TEST(MenuFileFormat, APageNameMustBeABareFileName) {
    const std::vector<std::string> bad = {"../Page.dll", "..\\Page.dll", "sub/Page.dll", "sub\\Page.dll",
                                          "/abs/Page.dll", "C:Page.dll", "..", ".", "", std::string(64, 'p')};
    for (const std::string& library : bad) {
        std::vector<std::uint8_t> plain{0, 1};
        Put(plain, "g");
        plain.push_back(1);
        Put(plain, "t");
        Put(plain, library);
        EXPECT_EQ(ParseMenuFile(Store(plain, 77), Table()).status, MenuFileStatus::BadName) << library;
        EXPECT_FALSE(EncodeMenuFile({0, {{"g", {{"t", library}}}}}, Table()).error.empty()) << library;
    }
    for (const std::string& library : {std::string("Page.dll"), std::string("a.b-c_d.so"), std::string(63, 'p')}) {
        EXPECT_TRUE(IsBareFileName(library)) << library;
        EXPECT_TRUE(EncodeMenuFile({0, {{"g", {{"t", library}}}}}, Table()).error.empty()) << library;
    }
}

// Each case goes just past one limit: 17 groups, 9 items, or a key of 65 characters. The name with
// a NUL inside would be read back as "a", and its "b" would then be taken as the item count.
TEST(MenuFileFormat, TheWriterRefusesWhatTheReaderWouldNotGiveBack) {
    MenuDefinition tooManyGroups{0, std::vector<MenuGroupDefinition>(17)};
    EXPECT_FALSE(EncodeMenuFile(tooManyGroups, Table()).error.empty());

    MenuDefinition tooManyItems{0, {{"g", std::vector<MenuPage>(9, MenuPage{"t", "P.dll"})}}};
    EXPECT_FALSE(EncodeMenuFile(tooManyItems, Table()).error.empty());

    EXPECT_FALSE(EncodeMenuFile({0, {{std::string(65, 'k'), {}}}}, Table()).error.empty());
    EXPECT_FALSE(EncodeMenuFile({0, {{"g", {{std::string(65, 'k'), "P.dll"}}}}}, Table()).error.empty());
    EXPECT_FALSE(EncodeMenuFile({0, {{std::string("a\0b", 3), {}}}}, Table()).error.empty());

    // 16 groups of 8 pages with long names do not fit in 4096 bytes.
    MenuDefinition tooLong{0, {}};
    // Titles and library names alone need 16 * 8 * (65 + 64) = 16512 bytes with their terminators,
    // though each count and each name is within its own limit.
    for (int g = 0; g < 16; ++g)
        tooLong.groups.push_back({std::string(64, 'g'), std::vector<MenuPage>(8, {std::string(64, 't'), std::string(63, 'p')})});
    const MenuEncodeResult encoded = EncodeMenuFile(tooLong, Table());
    EXPECT_FALSE(encoded.error.empty());
    // A refused menu gives no bytes at all, so a caller cannot store a partial file by mistake.
    EXPECT_TRUE(encoded.bytes.empty());
}

TEST(MenuFileFormat, ADifferentTableDoesNotReadTheSameContent) {
    MenuScrambleTable other = Table();
    // Flipping the lowest bit changes this entry by one, so the group count of 3 decodes as 2 or 4
    // and the rest of the content is unaffected. A wrong table therefore shows up as a different
    // menu, not as a failed check.
    other[(5 + 1) % 256] ^= 0x01;  // the key byte of the group count under seed 5
    const std::vector<std::uint8_t> stored = EncodeMenuFile(SampleMenu(5), Table()).bytes;
    const MenuParseResult parsed = ParseMenuFile(stored, other);
    ASSERT_EQ(parsed.status, MenuFileStatus::Ok);  // the check is on the stored bytes
    EXPECT_NE(parsed.menu, SampleMenu(5));
}

}  // namespace
}  // namespace korvane
