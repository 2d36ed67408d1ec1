/*
 * Tests the record form of the compiled dictionary, in which a text is stored as its bytes plus a
 * shift and closed by a terminator. AppendRecord builds the byte lists, ReadAllRecords turns them
 * back into texts, and ReadRecord is checked alone for its result and position. Cut, overlong and
 * wrongly shifted data show where reading stops.
 */
#include "dictionary/dct_records.h"

#include <gtest/gtest.h>

namespace korvane::dct {
namespace {

constexpr std::uint8_t kShift = 0x2D;

TEST(DctRecords, RecordIsShiftedBytesAndTerminator)
{
    std::vector<std::uint8_t> out;
    AppendRecord(out, "A\xB4\xED", kShift);  // "A" and a GBK character
    // The sums wrap at eight bits: 0xED + 0x2D = 0x11A is stored as 0x1A. The terminator is a
    // shifted zero, hence kShift itself.
    const std::vector<std::uint8_t> expected = {0x41 + kShift, (0xB4 + kShift) & 0xFF, (0xED + kShift) & 0xFF, kShift};
    EXPECT_EQ(out, expected);
}

TEST(DctRecords, RoundTripKeepsEveryNonZeroByte)
{
    std::string all;
    // Starts at 1 because a zero byte would end the record.
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::vector<std::string> texts = {"LANGUAGE", "CN", "", all, "line\nbreak"};
    std::vector<std::uint8_t> bytes;
    for (const auto& t : texts) AppendRecord(bytes, t, kShift);
    EXPECT_EQ(ReadAllRecords(bytes, kShift), texts);
}

TEST(DctRecords, ZeroByteInTextCutsTheRecord)
{
    std::vector<std::uint8_t> bytes;
    // The length 5 brings the zero and "cd" into the view.
    AppendRecord(bytes, std::string_view("ab\0cd", 5), kShift);
    EXPECT_EQ(ReadAllRecords(bytes, kShift), std::vector<std::string>{"ab"});
}

struct ReadCase {
    const char* name;
    std::vector<std::uint8_t> data;
    ReadResult first;
    std::size_t wholeRecords;
};

TEST(DctRecords, DamagedDataNeverReadsPastTheEnd)
{
    std::vector<std::uint8_t> tooLong(kMaxRecordBytes + 5, 0x41);
    std::vector<std::uint8_t> maxLen(kMaxRecordBytes, 0x41);
    maxLen.push_back(kShift);
    const std::vector<ReadCase> cases = {
        {"empty", {}, ReadResult::End, 0},
        {"no terminator", {0x41, 0x42}, ReadResult::End, 0},
        {"one record then a cut one", {0x41, kShift, 0x42}, ReadResult::Ok, 1},
        {"lone terminator is an empty record", {kShift}, ReadResult::Ok, 1},
        {"record without end within the limit", tooLong, ReadResult::TooLong, 0},
        {"record of exactly the limit", maxLen, ReadResult::Ok, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t pos = 0;
        std::string text;
        EXPECT_EQ(ReadRecord(c.data, pos, kShift, text), c.first);
        EXPECT_LE(pos, c.data.size());
        EXPECT_EQ(ReadAllRecords(c.data, kShift).size(), c.wholeRecords);
    }
}

TEST(DctRecords, WrongShiftGivesGarbageNotACrash)
{
    std::vector<std::uint8_t> bytes;
    AppendRecord(bytes, "LANGUAGE", kShift);
    // The terminator 0x2D now reads as 0xFF, so the record never ends.
    const auto records = ReadAllRecords(bytes, kShift + 1);
    ASSERT_LE(records.size(), 1u);
    if (!records.empty()) {
        EXPECT_NE(records[0], "LANGUAGE");
    }
}

}  // namespace
}  // namespace korvane::dct
