// The user trim frame without windows: the decoders keep to the page's rows,
// the write's checks and conversions per variant, and the point file.
#include "fake_host.h"
#include "usertrim/usertrim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace usertrim;

// The bits are copied into an integer and sent out highest byte first, so the result doesn't
// depend on the byte order of the machine running the test. 1.5f is 0x3FC00000 and gives 3F C0 00
// 00.
std::vector<std::uint8_t> Float(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return {std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
}

// A long-frame reply carrying `data` as the host passes it on.
std::vector<std::uint8_t> Frame(int command, std::vector<std::uint8_t> data) {
    // The delimiter, five address bytes, the command, the byte count and two status bytes come
    // before the data. The count covers the status bytes too, hence size() + 2: the 13 bytes of a
    // PointReply give 15. The last byte holds the place of the check byte and stays 0, it is not
    // computed.
    std::vector<std::uint8_t> f{0x86, 0x00, 0, 0, 0, 0, static_cast<std::uint8_t>(command),
                                static_cast<std::uint8_t>(data.size() + 2), 0, 0};
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(0);
    return f;
}

// Goes in through OnReply, so a test exercises the table's choice of decoder by command number as
// well as the decoder itself.
void Decode(UserTrimData& data, int command, std::vector<std::uint8_t> bytes) {
    data.OnReply(command, Frame(command, std::move(bytes)));
}

// A sub-code 5 reply of 202 for point `index`.
std::vector<std::uint8_t> PointReply(std::uint8_t index, float collected, float calibration) {
    // Each float follows a code byte of its own, so the collected value fills data bytes 4 to 7
    // and the calibration value bytes 9 to 12.
    std::vector<std::uint8_t> d{5, index, 0, 12};
    for (auto b : Float(collected)) d.push_back(b);
    d.push_back(12);
    for (auto b : Float(calibration)) d.push_back(b);
    return d;
}

TEST(UserTrimDecoders, PointsBeyondThePagesRowsAndOtherSelectorsChangeNothing) {
    UserTrimData data;
    // The 5 is the page's row count, which makes index 4 the last one stored.
    InstallUserTrimDecoders(data, 5);
    Decode(data, 202, PointReply(4, 1.5f, 2.5f));
    Decode(data, 202, PointReply(5, 9.0f, 9.0f));    // a sixth point on a five-point page
    Decode(data, 202, PointReply(255, 9.0f, 9.0f));
    EXPECT_EQ(data.CollectedValue[4].GetFloat(), 1.5f);
    EXPECT_EQ(data.CalibrationValue[4].GetFloat(), 2.5f);
    // The table has an item at index 5 even for a five-row page, so the refused point can be
    // checked as still unread.
    EXPECT_TRUE(data.CollectedValue[5].IsNotRead());
    // The live value only for selector 1.
    std::vector<std::uint8_t> live{1, 12};
    for (auto b : Float(100.0f)) live.push_back(b);
    Decode(data, 200, live);
    live[0] = 3;
    live[5] = 0;
    Decode(data, 200, live);
    EXPECT_EQ(data.CollectionValue.GetFloat(), 100.0f);
    // The write's echo: the fields two bytes later, behind the guard prefix.
    Decode(data, 201, {0xA5, 0x5A, 0, 0x45, 0x02});
    EXPECT_EQ(data.ControlByte.GetInteger(), 0x45);
    EXPECT_EQ(data.DirectionByte.GetInteger(), 0x02);
}

// One write check: the range unit, the rows as typed, and what comes out.
struct CheckCase {
    const char* what;
    const Variant& (*variant)();
    int unit;
    std::vector<const char*> collected;
    std::vector<const char*> calibration;
    // Empty means accepted only when refusalText is empty too; a case with refusalText set is
    // refused although this holds nothing.
    std::optional<Message> refusal;
    // The first row as it would be stored, which is kPa only for pressure units: the cases expect
    // 100 for 212 degF, 68 for a degF value left as it is and 0.8 for a density.
    float firstCalibrationKPa;   // when accepted
    // 1 when the collected values rise down the rows, 2 when they fall (3, 2, 1). It follows the
    // collected column alone: 50, 86 against 212, 32 is still 1. Refused cases carry 0, which is
    // not compared.
    int direction;
    const char* refusalText = "";   // the typed-value rule's refusal, when the message is none of the page's
};

class UserTrimChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(UserTrimChecks, RefuseOrConvert) {
    const CheckCase& c = GetParam();
    const Variant& v = c.variant();
    UserTrimData data;
    // A full command 15 reply of 17 bytes with everything zero but the range unit at byte 2. The
    // unit has to be in the table before CheckTable runs, because the check converts and refuses
    // by it.
    std::vector<std::uint8_t> pv(17, 0);
    pv[2] = static_cast<std::uint8_t>(c.unit);
    Decode(data, 15, pv);
    TableInput in;
    // The calibration list sets the row count and the loop indexes both lists with it, so a case
    // must give at least as many collected texts.
    in.count = static_cast<int>(c.calibration.size());
    for (std::size_t i = 0; i < c.calibration.size(); ++i) {
        in.collectedText[i] = c.collected[i];
        in.calibrationText[i] = c.calibration[i];
        const page::FloatParse k = page::ParseFloat(c.collected[i]);
        const page::FloatParse p = page::ParseFloat(c.calibration[i]);
        // The text is handed over in any case but the number only when parsing gave one, so an
        // empty row and a row reading "abc" stay distinguishable for the check.
        if (k.value) in.collected[i] = *k.value;
        if (p.value) in.calibration[i] = *p.value;
    }
    testing_support::FakeHost host;
    host.dictionary["typed_value_not_number"] = "%s: not a number";
    host.dictionary["typed_value_out_of_range"] = "%s: %s..%s";
    host.dictionary["field_calibration_of_point"] = "calibration %d";
    host.dictionary["field_collected_of_point"] = "collected %d";
    page::HostLink link{&data};
    link.SetExeFunc(&testing_support::FakeHost::Entry);
    CheckedTable out;
    const std::optional<Refusal> refusal = CheckTable(v, data, link, in, out);
    // This test must come first: such cases leave c.refusal empty and would otherwise fall through
    // to the accepted branch and fail there.
    if (*c.refusalText != '\0') {
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->text, c.refusalText) << c.what;
        return;
    }
    if (c.refusal) {
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->message, *c.refusal) << c.what;
        // A refusal with one of the page's own messages carries no text, so the two kinds can't be
        // mixed up.
        EXPECT_EQ(refusal->text, "") << c.what;
        return;
    }
    ASSERT_FALSE(refusal) << c.what << " refused with " << static_cast<int>(refusal->message);
    // The tolerance is needed for converted values: 14.50377 psi times 6.894757 is only nearly 100
    // kPa.
    EXPECT_NEAR(out.calibrationKPa[0], c.firstCalibrationKPa, 1e-3) << c.what;
    EXPECT_EQ(out.direction, c.direction) << c.what;
}

// Tests are named by position (case0, case1) because the descriptions contain spaces and commas,
// which test names may not have. Inserting a case in the middle therefore renames those after it;
// failures print the description instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserTrimChecks,
    testing::Values(
        CheckCase{"degF stores degC", UserTrimPage01, 33, {"50", "86"}, {"212", "32"}, std::nullopt, 100.0f, 1},
        CheckCase{"psi", UserTrimPage01, 6, {"3", "2", "1"}, {"14.50377", "20", "30"}, std::nullopt, 100.0f, 2},
        CheckCase{"bar on the five-point page", UserTrimPage04, 7, {"1", "2"}, {"1", "2"}, std::nullopt, 100.0f, 1},
        CheckCase{"fixed factors, bar", UserTrimPage06, 7, {"1", "2"}, {"0.5", "1"}, std::nullopt, 50.0f, 1},
        CheckCase{"fixed factors leave degF as it is", UserTrimPage06, 33, {"1", "2"}, {"68", "70"}, std::nullopt,
                  68.0f, 1},
        CheckCase{"density unconverted", UserTrimPage07, 91, {"0.81", "1.0", "1.19"}, {"0.8", "1.0", "1.2"},
                  std::nullopt, 0.8f, 1},
        CheckCase{"Special", UserTrimPage01, 253, {"1", "2"}, {"1", "2"}, Message::SpecialUnit, 0, 0},
        CheckCase{"no collected value", UserTrimPage01, 12, {"1", ""}, {"1", "2"}, Message::CollectedEmpty, 0, 0},
        CheckCase{"a loaded text that is no number", UserTrimPage04, 12, {"1", "2"}, {"1", "abc"}, std::nullopt, 0, 0,
                  "calibration 2: not a number"},
        CheckCase{"nan collected", UserTrimPage04, 12, {"nan", "2"}, {"1", "2"}, std::nullopt, 0, 0,
                  "collected 1: not a number"},
        CheckCase{"past single precision typed", UserTrimPage01, 12, {"1", "2"}, {"1", "1e39"}, std::nullopt, 0, 0,
                  "calibration 2: -3.402823e+38..3.402823e+38"},
        CheckCase{"no calibration value", UserTrimPage01, 12, {"1", "2"}, {"", "2"}, Message::CalibrationEmpty, 0, 0},
        CheckCase{"equal calibration values", UserTrimPage01, 12, {"1", "2"}, {"1", "1"}, Message::CalibrationOrder, 0,
                  0},
        CheckCase{"collected values turn back", UserTrimPage01, 12, {"1", "3", "2"}, {"1", "2", "3"},
                  Message::CollectedOrder, 0, 0}),
    [](const testing::TestParamInfo<CheckCase>& info) { return "case" + std::to_string(info.index); });

class UserTrimPointFile : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes whole.
        dir_ = std::filesystem::temp_directory_path() / ("utf_unit_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const char* name, const std::string& content) {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps the \r\n of the content as given. The stream is a temporary, so the
        // file is closed at the end of this statement and can be read as soon as the path is
        // returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(UserTrimPointFile, RoundTripKeepsOtherKeysAndReadsOldFiles) {
    // The file starts with ten points and a value at index 8. Saving three points must leave that
    // value in place, and loading must stop at the new count and not return it.
    const std::string path = Write("ten.utf", "[utrim_data]\r\npoints=10\r\nPRESVAL8=88\r\n[OTHER]\r\nX=1\r\n");
    ASSERT_TRUE(SavePointFile(path, 3, {"0", "5.5", "1e1"}));
    page::PointFileRefusal refusal;
    const std::optional<PointFile> file = LoadPointFile(path, 15, refusal);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->count, 3);
    // Values travel as text, so "1e1" comes back as typed and not as 10.
    EXPECT_EQ(file->values, (std::vector<std::string>{"0", "5.5", "1e1"}));
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("PRESVAL8=88"), std::string::npos);
    EXPECT_NE(content.find("X=1"), std::string::npos);
    EXPECT_NE(content.find("\r\n"), std::string::npos);

    // A file not whole for the page (no count, a value the count promises
    // missing, a count beyond the page's rows) loads nothing and says why.
    using F = page::PointFileFault;
    struct Case {
        const char* content;
        int rows;
        F fault;
        const char* key;
    };
    // The key names the entry at fault: with three points promised and only PRESVAL0 there, it is
    // PRESVAL1, the first one missing. A count of 15 on five rows is refused for the count
    // although its values are missing too, and a single point is refused even on fifteen rows.
    const Case cases[] = {
        {"[UTRIM_DATA]\r\nPRESVAL0=1\r\n", 15, F::Foreign, "POINTS"},
        {"[UTRIM_DATA]\r\nPOINTS=3\r\nPRESVAL0=1\r\n", 5, F::ValueMissing, "PRESVAL1"},
        {"[UTRIM_DATA]\r\nPOINTS=15\r\n", 5, F::CountOutOfRange, "POINTS"},
        {"[UTRIM_DATA]\r\nPOINTS=1\r\nPRESVAL0=1\r\n", 15, F::CountOutOfRange, "POINTS"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that a fault left by the one before can't satisfy the checks.
        refusal = {};
        EXPECT_FALSE(LoadPointFile(Write("bad.utf", c.content), c.rows, refusal)) << c.content;
        EXPECT_EQ(refusal.fault, c.fault) << c.content;
        EXPECT_EQ(refusal.key, c.key) << c.content;
    }
    // A save into a path that cannot be written says so.
    EXPECT_FALSE(SavePointFile((dir_ / "no" / "such" / "dir.utf").string(), 2, {"1", "2"}));
}

}  // namespace
