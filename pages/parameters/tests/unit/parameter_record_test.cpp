// The parameter record's decoders and the correction table's checks and
// file, without a window or a host.
#include "parameters/correction_table.h"
#include "parameters/multi_parameters.h"

#include "common/page_settings.h"
#include "common/parameter_record.h"
#include "common/reply_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace parameter_record_test {

using namespace parameters;
using namespace page::records;
using Bytes = std::vector<std::uint8_t>;

// Shifts the IEEE bit pattern out from the top byte down, so the result is big-endian whatever the
// host's byte order: 1.25f is 0x3FA00000 and gives 3F A0 00 00.
Bytes Float(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return {std::uint8_t(b >> 24), std::uint8_t(b >> 16), std::uint8_t(b >> 8), std::uint8_t(b)};
}

// A whole record: guard, selector, index, bytes 4-5, floats with their gaps.
Bytes Record(std::uint8_t selector, std::uint8_t index, float a, float b, float c = 0.0f, std::uint8_t byte5 = 0) {
    // Offsets in the finished record: selector at 2, index at 3, float A at 6-9, float B at 11-14,
    // float C at 16-19. Tests that slice a record count on these positions.
    Bytes r{0x4B, 0x56, selector, index, 0, byte5};
    for (float f : {a, b, c}) {
        const Bytes x = Float(f);
        r.insert(r.end(), x.begin(), x.end());
        // The size is 10 after A and 15 after B, so both get a gap byte; after C it is 20 and the
        // record ends without one.
        if (r.size() < 20) r.push_back(0);
    }
    return r;
}

// The write reply carries the whole record while the read reply starts at the selector, so the
// same values sit two bytes apart and the decoder has to choose the offset by command.
TEST(ParameterRecord, RepliesOf203And204PlaceTheRecordApart) {
    MultiParameterData data;
    const Bytes rec = Record(2, 0, 1.25f, 500.0f, 20.0f);
    const auto decode = [&](int command, const Bytes& d) {
        // Ten header bytes come before the data: byte 6 is the command and byte 7 a count that
        // also covers the two zero bytes after it, so a 20-byte record is announced as 22.
        Bytes frame{0x86, 0x9D, 0xB7, 0x15, 0x01, 0x02, std::uint8_t(command), std::uint8_t(d.size() + 2), 0, 0};
        frame.insert(frame.end(), d.begin(), d.end());
        data.DecodeReply(frame, command);
    };
    decode(kParameterWrite, rec);
    const int density = ValueEditIndex(19010);
    EXPECT_FLOAT_EQ(data.Values[density].GetFloat(), 1.25f);
    // Clears what the write reply stored; otherwise the checks below would pass on the old 20.0
    // even if the read reply were ignored.
    data.Values[ValueEditIndex(19014)].MarkNotRead();
    decode(kParameterRead, Bytes(rec.begin() + 2, rec.end()));   // from the selector on
    EXPECT_TRUE(data.Values[ValueEditIndex(19014)].IsValid());
    EXPECT_FLOAT_EQ(data.Values[ValueEditIndex(19014)].GetFloat(), 20.0f);

    // Selector 3 keeps float A (the constant 1.0) out of every item.
    decode(kParameterWrite, Record(3, 0, 7.0f, 4599.0f, 190.5f));
    // Float B lands in item 19017 and float C in 19013. Each selector has its own mapping: under
    // selector 2 above, float C belonged to 19014.
    EXPECT_FLOAT_EQ(data.Values[ValueEditIndex(19017)].GetFloat(), 4599.0f);
    EXPECT_FLOAT_EQ(data.Values[ValueEditIndex(19013)].GetFloat(), 190.5f);
}

TEST(ParameterRecord, ShortRowOutOfRangeAndNibbles) {
    MultiParameterData data;
    const auto decode204 = [&](const Bytes& d) {
        Bytes frame{0x86, 0, 0, 0, 0, 0, kParameterRead, std::uint8_t(d.size() + 2), 0, 0};
        frame.insert(frame.end(), d.begin(), d.end());
        return data.DecodeReply(frame, kParameterRead);
    };
    // A reply cut inside float B stores float A, carried whole, and
    // nothing of float B.
    Bytes rec = Record(1, 0, 600.0f, 80.0f);
    // The slice takes record bytes 2-11: selector, index, bytes 4-5, all of float A, its gap and a
    // single byte of float B. Decoding returns false yet keeps float A, so a false result does not
    // mean that the data is unchanged.
    EXPECT_FALSE(decode204(Bytes(rec.begin() + 2, rec.begin() + 12)));
    EXPECT_FLOAT_EQ(data.Values[ValueEditIndex(19071)].GetFloat(), 600.0f);
    EXPECT_TRUE(data.Values[ValueEditIndex(19072)].IsNotRead());
    // Row 5 of a five-row table changes nothing.
    rec = Record(6, 5, 1.0f, 2.0f);
    // Row indexes start at 0, so 5 is the first one past a five-row table.
    decode204(Bytes(rec.begin() + 2, rec.end()));
    for (const auto& item : data.DensityFirst) EXPECT_TRUE(item.IsNotRead());
    // Only 0x10 is "measured" for the pressure; the low nibble is the temperature.
    struct Case { std::uint8_t byte5; int pressure, temperature; };
    // The high nibble is kept in place, not shifted down: 0x21 gives pressure 0x20 and temperature
    // 1. All three cases decode into the same data, so 0x01 must also overwrite the 0x10 left by
    // the case before it.
    for (const Case c : {Case{0x11, 0x10, 1}, Case{0x01, 0, 1}, Case{0x21, 0x20, 1}}) {
        rec = Record(34, 188, 0, 0, 0, c.byte5);
        decode204(Bytes(rec.begin() + 2, rec.end()));
        EXPECT_EQ(data.PressureSource.GetInteger(), c.pressure);
        EXPECT_EQ(data.TemperatureSource.GetInteger(), c.temperature);
    }
}

// --- the correction table's check ----------------------------------------------------

EditValue V(double v) { return {false, page::TypedValue{v}}; }
// Builds a field that holds text (empty flag false) whose parsing failed for the given reason,
// unlike kEmpty, where the flag itself is set.
EditValue Refused(page::ParseError why) {
    page::TypedValue typed;
    typed.error = why;
    return {false, typed};
}
const EditValue kEmpty{true, {}};
const EditValue kNotNumber = Refused(page::ParseError::NotANumber);

struct CheckCase {
    const char* what;
    std::optional<int> count;
    std::vector<EditValue> first, second;
    TableRefusal refusal;
    // Zero-based row of the refused cell; -1 when the table passes or the refusal concerns the
    // table as a whole, such as its order or a missing count.
    int row;
};

TEST(CorrectionTable, CheckRefusesBeforeAnythingIsSent) {
    const double inf = std::numeric_limits<double>::infinity();
    // Values may rise or fall but must do so strictly: 100, 50, 20 passes, while 100, 150, 120
    // changes direction and 100, 100 stands still. A parsed 1e40 exceeds the largest float (about
    // 3.4e38) and is expected as NotNumber, whereas a parse error OutOfRange keeps its own
    // refusal. A field of blanks counts as empty although its flag is false.
    const CheckCase cases[] = {
        {"falling", 3, {V(100), V(50), V(20)}, {V(1), V(1), V(1)}, TableRefusal::None, -1},
        {"no count", std::nullopt, {}, {}, TableRefusal::NoCount, -1},
        {"turns", 3, {V(100), V(150), V(120)}, {V(1), V(1), V(1)}, TableRefusal::Unordered, -1},
        {"equal", 2, {V(100), V(100)}, {V(1), V(1)}, TableRefusal::Unordered, -1},
        {"loaded zeros", 2, {V(0), V(0)}, {V(1), V(1)}, TableRefusal::Unordered, -1},
        {"empty factor", 5, {V(1), V(2), V(3), V(4), V(5)}, {V(1), V(1), V(1), kEmpty, V(1)}, TableRefusal::EmptySecond, 3},
        {"empty value", 2, {V(1), kEmpty}, {V(1), V(1)}, TableRefusal::EmptyFirst, 1},
        {"no number", 2, {V(1), kNotNumber}, {V(1), V(1)}, TableRefusal::NotNumberFirst, 1},
        {"factor beyond float", 2, {V(1), V(2)}, {V(1e40), V(1)}, TableRefusal::NotNumberSecond, 0},
        {"blanks only", 2, {V(1), Refused(page::ParseError::Empty)}, {V(1), V(1)}, TableRefusal::EmptyFirst, 1},
        {"value past single precision", 2, {Refused(page::ParseError::OutOfRange), V(2)}, {V(1), V(1)},
         TableRefusal::OutOfRangeFirst, 0},
        {"factor past single precision", 2, {V(1), V(2)}, {V(1), Refused(page::ParseError::OutOfRange)},
         TableRefusal::OutOfRangeSecond, 1},
        {"infinite", 2, {V(inf), V(2)}, {V(1), V(1)}, TableRefusal::NotNumberFirst, 0},
    };
    for (const CheckCase& c : cases) {
        const TableCheck check = CheckTable(c.count, c.first, c.second);
        EXPECT_EQ(check.refusal, c.refusal) << c.what;
        EXPECT_EQ(check.row, c.row) << c.what;
        // The checked values are handed back only for an accepted table; with any refusal in these
        // cases the list stays empty.
        EXPECT_EQ(check.first.empty(), c.refusal != TableRefusal::None) << c.what;
    }
}

// --- the table file ----------------------------------------------------------------------

class TableFile : public ::testing::Test {
protected:
    // The test's name is part of the folder name, so fixtures in one run do not meet each other's
    // files.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pfd-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // GoogleTest runs this after a failed ASSERT as well, so the folder goes either way.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir_ / name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned. An existing file of that name is truncated.
        std::ofstream(p) << text;
        return p.string();
    }
    std::filesystem::path dir_;
};

// A shorter table over a longer one: the count says how many rows there are;
// every other key of the file stays, the old rows past the count too.
TEST_F(TableFile, SaveThenLoadGivesTheTextsBackAndKeepsOtherKeys) {
    const std::string path = Write("t.pfd", "[OTHER]\nKEEP=1\n[PFTRIM_DATA]\nPOINTS=4\nMEDIA_PRESS3=9\n");
    // Three rows use key indexes 0-2, leaving MEDIA_PRESS3 of the old file just past the new
    // count. The empty factor in the last row must not stop the load, unlike a factor key that is
    // absent.
    const std::vector<TableRow> rows{{"100", "1.01"}, {"200.5", "0.99"}, {"2.50e1", ""}};
    ASSERT_TRUE(SaveTableFile(PressureCorrection(), path, rows));
    page::PointFileRefusal refusal;
    const std::optional<TableFileLoad> load = LoadTableFile(PressureCorrection(), path, refusal);
    ASSERT_TRUE(load);
    EXPECT_EQ(load->points, 3);
    ASSERT_EQ(load->rows.size(), 3u);
    EXPECT_EQ(load->rows[1].first, "200.5");
    EXPECT_EQ(load->rows[2].first, "2.50e1") << "the text as saved, not the number read";
    EXPECT_EQ(page::ReadIniString("PFTRIM_DATA", "MEDIA_PRESS3", path, "gone"), "9");
    EXPECT_EQ(page::ReadIniString("OTHER", "KEEP", path, ""), "1");
}

// Each table reads only its own section and keys: the temperature table
// beside the pressure table in one file, each loads its own.
TEST_F(TableFile, EachTableKeepsToItsOwnSectionAndKeys) {
    const std::string path = Write("both.tfd", "");
    ASSERT_TRUE(SaveTableFile(PressureCorrection(), path, std::vector<TableRow>{{"1", "2"}, {"3", "4"}}));
    page::PointFileRefusal refusal;
    // Has to run before the temperature table is saved: the file exists but holds only the
    // pressure section, which makes it foreign to this table, not unreadable.
    EXPECT_FALSE(LoadTableFile(TemperatureCorrection(), path, refusal));
    EXPECT_EQ(refusal.fault, page::PointFileFault::Foreign);
    ASSERT_TRUE(SaveTableFile(TemperatureCorrection(), path, std::vector<TableRow>{{"-20", "1.1"}, {"80", "0.9"}}));
    EXPECT_EQ(page::ReadIniString("TFTRIM_DATA", "MEDIA_TEMP1", path, ""), "80");
    EXPECT_EQ(page::ReadIniString("TFTRIM_DATA", "CORRECT_FACTOR0", path, ""), "1.1");
    // Loading the pressure table after the second save shows that saving one table leaves the
    // other's section intact.
    EXPECT_EQ(LoadTableFile(PressureCorrection(), path, refusal)->rows[1].second, "4");
    EXPECT_EQ(LoadTableFile(TemperatureCorrection(), path, refusal)->rows[0].first, "-20");
}

// A file not whole for the page loads nothing, the refusal naming the key.
TEST_F(TableFile, MalformedFiles) {
    using F = page::PointFileFault;
    struct Case { const char* text; F fault; const char* key; };
    // The count is judged before the rows: POINTS=1 is refused for the count although
    // CORRECT_FACTOR0 is absent too. Without a POINTS key in its section the file is foreign.
    // Section and key names match in any case, but the refusal reports the upper-case key; where a
    // row lacks both entries, the value is named before the factor.
    const Case cases[] = {
        {"[PFTRIM_DATA]\nPOINTS=1\nMEDIA_PRESS0=1\n", F::CountOutOfRange, "POINTS"},
        {"[PFTRIM_DATA]\nMEDIA_PRESS0=1\n", F::Foreign, "POINTS"},
        {"[OTHER]\nPOINTS=3\n", F::Foreign, "POINTS"},
        {"not an ini file at all", F::Foreign, "POINTS"},
        {"", F::Foreign, "POINTS"},
        {"[PFTRIM_DATA]\nPOINTS=-5\n", F::CountOutOfRange, "POINTS"},
        // More points than the page has rows.
        {"[PFTRIM_DATA]\nPOINTS=12\nMEDIA_PRESS9=10\nMEDIA_PRESS10=11\n", F::CountOutOfRange, "POINTS"},
        // A row the count promises, or its factor, missing.
        {"[pftrim_data]\npoints=2\nmedia_press0=5\ncorrect_factor0=1\n", F::ValueMissing, "MEDIA_PRESS1"},
        {"[PFTRIM_DATA]\nPOINTS=2\nMEDIA_PRESS0=5\nCORRECT_FACTOR0=1\nMEDIA_PRESS1=6\n", F::ValueMissing,
         "CORRECT_FACTOR1"},
    };
    for (const Case& c : cases) {
        page::PointFileRefusal refusal;
        EXPECT_FALSE(LoadTableFile(PressureCorrection(), Write("m.pfd", c.text), refusal)) << c.text;
        EXPECT_EQ(refusal.fault, c.fault) << c.text;
        EXPECT_EQ(refusal.key, c.key) << c.text;
    }
    page::PointFileRefusal refusal;
    // This file was never written, which is reported as Unreadable; the empty file above exists
    // and is Foreign instead.
    EXPECT_FALSE(LoadTableFile(PressureCorrection(), (dir_ / "missing.pfd").string(), refusal));
    EXPECT_EQ(refusal.fault, F::Unreadable);
}

TEST_F(TableFile, AnUnwritableFolderIsReported) {
    const std::vector<TableRow> rows{{"1", "1"}, {"2", "1"}};
    // Neither parent folder exists, so the save must return false.
    EXPECT_FALSE(SaveTableFile(PressureCorrection(), (dir_ / "no" / "such" / "t.pfd").string(), rows));
}

}  // namespace parameter_record_test
