// BasicSetPage07, 11 and 13 through the real host code (ExeFunc, the HART
// master link) against the simulated B711 firmware each serves: the frames
// the instrument receives, what it keeps, and the boxes each page raises.
#include "basicset/frame.h"
#include "basicset/variant07.h"
#include "basicset/variant11.h"
#include "basicset/variant13.h"
#include "device/device_key.h"
#include "sim_fixture.h"
#include "sim/b711_firmware_profiles.h"
#include "sim/b711_profile.h"

namespace press_variants_sim_test {

using namespace basicset;
using namespace basicset::v04;
using namespace page_test;

using Boxes = std::vector<std::string>;

// The text an enumeration item's table gives its value.
std::string TextOf(const page::CHartEnumItem& item) {
    // The first table row with the item's current code gives the text. Without a match the result
    // is empty, so a comparison with a real text fails.
    for (int i = 0; i < item.Count(); ++i)
        if (item.Table()[i].code == item.GetInteger()) return item.Table()[i].text;
    return {};
}

// Runs a page's read and write logic without its dialog: controls are given as a snapshot, and
// boxes are collected as strings in boxes_. The variant chosen in Start decides which commands are
// used and which texts appear.
class PressVariantSim : public pagehost_test::HostFixture {
protected:
    // The page data is made from the variant, the link is bound to that data, and the host is
    // handed over only once the instrument is connected. Without builtIn texts a box is recorded
    // with its dictionary keys.
    void Start(const char* profile, const Variant& variant,
               const std::map<std::string, std::string>& builtIn = {}) {
        variant_ = variant;
        builtIn_ = builtIn;
        data_ = MakePageData(variant_);
        link_ = std::make_unique<page::HostLink>(data_.get());
        StartSim(profile, 0);
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        UseHost(*link_);
        // As the dialog does: a box with a text or caption the plug-in
        // carries shows its own texts; others are dictionary keys.
        ui_.messageBox = [this](std::string_view text, std::string_view caption, unsigned) {
            const auto own = [this](std::string_view key) { return builtIn_.count(std::string(key)) != 0; };
            const auto textOf = [this](std::string_view key) {
                const auto it = builtIn_.find(std::string(key));
                return it == builtIn_.end() ? std::string(key) : it->second;
            };
            // One built-in text or caption is enough to drop the "key " prefix, and the other part
            // then falls back to its key. Page 11 thus records error/ before its own text, Page 13
            // its own caption.
            if (own(text) || own(caption)) boxes_.push_back(textOf(caption) + "/" + textOf(text));
            else boxes_.push_back("key " + std::string(caption) + "/" + std::string(text));
            // Each box is answered Yes, so the questions asked before a backup or restore let the
            // operation go on.
            return kIdYes;
        };
        // Pauses asked for by the page are skipped, so the tests do not wait for them.
        ui_.sleep = [](int) {};
        // Called for its effect on mark_: the requests of connecting are passed over, and the next
        // call returns only what the test caused.
        Frames();
    }

    std::vector<Frame> Frames() { return FramesSent(sim_, comm_, mark_); }
    sim::b711::Settings State() { return sim::b711::ReadSettings(sim_.StateOf(0)); }
    // Changes the instrument directly, with no request on the line, so the page data does not
    // learn of it until the next read.
    void SetState(const sim::b711::Settings& s) {
        sim_.ModifyState(0, [&s](sim::DeviceState& d) { sim::b711::WriteSettings(d, s); });
    }
    std::string Key() { return korvane::MakeDeviceKey(identity_.Snapshot()); }

    int Read(ReadMode mode) { return ReadDeviceData(variant_, *data_, *link_, mode, ui_); }
    int Write(const ControlSnapshot& s) { return WriteDeviceData(variant_, *data_, *link_, s, ui_); }

    Variant variant_;
    std::map<std::string, std::string> builtIn_;
    // The link is given a plain pointer to this data, so the data must outlive it. Declared before
    // link_, it is destroyed after it.
    std::unique_ptr<BasicSetData> data_;
    std::unique_ptr<page::HostLink> link_;
    PageUi ui_;
    Boxes boxes_;
    std::size_t mark_ = 0;
};

// One request for each group, in the order they are sent. The reduced read below is the same list
// without 164 and 184.
const std::vector<Frame> kFullRead{{15, {}},  {162, {}}, {164, {}}, {184, {}},
                                   {202, Guarded({0, 0, 0})}, {202, Guarded({10, 0, 0})}};
const std::vector<Frame> kReducedRead{{15, {}}, {162, {}}, {202, Guarded({0, 0, 0})}, {202, Guarded({10, 0, 0})}};

// --- each firmware has its own key and menu -----------------------------------

TEST_F(PressVariantSim, Firmware07HasItsOwnDeviceKey) {
    // The three keys differ only in their last two digits, which is what gives each firmware a
    // menu of its own.
    Start("b711r07", Variant07());
    EXPECT_EQ(Key(), "5C3DB7110407");
}
TEST_F(PressVariantSim, Firmware11HasItsOwnDeviceKey) {
    Start("b711r11", Variant11(), BuiltInTexts11());
    EXPECT_EQ(Key(), "5C3DB7110411");
}
TEST_F(PressVariantSim, Firmware13HasItsOwnDeviceKey) {
    Start("b711r13", Variant13(), BuiltInTexts13());
    EXPECT_EQ(Key(), "5C3DB7110413");
}

// --- BasicSetPage07 --------------------------------------------------------------

TEST_F(PressVariantSim, Page07ReadsAndWritesAsPage04WithItsOwnFaultTexts) {
    // This page reads the same groups as the full read; what sets it apart is the wording of the
    // fault current texts.
    Start("b711r07", Variant07());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_EQ(WithoutHandshake(Frames()), kFullRead);
    EXPECT_EQ(data_->AlarmDirection.GetInteger(), State().alarmCurrent);

    // Changing the language swaps the table under the item and leaves its code alone, so the same
    // value gives the English and then the Chinese text.
    ApplyLanguage(variant_, *data_, true);
    EXPECT_EQ(TextOf(data_->AlarmDirection), "High: 22.0mA");
    ApplyLanguage(variant_, *data_, false);
    EXPECT_EQ(TextOf(data_->AlarmDirection), "输出最大值(22.0mA)");

    // The first member of an entry marks the control as changed; the second holds its code, the
    // third its number.
    ControlSnapshot s;
    s[kFaultCurrent] = {true, 0, 0};
    s[kSqrtMode] = {true, 1, 0};
    ASSERT_EQ(Write(s), 1);
    // The flags are read after the write, so they are what the instrument now holds. Command 185
    // carries them together with their complement: 0x01 would go with 0xFE.
    const std::uint8_t flags = State().functionFlags;
    EXPECT_EQ(Frames(), (std::vector<Frame>{{185, Guarded({flags, std::uint8_t(~flags)})}, {163, {0}}}));
    EXPECT_EQ(State().alarmCurrent, 0);
    EXPECT_TRUE(boxes_.empty());
}

// --- BasicSetPage11 --------------------------------------------------------------

TEST_F(PressVariantSim, Page11ReadsFourGroupsWithoutDisplayOrFunctionFlags) {
    Start("b711r11", Variant11(), BuiltInTexts11());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    const auto first = Frames();
    // The handshake is looked for in the unfiltered list, since WithoutHandshake removes it for
    // the comparison that follows.
    EXPECT_NE(std::find_if(first.begin(), first.end(), [](const Frame& f) { return f.command == 253; }),
              first.end()) << "the handshake comes first";
    EXPECT_EQ(WithoutHandshake(first), kReducedRead);
    // Four groups are read and the progress range is 5; Page 13 reads six groups with a range of
    // 7.
    EXPECT_EQ(shell_.Progress().Range(), 5);
    const auto st = State();
    EXPECT_EQ(data_->WriteProtect.GetInteger(), st.writeProtect);
    EXPECT_FLOAT_EQ(data_->UpperRangeValue.GetFloat(), st.upperRange);
    EXPECT_EQ(data_->ConfigByte2.GetInteger(), st.configByte2);
    EXPECT_FLOAT_EQ(data_->CutOffValue.GetFloat(), st.cutOffValue);

    // Three cases of reading again: Enter reads nothing while the data is current, ReadAll reads
    // regardless, and Enter reads once more after InvalidateAll.
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_TRUE(WithoutHandshake(Frames()).empty()) << "data current: only the handshake";
    ASSERT_EQ(Read(ReadMode::ReadAll), 1);
    EXPECT_EQ(WithoutHandshake(Frames()), kReducedRead);
    data_->InvalidateAll();
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_EQ(WithoutHandshake(Frames()), kReducedRead);
    EXPECT_TRUE(boxes_.empty());

    // The firmware's command set: BasicSetPage04's read fails on it.
    const Variant full = Variant04();
    // The same data is read through the full variant, which asks for groups this firmware does not
    // serve, and the read must fail. It comes after the check of boxes_, as a failing read may
    // raise a box.
    EXPECT_EQ(ReadDeviceData(full, *data_, *link_, ReadMode::ReadAll, ui_), 0);
}

// Fills in a change for each kind of block at once, so the list of commands shows their order and
// the frames show how each payload is built.
TEST_F(PressVariantSim, Page11WritesItsBlocksInOrder) {
    Start("b711r11", Variant11(), BuiltInTexts11());
    // Protection is switched on in the instrument first, so that the write has something to lift
    // before its other blocks.
    auto st = State();
    st.writeProtect = 1;
    SetState(st);
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    Frames();
    ControlSnapshot s;
    s[kWriteProtect] = {true, 0, 0};
    // Not marked as changed, yet its value is sent: unit and both limits travel in one command,
    // and the changed lower limit brings the other two along.
    s[kRangeUnit] = {false, 45, 0};
    s[kLowerRange] = {true, {}, -2.0f};
    s[kUpperRange] = {false, {}, 8.0f};
    s[kDamping] = {true, {}, 0.25f};
    s[kTransfer] = {true, 1, 0};
    s[kFaultCurrent] = {true, 0, 0};
    s[kCutOffEnable] = {true, 1, 0};
    s[kCutOffMode] = {true, 7, 0};
    s[kCutOffValue] = {true, {}, 20.0f};
    // If the write fails, the first recorded box is printed as the likely reason.
    ASSERT_EQ(Write(s), 1) << (boxes_.empty() ? "" : boxes_[0]);
    const auto frames = Frames();
    // 169 lifts the protection before any other block. The cut-off comes last: 202 fetches the
    // configuration bytes before the 201 that changes one bit of them.
    EXPECT_EQ(Commands(frames), (std::vector<int>{169, 35, 34, 47, 163, 202, 201, 201, 201}));
    EXPECT_EQ(shell_.Progress().Range(), 11);
    // Stops the test here if frames are missing, since the checks below index up to frames[8].
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames[0].data, Bytes{0});
    // The payload is unit, upper limit, lower limit, so 8.0 goes before -2.0.
    Bytes range{45};
    for (auto b : FloatBytes(8.0f)) range.push_back(b);
    for (auto b : FloatBytes(-2.0f)) range.push_back(b);
    EXPECT_EQ(frames[1].data, range);
    EXPECT_EQ(frames[2].data, FloatBytes(0.25f));
    EXPECT_EQ(frames[3].data, Bytes{1});
    EXPECT_EQ(frames[4].data, Bytes{0});
    EXPECT_EQ(frames[5].data, Guarded({0, 0, 0}));
    // Byte 1 goes back as it was and byte 2 gains only the enable bit, so the other settings
    // packed into these bytes survive. st still holds their values from before the write.
    EXPECT_EQ(frames[6].data,
              Padded(Guarded({0, st.configByte1, std::uint8_t(st.configByte2 | sim::b711::kCutOffEnableBit)})));
    EXPECT_EQ(frames[7].data, Padded(Guarded({255})));
    // Mode and value share one record: 7 is the chosen mode, and 20.0 follows in the last four
    // bytes before the padding.
    Bytes cut = Guarded({10, 7, 0, 57});
    for (auto b : FloatBytes(20.0f)) cut.push_back(b);
    EXPECT_EQ(frames[8].data, Padded(cut));

    // The frames show what was sent; this second look shows that the instrument also kept it.
    const auto after = State();
    EXPECT_EQ(after.writeProtect, 0);
    EXPECT_EQ(after.rangeUnit, 45);
    EXPECT_FLOAT_EQ(after.lowerRange, -2.0f);
    EXPECT_FLOAT_EQ(after.damping, 0.25f);
    EXPECT_EQ(after.transferFunction, 1);
    EXPECT_EQ(after.alarmCurrent, 0);
    EXPECT_EQ(after.configByte2 & sim::b711::kCutOffEnableBit, sim::b711::kCutOffEnableBit);
    EXPECT_EQ(after.cutOffMode, 7);
    EXPECT_TRUE(boxes_.empty());

    // Protection on comes last.
    ControlSnapshot on;
    // Here protection is being switched on, so 169 moves to the end, behind the damping; sent
    // first, it would lock the instrument against the rest of the write.
    on[kWriteProtect] = {true, 1, 0};
    on[kDamping] = {true, {}, 3.0f};
    ASSERT_EQ(Write(on), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34, 169}));
    EXPECT_EQ(State().writeProtect, 1);
}

TEST_F(PressVariantSim, Page11RejectedDampingShowsItsOwnBoxThenTheSummary) {
    Start("b711r11", Variant11(), BuiltInTexts11());
    // The instrument answers damping writes with response code 3, a plain refusal and not a
    // silence.
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::ResponseCode, 3, 0});
    ControlSnapshot s;
    s[kDamping] = {true, {}, 2.0f};
    s[kFaultCurrent] = {true, 0, 0};
    EXPECT_EQ(Write(s), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34})) << "later blocks are not written";
    // The page's own text under the dictionary's error caption.
    EXPECT_EQ(boxes_, (Boxes{"error/错误: \"阻尼\"写入失败!", "key error/send_failed"}));
}

TEST_F(PressVariantSim, Page11JudgesWriteProtectionByTheCodeItRead) {
    Start("b711r11", Variant11(), BuiltInTexts11());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    Frames();
    EXPECT_FALSE(PageWriteProtected(variant_, *data_, *link_));
    // The instrument is protected behind the page's back: the page goes by
    // the code it read, and asks nothing.
    auto st = State();
    st.writeProtect = 1;
    SetState(st);
    EXPECT_FALSE(PageWriteProtected(variant_, *data_, *link_));
    // Changing the code in the page data is enough to turn the answer, though the instrument's own
    // state is untouched by this line.
    data_->WriteProtect.SetInteger(1);
    EXPECT_TRUE(PageWriteProtected(variant_, *data_, *link_));
    // None of the calls above may have caused a request.
    EXPECT_TRUE(Frames().empty());

    const auto enabled = EnabledControls(variant_, *data_, true);
    // at() throws for a control that has no entry, so every editable control must be listed and be
    // disabled.
    for (const int id : variant_.editableControls) EXPECT_FALSE(enabled.at(id)) << id;
    // This firmware has no square-root mode, so the control is absent from the map and not just
    // disabled.
    EXPECT_EQ(enabled.count(kSqrtMode), 0u);
}

TEST_F(PressVariantSim, Page11UnitsAndFailuresOfItsFirmware) {
    Start("b711r11", Variant11(), BuiltInTexts11());
    // After an accepted unit the page reads 14, 15 and 128 again, because values it holds were
    // given in the old unit.
    ASSERT_EQ(WriteRangeUnit(variant_, *data_, *link_, 45, ui_), 1);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {45}}, {14, {}}, {15, {}}, {128, {}}}));
    EXPECT_EQ(data_->RangeUnit.GetInteger(), 45);
    // ft4H20 is not a unit of this firmware.
    EXPECT_EQ(WriteRangeUnit(variant_, *data_, *link_, 242, ui_), 0);
    // A refused unit ends the change at once: 44 is the only request, and no values are read
    // again.
    EXPECT_EQ(Frames(), (std::vector<Frame>{{44, {242}}}));
    EXPECT_EQ(boxes_, (Boxes{"key error/send_failed"}));

    boxes_.clear();
    sim_.SetFault(0, 162, sim::Fault{sim::FaultKind::NoAnswer, 0, 0});
    // Without this the data would count as current, Enter would send only the handshake, and the
    // fault on 162 would never be met.
    data_->InvalidateAll();
    EXPECT_EQ(Read(ReadMode::Enter), 0);
    EXPECT_EQ(boxes_, (Boxes{"error/错误: 读取命令发送失败!"}));
}

// --- BasicSetPage13 --------------------------------------------------------------

TEST_F(PressVariantSim, Page13ReadsEveryGroupOnceWithoutTheSeparateProtectionRead) {
    Start("b711r13", Variant13(), BuiltInTexts13());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    EXPECT_EQ(WithoutHandshake(Frames()), kFullRead);
    // Six groups and a progress range of 7; protection has no extra request that would make the
    // count larger.
    EXPECT_EQ(shell_.Progress().Range(), 7);
    ASSERT_EQ(Read(ReadMode::ReadAll), 1);
    EXPECT_EQ(WithoutHandshake(Frames()), kFullRead);
    EXPECT_EQ(data_->DisplayLines[3].GetInteger(), State().display[3]);
    EXPECT_TRUE(boxes_.empty());

    // A refusal in the middle of the read makes the whole read fail, with one box for it.
    sim_.SetFault(0, 184, sim::Fault{sim::FaultKind::ResponseCode, 2, 0});
    EXPECT_EQ(Read(ReadMode::ReadAll), 0);
    EXPECT_EQ(boxes_, (Boxes{"错误/错误: 读取命令发送失败!"}));
}

// sent lists the commands up to and including the failing one; boxes holds the single message
// expected for that block.
struct BlockFailureCase {
    const char* name;
    int failingCommand;
    std::vector<int> sent;
    Boxes boxes;
};

// The same snapshot is written each time while the refusal moves one block further along, so each
// row's list is the previous one plus one command.
TEST_F(PressVariantSim, Page13EachFailedBlockShowsOnlyItsOwnBoxAndEndsTheWrite) {
    const std::vector<BlockFailureCase> cases{
        {"protection off", 169, {169}, {"错误/错误: \"写保护设置\"写入失败!"}},
        {"range", 35, {169, 35}, {"错误/错误: \"量程上下限\"写入失败!"}},
        {"damping", 34, {169, 35, 34}, {"错误/错误: \"阻尼\"写入失败!"}},
        {"transfer", 47, {169, 35, 34, 47}, {"错误/错误: \"电流输出特性\"写入失败!"}},
        {"square-root mode", 185, {169, 35, 34, 47, 185}, {"错误/错误: \"电流输出特性关联变量\"写入失败!"}},
        {"fault current", 163, {169, 35, 34, 47, 185, 163}, {"错误/错误: \"故障电流输出\"写入失败!"}},
        {"display", 165, {169, 35, 34, 47, 185, 163, 165}, {"错误/错误: \"液晶显示\"写入失败!"}},
        {"cut-off enable", 202, {169, 35, 34, 47, 185, 163, 165, 202}, {"错误/错误: \"小信号切除使能\"写入失败!"}},
    };
    Start("b711r13", Variant13(), BuiltInTexts13());
    ControlSnapshot s;
    s[kWriteProtect] = {true, 0, 0};
    // Unit 12 is unchanged but still needed, as it is part of the range command.
    s[kRangeUnit] = {false, 12, 0};
    s[kLowerRange] = {true, {}, 0.0f};
    s[kUpperRange] = {true, {}, 50.0f};
    s[kDamping] = {true, {}, 1.5f};
    s[kTransfer] = {true, 1, 0};
    s[kSqrtMode] = {true, 1, 0};
    s[kFaultCurrent] = {true, 1, 0};
    s[kDisplay1] = {true, 1, 0};
    s[kCutOffEnable] = {true, 1, 0};
    for (const BlockFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        // An old fault left in place would end the write too soon: with 169 still refused, the row
        // for the range would never reach 35.
        sim_.ClearFaults();
        sim_.SetFault(0, c.failingCommand, sim::Fault{sim::FaultKind::ResponseCode, 6, 0});
        EXPECT_EQ(Write(s), 0);
        EXPECT_EQ(Commands(Frames()), c.sent);
        EXPECT_EQ(boxes_, c.boxes);
    }

    boxes_.clear();
    sim_.ClearFaults();
    sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::ResponseCode, 6, 0});
    ControlSnapshot cut;
    cut[kCutOffMode] = {true, 6, 0};
    // The value is not marked as changed but goes along with the mode in one record, so the
    // failure text names both.
    cut[kCutOffValue] = {false, {}, 5.0f};
    // Protection would be switched on last, and the failing cut-off ends the write before that.
    cut[kWriteProtect] = {true, 1, 0};
    EXPECT_EQ(Write(cut), 0);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{201})) << "protection stays off";
    EXPECT_EQ(boxes_, (Boxes{"错误/错误: \"小信号切除模式\",\"小信号切除值\"写入失败!"}));

    boxes_.clear();
    sim_.ClearFaults();
    sim_.SetFault(0, 169, sim::Fault{sim::FaultKind::ResponseCode, 6, 0});
    // With nothing else changed, switching protection on is the only block, and its failure shows
    // the same text as the failed switching off.
    ControlSnapshot on;
    on[kWriteProtect] = {true, 1, 0};
    EXPECT_EQ(Write(on), 0);
    EXPECT_EQ(boxes_, (Boxes{"错误/错误: \"写保护设置\"写入失败!"}));
}

TEST_F(PressVariantSim, Page13RefusesACutOffOutOfRangeWithItsOwnText) {
    Start("b711r13", Variant13(), BuiltInTexts13());
    // Both values lie just outside the allowed range of 0 to 20, one beyond each end.
    for (const float v : {20.001f, -0.001f}) {
        ControlSnapshot s;
        s[kCutOffValue] = {true, {}, v};
        EXPECT_EQ(Write(s), 0);
    }
    ControlSnapshot edge;
    // 20.0 itself is allowed, so the upper bound is inclusive.
    edge[kCutOffValue] = {true, {}, 20.0f};
    edge[kCutOffMode] = {false, 1, 0};
    // Boxes and requests are checked before the accepted write runs, which shows that the refusals
    // came from the page without asking the instrument.
    const auto refusals = boxes_;
    EXPECT_EQ(Commands(Frames()), std::vector<int>{});
    EXPECT_EQ(refusals, (Boxes{"错误/错误: 小信号切除值范围超限!", "错误/错误: 小信号切除值范围超限!"}));
    EXPECT_EQ(Write(edge), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{201}));
}

TEST_F(PressVariantSim, Page13SpecialDampingUnitChangeBackupAndRestoreUseItsTexts) {
    Start("b711r13", Variant13(), BuiltInTexts13());
    ControlSnapshot s;
    // Half a unit above the reserved value still counts as the request to switch, so this is not
    // an ordinary damping time.
    s[kDamping] = {true, {}, DefaultSpecialDamping().switchToHart7 + 0.5f};
    s[kFaultCurrent] = {true, 0, 0};
    // For this special value silence counts as success: the write returns 1, shows the success box
    // and goes on to the fault current.
    sim_.SetFault(0, 34, sim::Fault{sim::FaultKind::NoAnswer, 0, 0});
    EXPECT_EQ(Write(s), 1);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{34, 163})) << "the write goes on";
    EXPECT_EQ(boxes_, (Boxes{"提示/提示: 设置HART7变送器成功!"}));

    boxes_.clear();
    // The silence on 34 must be lifted here, because the restore further down uses command 34 too.
    sim_.ClearFaults();
    EXPECT_EQ(WriteRangeUnit(variant_, *data_, *link_, 44, ui_), 1) << "feet is a unit of this firmware";
    EXPECT_EQ(WriteRangeUnit(variant_, *data_, *link_, 242, ui_), 0);
    EXPECT_EQ(boxes_, (Boxes{"错误/错误: 命令发送失败"}));

    boxes_.clear();
    // The requests of the two unit changes are dropped, so the list checked below holds only
    // backup and restore.
    Frames();
    EXPECT_EQ(BackupData(*link_, ui_, false, variant_.texts), 1);
    EXPECT_EQ(RestoreBackup(*link_, ui_, false, DefaultSpecialDamping(), variant_.texts), 1);
    sim_.SetFault(0, 240, sim::Fault{sim::FaultKind::ResponseCode, 6, 0});
    EXPECT_EQ(BackupData(*link_, ui_, false, variant_.texts), 0);
    // 240 makes the backup and 34 asks for the restore; the last 240 is the refused backup.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{240, 34, 240}));
    // Each operation asks first. A backup that succeeds shows nothing more, a restore reports its
    // success, and the refused backup adds the error.
    EXPECT_EQ(boxes_, (Boxes{"提示/提示: 确定要将组态数据备份到变送器EEPROM中吗?", "提示/提示: 确定要恢复变送器的备份数据吗?",
                             "提示/提示: 数据恢复成功!", "提示/提示: 确定要将组态数据备份到变送器EEPROM中吗?",
                             "错误/错误: 命令发送失败!"}));
}

TEST_F(PressVariantSim, Page13ShowsChineseTablesInEitherLanguageAndLeavesSquareRootModeAlone) {
    Start("b711r13", Variant13(), BuiltInTexts13());
    ASSERT_EQ(Read(ReadMode::Enter), 1);
    // English is asked for, but this variant carries the same texts in both tables, so the Chinese
    // wording must stay.
    ApplyLanguage(variant_, *data_, true);
    EXPECT_EQ(TextOf(data_->AlarmDirection), "输出最大值(22.0mA)");
    for (const ComboBinding& b : variant_.combos) EXPECT_EQ(b.english, b.chinese) << b.control;

    // With the transfer function at 1 and then at 0 the square-root mode has to stay enabled, so
    // its state does not depend on that setting.
    data_->TransferFunction.SetInteger(1);
    const auto enabled = EnabledControls(variant_, *data_, false);
    EXPECT_TRUE(enabled.at(kSqrtMode));
    data_->TransferFunction.SetInteger(0);
    EXPECT_TRUE(EnabledControls(variant_, *data_, false).at(kSqrtMode)) << "no transfer-function rule";
    // The cut-off value does follow its switch: the instrument was read with the cut-off off, so
    // the control is disabled even without write protection.
    EXPECT_FALSE(EnabledControls(variant_, *data_, false).at(kCutOffValue)) << "cut-off off in the instrument";
}

}  // namespace press_variants_sim_test
