// Replies that carry fewer data bytes than usual, through the real host
// against the simulated instruments: a reply holding every byte a step
// reads is good however short; one byte fewer fails the step.  The write's
// read-backs (202: A and B; 204: T alone), its poll of the new transmitter
// (command 0 in either layout), and a group read of ClonePage10.
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clone910.h"
#include "sim/multivar_profile.h"

#include <atomic>
#include <filesystem>

namespace clone_short_replies_test {

using namespace clone_page_fixture;
namespace mv = sim::multivar;
namespace c910 = sim::clone910;

constexpr int kRangeBox = 13000, kLinBox = 13002, kPressureTrimBox = 13008;

class ShortReplies : public CloneFixture {
protected:
    ~ShortReplies() override { sim_.SetObserver(nullptr); }
    void OpenPage03() {
        groupBoxes_ = {13000, 13003, 13002, 13004, 13005, 13008, 13007, 13010, 13011, 13009, 13022, 13012, 13013, 13014};
        OpenClone({"ClonePage03", mv::kCloneName.data(), "5C3DB7120703B.men", "EN"}, 15, {});
    }
    void OpenPage10() {
        groupBoxes_ = {13000, 13002, 13004, 13008, 13007, 13009};
        OpenClone({"ClonePage10", c910::kLevelName.data(), "5C3DB7130691B.men", "EN"}, 15, {});
    }
    // From the first request of `after` the instrument answers `command`
    // with only the first `dataBytes` of its data bytes, `times` times.
    void CutAfter(std::uint8_t after, std::uint8_t command, int dataBytes, int times = sim::kAlways) {
        armed_ = false;
        sim_.SetObserver([this, after, command, dataBytes, times](const sim::RecordedRequest& r) {
            if (r.frame.command != after || armed_.exchange(true)) return;
            sim_.SetFault(0, command, sim::ShortDataFault(dataBytes), times);
        });
    }
    void Uncut() {
        sim_.SetObserver(nullptr);
        sim_.ClearFaults();
    }
    // The write of the loaded block with the instrument as `before` was:
    // the frames and boxes it made.
    struct Write {
        std::vector<Frame> frames;
        std::vector<std::string> boxes;
    };
    Write WriteFrom(const sim::DeviceState& before) {
        sim_.ModifyState(0, [&](sim::DeviceState& s) { s = before; });
        Frames();
        Press(kWrite);
        return {Frames(), BoxTexts()};
    }
    static std::string Dir() { return CloneFixture::Dir("cf7-short"); }

    std::atomic<bool> armed_{false};
};

// The pressure trim writers read T back with 204 selector 0x28 and use
// nothing else of its reply: the selector and T alone write what the whole
// reply writes; the selector alone fails the group before its 203.
TEST_F(ShortReplies, ThePressureTrimReadBackNeedsTheSelectorAndTOnly) {
    uitest::FileDialogRecorder files;
    OpenPage03();
    Tick({kPressureTrimBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/trim.cf7", files).size(), 1099u);
    const sim::DeviceState before = sim_.StateOf(0);
    const Write whole = WriteFrom(before);
    ASSERT_EQ(whole.boxes, std::vector<std::string>{Dict("note_write_clone")});
    const auto readBack = std::find(whole.frames.begin(), whole.frames.end(), Par(0x28));
    ASSERT_NE(readBack, whole.frames.end());

    CutAfter(203, 204, 2);
    const Write selectorAndT = WriteFrom(before);
    EXPECT_EQ(selectorAndT.frames, whole.frames);
    EXPECT_EQ(selectorAndT.boxes, whole.boxes);

    CutAfter(203, 204, 1);
    const Write selectorOnly = WriteFrom(before);
    EXPECT_EQ(selectorOnly.frames, std::vector<Frame>(whole.frames.begin(), readBack + 1));
    // The first stage's points taken, the second stage's not.
    EXPECT_EQ(selectorOnly.boxes, (std::vector<std::string>{Dict("note_write_clone"),
                                                            Dict("send_failed") + "\nThe instrument took 2 of 6 points: "
                                                                                  "its table is incomplete. Writing the "
                                                                                  "group again completes it."}));
    Uncut();
}

// The linearisation's switch keeps bits of both configuration bytes read
// back with 202 selector 0x00: the selector, A and B are enough; without B
// the switch is never sent.
TEST_F(ShortReplies, TheConfigurationReadBackNeedsBothBytes) {
    uitest::FileDialogRecorder files;
    OpenPage03();
    Tick({kLinBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/lin.cf7", files).size(), 1099u);
    const sim::DeviceState before = sim_.StateOf(0);
    const Write whole = WriteFrom(before);
    ASSERT_EQ(whole.boxes, std::vector<std::string>{Dict("note_write_clone")});
    const auto readBack = std::find(whole.frames.begin(), whole.frames.end(), Cfg(0x00));
    ASSERT_NE(readBack, whole.frames.end());

    // The first 202 of a write is the identification; the read-back follows the table's 201 frames.
    CutAfter(201, 202, 3, 1);
    const Write bothBytes = WriteFrom(before);
    EXPECT_EQ(bothBytes.frames, whole.frames);
    EXPECT_EQ(bothBytes.boxes, whole.boxes);

    CutAfter(201, 202, 2, 1);
    const Write withoutB = WriteFrom(before);
    EXPECT_EQ(withoutB.frames, std::vector<Frame>(whole.frames.begin(), readBack + 1));
    EXPECT_EQ(withoutB.boxes, (std::vector<std::string>{Dict("note_write_clone"), Dict("send_failed")}));
    Uncut();
}

// The poll of the new transmitter is read in its layout: a HART 7 reply up
// to the manufacturer code (19 data bytes), a HART 5 one up to the device id
// (12).  One byte fewer is no transmitter; exactly enough goes on to the
// identification (and here, for HART 5, to its refusal as another kind).
TEST_F(ShortReplies, ThePollOfTheNewTransmitterNeedsItsLayoutsBytes) {
    uitest::FileDialogRecorder files;
    OpenPage03();
    Tick({kRangeBox});
    ASSERT_EQ(ReadAndSave(Dir() + "/poll.cf7", files).size(), 1099u);
    const sim::DeviceState hart7 = sim_.StateOf(0);
    sim::DeviceState hart5 = hart7;
    hart5.identity.hartRevision = 5;
    const std::vector<std::string> noTransmitter{Dict("note_write_clone"), Dict("err_poll_transmitter")};
    struct Case {
        const char* what;
        const sim::DeviceState& state;
        int dataBytes;
        bool enough;
    };
    for (const Case& c : {Case{"HART 7, one byte short", hart7, 18, false}, Case{"HART 7, exactly", hart7, 19, true},
                          Case{"HART 5, one byte short", hart5, 11, false}, Case{"HART 5, exactly", hart5, 12, true}}) {
        sim_.SetFault(0, 0, sim::ShortDataFault(c.dataBytes), 1);
        const Write w = WriteFrom(c.state);
        ASSERT_FALSE(w.frames.empty()) << c.what;
        EXPECT_EQ(w.frames.front(), E(0)) << c.what;
        if (c.enough) {
            ASSERT_GE(w.frames.size(), 2u) << c.what;
            EXPECT_EQ(w.frames[1], Identification()) << c.what;
            EXPECT_NE(w.boxes, noTransmitter) << c.what;
        } else {
            EXPECT_EQ(w.frames, std::vector<Frame>{E(0)}) << c.what;
            EXPECT_EQ(w.boxes, noTransmitter) << c.what;
        }
    }
    sim_.ModifyState(0, [&](sim::DeviceState& s) { s = hart7; });
    Uncut();
}

// ClonePage10's range group reads command 14 for the sensor serial number
// and limits (16 data bytes with the minimum span the framework reads): a
// reply without them fails the read, and nothing is saved; exactly 16 are
// read and saved.
TEST_F(ShortReplies, ARangeReadWithoutItsBytesFailsAndSavesNothing) {
    uitest::FileDialogRecorder files;
    OpenPage10();
    Tick({kRangeBox});
    const std::vector<Frame> head{E(0), E(15), Cfg(0x00), Identification()};
    for (const int dataBytes : {2, 15}) {
        sim_.SetFault(0, 14, sim::ShortDataFault(dataBytes));
        Frames();
        Press(kRead);
        std::vector<Frame> expected = head;
        expected.push_back(E(14));
        EXPECT_EQ(Frames(), expected) << dataBytes;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Dict("send_failed") + "\nThe reply to command 14 was too short for what the page reads."}) << dataBytes;
        EXPECT_FALSE(Enabled(kWrite)) << dataBytes;
        const std::string path = Dir() + "/range" + std::to_string(dataBytes) + ".cf7";
        EXPECT_TRUE(ReadAndSave(path, files).empty()) << dataBytes;
        EXPECT_FALSE(std::filesystem::exists(path)) << dataBytes;
    }
    sim_.SetFault(0, 14, sim::ShortDataFault(16));
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        const Bytes upper = FloatBytes(123.5f);
        std::copy(upper.begin(), upper.end(), sim::MutableRecord(s, "sensor", 8).begin() + 4);
    });
    const Bytes file = ReadAndSave(Dir() + "/range16.cf7", files);
    ASSERT_EQ(file.size(), 479u);
    EXPECT_EQ(BlockFloat(file, kFileHead + 424), FloatBytes(123.5f));
    Uncut();
}

}  // namespace clone_short_replies_test
