// ClonePage08 through the real host against the simulated H461T firmware of
// the B711 ("b711r71"): its reads, its block of 496 bytes, and the later
// pages' write driver with its writers as this page's row has them.
#include "clone_page_fixture.h"
#include "sim/b711_profile.h"
#include "sim/clone_firmwares_clonewr.h"
#include "sim/linetrim_table.h"

#include <filesystem>

namespace clone_page08_test {

using namespace clone_page_fixture;
namespace lt = sim::linetrim;

constexpr int kRangeBox = 13000, kSensorBox = 13003, kLinBox = 13002, kTempBox = 13004, kTrimBox = 13005,
              kBasicBox = 13008, kInfoBox = 13007;
constexpr std::size_t kBlockSize = 496, kFileSize = 543, kHead = kFileHead;

Bytes Rec(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The temperature compensation table as the instrument keeps it: T rows of
// a calibrated and a collected temperature, P calibrated pressures, and the
// collected pressures of each row.
void WriteCompensation(sim::DeviceState& s, std::uint8_t rows, std::uint8_t columns, float base) {
    s.records["config/1"] = {rows, columns};
    for (std::uint8_t t = 0; t < rows; ++t) {
        s.records[lt::PointRecord(11, t)] =
            Rec({{0, 32}, FloatBytes(base + 10.0f * t), {32}, FloatBytes(base + 10.0f * t + 0.5f)});
        Bytes row{};
        for (std::uint8_t c = 0; c < 3; ++c) row = Rec({row, {12}, FloatBytes(base + 100.0f * t + c)});
        s.records[lt::PointRecord(13, t, 0)] = row;
    }
    s.records[lt::PointRecord(12, 0)] =
        Rec({{0, 12}, FloatBytes(base), {12}, FloatBytes(base + 1.0f), {12}, FloatBytes(base + 2.0f)});
    s.records["config/8"] = Rec({{0, 0, 0}, FloatBytes(base * 0.5f), {0}, FloatBytes(base * 0.25f)});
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
    s.tag = "OTHER";
    s.descriptor = "OTHER ONE";
    s.date = {1, 1, 100};
}

class ClonePage08 : public CloneFixture {
protected:
    ClonePage08() { groupBoxes_ = {13000, 13003, 13002, 13004, 13005, 13008, 13007}; }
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
    const Bytes first = ReadAndSave(Dir() + "/first.cf7", files);
    ASSERT_EQ(first.size(), kFileSize);
    sim_.ModifyState(0, MakeSecondInstrument);
    Frames();
    Press(kWrite);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("note_write_clone")});
    EXPECT_EQ(sim_.StateOf(0).identity.deviceId, 0x0B7299u);
    const Bytes second = ReadAndSave(Dir() + "/second.cf7", files);
    ASSERT_EQ(second.size(), kFileSize);
    for (std::size_t i = kHead; i < kHead + kBlockSize; ++i) {
        if (i >= kHead + 12 && i < kHead + 16) continue;   // the device id
        // Switching a table on clears the function byte's bits 3 to 5.
        const std::uint8_t expected = i == kHead + 36 ? first[i] & 0xC7 : first[i];
        EXPECT_EQ(second[i], expected) << "block offset " << i - kHead;
    }
}


// A frame of DeviceConfigWrite: the guard prefix, then `rest` (the request
// is 20 bytes; what `rest` leaves out is what the frames before it left).
Frame W(Bytes rest) { return {201, Guarded(std::move(rest))}; }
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
    struct Field {
        std::size_t offset;
        Bytes bytes;
    };
    const std::vector<Field> layout{
        {0, Bytes(7, 1)},
        {7, {0, 0x3D, 0x5C, 0x11, 0xB7, 0x10, 0x71, 0x0B, 0, 0x04, sim::b711::kSoftwareRevisionR71, 0x02}},
        {28, Le(0.248642f)},   {36, {0x47, 0x13, 4}}, {40 + 12, Le(4.0f)},   {100 + 12, Le(4.5f)},
        {160, {3, 2, 0, 0}},   {164 + 8, Le(40.0f)},  {196 + 4, Le(30.5f)},  {228 + 8, Le(22.0f)},
        {240 + 12 * 2 + 4, Le(221.0f)},               {336, {3}},            {340 + 8, Le(30.0f)},
        {360 + 4, Le(21.0f)},  {380, Le(10.0f)},      {384, Le(5.0f)},       {392, {1, 0, 0, 0}},
        {396, Le(1.0f)},       {400, {1, 1, 0}},      {416, {0x45, 0x23, 0x01, 0}}, {420, {0, 12, 0, 0}},
        {424, Le(100.0f)},     {428, Le(0.0f)},       {432, Le(1.0f)},       {482, {16, 12, 126}},
        {488, Le(4000.0f)},    {492, Le(-100.0f)},
    };
    for (const Field& f : layout)
        EXPECT_EQ(Sub(file, kHead + f.offset, f.bytes.size()), f.bytes) << "block offset " << f.offset;
}

// Each writer's frames, one group ticked at a time, in order and from this
// page's offsets; the read-backs change only the bits the group owns.
TEST_F(ClonePage08, EachGroupWritesItsFramesFromThePagesOffsets) {
    uitest::FileDialogRecorder files;
    OpenPage();
    Press(kSelectAll);
    const Bytes file = ReadAndSave(Dir() + "/frames.cf7", files);
    ASSERT_EQ(file.size(), kFileSize);
    const Bytes b = Sub(file, kHead, kBlockSize);
    sim_.ModifyState(0, MakeSecondInstrument);
    // What the second instrument reports as its function byte and mode byte.
    const std::uint8_t fb = 0x40, mb = 0x00;
    const Bytes readFlags = Guarded({0, 0, 0});
    const Frame read202{202, readFlags};
    struct Case {
        int box;
        std::vector<Frame> frames;
    };
    std::vector<Frame> lin{W({2, b[38], 0})};
    for (std::uint8_t i = 0; i < b[38]; ++i)
        lin.push_back(W(Cat(Cat(Cat({4, i, 0, 12}, F4(b, 40 + 4 * i)), Cat({12}, F4(b, 100 + 4 * i))), {0, 0, 0, 0, 0})));
    // The function byte's bits 3..5 cleared and bit 0 set; the mode byte's bit 0 from the block.
    lin.push_back(read202);
    lin.push_back(W({0, static_cast<std::uint8_t>((fb & 0xC7) | 0x01), static_cast<std::uint8_t>((mb & 0xFE) | (b[37] & 0x01))}));
    lin.push_back(W({250, 0, 0}));
    lin.push_back(W({255, 0, 0}));
    std::vector<Frame> temp{W({1, b[160], b[161]})};
    for (std::uint8_t t = 0; t < b[160]; ++t)
        temp.push_back(W(Cat(Cat(Cat({11, t, 0, 32}, F4(b, 164 + 4 * t)), Cat({32}, F4(b, 196 + 4 * t))), {0, 0, 0, 0, 0})));
    temp.push_back(W(Cat(Cat(Cat({12, 0, 0, 12}, F4(b, 228)), Cat({12}, F4(b, 232))), Cat({12}, F4(b, 236)))));
    for (std::uint8_t t = 0; t < b[160]; ++t) {
        const std::size_t r = 240 + 12u * t;
        temp.push_back(W(Cat(Cat(Cat({13, t, 0, 12}, F4(b, r)), Cat({12}, F4(b, r + 4))), Cat({12}, F4(b, r + 8)))));
    }
    temp.push_back(W(Cat(Cat(Cat({8, 0, 0, 0}, F4(b, 380)), Cat({0}, F4(b, 384))), {0, 0, 0, 0, 0})));
    temp.push_back(read202);
    temp.push_back(W(Cat({0, static_cast<std::uint8_t>((fb & 0xC7) | 0x02), static_cast<std::uint8_t>((mb & 0xF3) | (b[37] & 0x0C))},
                         Bytes(15, 0))));
    for (const std::uint8_t sub : {249, 254, 255}) temp.push_back(W(Cat({sub}, Bytes(17, 0))));
    std::vector<Frame> trim{W({3, b[336], 0})};
    for (std::uint8_t i = 0; i < b[336]; ++i)
        trim.push_back(W(Cat(Cat(Cat({5, i, 0, 12}, F4(b, 340 + 4 * i)), Cat({12}, F4(b, 360 + 4 * i))), {0, 0, 0, 0, 0})));
    trim.push_back(read202);
    trim.push_back(W({0, static_cast<std::uint8_t>((fb & 0xC7) | 0x04), static_cast<std::uint8_t>((mb & 0xFD) | (b[37] & 0x02))}));
    trim.push_back(W({251, 0, 0}));
    trim.push_back(W({255, 0, 0}));
    const std::vector<Case> cases{
        {kRangeBox,
         {{44, {b[421]}}, {35, Cat(Cat({b[421]}, F4(b, 424)), F4(b, 428))},
          {132, Guarded(Cat(Cat({0, 0, 12}, F4(b, 488)), F4(b, 492)))}}},
        {kSensorBox,
         {W({0x42, b[390], 0}), W({0x44, b[391], static_cast<std::uint8_t>(255 - b[391])}), W({0x40, b[388], 0}),
          W({0x41, b[389], 0})}},
        {kLinBox, lin},
        {kTempBox, temp},
        {kTrimBox, trim},
        {kBasicBox,
         {{34, F4(b, 432)}, {47, {b[420]}}, {185, Guarded({b[400], static_cast<std::uint8_t>(255 - b[400])})},
          {163, {b[401]}}, W(Cat(Cat({10, b[392], 0, 57}, F4(b, 396)), Bytes(10, 0))), read202,
          W({0, fb, static_cast<std::uint8_t>((mb & 0xEF) | (b[37] & 0x10))}), W({255, 0, 0})}},
        {kInfoBox,
         {{18, Cat(Sub(b, 440, 18), Sub(b, 482, 3))}, {19, {b[438], b[437], b[436]}}, {17, Sub(b, 458, 24)},
          {129, Sub(b, 403, 11)}}},
    };
    for (const Case& c : cases) {
        sim_.ModifyState(0, MakeSecondInstrument);
        Tick({c.box});
        Frames();
        Press(kWrite);
        std::vector<Frame> sent = Frames();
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
    Frames();
    Press(kWrite);
    std::vector<Frame> sent = Frames();
    ASSERT_EQ(sent.size(), 11u);
    const Frame read202{202, Guarded({0, 0, 0})};
    std::vector<Frame> expected{E(0), Identification()};
    // Each group reads what the one before it stored.
    std::uint8_t fb = 0xFF;
    for (const std::uint8_t mask : {0xC6, 0xC5, 0xC3}) {
        fb = static_cast<std::uint8_t>(fb & mask);
        expected.insert(expected.end(), {read202, W({0, fb, 0x3C}), W({255, 0, 0})});
    }
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(Head(sent[i], expected[i].data.size()), expected[i].data) << i;
    // 3 for each group switched off.
    EXPECT_EQ(LastProgressTotal(), 9);
}

}  // namespace clone_page08_test
