// The line trim frame without windows: the extension against tables worked
// out by hand, the least-squares fit, the point file as old files hold it
// and as malformed files come, the table decoders and the write's checks.
#include "fake_host.h"
#include "linetrim/linetrim.h"

#include "common/page_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace linetrim;

namespace {

// The extension takes full 15-row columns with the count passed separately, so the short test
// columns are filled up with zeros. Those zeros lie past the count and must not be read as points.
std::vector<double> Padded(std::vector<double> v) {
    v.resize(15, 0.0);
    return v;
}

TEST(Extension, ThreePositivePointsGrowToElevenOnTheirParabola) {
    // P(x) = 0.1 + 1.007 x - 0.00006 x^2 goes through (0, 0.1), (50, 50.3), (100, 100.2).
    const auto P = [](double x) { return 0.1 + 1.007 * x - 0.00006 * x * x; };
    // Calibration values go in first and collected values second. The fit runs the same way,
    // giving the collected value as a function of the calibration value.
    const auto t = ExtendTrimPoints(Padded({0, 50, 100}), Padded({0.1, 50.3, 100.2}), 3, Extension::Positive);
    ASSERT_TRUE(t);
    // The first gap is cut into six steps of 50/6 and the second into four of 12.5, so with the
    // starting point there are 1 + 6 + 4 = 11 rows.
    const std::vector<double> x{0, 50.0 / 6, 100.0 / 6, 25, 200.0 / 6, 250.0 / 6, 50, 62.5, 75, 87.5, 100};
    ASSERT_EQ(t->calibration.size(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(t->calibration[i], x[i], 1e-9) << i;
        EXPECT_NEAR(t->collected[i], P(x[i]), 1e-9) << i;
    }
    // The user's own points keep their values exactly.
    EXPECT_EQ(t->collected[6], 50.3);
    // Exact equality is meant here: a typed point recomputed from the fitted curve could differ in
    // its last bits, and only copying it through guarantees a match. Typed points 2 and 3 land at
    // indices 6 and 10, after six and then four steps.
    EXPECT_EQ(t->collected[10], 100.2);
}

TEST(Extension, ThirteenPointsFitTheLastSevenAndInsertTwo) {
    std::vector<double> x, y;
    for (int i = 0; i < 13; ++i) {
        x.push_back(10.0 * i);
        y.push_back(2.0 * i + 1);   // on a line: every fit gives the line back
    }
    // The typed points lie at 0, 10, ... 120. The new ones fall midway between 80 and 90 and
    // between 90 and 100, which makes 13 + 2 = 15 rows.
    const auto t = ExtendTrimPoints(Padded(x), Padded(y), 13, Extension::Positive);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->calibration.size(), 15u);
    // One point between points 9 and 10 and one between 10 and 11 (1-based).
    EXPECT_NEAR(t->calibration[9], 85.0, 1e-9);
    // Index 11 and not 10: the insertion at index 9 pushes the typed 90 to index 10, so the second
    // midpoint follows it.
    EXPECT_NEAR(t->calibration[11], 95.0, 1e-9);
    // Collected is 2 * (x / 10) + 1, so 85 gives 2 * 8.5 + 1 = 18 and 95 gives 20.
    EXPECT_NEAR(t->collected[9], 18.0, 1e-6);
    EXPECT_NEAR(t->collected[11], 20.0, 1e-6);
    // Both insertions move the last typed point from index 12 to 14; it still has to close the
    // table.
    EXPECT_EQ(t->calibration[14], 120.0);
}

TEST(Extension, FourPointsMirrorIntoFifteen) {
    const auto t = ExtendTrimPoints(Padded({0, 20, 50, 100}), Padded({0, 40, 100, 200}), 4, Extension::Mirrored);
    ASSERT_TRUE(t);
    // The three gaps are cut into 3, 2 and 2 steps, giving 1 + 7 = 8 values from zero upward.
    // Mirroring shares the zero row, so 8 + 7 = 15 rows.
    const std::vector<double> positive{0, 20.0 / 3, 40.0 / 3, 20, 35, 50, 75, 100};
    ASSERT_EQ(t->calibration.size(), 15u);
    for (std::size_t j = 0; j < 8; ++j) {
        // Index 7 is the centre of the mirrored table. Offset j upward holds the positive value
        // and j downward its negative, so the calibration column rises from -100 at index 0 to 100
        // at index 14.
        EXPECT_NEAR(t->calibration[7 + j], positive[j], 1e-9) << j;
        EXPECT_NEAR(t->calibration[7 - j], -positive[j], 1e-9) << j;
        EXPECT_NEAR(t->collected[7 + j], 2 * positive[j], 1e-6) << j;
        EXPECT_NEAR(t->collected[7 - j], -2 * positive[j], 1e-6) << j;
    }
}

TEST(Extension, EightPointsMirrorWithoutAFit) {
    std::vector<double> x, y;
    for (int i = 0; i < 8; ++i) {
        x.push_back(10.0 * i);
        y.push_back(10.0 * i * i);   // no line: mirrored as they stand
    }
    // Eight points already fill one half of the table, so nothing has to be inserted. The
    // comparisons below are exact because the values are only copied or negated; a fitted curve
    // would bring in rounding.
    const auto t = ExtendTrimPoints(Padded(x), Padded(y), 8, Extension::Mirrored);
    ASSERT_TRUE(t);
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(t->calibration[7 + j], x[j]);
        EXPECT_EQ(t->calibration[7 - j], -x[j]);
        // The collected column is negated along with the calibration column: the typed pair (70,
        // 490) at index 14 becomes (-70, -490) at index 0.
        EXPECT_EQ(t->collected[7 - j], -y[j]);
    }
}

TEST(Extension, CountsWithoutARecordGiveNothing) {
    // An unsupported count comes back as an empty result and not as a table passed through
    // unchanged, so a caller has to test the result before using it.
    for (int n : {0, 2, 14}) EXPECT_FALSE(ExtendTrimPoints(Padded({}), Padded({}), n, Extension::Positive)) << n;
    for (int n : {2, 9}) EXPECT_FALSE(ExtendTrimPoints(Padded({}), Padded({}), n, Extension::Mirrored)) << n;
}

TEST(FitPolynomial, LeastSquaresFindsAQuinticFromSevenPoints) {
    const std::array<double, 6> c{1, 1, -0.5, 0.1, -0.01, 0.001};
    std::vector<double> x, y;
    for (int i = 0; i < 7; ++i) {
        const double v = 100.0 + 5.0 * i;   // away from 0: the centring matters
        x.push_back(v);
        double p = 0;
        // Horner's scheme from the highest power down; the coefficient at index k belongs to the
        // k-th power, the same order in which the fit returns its own.
        for (int k = 5; k >= 0; --k) p = p * v + c[static_cast<std::size_t>(k)];
        y.push_back(p);
    }
    // Any centring is internal to the fit: the returned coefficients apply to the plain x, which
    // is why they can be evaluated directly below.
    const std::array<double, 6> a = FitPolynomial(x, y, 5);
    for (std::size_t i = 0; i < x.size(); ++i) {
        double p = 0;
        for (int k = 5; k >= 0; --k) p = p * x[i] + a[static_cast<std::size_t>(k)];
        // The tolerance is relative because the values are large: at x = 100 the quintic is
        // 9095101, so about 0.9 is allowed. The curve is compared and not the coefficients, which
        // are far more sensitive to rounding this far from zero.
        EXPECT_NEAR(p, y[i], std::fabs(y[i]) * 1e-7) << i;
    }
    // Overdetermined and noisy: the straight line of least squares.
    const std::array<double, 6> line = FitPolynomial({0, 1, 2, 3}, {0, 1, 1, 3}, 1);
    // By hand: the means are 1.5 and 1.25, the slope is 4.5 / 5 = 0.9, and the intercept is 1.25 -
    // 0.9 * 1.5 = -0.1.
    EXPECT_NEAR(line[0], -0.1, 1e-12);
    EXPECT_NEAR(line[1], 0.9, 1e-12);
    // The result has six places whatever the degree; those above the requested degree must be
    // exactly zero, so that evaluating all six still gives the line.
    EXPECT_EQ(line[2], 0.0);
}

// Gives each test a directory of its own for point files and removes it afterwards. The process id
// and the test name in the directory name keep tests running at the same time from touching each
// other's files.
class PointFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("linetrim_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "points.ltf").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void WriteRaw(const std::string& bytes) {
        // Binary mode writes the bytes as given, so the CRLF line ends and the non-text bytes of
        // the cases reach the loader unchanged.
        std::ofstream f(path_, std::ios::binary);
        f << bytes;
    }
    // The two numbers are the smallest and largest count accepted: three points, as the page
    // offers, up to the number of rows. The refusal is written to the fixture's member for the
    // test to inspect.
    std::optional<PointFile> Load(const std::string& path) { return LoadPointFile(path, 3, kRows, refusal_); }
    std::optional<PointFile> Load() { return Load(path_); }
    page::PointFileRefusal refusal_;
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(PointFileTest, SavedValuesLoadBackAsTyped) {
    ASSERT_TRUE(SavePointFile(path_, 3, {"0", "50.5", "1e2"}));
    const auto f = Load();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->count, 3);
    // The values are kept as text and not as numbers, so "1e2" must not come back as "100".
    EXPECT_EQ(f->values, (std::vector<std::string>{"0", "50.5", "1e2"}));
}

TEST_F(PointFileTest, ALongerOldFileKeepsItsFurtherKeys) {
    // As the earlier program wrote it: CRLF, other spellings of the names.
    WriteRaw("[Ltrim_Data]\r\nPoints=10\r\npresval0=0\r\nPRESVAL1=10\r\nPRESVAL2=20\r\nPRESVAL3=30\r\nPRESVAL4=40\r\n"
             "PRESVAL5=50\r\nPRESVAL6=60\r\nPRESVAL7=70\r\nPRESVAL8=80\r\nPRESVAL9=90\r\n[OTHER]\r\nKEY=kept\r\n");
    auto f = Load();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->count, 10);
    EXPECT_EQ(f->values[0], "0");
    EXPECT_EQ(f->values[9], "90");
    // Saving over a longer file updates the count and the first five values in place. PRESVAL5 to
    // PRESVAL9 stay behind, and the loader must then stop at the new count.
    ASSERT_TRUE(SavePointFile(path_, 5, {"1", "2", "3", "4", "5"}));
    f = Load();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->count, 5);
    EXPECT_EQ(f->values, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(page::ReadIniString("LTRIM_DATA", "PRESVAL9", path_), "90");
    EXPECT_EQ(page::ReadIniString("OTHER", "KEY", path_), "kept");
}

// A file that is not whole loads nothing, and the refusal says what is
// wrong: the page would otherwise show rows of "0.000" or keep its old
// table as though it were the file's.
TEST_F(PointFileTest, AFileNotWholeLoadsNothingAndSaysWhy) {
    using F = page::PointFileFault;
    struct Case {
        const char* content;
        F fault;
        const char* key;
    };
    // The expected key is the first thing found wrong: POINTS while the section or the count is at
    // fault, otherwise the first value key that fails. With POINTS=5 and only PRESVAL0 and
    // PRESVAL1 present, that is PRESVAL2.
    const Case cases[] = {
        {"", F::Foreign, "POINTS"},
        {"not an ini file at all \x01\x02\xff", F::Foreign, "POINTS"},
        {"[LTRIM_DATA]\nPRESVAL0=1\n", F::Foreign, "POINTS"},
        {"[UTRIM_DATA]\nPOINTS=3\nPRESVAL0=1\nPRESVAL1=2\nPRESVAL2=3\n", F::Foreign, "POINTS"},
        {"[LTRIM_DATA]\nPOINTS=2\nPRESVAL0=1\nPRESVAL1=2\n", F::CountOutOfRange, "POINTS"},   // below the combo's 3
        {"[LTRIM_DATA]\nPOINTS=abc\n", F::CountOutOfRange, "POINTS"},
        {"[LTRIM_DATA]\nPOINTS=-1\n", F::CountOutOfRange, "POINTS"},
        {"[LTRIM_DATA]\nPOINTS=3.5\n", F::CountOutOfRange, "POINTS"},
        {"[LTRIM_DATA]\nPOINTS=\n", F::CountOutOfRange, "POINTS"},
        {"[LTRIM_DATA]\nPOINTS=22\nPRESVAL21=9\n", F::CountOutOfRange, "POINTS"},   // more than the rows
        {"[LTRIM_DATA]\nPOINTS=99999999999999\n", F::CountOutOfRange, "POINTS"},
        {"[LTRIM_DATA]\nPOINTS=5\nPRESVAL0=0\nPRESVAL1=25\n", F::ValueMissing, "PRESVAL2"},   // cut short
        {"[LTRIM_DATA]\nPOINTS=9\nPRESVAL0=0\nPRESVAL1=1\nPRESVAL2=2\nPRESVAL3=3\nPRESVAL4=4\n", F::ValueMissing,
         "PRESVAL5"},
        {"[LTRIM_DATA]\nPOINTS=3\nPRESVAL0=0\nPRESVAL2=2\n", F::ValueMissing, "PRESVAL1"},
        {"[LTRIM_DATA]\nPOINTS=3\nPRESVAL0=0\nPRESVAL1=nan\nPRESVAL2=2\n", F::ValueNotNumber, "PRESVAL1"},
    };
    for (const Case& c : cases) {
        WriteRaw(c.content);
        // Cleared for each case, so that a refusal left by the case before cannot satisfy the
        // checks.
        refusal_ = {};
        EXPECT_FALSE(Load()) << c.content;
        EXPECT_EQ(refusal_.fault, c.fault) << c.content;
        EXPECT_EQ(refusal_.key, c.key) << c.content;
    }
    EXPECT_FALSE(Load((dir_ / "missing.ltf").string()));
    EXPECT_EQ(refusal_.fault, F::Unreadable);
    // For a file that cannot be opened the refusal carries the system's error number, which tells
    // a missing file from other causes.
    EXPECT_EQ(refusal_.error, ENOENT);
}

TEST_F(PointFileTest, AWholeFileLoadsEveryValueItPromises) {
    struct Case {
        const char* content;
        int count;
    };
    // A key that is present but empty counts as a row left blank, unlike an absent key. A count
    // with a blank before it and a zero fraction is still whole, and values past the count are not
    // examined.
    const Case cases[] = {
        {"[LTRIM_DATA]\nPOINTS=3\nPRESVAL0=1\nPRESVAL1=\nPRESVAL2=3\n", 3},   // a row not filled in yet
        {"[LTRIM_DATA]\nPOINTS= 3.000\nPRESVAL0=1\nPRESVAL1=2\nPRESVAL2=3\nPRESVAL3=junk kept by an old save\n", 3},
        {"[LTRIM_DATA]\nPOINTS=21\n"
         "PRESVAL0=0\nPRESVAL1=1\nPRESVAL2=2\nPRESVAL3=3\nPRESVAL4=4\nPRESVAL5=5\nPRESVAL6=6\nPRESVAL7=7\n"
         "PRESVAL8=8\nPRESVAL9=9\nPRESVAL10=10\nPRESVAL11=11\nPRESVAL12=12\nPRESVAL13=13\nPRESVAL14=14\n"
         "PRESVAL15=15\nPRESVAL16=16\nPRESVAL17=17\nPRESVAL18=18\nPRESVAL19=19\nPRESVAL20=20\n", 21},
    };
    for (const Case& c : cases) {
        WriteRaw(c.content);
        const auto f = Load();
        ASSERT_TRUE(f) << c.content;
        EXPECT_EQ(f->count, c.count) << c.content;
        EXPECT_EQ(f->values.size(), static_cast<std::size_t>(c.count)) << c.content;
    }
}

TEST_F(PointFileTest, AFailedSaveSaysSoAndLeavesTheFile) {
    const std::string blocked = (dir_ / "no_such_folder" / "x.ltf").string();
    // The folder does not exist and saving does not create it, so the failure has to show in the
    // return value.
    EXPECT_FALSE(SavePointFile(blocked, 3, {"1", "2", "3"}));
    ASSERT_TRUE(SaveRangeCheck(path_, true));
    EXPECT_TRUE(ReadRangeCheck(path_));
    ASSERT_TRUE(SaveRangeCheck(path_, false));
    EXPECT_FALSE(ReadRangeCheck(path_));
    // A missing settings file reads as an unticked box, not as an error.
    EXPECT_FALSE(ReadRangeCheck((dir_ / "none.ini").string()));
}

// ---------------------------------------------------------------- decoders

std::vector<std::uint8_t> Frame(int command, std::vector<std::uint8_t> data) {
    // A HART long-frame reply: start byte, five address bytes, command, byte count, two status
    // bytes, data and checksum. The count includes the status bytes, hence the + 2. The checksum
    // is left at zero and not computed.
    std::vector<std::uint8_t> f{0x86, 0x00, 0, 0, 0, 0, static_cast<std::uint8_t>(command),
                                static_cast<std::uint8_t>(data.size() + 2), 0, 0};
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(0);
    return f;
}

std::vector<std::uint8_t> Bytes(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    // HART sends floats as IEEE 754 with the high byte first: 100.0f is 0x42C80000 and goes out as
    // 42 C8 00 00.
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

TEST(Decoders, TheTableRepliesFillTheirItems) {
    LineTrimData d;
    InstallLineTrimDecoders(d, LineTrimPage01());
    // The first data byte repeats the sub-command and selects the items to fill; the control and
    // direction bytes follow it.
    d.OnReply(202, Frame(202, {0x00, 0x41, 0x01}));
    EXPECT_EQ(d.TrimControlByte.GetInteger(), 0x41u);
    EXPECT_EQ(d.TrimDirectionByte.GetInteger(), 1u);
    // Sub-command 4 with row index 20, the last of the 21 rows. The collected value comes first
    // and the calibration value second, each after its unit byte.
    std::vector<std::uint8_t> point{4, 20, 0, 12};
    for (auto b : Bytes(99.5f)) point.push_back(b);
    point.push_back(12);
    for (auto b : Bytes(100.0f)) point.push_back(b);
    d.OnReply(202, Frame(202, point));
    EXPECT_EQ(d.CollectedValue[20].GetFloat(), 99.5f);
    EXPECT_EQ(d.CalibrationValue[20].GetFloat(), 100.0f);
    // A point past the rows and the table's end change nothing.
    LineTrimData e;
    InstallLineTrimDecoders(e, LineTrimPage01());
    point[1] = 21;
    e.OnReply(202, Frame(202, point));
    e.OnReply(201, Frame(201, {0xAA, 0x55, 250, 7, 7, 7}));
    e.OnReply(201, Frame(201, {0xAA, 0x55, 255}));
    // Going through the whole item list also catches a stray reply that fills some item other than
    // the two value columns.
    for (const page::CHartItem* item : e.Items()) {
        if (item == &e.ManufacturerId || item == &e.DeviceType) continue;
        EXPECT_TRUE(item->IsNotRead());
    }
    // The write's echo carries its fields two bytes later.
    std::vector<std::uint8_t> echo{0xAA, 0x55, 2, 9};
    e.OnReply(201, Frame(201, echo));
    EXPECT_EQ(e.TrimPointCount.GetInteger(), 9u);
}

// The 15-point variants: a point past their rows, the input kind where the
// variant reads it, and the work mode of the flow meter's variant (its read
// and the echo of its write).
TEST(Decoders, FifteenPointRowsInputKindAndWorkMode) {
    // Index 15 is the first one past a 15-row table, whose rows run from 0 to 14.
    std::vector<std::uint8_t> point{4, 15, 0, 12};
    for (auto b : Bytes(1.0f)) point.push_back(b);
    point.push_back(12);
    for (auto b : Bytes(2.0f)) point.push_back(b);
    LineTrimData p02;
    InstallLineTrimDecoders(p02, LineTrimPage02());
    p02.OnReply(202, Frame(202, point));
    EXPECT_TRUE(p02.CollectedValue[15].IsNotRead());
    p02.OnReply(202, Frame(202, {66, 2}));
    EXPECT_EQ(p02.TrimInputKind.GetInteger(), 2u);
    p02.OnReply(204, Frame(204, {31, 3}));
    // The work mode reply carries the right selector, but this variant does not decode it, so the
    // item must stay unread.
    EXPECT_TRUE(p02.WorkMode.IsNotRead());

    LineTrimData p07;
    InstallLineTrimDecoders(p07, LineTrimPage07());
    p07.OnReply(202, Frame(202, {66, 2}));
    EXPECT_TRUE(p07.TrimInputKind.IsNotRead());
    // Selector 30 is the neighbour of the work mode's 31: the decoder has to check the selector
    // and not just the command number.
    p07.OnReply(204, Frame(204, {30, 3}));
    EXPECT_TRUE(p07.WorkMode.IsNotRead());
    p07.OnReply(204, Frame(204, {31, 2}));
    EXPECT_EQ(p07.WorkMode.GetInteger(), 2u);
    // In this echo the selector comes before the AA 55 prefix, the reverse of command 201, so the
    // value is at byte 3.
    p07.OnReply(203, Frame(203, {31, 0xAA, 0x55, 3}));
    EXPECT_EQ(p07.WorkMode.GetInteger(), 3u);
}

// ------------------------------------------------------------------ checks

TableInput Rows(std::vector<const char*> collected, std::vector<const char*> calibration) {
    TableInput in;
    // The count is taken from the collected column, and the calibration column is indexed with it,
    // so both lists must have the same length.
    in.count = static_cast<int>(collected.size());
    for (std::size_t i = 0; i < collected.size(); ++i) {
        in.collectedText[i] = collected[i];
        in.calibrationText[i] = calibration[i];
        // The text is kept even when it does not parse, and the number is then left at its
        // default. The check needs the text to tell an empty field from a malformed one.
        const auto c = page::ParseFloat(collected[i]);
        const auto k = page::ParseFloat(calibration[i]);
        if (c.value) in.collected[i] = *c.value;
        if (k.value) in.calibration[i] = *k.value;
    }
    return in;
}

void SetUnit(LineTrimData& d, std::uint8_t unit) {
    // In the reply to command 15 the range unit is data byte 2; the other bytes stay zero.
    std::vector<std::uint8_t> reply(17, 0);
    reply[2] = unit;
    d.OnReply(15, Frame(15, reply));
}

TEST(Checks, TheWriteRefusesBeforeAnyFrame) {
    struct Case {
        const char* what;
        std::uint8_t unit;
        TableInput in;
        Message refusal;
        // Counted from 1 as the user sees the rows; 0 means that the refusal concerns the table as
        // a whole.
        int point;
        const char* text = "";   // the typed-value rule's refusal, for a value that is no finite number
    };
    // The "5O" ends in a letter O, and 1e39 is a valid double but too large for the float that is
    // sent. Equal neighbours already break the calibration order, while the collected values may
    // rise or fall but not change direction, as 1, 3, 2 does.
    const Case cases[] = {
        {"special unit", 253, Rows({"1", "2", "3"}, {"0", "50", "100"}), Message::SpecialUnit, 0},
        {"collected missing", 12, Rows({"1", "", "3"}, {"0", "50", "100"}), Message::CollectedEmpty, 2},
        {"calibration missing", 12, Rows({"1", "2", "3"}, {"0", "50", ""}), Message::CalibrationEmpty, 3},
        {"calibration not a number", 12, Rows({"1", "2", "3"}, {"0", "5O", "100"}), Message::SendFailed, 2,
         "calibration 2: not a number"},
        {"collected not a number", 12, Rows({"1", "nan", "3"}, {"0", "50", "100"}), Message::SendFailed, 2,
         "collected 2: not a number"},
        {"calibration past single precision", 12, Rows({"1", "2", "3"}, {"0", "50", "1e39"}), Message::SendFailed, 3,
         "calibration 3: -3.402823e+38..3.402823e+38"},
        {"equal calibration values", 12, Rows({"1", "2", "3"}, {"0", "50", "50"}), Message::CalibrationOrder, 0},
        {"collected turn back", 12, Rows({"1", "3", "2"}, {"0", "50", "100"}), Message::CollectedOrder, 0},
    };
    for (const Case& c : cases) {
        LineTrimData d;
        SetUnit(d, c.unit);
        testing_support::FakeHost host;
        // Short templates make the composed text predictable: the point number goes into the
        // field's name, "calibration 2", and that name into the refusal, "calibration 2: not a
        // number".
        host.dictionary["typed_value_not_number"] = "%s: not a number";
        host.dictionary["typed_value_out_of_range"] = "%s: %s..%s";
        host.dictionary["field_calibration_of_point"] = "calibration %d";
        host.dictionary["field_collected_of_point"] = "collected %d";
        page::HostLink link{&d};
        link.SetExeFunc(&testing_support::FakeHost::Entry);
        CheckedTable out;
        const auto refusal = CheckTable(LineTrimPage01(), d, link, c.in, out);
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->text, c.text) << c.what;
        // The message is compared only where no composed text is expected; for the other cases the
        // text decides.
        if (*c.text == '\0') EXPECT_EQ(refusal->message, c.refusal) << c.what;
        EXPECT_EQ(refusal->point, c.point) << c.what;
    }
}

TEST(Checks, CalibrationValuesAreConvertedFromTheRangeUnit) {
    LineTrimData d;
    testing_support::FakeHost host;
    page::HostLink link{&d};
    link.SetExeFunc(&testing_support::FakeHost::Entry);
    SetUnit(d, 7);   // bar
    CheckedTable out;
    // No refusal means that the table was accepted and the output is filled. One bar is 100 kPa,
    // so 2.5 becomes 250.
    EXPECT_FALSE(CheckTable(LineTrimPage01(), d, link, Rows({"3", "2", "1"}, {"0", "1", "2.5"}), out));
    EXPECT_EQ(out.calibrationKPa[1], 100.0f);
    EXPECT_EQ(out.calibrationKPa[2], 250.0f);
    EXPECT_EQ(out.direction, 2);   // falling collected values
    // The first version writes them as typed.
    EXPECT_FALSE(CheckTable(LineTrimPage08(), d, link, Rows({"1", "2", "3"}, {"0.5", "0.998", "1.2"}), out));
    // The unit is still bar from above, so a conversion would show here as 99.8.
    EXPECT_EQ(out.calibrationKPa[1], 0.998f);
}

}  // namespace
