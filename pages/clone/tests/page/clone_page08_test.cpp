// ClonePage08 through the real host against the simulated H461T firmware of
// the B711 ("b711r71"): its reads, its block of 496 bytes, and the later
// pages' write driver with its writers as this page's row has them.
#include "clone_page_fixture.h"
#include "platform/checked_format.h"
#include "sim/b711_profile.h"
#include "sim/clone_firmwares_clonewr.h"
#include "sim/linetrim_table.h"

#include <array>
#include <cstdio>
#include <filesystem>

namespace clone_page08_test {

using namespace clone_page_fixture;
namespace lt = sim::linetrim;

constexpr int kRangeBox = 13000, kSensorBox = 13003, kLinBox = 13002, kTempBox = 13004, kTrimBox = 13005,
              kBasicBox = 13008, kInfoBox = 13007;
constexpr std::size_t kBlockSize = 496, kFileSize = 543;


// The temperature compensation table as the instrument keeps it: T rows of
// a calibrated and a collected temperature, P calibrated pressures, and the
// collected pressures of each row.
void WriteCompensation(sim::DeviceState& s, std::uint8_t rows, std::uint8_t columns, float base) {
    s.records["config/1"] = {rows, columns};
    for (std::uint8_t t = 0; t < rows; ++t) {
        s.records[lt::PointRecord(11, t)] =
            Join({{0, 32}, FloatBytes(base + 10.0f * t), {32}, FloatBytes(base + 10.0f * t + 0.5f)});
        Bytes row{};
        for (std::uint8_t c = 0; c < 3; ++c) row = Join({row, {12}, FloatBytes(base + 100.0f * t + c)});
        s.records[lt::PointRecord(13, t, 0)] = row;
    }
    s.records[lt::PointRecord(12, 0)] =
        Join({{0, 12}, FloatBytes(base), {12}, FloatBytes(base + 1.0f), {12}, FloatBytes(base + 2.0f)});
    s.records["config/8"] = Join({{0, 0, 0}, FloatBytes(base * 0.5f), {0}, FloatBytes(base * 0.25f)});
}

// The first instrument: every table on, with points of its own.
void MakeFirstInstrument(sim::DeviceState& s) {
    lt::LineTrim line;
    line.control = 0x47;
    line.direction = 0x13;
    line.count = 4;
    line.points = {{1.0f, 1.5f}, {2.0f, 2.5f}, {3.0f, 3.5f}, {4.0f, 4.5f}};
    lt::WriteLineTrim(s, line);
    lt::LineTrim trim;
    trim.control = 0x47;
    trim.direction = 0x13;
    trim.count = 3;
    trim.points = {{10.0f, 11.0f}, {20.0f, 21.0f}, {30.0f, 31.0f}};
    lt::WriteUserTrim(s, trim);
    WriteCompensation(s, 3, 2, 20.0f);
}

// The spans of the block that each group's writer sends.
const std::vector<WrittenGroup> kWritten{
    // The unit, the range values and the sensor limits.
    {"range", {{421, 1, 7}, {424, 4}, {428, 4}, {488, 4}, {492, 4}}},
    // Amplification, excitation, sensor type and current.
    {"sensor configuration", {{388, 1, kFlip}, {389, 1, kFlip}, {390, 1, kFlip}, {391, 1, kFlip}}},
    // The point count and the first point of both series.
    {"linearisation", {{38, 1, kLess}, {40, 4, kNudge}, {100, 4, kNudge}}},
    // Both counts, the first point of each series and of the first row, the
    // two further parameters.
    {"temperature compensation",
     {{160, 1, kLess}, {161, 1, kLess}, {164, 4, kNudge}, {196, 4, kNudge}, {228, 4, kNudge}, {240, 4, kNudge}, {380, 4}, {384, 4}}},
    // The point count and the first point of both series.
    {"user trim", {{336, 1, kLess}, {340, 4, kNudge}, {360, 4, kNudge}}},
    // Damping, transfer function, cut-off, alarm and the output option.
    {"basic settings", {{432, 4}, {420, 1, kFlip}, {400, 1, kFlip}, {401, 1, kFlip}, {392, 1, kFlip}, {396, 4}}},
    // Tag, descriptor, date, final assembly, message and the construction
    // record.
    {"information", {{440, 6}, {446, 12}, {482, 3}, {436, 3}, {458, 24}, {403, 11}}},
};

// The second instrument: another device id and other values in every group.
void MakeSecondInstrument(sim::DeviceState& s) {
    s.identity.deviceId = 0x0B7299;
    lt::LineTrim line;
    line.control = 0x40;
    line.count = 2;
    line.points = {{7.0f, 8.0f}, {9.0f, 10.0f}};
    lt::WriteLineTrim(s, line);
    WriteCompensation(s, 2, 1, 50.0f);
    sim::b711::Settings settings = sim::b711::ReadSettings(s);
    settings.damping = 4.0f;
    settings.upperRange = 250.0f;
    settings.display = {1, 1, 1, 1};
    settings.alarmCurrent = 0;
    settings.functionFlags = 0x00;
    settings.cutOffValue = 3.0f;
    sim::b711::WriteSettings(s, settings);
    SetOtherInformation(s);
}

class ClonePage08 : public CloneFixture {
protected:
    ClonePage08() {
        groupBoxes_ = {13000, 13003, 13002, 13004, 13005, 13008, 13007};
        blockSize_ = kBlockSize;
        fileSize_ = kFileSize;
    }
    void OpenPage(std::string language = "EN", const std::function<void(sim::DeviceState&)>& prepare = MakeFirstInstrument) {
        OpenClone({"ClonePage08", sim::b711::kProfileR71.data(), "5C3DB7110471B.men", std::move(language)}, 15,
                  prepare);
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-08"); }
};

// Every group written to a second instrument reads back equal.
TEST_F(ClonePage08, EveryGroupClonedToASecondInstrumentReadsBackEqual) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const CloneRun run = CloneToSecondInstrument(MakeSecondInstrument, kWritten, files, Dir());
    EXPECT_EQ(run.writeBoxes, std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B7299u);
    ExpectReadBackEqual(run.first, run.second, kFileSize, kBlockSize, 12, 36);
}


Bytes F4(const Bytes& block, std::size_t at) { return BlockFloat(block, at); }

// The read: the head (identity, function flags, custom unit,
// identification), then every group's requests in the page's order, each
// table by the count its group has just read.
TEST_F(ClonePage08, ReadingEveryGroupSendsTheGroupsRequestsInOrder) {
    OpenPage();
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{E(15)}));
    Press(kSelectAll);
    Frames();
    Press(kRead);
    std::vector<Frame> expected{E(0), Cfg(0x00), {239, Guarded({})}, Identification()};
    auto add = [&](std::vector<Frame> f) { expected.insert(expected.end(), f.begin(), f.end()); };
    add({E(14), E(15)});
    add({E(14), Cfg(0x42), Cfg(0x41), Cfg(0x44), Cfg(0x40)});
    add({Cfg(0x02), Cfg(0x04, 0), Cfg(0x04, 1), Cfg(0x04, 2), Cfg(0x04, 3)});
    add({Cfg(0x01), Cfg(0x08), Cfg(0x0B, 0), Cfg(0x0B, 1), Cfg(0x0B, 2), Cfg(0x0C, 0), Cfg(0x0D, 0), Cfg(0x0D, 1),
         Cfg(0x0D, 2)});
    add({Cfg(0x03), Cfg(0x05, 0), Cfg(0x05, 1), Cfg(0x05, 2)});
    add({E(15), E(164), E(184), E(162), Cfg(0x00), Cfg(0x0A)});
    add({E(128), E(12), E(13), E(16)});
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_read_clone_parameters_ok")});
    // 4, range 2, sensor configuration 5, basic settings 6, information 4:
    // the table groups count by the function flags known before the read,
    // none yet.
    EXPECT_EQ(LastProgressTotal(), 4 + 2 + 5 + 6 + 4);
    // Read again, by what the first read found: linearisation n + 1 = 5,
    // temperature compensation T + 1 = 2 * 3 + 2, user trim m + 1 = 4.
    Press(kRead);
    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(LastProgressTotal(), 4 + 2 + 5 + 5 + 8 + 4 + 6 + 4);
}

// The file: 543 bytes, the header and two zeros, the name without device
// id, and the fields where the page's layout keeps them.
TEST_F(ClonePage08, TheBlockHoldsEveryFieldAtItsOffset) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/layout.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 26), std::string("TORVAX H461T Clone File.\0\0", 26));
    EXPECT_EQ(files.Requests().front().fileName, "H461T");
    ExpectFields(file, {
        {0, Bytes(7, 1)},
        {7, {0, 0x3D, 0x5C, 0x11, 0xB7, 0x10, 0x71, 0x0B, 0, 0x04, sim::b711::kSoftwareRevisionR71, 0x02}},
        {28, Le(0.248642f)},   {36, {0x47, 0x13, 4}}, {40 + 12, Le(4.0f)},   {100 + 12, Le(4.5f)},
        {160, {3, 2, 0, 0}},   {164 + 8, Le(40.0f)},  {196 + 4, Le(30.5f)},  {228 + 8, Le(22.0f)},
        {240 + 12 * 2 + 4, Le(221.0f)},               {336, {3}},            {340 + 8, Le(30.0f)},
        {360 + 4, Le(21.0f)},  {380, Le(10.0f)},      {384, Le(5.0f)},       {392, {1, 0, 0, 0}},
        {396, Le(1.0f)},       {400, {1, 1, 0}},      {416, {0x45, 0x23, 0x01, 0}}, {420, {0, 12, 0, 0}},
        {424, Le(100.0f)},     {428, Le(0.0f)},       {432, Le(1.0f)},       {482, {16, 12, 126}},
        {488, Le(4000.0f)},    {492, Le(-100.0f)},
    });
}

// Each writer's frames, one group ticked at a time, in order and from this
// page's offsets; the read-backs change only the bits the group owns.
TEST_F(ClonePage08, EachGroupWritesItsFramesFromThePagesOffsets) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes b = ReadBlock(Dir() + "/frames.cf7", files);
    ASSERT_EQ(b.size(), kBlockSize);
    sim_.ModifyState(0, MakeSecondInstrument);
    // What the second instrument reports as its function byte and mode byte.
    const std::uint8_t fb = 0x40, mb = 0x00;
    const Bytes readFlags = Guarded({0, 0, 0});
    const Frame read202{202, readFlags};
    struct Case {
        int box;
        std::vector<Frame> frames;
    };
    std::vector<Frame> lin{Cw({2, b[38], 0})};
    for (std::uint8_t i = 0; i < b[38]; ++i)
        lin.push_back(Cw(Cat(Cat(Cat({4, i, 0, 12}, F4(b, 40 + 4 * i)), Cat({12}, F4(b, 100 + 4 * i))), {0, 0, 0, 0, 0})));
    // The function byte's bits 3..5 cleared and bit 0 set; the mode byte's bit 0 from the block.
    lin.push_back(read202);
    lin.push_back(Cw({0, static_cast<std::uint8_t>((fb & 0xC7) | 0x01), static_cast<std::uint8_t>((mb & 0xFE) | (b[37] & 0x01))}));
    lin.push_back(Cw({250, 0, 0}));
    lin.push_back(Cw({255, 0, 0}));
    std::vector<Frame> temp{Cw({1, b[160], b[161]})};
    for (std::uint8_t t = 0; t < b[160]; ++t)
        temp.push_back(Cw(Cat(Cat(Cat({11, t, 0, 32}, F4(b, 164 + 4 * t)), Cat({32}, F4(b, 196 + 4 * t))), {0, 0, 0, 0, 0})));
    temp.push_back(Cw(Cat(Cat(Cat({12, 0, 0, 12}, F4(b, 228)), Cat({12}, F4(b, 232))), Cat({12}, F4(b, 236)))));
    for (std::uint8_t t = 0; t < b[160]; ++t) {
        const std::size_t r = 240 + 12u * t;
        temp.push_back(Cw(Cat(Cat(Cat({13, t, 0, 12}, F4(b, r)), Cat({12}, F4(b, r + 4))), Cat({12}, F4(b, r + 8)))));
    }
    temp.push_back(Cw(Cat(Cat(Cat({8, 0, 0, 0}, F4(b, 380)), Cat({0}, F4(b, 384))), {0, 0, 0, 0, 0})));
    temp.push_back(read202);
    temp.push_back(Cw(Cat({0, static_cast<std::uint8_t>((fb & 0xC7) | 0x02), static_cast<std::uint8_t>((mb & 0xF3) | (b[37] & 0x0C))},
                         Bytes(15, 0))));
    for (const std::uint8_t sub : {249, 254, 255}) temp.push_back(Cw(Cat({sub}, Bytes(17, 0))));
    std::vector<Frame> trim{Cw({3, b[336], 0})};
    for (std::uint8_t i = 0; i < b[336]; ++i)
        trim.push_back(Cw(Cat(Cat(Cat({5, i, 0, 12}, F4(b, 340 + 4 * i)), Cat({12}, F4(b, 360 + 4 * i))), {0, 0, 0, 0, 0})));
    trim.push_back(read202);
    trim.push_back(Cw({0, static_cast<std::uint8_t>((fb & 0xC7) | 0x04), static_cast<std::uint8_t>((mb & 0xFD) | (b[37] & 0x02))}));
    trim.push_back(Cw({251, 0, 0}));
    trim.push_back(Cw({255, 0, 0}));
    const std::vector<Case> cases{
        {kRangeBox,
         {{44, {b[421]}}, {35, Cat(Cat({b[421]}, F4(b, 424)), F4(b, 428))},
          {132, Guarded(Cat(Cat({0, 0, 12}, F4(b, 488)), F4(b, 492)))}}},
        {kSensorBox,
         {Cw({0x42, b[390], 0}), Cw({0x44, b[391], static_cast<std::uint8_t>(255 - b[391])}), Cw({0x40, b[388], 0}),
          Cw({0x41, b[389], 0})}},
        {kLinBox, lin},
        {kTempBox, temp},
        {kTrimBox, trim},
        {kBasicBox,
         {{34, F4(b, 432)}, {47, {b[420]}}, {185, Guarded({b[400], static_cast<std::uint8_t>(255 - b[400])})},
          {163, {b[401]}}, Cw(Cat(Cat({10, b[392], 0, 57}, F4(b, 396)), Bytes(10, 0))), read202,
          Cw({0, fb, static_cast<std::uint8_t>((mb & 0xEF) | (b[37] & 0x10))}), Cw({255, 0, 0})}},
        {kInfoBox,
         {{18, Cat(Sub(b, 440, 18), Sub(b, 482, 3))}, {19, {b[438], b[437], b[436]}}, {17, Sub(b, 458, 24)},
          {129, Sub(b, 403, 11)}}},
    };
    for (const Case& c : cases) {
        sim_.ModifyState(0, MakeSecondInstrument);
        std::vector<Frame> sent = WriteTicked({c.box});
        ASSERT_GE(sent.size(), 2u) << c.box;
        EXPECT_EQ(sent[0], Frame({0, {}})) << c.box;
        EXPECT_EQ(sent[1], Identification()) << c.box;
        sent.erase(sent.begin(), sent.begin() + 2);
        // The closing frames of the tables keep the bytes the frames before them left.
        ASSERT_GE(sent.size(), c.frames.size()) << c.box;
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(Head(sent[i], c.frames[i].data.size()), c.frames[i].data)
                << "box " << c.box << " frame " << i << ": " << sent[i];
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")}) << c.box;
    }
}

// With its bit clear a table is switched off, not written: the group's bit
// and bits 3..5 of the function byte cleared, the mode byte as read, stored.
TEST_F(ClonePage08, AGroupWhoseTableIsOffSwitchesItOff) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) {
        MakeFirstInstrument(s);
        s.records["config/0"] = {0x40, 0x13};
    });
    Tick({kLinBox, kTempBox, kTrimBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/off.cf7", files).size(), kFileSize);
    sim_.ModifyState(0, [](sim::DeviceState& s) { s.records["config/0"] = {0xFF, 0x3C}; });
    const std::vector<Frame> sent = Write();
    ASSERT_EQ(sent.size(), 11u);
    const Frame read202{202, Guarded({0, 0, 0})};
    std::vector<Frame> expected{E(0), Identification()};
    // Each group reads what the one before it stored.
    std::uint8_t fb = 0xFF;
    for (const std::uint8_t mask : {0xC6, 0xC5, 0xC3}) {
        fb = static_cast<std::uint8_t>(fb & mask);
        expected.insert(expected.end(), {read202, Cw({0, fb, 0x3C}), Cw({255, 0, 0})});
    }
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(Head(sent[i], expected[i].data.size()), expected[i].data) << i;
    // 3 for each group switched off.
    EXPECT_EQ(LastProgressTotal(), 9);
}


// The identity message as the page formats it: the new transmitter's
// manufacturer, device type and identity byte, then the block's.
std::string Mismatch(const std::string& format, std::initializer_list<unsigned> v) {
    std::array<char, 512> out{};
    const auto a = std::vector<unsigned>(v);
    std::snprintf(out.data(), out.size(), format.c_str(), a[0], a[1], a[2], a[3], a[4], a[5]);
    return out.data();
}

// Every refusal comes before the frames it guards: nothing ticked, an
// unread group, a block of another kind before any frame; no answer at
// address 0 after the poll alone; a transmitter of another kind after the
// identification, before any write.
TEST_F(ClonePage08, RefusalsComeBeforeTheFramesTheyGuard) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    const Bytes file = ReadAndSave(Dir() + "/refuse.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const std::string note = Dict("note_write_clone");
    struct Case {
        const char* name;
        std::vector<int> boxes;
        std::function<void()> prepare;
        std::vector<std::string> texts;
        std::vector<Frame> frames;
    };
    auto load = [&](std::size_t at, std::uint8_t value) {
        return [&, at, value] { LoadChanged(file, {{at, {value}}}, Dir() + "/changed.cf7", files); };
    };
    auto target = [&](std::function<void(sim::Identity&)> change) {
        return [this, change] { sim_.ModifyState(0, [&](sim::DeviceState& s) { change(s.identity); }); };
    };
    const std::string format = Dict("format_device_type_not_match");
    const std::vector<Case> cases{
        {"nothing ticked", {}, {}, {Dict("err_sel_clone_items")}, {}},
        {"unread group", {kRangeBox, kLinBox}, {}, {Dict("err_linearization_data_invalid")}, {}},
        {"block of another type", {kRangeBox}, load(10, 0x12),
         {korvane::CheckedFormat(Dict("err_file_device_type"), {0xB712u})}, {}},
        // An unanswered poll is tried three times.
        {"no answer", {kRangeBox}, [this] { sim_.SetFault(0, 0, sim::Fault{sim::FaultKind::NoAnswer}); },
         {note, Dict("err_poll_transmitter")}, {E(0), E(0), E(0)}},
        {"identity byte", {kRangeBox}, load(16, 0x05),
         {note, Mismatch(format, {0x5C3D, 0xB711, 0x04, 0x5C3D, 0xB711, 0x05})}, {E(0), Identification()}},
        {"device type", {kRangeBox}, target([](sim::Identity& i) { i.deviceType = 0xB712; }),
         {note, Mismatch(format, {0x5C3D, 0xB712, 0x04, 0x5C3D, 0xB711, 0x04})}, {E(0), Identification()}},
        {"manufacturer", {kRangeBox}, target([](sim::Identity& i) { i.manufacturer = 0x5C3E; }),
         {note, Mismatch(format, {0x5C3E, 0xB711, 0x04, 0x5C3D, 0xB711, 0x04})}, {E(0), Identification()}},
        // A refused identification is a failure of its own, not compared with a stand-in.
        {"identification refused", {kRangeBox},
         [this] { sim_.SetFault(0, 202, sim::Fault{sim::FaultKind::ResponseCode, 6}); },
         {note, Dict("send_failed")}, {E(0), Identification(), Identification(), Identification()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.ClearFaults();
        sim_.ModifyState(0, [](sim::DeviceState& s) {
            s.identity.deviceType = sim::b711::kDeviceType;
            s.identity.manufacturer = sim::b711::kManufacturer;
        });
        Load(Dir() + "/refuse.cf7", files);
        if (c.prepare) c.prepare();
        Tick({});
        for (const int box : c.boxes) BoxOf(box)->SetCheck(BST_CHECKED);
        EXPECT_EQ(Write(), c.frames);
        EXPECT_EQ(BoxTexts(), c.texts);
    }
    sim_.ClearFaults();
    // Answering No sends nothing and shows nothing more.
    Load(Dir() + "/refuse.cf7", files);
    EXPECT_TRUE(WriteTicked({kRangeBox}, IDNO).empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{note});
}

// A group that fails ends the run: the groups before it written, the ones
// after it not sent; the host's bar set to each written
// group's fixed position; "send failed" once.
TEST_F(ClonePage08, AGroupFailingMidRunEndsTheRun) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox, kBasicBox, kInfoBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/midrun.cf7", files).size(), kFileSize);
    sim_.SetFault(0, 47, sim::Fault{sim::FaultKind::ResponseCode, 6});
    Frames();
    shell_.Clear();
    Press(kWrite);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("send_failed")}));
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{0, 202, 44, 35, 132, 34, 47, 47, 47}));
    // Range 3, basic settings 8, information 4; after the range the bar stands at 2.
    std::vector<std::intptr_t> positions;
    for (const pagehost_test::ShellMessage& m : shell_.Only('F'))
        if (m.message == korvane::kMsgSetProgressPos) positions.push_back(m.wParam);
    EXPECT_EQ(LastProgressTotal(), 3 + 8 + 4);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front(), 2);
}

// A block the writers cannot take: each check refuses its group before
// any frame of it, with the check's own text (no caption) and then "send
// failed"; equal or no-number sensor limits before 44, with their message
// alone (caption "error"): the line did not fail.
TEST_F(ClonePage08, AWritersCheckRefusesItsGroupBeforeItsFrames) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/checks.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    struct Case {
        int box;
        std::vector<Field> edits;
        const char* key;
        std::vector<int> commands;   // after the poll and the identification
    };
    const std::vector<Case> cases{
        {kLinBox, {{38, {16}}}, "err_line_pts_unreason", {}},
        {kLinBox, {{44, Le(1.0f)}}, "err_linearization_coll_press_unreasonable", {}},
        {kTempBox, {{161, {4}}}, "err_pres_pts_unreason", {}},
        {kTempBox, {{164 + 4, Le(20.0f)}}, "err_temptrim_calib_temp_unreasonable", {}},
        {kTempBox, {{240 + 12 + 4, Le(120.0f)}}, "err_temptrim_coll_press_unreasonable", {}},
        {kTrimBox, {{336, {6}}}, "err_user_pts_unreason", {}},
        {kTrimBox, {{360 + 4, Le(11.0f)}}, "err_usertrim_calib_press_unreasonable", {}},
        {kRangeBox, {{488, Le(5.0f)}, {492, Le(5.0f)}}, "err_snsr_data", {}},
        {kRangeBox, {{488, Bytes{0, 0, 0xC0, 0x7F}}}, "err_snsr_data", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        LoadChanged(file, c.edits, Dir() + "/check.cf7", files);
        const std::vector<Frame> sent = WriteTicked({c.box});
        const std::vector<Box> boxes = Boxes();
        const bool range = c.box == kRangeBox;
        ASSERT_EQ(boxes.size(), range ? 2u : 3u);
        EXPECT_EQ(boxes[1].text, Dict(c.key));
        EXPECT_EQ(boxes[1].caption, range ? Dict("error") : "");
        if (!range) EXPECT_EQ(boxes[2].text, Dict("send_failed"));
        std::vector<int> commands = Commands(sent);
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(std::vector<int>(commands.begin() + 2, commands.end()), c.commands);
    }
}

// The sensor limits are sent in kilopascal, converted from the range unit
// by the page's own factors; a unit without a usable factor (253 with a
// custom factor of 0) sends nothing of the range and says so alone.
TEST_F(ClonePage08, TheSensorLimitsGoInKilopascalOrNotAtAll) {
    uitest::FileDialogRecorder files;
    OpenPage("EN", [](sim::DeviceState& s) {
        MakeFirstInstrument(s);
        sim::b711::Settings settings = sim::b711::ReadSettings(s);
        settings.rangeUnit = 6;   // psi
        sim::b711::WriteSettings(s, settings);
    });
    Tick({kRangeBox});
    const Bytes file = ReadAndSave(Dir() + "/psi.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const std::vector<Frame> sent = Write();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[4], (Frame{132, Guarded(Cat(Cat({0, 0, 12}, FloatBytes(static_cast<float>(4000.0 / 0.14503785))),
                                                FloatBytes(static_cast<float>(-100.0 / 0.14503785))))}));
    // The custom unit: its factor from the page's last read of 239.
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        sim::b711::Settings settings = sim::b711::ReadSettings(s);
        settings.rangeUnit = 253;
        sim::b711::WriteSettings(s, settings);
        auto& unit = s.records["custom_unit"];
        std::fill(unit.begin() + 5, unit.begin() + 9, 0);
    });
    Press(kRead);
    EXPECT_EQ(Commands(Write()), (std::vector<int>{0, 202}));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Dict("note_write_clone"), Dict("err_trim_unit_factor")}));
}

// A write the user declines, and only such a refusal, has every page read
// its data afresh: entering the page again reads the write protection.
TEST_F(ClonePage08, DecliningTheWriteMarksThePagesDataUnread) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Tick({kRangeBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/decline.cf7", files).size(), kFileSize);
    Tick({});
    Press(kWrite);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{Dict("err_sel_clone_items")});
    Frames();
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(WithoutHandshake(Frames()).empty());
    Tick({kRangeBox});
    Press(kWrite, IDNO);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_TRUE(Frames().empty());
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_EQ(WithoutHandshake(Frames()), std::vector<Frame>{E(15)});
}

class Clone08Shots : public ClonePage08, public ::testing::WithParamInterface<std::string> {};
TEST_P(Clone08Shots, Screenshot) {
    uitest::FileDialogRecorder files;
    OpenPage(GetParam());
    Tick({kRangeBox, kInfoBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/shot-" + GetParam() + ".cf7", files).size(), kFileSize);
    Press(kWrite);
    ExpectRangeShot("clone08-" + GetParam() + ".png", {.written = true});
}
INSTANTIATE_TEST_SUITE_P(Languages, Clone08Shots, ::testing::Values("CN", "EN"));

}  // namespace clone_page08_test
