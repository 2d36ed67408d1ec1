// ClonePage02 as the program runs it against the simulated density meter
// (HART 5, one-byte identity): the enter without handshake, the read of the
// nine groups with their full tables and exact requests, the trim record
// from a database in the program's folder, the clone file, and the write to
// a second instrument that reads back equal; every refusal before a frame.
#include "clone_page_fixture.h"

#include "common/sqlite3_wrapper.h"
#include "platform/checked_format.h"
#include "sim/density_profile.h"
#include "sim/linetrim_table.h"
#include "sim/range_commands.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace clone02_page_test {

using namespace clone_page_fixture;
namespace dn = sim::density;

constexpr int kSensorBox = 13003, kRangeBox = 13000, kLinBox = 13009, kTempBox = 13010, kUserBox = 13005,
              kBasicBox = 13008, kInfoBox = 13007, kMeterRangeBox = 13012, kMeterLinBox = 13011;
constexpr std::size_t kBlockSize = 2256, kFileSize = 2303, kAt = kFileHead;

// Floats with a byte before each (as the writes send them), `lead` bytes first.
Bytes Record(std::size_t lead, std::initializer_list<float> values, std::size_t size) {
    Bytes r(lead, 0);
    for (const float v : values) r = Cat(Cat(r, FloatBytes(v)), Bytes{0});
    r.resize(size, 0);
    return r;
}

// Tables with values in order, every function on: 4 linearisation points,
// 3 temperatures by 2 densities, 3 user trim points.
void Tables(sim::DeviceState& s) {
    namespace lt = sim::linetrim;
    lt::LineTrim line = lt::ReadLineTrim(s);
    line.control = 0x07;
    line.direction = 0x91;
    line.count = 4;
    line.points = {{0.5f, 1.0f}, {1.0f, 2.0f}, {1.5f, 3.0f}, {2.0f, 4.0f}};
    lt::WriteLineTrim(s, line);
    for (std::size_t i = 0; i < 3; ++i)
        lt::WriteUserTrimPoint(s, i, {10.0f * static_cast<float>(i), 11.0f * static_cast<float>(i)});
    s.records["config/1"] = {3, 2};
    s.records["config/3"] = {3};
    for (std::size_t r = 0; r < 3; ++r) {
        const float t = 20.0f + 10.0f * static_cast<float>(r);
        s.records[lt::PointRecord(11, r)] = Record(2, {t + 0.5f, t}, 11);
        s.records[lt::PointRecord(13, r, 0)] = Record(1, {0.9f + t / 100.0f, 1.1f + t / 100.0f, 1.3f}, 15);
    }
    s.records[lt::PointRecord(12, 0)] = Record(2, {0.99f, 1.2f, 1.4f}, 16);
    dn::WriteSelector(s, 'A', {1});   // a voltage output, not the instrument's default
}

// The spans of the block that each group's writer sends (the trim record
// after byte 840 comes from the database, not from the instrument).
const std::vector<WrittenGroup> kWritten{
    // The sensor-limit unit's choice, the limits, the pair B 789 chooses and
    // the codes.
    {"sensor configuration",
     {{788, 1, kFlip}, {780, 1, kFlip}, {784, 4}, {744, 4}, {748, 4}, {768, 4}, {772, 4}, {765, 1, kFlip},
      {766, 1, kFlip}, {760, 4}, {764, 1, kFlip}}},
    // The unit, the range values and the sensor serial number.
    {"range", {{677, 1, 92}, {680, 4}, {684, 4}, {672, 3}}},
    // The point count and the first point of both series.
    {"linearisation", {{25, 1, kLess}, {28, 4, kNudge}, {112, 4, kNudge}}},
    // Both counts, the first point of each series and of the first row, the
    // two further parameters.
    {"temperature compensation",
     {{196, 1, kLess}, {197, 1, kLess}, {200, 4, kNudge}, {232, 4, kNudge}, {264, 4, kNudge}, {304, 4, kNudge},
      {812, 4}, {816, 4}}},
    // The point count and the first point of both series.
    {"user trim", {{624, 1, kLess}, {628, 4, kNudge}, {648, 4, kNudge}}},
    // Damping, alarm, display and the output option.
    {"basic settings", {{688, 4}, {668, 1, kFlip}, {808, 3}, {820, 1, kFlip}, {824, 4}}},
    // Tag, descriptor, date, final assembly and message.
    {"information", {{696, 6}, {702, 12}, {738, 3}, {692, 3}, {714, 24}}},
    // The temperature meter's unit (32 or 33) and range values.
    {"meter range", {{828, 1, kFlip}, {832, 4}, {836, 4}}},
    // The temperature meter's two points.
    {"meter linearisation", {{792, 4}, {800, 4}}},
};

// The second instrument: another device id and other settings in the groups written.
void MakeSecondInstrument(sim::DeviceState& s) {
    namespace lt = sim::linetrim;
    s.identity.deviceId = 0x04B9F7;
    // Other tables in every point the page writes.
    for (std::size_t i = 0; i < 21; ++i) s.records[lt::PointRecord(4, i)] = Record(2, {-1.0f, -2.0f}, 16);
    for (std::size_t i = 0; i < 5; ++i) s.records[lt::PointRecord(5, i)] = Record(2, {-3.0f, -4.0f}, 16);
    for (std::size_t r = 0; r < 8; ++r) {
        s.records[lt::PointRecord(11, r)] = Record(2, {-5.0f, -6.0f}, 11);
        for (std::size_t k = 0; k < 4; ++k) s.records[lt::PointRecord(13, r, k)] = Record(1, {-7.0f, -8.0f, -9.0f}, 15);
    }
    for (std::size_t k = 0; k < 4; ++k) s.records[lt::PointRecord(12, k)] = Record(2, {-1.5f, -2.5f, -3.5f}, 16);
    s.records["config/1"] = {8, 10};
    s.records["config/2"] = {21};
    s.records["config/3"] = {5};
    s.records["config/0"] = {0x00, 0x00};
    s.records["display"] = {0, 0, 0, 0};
    s.records["alarm"] = {0};
    SetOtherInformation(s);
    Bytes range = s.records[std::string(sim::range::kTemperatureRangeRecord)];
    range[0] = 33;
    s.records[std::string(sim::range::kTemperatureRangeRecord)] = range;
}

class Clone02Page : public CloneFixture {
protected:
    Clone02Page() {
        groupBoxes_ = {kSensorBox, kRangeBox, kLinBox, kTempBox, kUserBox, kBasicBox, kInfoBox, kMeterRangeBox,
                       kMeterLinBox};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = Tables) {
        OpenClone({"ClonePage02", dn::kProfileName.data(), "009E004B0002B.men", std::move(language)}, 202, prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7_02"); }
    // The trim database of the program's folder: one row per id, the
    // counts 3 and 2, values from `base`.
    void MakeTrimDatabase(std::uint32_t id, double base) {
        const auto dir = std::filesystem::path(folder_.Path()) / "DataBase";
        std::filesystem::create_directories(dir);
        CppSQLite3DB db;
        db.Open((dir / "TempTrim352.db").string());
        std::string columns = "TTNumber, ManufactureID, DeviceID, LongAddress, TempPoints, DensityPoints";
        std::string values = "1, 158, 75, " + std::to_string(id) + ", 3, 2";
        for (int i = 0; i < 8; ++i) {
            columns += ", TempBDZ" + std::to_string(i) + ", TempCJZ" + std::to_string(i);
            values += ", " + std::to_string(base + i) + ", " + std::to_string(base + 10 + i);
            for (int j = 0; j < 10; ++j) {
                const std::string ij = std::to_string(i) + std::to_string(j);
                columns += ", DensityBDZ" + ij + ", DensityCJZ" + ij;
                values += ", " + std::to_string(base + 100 * i + j) + ", " + std::to_string(base + 1000 + 100 * i + j);
            }
        }
        db.Execute("create table Table352 (" + columns + ");");
        db.Execute("insert into Table352 values (" + values + ");");
    }
};

double DoubleAt(const Bytes& file, std::size_t at) {
    double d;
    std::memcpy(&d, file.data() + kAt + at, 8);
    return d;
}

// --- enter and read ------------------------------------------------------------------------

TEST_F(Clone02Page, EnterReadsTheProtectionAndTheFunctionsWithoutHandshake) {
    OpenPage();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15), Cfg(0x00)}));
    EXPECT_FALSE(Enabled(kWrite));
    EXPECT_TRUE(Enabled(kRead));
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(Clone02Page, ReadingEveryGroupSendsTheFullTables) {
    OpenPage();
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0xFF)};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({E(14)});
    for (const std::uint8_t s : {0x36, 0x30, 0x31, 0x32, 0x33, 0x34, 0x37, 0x38, 0x39, 0x3A, 0x41}) add({Cfg(s)});
    add({E(14), E(15)});
    add({Cfg(0x02)});
    for (std::uint8_t i = 0; i < 21; ++i) add({Cfg(0x04, i)});   // whatever the count (4) says
    add({Cfg(0x01), Cfg(0x08)});
    for (std::uint8_t r = 0; r < 8; ++r) add({Cfg(0x0B, r)});
    for (std::uint8_t k = 0; k < 4; ++k) add({Cfg(0x0C, k)});
    for (std::uint8_t r = 0; r < 8; ++r)
        for (std::uint8_t k = 0; k < 4; ++k) add({Cfg(0x0D, r, k)});
    add({Cfg(0x03)});
    for (std::uint8_t i = 0; i < 5; ++i) add({Cfg(0x05, i)});
    add({E(15), E(162), E(164), Cfg(0x00), Cfg(0x0A)});
    add({E(12), E(13), E(16)});
    add({{141, {0x00}}});
    add({Cfg(0x50, 0), Cfg(0x50, 1)});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_read_clone_parameters_ok")});
    EXPECT_EQ(LastProgressTotal(), 101);
    EXPECT_TRUE(Enabled(kWrite));
}

// The functions off: their groups send nothing and add nothing to the total.
TEST_F(Clone02Page, TheFunctionBitsDecideTheTableGroupsShares) {
    OpenPage("EN", [](sim::DeviceState& s) { s.records["config/0"] = {0x00, 0x00}; });
    Tick({kLinBox, kTempBox, kUserBox, kMeterRangeBox});
    Frames();
    Press(kRead);
    EXPECT_EQ(Frames(), (std::vector<Frame>{E(0), Cfg(0xFF), {141, {0x00}}}));
    EXPECT_EQ(LastProgressTotal(), 2 + 1);
}

TEST_F(Clone02Page, AFailureInsideAGroupEndsTheReadAndKeepsTheBlockInvalid) {
    OpenPage();
    Tick({kRangeBox, kMeterLinBox, kInfoBox});
    sim_.SetFault(0, 16, sim::Fault{sim::FaultKind::ResponseCode, 6});
    Frames();
    Press(kRead);
    const auto frames = Commands(Frames());
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 202), 1);   // the identification only
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed") + "\nThe instrument refused command 16: Device-specific command error (response code 6)."});
    EXPECT_FALSE(Enabled(kWrite));
}

// --- the file and the trim record ------------------------------------------------------------

TEST_F(Clone02Page, ReadAndSaveWritesTheBlockWithTheTrimRecordOfTheDatabase) {
    uitest::FileDialogRecorder files;
    MakeTrimDatabase(dn::kDeviceId, 5.0);
    OpenPage();
    Press(kSelectAll);
    const std::string path = Dir() + "/round.cf7";
    const Bytes file = ReadAndSave(path, files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 25), "TORVAX H38CT4 Clone File.");
    EXPECT_EQ(file[25], 0);
    EXPECT_EQ(files.Requests().front().fileName, "H38CT4-309729");   // 0x04B9E1
    const auto le = Le;
    ExpectFields(file, {
        {0, Bytes(9, 1)},
        {10, {0x9E, 0, 0x4B, 0, 0, 0, 0xE1, 0xB9, 0x04, 0}},
        {20, {2, dn::kSoftwareRevision, 1}},   // identification bytes 3 and 1 around the revision
        {23, {0x07, 0x91, 4}},
        {196, {3, 2}},
        {624, {3}},
        {744, le(3.0f)},
        {748, le(0.0f)},
        {752, le(500.0f)},    // sensor parameter 0x30: the frequency output's two values
        {756, le(1500.0f)},
        {764, {3, 5, 8}},     // codes of 0x32..0x34
        {768, le(1.0f)},      // 0x36
        {789, {1}},           // 0x41, the output type Tables set
        {828, {32}},
        {832, le(150.0f)},
        {836, le(-50.0f)},
        {840, {3, 0, 0, 0, 2, 0, 0, 0}},
    });
    EXPECT_EQ(DoubleAt(file, 848 + 16), 7.0);            // TempBDZ2
    EXPECT_EQ(DoubleAt(file, 912 + 16), 17.0);           // TempCJZ2
    EXPECT_EQ(DoubleAt(file, 976 + 8 * 21), 206.0);      // DensityBDZ21
    EXPECT_EQ(DoubleAt(file, 1616 + 8 * 21), 1206.0);    // DensityCJZ21
    EXPECT_EQ(DoubleAt(file, 848 + 24), 0.0);            // past the three temperatures

    // A fresh page loads it: every box ticked again.
    ExpectLoadsIntoAFreshPage(path, files, kMeterLinBox);
}

// A database that is there but cannot be read: a box naming it and why, no
// file written (one already there stays as it was), the page usable again
// at once; held by another program, the wait is the pages' few seconds.
// Without a database file the clone is saved without the record.
TEST_F(Clone02Page, ADatabaseThatCannotBeReadSavesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(const std::string& db)> make;
        std::string box;   // the box's text, the database's path for %s; empty: saved
    };
    const std::vector<Case> cases{
        {"held", [this](const std::string&) { MakeTrimDatabase(dn::kDeviceId, 5.0); },
         "The compensation database is in use by another program: %s\nClose that program and try again."},
        {"not_a_database", [](const std::string& db) { std::ofstream(db) << std::string(300, 'x'); },
         "Compensation database error: %s\nUNKNOWN_ERROR[26]: file is not a database"},
        {"no_file", [](const std::string&) {}, ""},
    };
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kInfoBox});
    const std::string db = (std::filesystem::path(folder_.Path()) / "DataBase" / "TempTrim352.db").string();
    const std::string path = Dir() + "/kept.cf7";
    const Bytes before(kFileSize, 0x3C);
    for (const Case& c : cases) {
        std::filesystem::remove_all(std::filesystem::path(db).parent_path());
        std::filesystem::create_directories(std::filesystem::path(db).parent_path());
        c.make(db);
        CppSQLite3DB other;
        if (std::string(c.name) == "held") {
            other.Open(db);
            other.Execute("begin exclusive;");
        }
        // A file already there is kept when nothing is saved (the page asks
        // first whether to replace it).
        if (c.box.empty()) std::filesystem::remove(path);
        else WriteWhole(path, before);
        files.Answer(path);
        const auto start = std::chrono::steady_clock::now();
        Press(kReadAndSave);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::milliseconds(kDatabaseWaitMs + 10000)) << c.name;
        EXPECT_FALSE(busy_.IsBusy()) << c.name;
        EXPECT_TRUE(Enabled(kReadAndSave)) << c.name;
        EXPECT_TRUE(Enabled(kWrite)) << c.name << ": the instrument's groups were read";
        const Bytes file = ReadWhole(path);
        if (c.box.empty()) {
            EXPECT_TRUE(Boxes().empty()) << c.name;
            ASSERT_EQ(file.size(), kFileSize) << c.name;
            EXPECT_EQ(std::string(file.begin(), file.begin() + 25), "TORVAX H38CT4 Clone File.") << c.name;
            EXPECT_TRUE(std::all_of(file.begin() + kAt + 840, file.begin() + kAt + kBlockSize,
                                    [](std::uint8_t b) { return b == 0; }))
                << c.name << ": no record";
        } else {
            ASSERT_EQ(Boxes().size(), 2u) << c.name << ": " << testing::PrintToString(BoxTexts());
            EXPECT_EQ(Boxes()[1].text, korvane::CheckedFormat(c.box, {std::string_view(db)})) << c.name;
            EXPECT_EQ(Boxes()[1].caption, "Error") << c.name;
            EXPECT_EQ(file, before) << c.name;
        }
        ClearBoxes();
    }
}

// --- writing -------------------------------------------------------------------------------

TEST_F(Clone02Page, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    ASSERT_GE(run.writeFrames.size(), 2u);
    EXPECT_EQ(run.writeFrames[0], E(0));   // identified by command 0 alone
    EXPECT_EQ(run.writeFrames[1].command, 201);
    EXPECT_EQ(run.writeProgressTotal, 114);
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x04B9F7u);
    // The first 840 bytes: the trim record after them comes from the database.
    ExpectReadBackEqual(run.first, run.second, kFileSize, 840, 16);
}

// The sensor configuration: the limits divided by 1000 when the new
// instrument reports them in kg/m3 (92), and the pair B 789 chooses.
TEST_F(Clone02Page, TheSensorLimitsFollowTheNewInstrumentsUnit) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kSensorBox});
    const Bytes file = ReadAndSave(Dir() + "/sensor.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const Bytes block = BlockOf(file);
    auto config = [](std::uint8_t selector, const Bytes& named) {
        Bytes d{selector};
        d.resize(18, 0);
        for (std::size_t i = 0; i < named.size(); i += 2) d[named[i] - 2] = named[i + 1];
        return d;
    };
    auto floats = [](std::uint8_t selector, const Bytes& a, const Bytes& b) {
        Bytes d{selector, 0, 0, 0};
        d.insert(d.end(), a.begin(), a.end());
        d.push_back(0);
        d.insert(d.end(), b.begin(), b.end());
        d.resize(18, 0);
        return d;
    };
    struct Case {
        std::uint8_t unit;
        float divisor;
    };
    for (const Case c : {Case{92, 1000.0f}, Case{91, 1.0f}}) {
        sim_.ModifyState(0, [&](sim::DeviceState& s) { s.records[std::string(dn::kSensorRecord)][3] = c.unit; });
        const std::vector<Frame> written = Write();
        const float upper = 3.0f / c.divisor, lower = 0.0f / c.divisor;
        const std::vector<Frame> expected{
            E(0),
            {201, Guarded(config(0x3A, {3, block[788]}))},
            {201, Guarded(config(0x38, {3, block[780]}))},
            {201, Guarded(floats(0x39, BlockFloat(block, 784), Bytes(4, 0)))},
            E(14),
            {132, Guarded(Cat(Cat(Bytes{0, 0, 0}, FloatBytes(upper)), FloatBytes(lower)))},
            // B 789 (18) is not 0: the pair of 0x36.
            {201, Guarded(floats(0x36, BlockFloat(block, 768), BlockFloat(block, 772)))},
            {201, Guarded(config(0x33, {3, block[765]}))},
            {201, Guarded(config(0x34, {3, block[766]}))},
            {201, Guarded(floats(0x31, BlockFloat(block, 760), Bytes(4, 0)))},
            {201, Guarded(config(0x32, {3, block[764]}))},
        };
        EXPECT_EQ(written, expected) << int(c.unit);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")}) << int(c.unit);
        EXPECT_EQ(LastProgressTotal(), 10);
    }
}

TEST_F(Clone02Page, TheTemperatureMetersRangeAndLinearisationFrames) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kMeterRangeBox, kMeterLinBox});
    const Bytes file = ReadAndSave(Dir() + "/meter.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const Bytes block = BlockOf(file);
    sim_.ModifyState(0, MakeSecondInstrument);
    const std::vector<Frame> written = Write();
    auto lin = [&](std::uint8_t i) {
        return Frame{201, Guarded(Cat(Cat(Cat(Bytes{0x50, i, 0, 0}, BlockFloat(block, 792 + 4u * i)), Bytes{0}),
                                      Cat(BlockFloat(block, 800 + 4u * i), Bytes(5, 0))))};
    };
    EXPECT_EQ(written, (std::vector<Frame>{
                           E(0), {142, Guarded(Cat(Bytes{0x00, 32}, Bytes(8, 0)))},
                           {142, Guarded(Cat(Cat(Bytes{0x01, 32}, BlockFloat(block, 832)), BlockFloat(block, 836)))},
                           lin(0), lin(1)}));
    EXPECT_EQ(sim_.StateOf(0).records.at(std::string(sim::range::kTemperatureRangeRecord))[0], 32);
    // A failed first frame: the second is not sent, the group fails.
    sim_.SetFault(0, 142, sim::Fault{sim::FaultKind::ResponseCode, 6});
    const auto frames = Commands(Write());
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 142), 3);   // one frame, three attempts
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 201), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("send_failed")}));
}

// A table group falling silent part way: the new instrument holds the new
// count with only some points, and the box says how many of them it took
// and that writing the group again completes the table.  Silent at the
// count, the instrument took nothing of the group: the box tells only the
// failure.
TEST_F(Clone02Page, ATableGroupFallingSilentSaysHowManyPointsTheInstrumentTook) {
    struct Case {
        const char* name;
        int box;
        Bytes silentAt;         // the 201 request's data after the guard prefix
        int written, planned;   // the points; planned 0: no progress line
    };
    const std::vector<Case> cases{
        {"linearisation", kLinBox, {0x04, 2}, 2, 21},
        // 8 temperatures and 4 density frames, then the first row's.
        {"temperature compensation", kTempBox, {0x0D, 0, 0}, 12, 44},
        {"user trim", kUserBox, {0x05, 4}, 4, 5},
        {"at the count", kLinBox, {0x02}, 0, 0},
    };
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kLinBox, kTempBox, kUserBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/tables.cf7", files).size(), kFileSize);
    sim_.ModifyState(0, MakeSecondInstrument);
    for (const Case& c : cases) {
        sim::RequestMatch match;
        const Bytes prefix = Guarded(c.silentAt);
        for (std::size_t i = 0; i < prefix.size(); ++i) match.bytes.push_back({i, prefix[i]});
        sim_.SetFault(0, 201, match, sim::Fault{sim::FaultKind::NoAnswer});
        Tick({c.box});
        ClearBoxes();
        Write();
        std::string box = Dict("send_failed") + "\n";
        if (c.planned > 0)
            box += "The instrument took " + std::to_string(c.written) + " of " + std::to_string(c.planned) +
                   " points: its table is incomplete. Writing the group again completes it.\n";
        box += "The instrument did not answer command 201.";
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), box})) << c.name;
        sim_.ClearFaults();
    }
}

// The temperature compensation table in full whatever the counts say (the
// tenth density alone in the fourth block), the switch from the read-back,
// the closing frames; with the function off in the block, only the switch off.
TEST_F(Clone02Page, TheTemperatureCompensationFramesInBothBitStates) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kTempBox});
    const Bytes file = ReadAndSave(Dir() + "/comp.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const Bytes block = BlockOf(file);
    auto frame = [](Bytes named) {
        named.resize(18, 0);
        return Frame{201, Guarded(named)};
    };
    auto values = [&](std::uint8_t selector, std::uint8_t i, std::uint8_t j, std::vector<std::size_t> at) {
        Bytes d{selector, i, j, 0};
        for (const std::size_t a : at) d = Cat(Cat(d, BlockFloat(block, a)), Bytes{0});
        return frame(d);
    };
    std::vector<Frame> expected{E(0), frame({0x01, block[196], block[197]})};
    for (std::uint8_t r = 0; r < 8; ++r) expected.push_back(values(0x0B, r, 0, {232u + 4u * r, 200u + 4u * r}));
    for (std::uint8_t k = 0; k < 3; ++k)
        expected.push_back(values(0x0C, k, 0, {264u + 12u * k, 268u + 12u * k, 272u + 12u * k}));
    expected.push_back(values(0x0C, 3, 0, {300}));
    for (std::uint8_t r = 0; r < 8; ++r) {
        const std::size_t row = 304u + 40u * r;
        for (std::uint8_t k = 0; k < 3; ++k)
            expected.push_back(values(0x0D, r, k, {row + 12u * k, row + 4 + 12u * k, row + 8 + 12u * k}));
        expected.push_back(values(0x0D, r, 3, {row + 36}));
    }
    expected.push_back(values(0x08, 0, 0, {812, 816}));
    expected.push_back(Cfg(0x00));
    // The instrument's 0x07 with bits 3 to 5 cleared and bit 1 set; B's bits
    // 2 and 3 from the block's 0x91.
    expected.push_back(frame({0x00, 0x07, 0x91}));
    for (const std::uint8_t sub : {0xF9, 0xFE, 0xFF}) expected.push_back(frame({sub}));
    EXPECT_EQ(Write(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(LastProgressTotal(), 51);

    LoadChanged(file, {{23, {0x05}}}, Dir() + "/comp_off.cf7", files);
    ASSERT_TRUE(Boxes().empty());
    EXPECT_EQ(Write(), (std::vector<Frame>{E(0), Cfg(0x00), frame({0x00, 0x05, 0x91}), frame({0xFF})}));
    EXPECT_EQ(LastProgressTotal(), 3);
    EXPECT_EQ(sim_.StateOf(0).records.at("config/0")[0], 0x05);
}

// The user trim: five points whatever the count, then frames that name
// bytes 2 to 4 only and carry the last point's tail (the rule of reuse).
TEST_F(Clone02Page, TheUserTrimFramesKeepTheLastPointsTail) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kUserBox});
    const Bytes file = ReadAndSave(Dir() + "/user.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const Bytes block = BlockOf(file);
    auto frame = [](Bytes named, const Bytes& tail) {
        named = Cat(named, tail);
        named.resize(18, 0);
        return Frame{201, Guarded(named)};
    };
    auto point = [&](std::size_t k) {
        return Cat(Cat(Cat(Bytes{12}, BlockFloat(block, 628 + 4 * k)), Bytes{12}),
                   Cat(BlockFloat(block, 648 + 4 * k), Bytes(5, 0)));
    };
    std::vector<Frame> expected{E(0), frame({0x03, 3, 0}, {})};
    for (std::uint8_t k = 0; k < 5; ++k) expected.push_back(frame({0x05, k, 0}, point(k)));
    expected.push_back(Cfg(0x00));
    expected.push_back(frame({0x00, 0x07, 0x91}, point(4)));
    expected.push_back(frame({0xFB, 0, 0}, point(4)));
    expected.push_back(frame({0xFF, 0, 0}, point(4)));
    EXPECT_EQ(Write(), expected);
    EXPECT_EQ(LastProgressTotal(), 10);
}

// --- refusals --------------------------------------------------------------------------------

TEST_F(Clone02Page, BadBlocksAreRefusedWithTheirMessageBeforeAnyFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/bad.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    struct Case {
        Field change;
        std::string text;
    };
    const std::vector<Case> cases{
        {{677, {32}}, korvane::CheckedFormat(Dict("err_file_pv_unit"), {32u})},
        {{10, {0x9F}}, korvane::CheckedFormat(Dict("err_file_manufacture"), {0x009Fu})},
        {{16, {0xFF, 0xFF, 0xFF}}, korvane::CheckedFormat(Dict("err_file_long_address"), {0xFFFFFFu})},
        {{828, {34}}, "错误: 温度表量程单位错误!(unit=34)"},
        {{25, {2}}, "错误: 线性化点数不合理!(Points=2)"},
        {{196, {1}}, "错误: 温度点数不合理!(Points=1)"},
        {{624, {1}}, "错误: 用户校准点数不合理!(Points=1)"},
    };
    for (const Case& c : cases) {
        LoadChanged(file, {c.change}, Dir() + "/changed.cf7", files);
        ASSERT_TRUE(Boxes().empty()) << c.change.offset;
        EXPECT_TRUE(Write().empty()) << c.change.offset;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text}) << c.change.offset;
    }
    // A ticked group of the temperature meter that was not read.
    Tick({kRangeBox});
    Press(kRead);
    ExpectWriteRefused({kRangeBox, kMeterLinBox}, "错误: 温度表\"线性化\"数据未读取!");
}

// Another software revision, or a universal revision the page does not
// know, is refused after command 0 and before any write frame.
TEST_F(Clone02Page, AnotherKindOfTransmitterIsRefusedBeforeAnyWriteFrame) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/kind.cf7", files).size(), kFileSize);
    struct Case {
        std::function<void(sim::DeviceState&)> change;
        std::string text;
    };
    const std::vector<Case> cases{
        {[](sim::DeviceState& s) { s.identity.softwareRevision = 0x03; },
         "错误: 变送器类型不匹配[009E004B03][009E004B02]!"},
        {[](sim::DeviceState& s) {
             s.identity.softwareRevision = dn::kSoftwareRevision;
             s.identity.hartRevision = 6;
         },
         "错误: 变送器类型不匹配"},
    };
    for (const Case& c : cases) {
        sim_.ModifyState(0, c.change);
        EXPECT_EQ(Write(), std::vector<Frame>{E(0)});
        ASSERT_EQ(BoxTexts().size(), 2u);
        EXPECT_EQ(BoxTexts()[1].substr(0, c.text.size()), c.text);
    }
}

// --- screenshots ---------------------------------------------------------------------------

class Clone02Shots : public Clone02Page, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone02Shots, Screenshot) {
    OpenPage(GetParam());
    Tick({kRangeBox});
    Press(kRead);
    ExpectRangeShot("clone02-" + GetParam() + ".png");
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone02Shots, ::testing::Values("CN", "EN"));

}  // namespace clone02_page_test
