// The range plug-ins through the real page host against the simulated
// instruments: per variant the enter read (first entry, entry with every item
// read, after the host invalidated the data), Read, the write blocks in order
// with their exact bytes and the read-back in the instrument, the unit change
// and its failure, the checks that refuse before any frame, the failed enter
// and the re-enter, write protection, Enter and the page-id box, and
// screenshots in both languages.
#include "enter_again.h"
#include "screen_check.h"
#include "page_fixture.h"

#include "dictionary/dictionary_files.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/test_tools.h"
#include "common/ddl_controls.h"
#include "rerange/frame.h"
#include "sim/device_profile.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace rerange_page_test {

using page_test::Bytes;
using page_test::Cat;
using page_test::Commands;
using page_test::FloatBytes;
using page_test::Frame;
using page_test::Guarded;
using page_test::PageSetup;
using namespace rerange;

// What one variant sends and offers.
struct Case {
    // Also the text expected in the page-id box and the name of the test instance.
    const char* plugin;
    const char* profile;
    const char* menu;
    std::vector<Frame> enter;         // the first enter, nothing read yet
    // Compared by command number only, while enter is compared with its data bytes.
    std::vector<int> read;            // the Read button after the enter
    bool sends128;                    // the unit change reads 128 at its end
    const char* otherUnit;            // a unit the instrument takes, not its own
    int otherUnitCode;
    bool clearsOnFailedUnit;          // a failed unit change leaves no selection
    bool limitsEditable;
    bool compiledTexts;               // message boxes with built-in Chinese texts
    // Set for RerangePage12 alone: its serial refusal is a built-in text, but its send failure
    // comes from the dictionary.
    bool compiledChecks = false;      // the checks' boxes alone built in
};

// GoogleTest prints a parameter through this operator, so a failure names the plug-in.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.plugin; }

// The enter list of each variant starts with these two, in this order. The failed-enter test
// depends on it: it lets 14 through, fails 15 and later expects the list without its first frame.
const Frame k14{14, {}};
const Frame k15{15, {}};

// The trailing values are positional. For RerangePage07 they read: 128 is sent after a unit
// change, the other unit is "cm" with code 48, a failed change keeps the choice, the limits are
// editable, and the texts come from the dictionary.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"RerangePage02", "b711", "5C3DB7110403B.men", {k14, k15, {239, Guarded({})}}, {14, 15}, true, "psi", 6, false,
         true, false},
        {"RerangePage04", "b711r07", "5C3DB7110407B.men", {k14, k15, {239, Guarded({})}}, {14, 15}, true, "psi", 6,
         true, true, false},
        {"RerangePage03", "b711r21", "5C3DB7110421B.men", {k14, k15, {239, Guarded({})}}, {14, 15}, true, "psi", 6,
         true, true, false},
        {"RerangePage05", "b711r11", "5C3DB7110411B.men", {k14, k15, {239, {}}}, {14, 15, 239}, true, "psi", 6, true,
         true, false},
        {"RerangePage13", "b711r23", "5C3DB7110423B.men", {k14, k15, {239, {}}}, {14, 15, 239}, true, "psi", 6, true,
         true, true},
        {"RerangePage07", "b713", "5C3DB7130601B.men", {k14, k15}, {14, 15}, true, "cm", 48, false, true, false},
        {"RerangePage11", "temp", "5C3DB7210101B.men", {k14, k15}, {14, 15}, false, "degF", 33, true, false, false},
        {"RerangePage12", "b713-cutoff", "5C3DB7130602B.men", {k14, k15}, {14, 15}, false, "cm", 48, true, false,
         false, true},
        {"RerangePage06", "b712t", "5C3DB7120509B.men", {k14, k15, {204, Guarded({31, 0, 0})}}, {14, 15, 204}, false,
         "l/s", 24, true, false, false},
        {"RerangePage08", "b712u6", "5C3DB7120D66B.men", {k14, k15}, {14, 15}, false, "l/s", 24, false, false, false},
        {"RerangePage09", "b712u", "5C3DB7120D61B.men", {k14, k15}, {14, 15}, false, "l/s", 24, false, false, false},
        {"RerangePage10", "b712", "5C3DB7120414B.men", {k14, k15, {144, {0}}}, {14, 15, 144}, false, "l/s", 24, false,
         false, true},
    };
    return cases;
}

// The default language matters: several tests compare boxes with Chinese cause lines written out
// in the test.
PageSetup SetupOf(const Case& c, std::string language = "CN") {
    return page_test::Titled({c.plugin, c.profile, c.menu, std::move(language)}, kTitle);
}

// Expected texts come from the host's own dictionary, so rewording an entry there does not break
// the tests.
std::string Lookup(const std::string& key) { return korvane::HostDictionary().Lookup(key); }

class RerangePage : public page_test::PageFixture, public testing::WithParamInterface<Case> {
protected:
    const Case& C() const { return GetParam(); }

    // Enters the page and waits until its enter job has shown it.
    void EnterPage() {
        Enter();
        // The template leaves the serial edit empty, so text in it means that the enter job's
        // values have reached the page. A failed enter would not get past this wait.
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(kSerial).empty(); }));
        Settle();
    }

    // Enters the page again as the host does when it is chosen anew:
    // control code 142 to the loaded plug-in.
    void EnterAgain(std::size_t frames) {
        // Counted before the enter is sent, so the wait sees only new requests. With zero frames
        // expected the wait ends at once, and only Settle gives an unwanted frame time to appear.
        const std::size_t before = sim_.Requests().size();
        pagehost_test::SendEnter(folder_.Path(), C().plugin);
        ASSERT_TRUE(WaitFor([&] { return sim_.Requests().size() >= before + frames; }));
        Settle();
    }

    sim::DeviceState State() { return sim_.StateOf(0); }
    std::vector<std::uint8_t> SimRecord(const char* name) {
        // The state is held in a local and the record copied out of it, so the returned bytes do
        // not depend on the state's lifetime.
        const sim::DeviceState s = State();
        const auto r = sim::Record(s, name);
        return {r.begin(), r.end()};
    }
    // Records hold floats with the highest byte first: 42 B4 00 00 gives 0x42B40000, which is 90.
    // at() throws on a record that is too short, and memcpy moves the bits without converting the
    // value.
    static float FloatAt(const std::vector<std::uint8_t>& r, std::size_t at) {
        const std::uint32_t bits = (std::uint32_t{r.at(at)} << 24) | (std::uint32_t{r.at(at + 1)} << 16) |
                                   (std::uint32_t{r.at(at + 2)} << 8) | r.at(at + 3);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // std::stod throws on a text that starts with no number, so an empty field fails the test
    // instead of counting as 0.
    double Shown(int id) { return std::stod(Text(id)); }
    // Gives the unit code stored with the selected entry, not its position in the list; -1 stands
    // for no selection or no combo box.
    int SelectedUnit() {
        auto* combo = dynamic_cast<CComboBox*>(Control(kUnit));
        if (combo == nullptr || combo->GetCurSel() < 0) return -1;
        return static_cast<int>(combo->GetItemData(combo->GetCurSel()));
    }
    // The text a box shows for a message of this variant.
    std::string BoxText(const char* key, const char* compiled) {
        // For failures of a job. CheckText is its counterpart for refusals before a job and also
        // heeds compiledChecks, so for RerangePage12 the two pick from different sources.
        return C().compiledTexts && compiled != nullptr ? std::string(compiled) : Lookup(key);
    }
    std::string CheckText(const char* key, const char* compiled) {
        return C().compiledTexts || C().compiledChecks ? std::string(compiled) : Lookup(key);
    }
    void ChooseUnit(const char* text) {
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(kUnit), text));
        Settle();
    }
};

// Three enters in one test: with nothing read, with everything read, and after an invalidation.
// The values are compared with the simulator's records, not with constants, so the test holds for
// each profile.
TEST_P(RerangePage, EnterReadsWhatIsNotReadYetAndShowsIt) {
    Open(SetupOf(C()));
    EnterPage();
    EXPECT_EQ(ReadFrames(), C().enter);
    EXPECT_TRUE(Boxes().empty());
    const auto sensor = SimRecord("sensor");
    const auto pv = SimRecord("pv");
    // The serial number is three bytes, highest first: FF FF FF gives 16711680 + 65280 + 255 =
    // 16777215. In the same record the upper limit starts at byte 4 and the lower at byte 8.
    EXPECT_EQ(Text(kSerial), std::to_string((sensor[0] << 16) | (sensor[1] << 8) | sensor[2]));
    EXPECT_NEAR(Shown(kUpperLimit), FloatAt(sensor, 4), 1e-3);
    EXPECT_NEAR(Shown(kLowerLimit), FloatAt(sensor, 8), 1e-3);
    // In the pv record the unit is byte 2, the upper end starts at byte 3 and the lower at byte 7.
    EXPECT_NEAR(Shown(kUpperRange), FloatAt(pv, 3), 1e-3);
    EXPECT_NEAR(Shown(kLowerRange), FloatAt(pv, 7), 1e-3);
    EXPECT_EQ(SelectedUnit(), pv[2]);
    EXPECT_NE(Text(kSensorUnit), "NULL");
    EXPECT_FALSE(uitest::IsShown(Control(kReEnter)));
    EXPECT_TRUE(Enabled(kWrite));
    // Read-only fields can still be enabled, so both the enabled state and the style have to agree
    // before a limit counts as editable.
    EXPECT_EQ(Enabled(kLowerLimit) && !(Control(kLowerLimit)->GetStyle() & ES_READONLY), C().limitsEditable);

    // Entered again with every item read: nothing is sent.
    EnterAgain(0);
    EXPECT_TRUE(ReadFrames().empty());
    // After the host invalidated the data the enter reads again.
    pages_.BroadcastInvalidate();
    // Waits for the full number of frames, since the job sends them after the call that starts it
    // has returned.
    EnterAgain(C().enter.size());
    EXPECT_EQ(ReadFrames(), C().enter);
}

// The button's list can be shorter than the enter's: RerangePage02 sends 239 on its first enter
// but only 14 and 15 here, while RerangePage05 repeats its 239.
TEST_P(RerangePage, ReadForcesTheReadsOfTheVariant) {
    Open(SetupOf(C()));
    EnterPage();
    // Takes the frames recorded so far, so that the later call returns only what the click sent.
    // The other tests start with the same step.
    Frames();
    ClickAndSettle(kRead);
    EXPECT_EQ(Commands(Frames()), C().read);
    EXPECT_TRUE(Boxes().empty());
}

// Changes the serial and both range ends at once to fix the order of the write blocks. The result
// is checked in the frames, in the simulator's records and on the page.
TEST_P(RerangePage, WriteSendsSerialThenRangeAndShowsWhatTheInstrumentKept) {
    Open(SetupOf(C()));
    EnterPage();
    Frames();
    // Taken before the write, because command 35 must carry the unit that was selected at that
    // time.
    const int unit = SelectedUnit();
    ASSERT_TRUE(Type(kSerial, "16777215"));
    ASSERT_TRUE(Type(kUpperRange, "90"));
    ASSERT_TRUE(Type(kLowerRange, "-5"));
    ClickAndSettle(kWrite);
    // Command 49 carries the serial in three bytes. Command 35 carries nine: the unit, then the
    // upper end, then the lower, although the page lists the lower one first.
    std::vector<Frame> expected{{49, {0xFF, 0xFF, 0xFF}},
                                {35, Cat(Cat({static_cast<std::uint8_t>(unit)}, FloatBytes(90)), FloatBytes(-5))}};
    // The read-back is 15 alone, except on RerangePage06, which reads 14 before it.
    if (std::string(C().plugin) == "RerangePage06") expected.push_back(k14);
    expected.push_back(k15);
    EXPECT_EQ(Frames(), expected);
    EXPECT_TRUE(Boxes().empty());
    const auto sensor = SimRecord("sensor");
    EXPECT_EQ(Bytes(sensor.begin(), sensor.begin() + 3), (Bytes{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Text(kSerial), "16777215");
    EXPECT_NEAR(Shown(kUpperRange), 90, 1e-4);
    EXPECT_NEAR(Shown(kLowerRange), -5, 1e-4);
    EXPECT_NEAR(FloatAt(SimRecord("pv"), 3), 90, 1e-6);

    // Nothing changed: nothing is sent, and the write succeeds.
    ClickAndSettle(kWrite);
    // This also shows that a successful write takes back the fields' changed marks; otherwise the
    // same values would go out a second time.
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(Boxes().empty());
}

// Command 35 has no form for one end alone, so the untouched one must go along. The bytes are
// compared exactly: the lower end has to leave as the very float the instrument holds.
TEST_P(RerangePage, OnlyTheUpperValueTypedSendsTheShownLowerOne) {
    Open(SetupOf(C()));
    EnterPage();
    Frames();
    const float lower = FloatAt(SimRecord("pv"), 7);
    ASSERT_TRUE(Type(kUpperRange, "77.5"));
    ClickAndSettle(kWrite);
    const std::vector<Frame> frames = Frames();
    ASSERT_FALSE(frames.empty());
    // Only the first frame is compared; the read-back after it differs between variants and is
    // covered above.
    EXPECT_EQ(frames[0],
              (Frame{35, Cat(Cat({static_cast<std::uint8_t>(SelectedUnit())}, FloatBytes(77.5f)), FloatBytes(lower))}));
}

// After 44 the page reads 14 and 15 again, since the numbers it shows belong to the old unit. The
// new code must then be found both in the instrument and in the combo box.
TEST_P(RerangePage, UnitChangeSendsTheUnitAndReadsBack) {
    Open(SetupOf(C()));
    EnterPage();
    Frames();
    ChooseUnit(C().otherUnit);
    std::vector<Frame> expected{{44, {static_cast<std::uint8_t>(C().otherUnitCode)}}, k14, k15};
    if (C().sends128) expected.push_back({128, {}});
    EXPECT_EQ(Frames(), expected);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(SimRecord("pv")[2], C().otherUnitCode);
    EXPECT_EQ(SelectedUnit(), C().otherUnitCode);
    EXPECT_TRUE(Enabled(kRead));
    EXPECT_TRUE(Enabled(kWrite));
}

// The fault is set before the page opens and hits command 44 only, so the enter still succeeds.
// The test then writes a range to show which unit is used after the refusal.
TEST_P(RerangePage, AFailedUnitChangeSaysSoAndClearsOrKeepsTheChoice) {
    Open(SetupOf(C()), [](sim::Simulator& s) {
        s.SetFault(0, 44, sim::Fault{sim::FaultKind::ResponseCode, 12});
    });
    EnterPage();
    const int own = SelectedUnit();
    Frames();
    ChooseUnit(C().otherUnit);
    // A refused 44 ends the job: none of the reads that follow a successful change is sent.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{44}));
    ASSERT_EQ(Boxes().size(), 1u);
    // The box has two parts: the variant's own message, then a line naming the command and the
    // instrument's response code.
    EXPECT_EQ(Boxes()[0].text, BoxText("send_failed", "错误: 命令发送失败") + "\n仪表拒绝了命令44：量程上限值过低（响应码12）。");
    // RerangePage04 ends with no selection, so -1; RerangePage02 keeps psi, so 6, although the
    // instrument refused it.
    EXPECT_EQ(SelectedUnit(), C().clearsOnFailedUnit ? -1 : C().otherUnitCode);
    EXPECT_TRUE(Enabled(kRead));
    EXPECT_TRUE(Enabled(kWrite));
    // The range then goes in the instrument's own unit, never in code 0.
    ClearBoxes();
    ASSERT_TRUE(Type(kUpperRange, "50"));
    ClickAndSettle(kWrite);
    const std::vector<Frame> frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].command, 35);
    // A cleared choice falls back to the unit read from the instrument. A kept choice goes out as
    // selected: RerangePage02 sends 6 here.
    EXPECT_EQ(frames[0].data.at(0), C().clearsOnFailedUnit ? own : C().otherUnitCode);
}

TEST_P(RerangePage, AUnitChosenWhileAJobRunsIsRefusedAndTheInstrumentsUnitShows) {
    Open(SetupOf(C()));
    EnterPage();
    const int own = SelectedUnit();
    Frames();
    // The failing Read shows its box from the worker while its job still
    // runs: the unit is chosen from inside that box.
    sim_.SetFault(0, 14, sim::Fault{sim::FaultKind::ResponseCode, 6});
    // SelectedUnit gives -1 or the code of an entry, so -2 marks a hook that did not run and fails
    // the comparison below.
    int shownInTheBox = -2;
    // Stands in for the message box, so its body runs at the moment the box would be open, while
    // the job has not yet ended.
    SetMessageBoxHook([&](const MessageBoxRequest&) {
        uitest::ChooseComboEntry(Control(kUnit), C().otherUnit);
        shownInTheBox = SelectedUnit();
        return IDOK;
    });
    ClickAndSettle(kRead);
    // The first hook refers to locals of this test and must be replaced before they go out of
    // scope.
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    EXPECT_EQ(shownInTheBox, own);
    EXPECT_EQ(SelectedUnit(), own);
    // Counted instead of compared with a full list, because the frames of the failed Read are not
    // the subject here.
    const std::vector<int> sent = Commands(Frames());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 44), 0) << "no unit was sent";
}

TEST_P(RerangePage, ChecksRefuseBeforeAnyFrame) {
    Open(SetupOf(C()));
    EnterPage();
    Frames();
    // One more than three bytes can hold: 2 to the power 24 is 16777216.
    ASSERT_TRUE(Type(kSerial, "16777216"));
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, CheckText("err_snsr_sn_out_range", "错误: 传感器序列号超限!范围(0 ~ 16777215)"));
    EXPECT_EQ(Text(kSerial), "16777216");

}

// The dictionary's typed-value text of `key` with the field and bounds put in.
std::string TypedText(const char* key, const std::vector<std::string>& args) {
    std::string format = Lookup(key), out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Each %s takes the next argument and the extra step skips its second character. Put-in
        // text is not searched again, and a %s without an argument left stays as it is. With one
        // argument "X", "%s: %s" becomes "X: %s".
        if (format.compare(i, 2, "%s") == 0 && next < args.size()) {
            out += args[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The serial edit takes digits only from the keys; a text with other
// characters gets there whole, and a key pressed in the field makes it the
// user's, as typing does.
bool PutWhole(CWnd* edit, const std::string& text) {
    // A field that was not found gives false, which the caller's assertion reports with the text
    // being tried.
    if (edit == nullptr) return false;
    edit->SetWindowText(text);
    // The End key moves the caret and leaves the text as it is.
    return uitest::PressKey(edit, VK_END);
}

// A serial number is a whole number from 0 to 16777215: an empty field, one
// that is no whole number, and one past the bounds are refused before any
// frame, each by its own text (past the bounds the page's own), and the edit
// keeps the text; one inside them goes out in three bytes.
TEST_P(RerangePage, SerialTextsAreRefusedOrSentByTheirOwnRule) {
    Open(SetupOf(C()));
    EnterPage();
    Frames();
    // Taken from the label on the page, so the expected refusal names the field just as the user
    // sees it.
    const std::string field = page::FieldNameOfLabel(Text(kLabelSerial));
    ASSERT_FALSE(field.empty());
    const std::string pastBounds = CheckText("err_snsr_sn_out_range", "错误: 传感器序列号超限!范围(0 ~ 16777215)");
    struct SerialCase {
        const char* typed;
        std::string box;        // the refusal; empty when the serial goes out
        Bytes sent = {};
    };
    // The table runs along the borders of the rule. "-1" is a whole number and so gets the bounds
    // text, while "1e999" and "12a" count as no number at all. A leading blank is accepted: " 12"
    // goes out as 0, 0, 12.
    const SerialCase cases[] = {
        {"", TypedText("typed_value_empty", {field})},
        {"abc", TypedText("typed_value_not_number", {field})},
        {"1e999", TypedText("typed_value_not_number", {field})},
        {"12a", TypedText("typed_value_not_number", {field})},
        {"-1", pastBounds},
        {"16777216", pastBounds},
        {"99999999", pastBounds},
        {"0", "", {0, 0, 0}},
        {"16777215", "", {0xFF, 0xFF, 0xFF}},
        {" 12", "", {0, 0, 12}},
    };
    for (const SerialCase& c : cases) {
        // Each round checks for exactly one box, so those of the round before have to go first.
        ClearBoxes();
        // An empty text holds no other character either, so it counts as digits and is typed as a
        // user would clear the field.
        const bool digits = std::string_view(c.typed).find_first_not_of("0123456789") == std::string_view::npos;
        ASSERT_TRUE(digits ? Type(kSerial, c.typed) : PutWhole(Control(kSerial), c.typed)) << c.typed;
        ClickAndSettle(kWrite);
        if (c.box.empty()) {
            // The comparison covers the whole list: a changed serial alone sends 49 and no
            // read-back after it.
            EXPECT_EQ(Frames(), (std::vector<Frame>{{49, c.sent}})) << c.typed;
            EXPECT_TRUE(Boxes().empty()) << c.typed;
            continue;
        }
        EXPECT_TRUE(Frames().empty()) << c.typed;
        ASSERT_EQ(Boxes().size(), 1u) << c.typed;
        EXPECT_EQ(Boxes()[0].text, c.box) << c.typed;
        EXPECT_EQ(Text(kSerial), c.typed);
    }
}

// A range or limit value that is empty, no number or past the single range
// is refused before any frame, told by its own text naming the field as
// labelled; the edit keeps what was typed.
TEST_P(RerangePage, TypedValuesAreRefusedBeforeAnyFrame) {
    Open(SetupOf(C()));
    EnterPage();
    Frames();
    const std::string field = page::FieldNameOfLabel(Text(kLabelUpperRange));
    ASSERT_FALSE(field.empty());
    // The labels end in a colon, which must not turn up inside the message.
    ASSERT_NE(field.back(), ':');
    // Unlike in the serial field, "1e999" is here a number past the range. The bounds in its text
    // are those of a single-precision float, because the value travels in four bytes.
    const std::pair<const char*, std::string> cases[] = {
        {"", TypedText("typed_value_empty", {field})},
        {"abc", TypedText("typed_value_not_number", {field})},
        {"nan", TypedText("typed_value_not_number", {field})},
        {"1e999", TypedText("typed_value_out_of_range", {field, "-3.402823e+38", "3.402823e+38"})},
    };
    // A valid, changed serial waits beside the bad value. Its command 49 goes first in a write, so
    // an empty frame list shows that the checks of every field come before the first send.
    ASSERT_TRUE(Type(kSerial, "12"));
    for (const auto& [typed, box] : cases) {
        ClearBoxes();
        ASSERT_TRUE(Type(kUpperRange, typed));
        ClickAndSettle(kWrite);
        EXPECT_TRUE(Frames().empty()) << typed;
        ASSERT_EQ(Boxes().size(), 1u) << typed;
        EXPECT_EQ(Boxes()[0].text, box) << typed;
        EXPECT_EQ(Text(kUpperRange), typed);
    }
}

TEST_P(RerangePage, AFailedEnterLeavesTheNoteAndTheReEnterButton) {
    // Only 15 fails, so the enter stops halfway with 14 already read.
    Open(SetupOf(C()), [](sim::Simulator& s) { s.SetFault(0, 15, sim::Fault{sim::FaultKind::ResponseCode, 6}); });
    Enter();
    // The serial stays empty after a failed enter, so the re-enter button is what tells that the
    // job has ended.
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnter)); }));
    Settle();
    EXPECT_TRUE(uitest::IsShown(Control(kEnterFailedNote)));
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(kSerial)));
    EXPECT_TRUE(uitest::IsShown(Control(kTitle)));
    ExpectReEnterLayout(kRuleTop, kEnterFailedNote, kReEnter);
    ASSERT_EQ(Boxes().size(), 1u);
    // RerangePage10 has a built-in text of its own, ending in an exclamation mark; the other
    // variants share one wording or take the dictionary's.
    EXPECT_EQ(Boxes()[0].text, BoxText("send_failed", C().compiledTexts && std::string(C().plugin) == "RerangePage10"
                                                          ? "错误: 命令发送失败!"
                                                          : "错误: 命令发送失败") +
                                   "\n仪表拒绝了命令15：设备专用命令错误（响应码6）。");

    // With the fault gone the second enter can succeed, and the frames of the failed one are
    // dropped before it starts.
    sim_.ClearFaults();
    Frames();
    ClickAndSettle(kReEnter);
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(kReEnter)));
    // Command 14 was read by the failed enter already.
    std::vector<Frame> expected(C().enter.begin() + 1, C().enter.end());
    // For RerangePage02 this means 15 and 239: the re-enter goes on with what is still unread
    // instead of starting over.
    EXPECT_EQ(ReadFrames(), expected);
}

TEST_P(RerangePage, WriteProtectionDisablesTheWriteControls) {
    Open(SetupOf(C()), [](sim::Simulator& s) {
        // Byte 15 of the pv record is what the page takes as write protection here. It is set
        // before the page opens, so the enter itself finds it.
        s.ModifyState(0, [](sim::DeviceState& st) { sim::MutableRecord(st, "pv", 17)[15] = 1; });
    });
    EnterPage();
    EXPECT_FALSE(Enabled(kWrite));
    EXPECT_FALSE(Enabled(kUnit));
    EXPECT_FALSE(Enabled(kSerial));
    EXPECT_FALSE(Enabled(kUpperRange));
    EXPECT_FALSE(Enabled(kLowerRange));
    // Read has to stay enabled: it is how the page learns that the protection has been taken off.
    EXPECT_TRUE(Enabled(kRead));
    // Write protection taken off in the instrument: Read enables again.
    sim_.ModifyState(0, [](sim::DeviceState& st) { sim::MutableRecord(st, "pv", 17)[15] = 0; });
    ClickAndSettle(kRead);
    EXPECT_TRUE(Enabled(kWrite));
    EXPECT_TRUE(Enabled(kUnit));
}

TEST_P(RerangePage, EnterInAValueEditWritesAndThePageIdBoxComesEveryThirdDoubleClick) {
    Open(SetupOf(C()));
    EnterPage();
    Frames();
    ASSERT_TRUE(Type(kUpperRange, "60"));
    // Return in a value edit acts as the Write button, so frames must follow although no button
    // was clicked.
    ASSERT_TRUE(uitest::PressKey(Control(kUpperRange), VK_RETURN));
    Settle();
    ASSERT_FALSE(Frames().empty());
    // Escape closes a dialog by default; the page has to stay.
    ASSERT_TRUE(uitest::PressKey(Control(kUpperRange), VK_ESCAPE));
    EXPECT_TRUE(uitest::IsShown(Page()));

    ClearBoxes();
    // Three double clicks give exactly one box: the first two must pass without one.
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 300));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, C().plugin);
}

// GoogleTest takes only letters, digits and underscores in these names and needs each one to be
// unique; the plug-in names meet both.
INSTANTIATE_TEST_SUITE_P(Variants, RerangePage, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.plugin); });

// --- screenshots --------------------------------------------------------------

struct ScreenCase {
    Case c;
    std::string language;
};

class RerangeScreens : public page_test::PageFixture, public testing::WithParamInterface<ScreenCase> {};

TEST_P(RerangeScreens, Screenshot) {
    const ScreenCase& s = GetParam();
    Open(SetupOf(s.c, s.language));
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(kSerial).empty(); }));
    Settle();
    // The serial number the instrument holds, the limits, the range and its
    // unit drawn with their labels; Read and Write enabled.
    const sim::DeviceState state = sim_.StateOf(0);
    // The state stays in a named variable for as long as the record taken from it is read.
    const auto sensor = sim::Record(state, "sensor");
    // Guards the three index reads that follow.
    ASSERT_GE(sensor.size(), 3u);
    // The two limits carry no demand on their enabled state, while the fields and buttons that a
    // write needs must be enabled.
    std::vector<screen_check::Shown> shown{
        {.id = kSerial, .text = std::to_string((sensor[0] << 16) | (sensor[1] << 8) | sensor[2]), .enabled = true},
        {.id = kLowerLimit}, {.id = kUpperLimit}, {.id = kLowerRange, .enabled = true},
        {.id = kUpperRange, .enabled = true}, {.id = kUnit, .enabled = true},
        {.id = kRead, .enabled = true}, {.id = kWrite, .enabled = true}};
    for (screen_check::Shown& held :
         screen_check::HeldTexts(Page(), {kTitle, kHeadSensor, kHeadRange, kLabelSerial, kLabelSensorUnit,
                                          kLabelLowerLimit, kLabelUpperLimit, kLabelUnit, kLabelLowerRange,
                                          kLabelUpperRange, kSensorUnit}))
        shown.push_back(std::move(held));
    // Eight entries are fixed and up to eleven come from HeldTexts, nineteen together; 18 lets at
    // most one of the eleven be absent.
    EXPECT_GE(shown.size(), 18u) << "the labels are shown";
    screen_check::ExpectShot(Page(), uitest::OutputPath("rerange/" + std::string(s.c.plugin) + "_" + s.language + ".png"),
                             shown);
}

// Pairs each variant with both languages: twelve variants give 24 pictures.
std::vector<ScreenCase> ScreenCases() {
    std::vector<ScreenCase> out;
    for (const Case& c : Cases())
        for (const char* language : {"CN", "EN"}) out.push_back({c, language});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Variants, RerangeScreens, testing::ValuesIn(ScreenCases()),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             // The language is part of the name because each plug-in comes up
                             // twice in this suite.
                             return std::string(info.param.c.plugin) + "_" + info.param.language;
                         });

}  // namespace rerange_page_test

namespace rerange_page_test {

// Returns a reference into the static list of Cases(). An unknown name throws, so a misspelt
// plug-in does not quietly yield a suite without tests.
const Case& CaseOf(std::string_view plugin) {
    for (const Case& c : Cases())
        if (plugin == c.plugin) return c;
    throw std::logic_error("no such case");
}

// --- the sensor limits in millimetres (RerangePage07) -------------------------

class RerangeLimitsInMillimetres : public RerangePage {
protected:
    // Byte 3 of the sensor record is the unit of the limits. It is changed before the page opens,
    // so the enter read shows it. The optional callback runs after that, for instance to add a
    // fault.
    void OpenWithSensorUnit(std::uint8_t unit, const std::function<void(sim::Simulator&)>& more = {}) {
        Open(SetupOf(C()), [unit, more](sim::Simulator& s) {
            s.ModifyState(0, [unit](sim::DeviceState& st) { sim::MutableRecord(st, "sensor", 16)[3] = unit; });
            if (more) more(s);
        });
        EnterPage();
        Frames();
    }
};

// Only the lower limit is typed, yet 132 carries both, and both are converted: 1.5 m becomes 1500
// and the untouched upper limit is multiplied by 1000 as well. The unit byte is then 49, the code
// that shows as mm.
TEST_P(RerangeLimitsInMillimetres, ALimitShownInMetresGoesInMillimetresThenTheSensorIsReadBack) {
    OpenWithSensorUnit(45);
    EXPECT_EQ(Text(kSensorUnit), "m");
    const float upper = FloatAt(SimRecord("sensor"), 4);
    ASSERT_TRUE(Type(kLowerLimit, "1.5"));
    ClickAndSettle(kWrite);
    EXPECT_EQ(Frames(), (std::vector<Frame>{
                            {132, Guarded(Cat(Cat({0, 0, 49}, FloatBytes(upper * 1000.0f)), FloatBytes(1500.0f)))},
                            k14}));
    const auto sensor = SimRecord("sensor");
    // The instrument now keeps its limits in millimetres, and the read-back by command 14 brings
    // the page to the same unit and number.
    EXPECT_EQ(sensor[3], 49);
    EXPECT_FLOAT_EQ(FloatAt(sensor, 8), 1500.0f);
    EXPECT_EQ(Text(kSensorUnit), "mm");
    EXPECT_NEAR(Shown(kLowerLimit), 1500.0, 1e-3);
}

TEST_P(RerangeLimitsInMillimetres, ALimitShownInSpecialGoesUnchanged) {
    OpenWithSensorUnit(253);
    EXPECT_EQ(Text(kSensorUnit), "Special");
    ASSERT_TRUE(Type(kUpperLimit, "12.25"));
    ClickAndSettle(kWrite);
    const std::vector<Frame> frames = Frames();
    // The write and one read-back.
    ASSERT_EQ(frames.size(), 2u);
    // Two prefix bytes and three further bytes come first, so the upper limit starts at 5. It
    // equals the typed 12.25, without a factor.
    EXPECT_EQ(Bytes(frames[0].data.begin() + 5, frames[0].data.begin() + 9), FloatBytes(12.25f));
}

TEST_P(RerangeLimitsInMillimetres, AFailedLimitsWriteSkipsTheRange) {
    // Unit 49 needs no conversion, so the refusal by the instrument is the only thing that can
    // stop the write.
    OpenWithSensorUnit(49, [](sim::Simulator& s) { s.SetFault(0, 132, sim::Fault{sim::FaultKind::ResponseCode, 7}); });
    ASSERT_TRUE(Type(kLowerLimit, "10"));
    ASSERT_TRUE(Type(kUpperRange, "1500"));
    ClickAndSettle(kWrite);
    // The limits go out before the range, and their failure ends the job: command 35 is not sent
    // although its value had changed.
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{132}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, (Lookup("send_failed") + "\n仪表拒绝了命令132：设备处于写保护状态（响应码7）。"));
    // The typed values stay for another try.
    EXPECT_EQ(Text(kLowerLimit), "10");
    EXPECT_EQ(Text(kUpperRange), "1500");
}

INSTANTIATE_TEST_SUITE_P(Page07, RerangeLimitsInMillimetres, testing::Values(CaseOf("RerangePage07")),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.plugin); });

// --- the unit list a mode chooses (RerangePage06, RerangePage10) --------------

class RerangeModeLists : public RerangePage {
protected:
    // Reads the entries in the order of the list; without a combo box it returns an empty list,
    // which then fails the comparison.
    std::vector<std::string> Entries() {
        auto* combo = dynamic_cast<CComboBox*>(Control(kUnit));
        std::vector<std::string> out;
        if (combo == nullptr) return out;
        for (int k = 0; k < combo->GetCount(); ++k) {
            std::string text;
            combo->GetLBText(k, text);
            out.push_back(text);
        }
        return out;
    }
};

TEST_P(RerangeModeLists, TheListFollowsTheInstrumentsMode) {
    // One test body serves both pages; this flag picks the record that holds the mode and the
    // units to go with it.
    const bool pvKind = std::string(C().plugin) == "RerangePage06";
    // RerangePage06: the primary variable measures a pressure; RerangePage10:
    // the flow is a mass flow.
    Open(SetupOf(C()), [pvKind](sim::Simulator& s) {
        s.ModifyState(0, [pvKind](sim::DeviceState& st) {
            if (pvKind) sim::MutableRecord(st, "kind/31", 1)[0] = 2;
            else sim::MutableRecord(st, "flow_kind", 1)[0] = 5;
            // The unit is set along with the mode, so that the instrument's own unit has an entry
            // in the chosen list and can be selected.
            sim::MutableRecord(st, "pv", 17)[2] = pvKind ? 12 : 75;
        });
    });
    EnterPage();
    if (pvKind) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"kPa"}));
        EXPECT_EQ(SelectedUnit(), 12);
        // Read does not choose the list again, even when the mode changed.
        sim_.ModifyState(0, [](sim::DeviceState& st) { sim::MutableRecord(st, "kind/31", 1)[0] = 3; });
        ClickAndSettle(kRead);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"kPa"}));
    } else {
        // Mode 5 narrows the list to 12 entries.
        EXPECT_EQ(Entries().size(), 12u);
        EXPECT_EQ(SelectedUnit(), 75);
        // Each show chooses again: mode 6 offers every flow unit.
        sim_.ModifyState(0, [](sim::DeviceState& st) { sim::MutableRecord(st, "flow_kind", 1)[0] = 6; });
        ClickAndSettle(kRead);
        EXPECT_EQ(Entries().size(), 36u);
        // Code 75 is in both lists, so filling the list anew must not lose the selection.
        EXPECT_EQ(SelectedUnit(), 75);
    }
}

INSTANTIATE_TEST_SUITE_P(ModePages, RerangeModeLists,
                         testing::Values(CaseOf("RerangePage06"), CaseOf("RerangePage10")),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.plugin); });

}  // namespace rerange_page_test

namespace rerange_page_test {

// --- the sensor limits in kPa (the pressure variants) -------------------------

struct KiloPascalCase {
    Case c;
    // A limit in psi is divided by this to get kPa: 100 / 0.1450377376085819 is about 689.4757,
    // while the 0.14503785 of RerangePage05 gives about 689.4752. The two differ as four-byte
    // floats, so the factor has to match the variant.
    double psiPerKPa;   // the variant's factor of psi
};

std::ostream& operator<<(std::ostream& os, const KiloPascalCase& k) { return os << k.c.plugin; }

// Built on PageFixture directly, because its parameter type differs from that of RerangePage; the
// opening steps are therefore spelled out in its own helper.
class RerangeLimitsInKiloPascal : public page_test::PageFixture,
                                  public testing::WithParamInterface<KiloPascalCase> {
protected:
    void OpenWithSensorUnit(std::uint8_t unit, const std::function<void(sim::DeviceState&)>& more = {}) {
        Open(SetupOf(GetParam().c), [unit, more](sim::Simulator& s) {
            s.ModifyState(0, [unit, more](sim::DeviceState& st) {
                sim::MutableRecord(st, "sensor", 16)[3] = unit;
                if (more) more(st);
            });
        });
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(kSerial).empty(); }));
        Settle();
        Frames();
    }
};

// Only the upper limit is typed. The lower one is expected as -100 psi, which is what the
// simulated sensor holds, and it is converted together with the upper.
TEST_P(RerangeLimitsInKiloPascal, LimitsShownInPsiGoInKiloPascalThenTheSensorIsReadBack) {
    OpenWithSensorUnit(6);
    EXPECT_EQ(Text(kSensorUnit), "psi");
    const double f = GetParam().psiPerKPa;
    ASSERT_TRUE(Type(kUpperLimit, "100"));
    ClickAndSettle(kWrite);
    // Divided in double and narrowed once at the end; rounding at another step could change the
    // last bit, and the frames are compared byte for byte.
    const float upper = static_cast<float>(100 / f);
    const float lower = static_cast<float>(-100 / f);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{132, Guarded(Cat(Cat({0, 0, 12}, FloatBytes(upper)), FloatBytes(lower)))},
                                           k14}));
    EXPECT_TRUE(Boxes().empty());
    const sim::DeviceState state = sim_.StateOf(0);
    const auto sensor = sim::Record(state, "sensor");
    EXPECT_EQ(sensor[3], 12);
    EXPECT_EQ(Text(kSensorUnit), "kPa");
}

TEST_P(RerangeLimitsInKiloPascal, AnUnusableSpecialFactorIsRefusedAndNothingIsWritten) {
    // The instrument's custom unit factor is 0: 253 has no usable factor.
    OpenWithSensorUnit(253, [](sim::DeviceState& st) {
        // Not each profile has all three records, so an absent one is skipped. The factor starts
        // at byte 6 in the first and at byte 5 in the other two; four zero bytes make it 0.
        for (const char* record : {"custom_unit_text", "custom_unit", "custom_unit3"}) {
            auto it = st.records.find(record);
            if (it == st.records.end()) continue;
            const std::size_t at = std::string(record) == "custom_unit_text" ? 6 : 5;
            if (it->second.size() >= at + 4) std::fill_n(it->second.begin() + static_cast<long>(at), 4, 0);
        }
    });
    // A read before it that failed on the line: the refusal, which sends
    // nothing, tells no cause of that job's command.
    sim_.SetFault(0, 14, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
    ClickAndSettle(kRead);
    ASSERT_EQ(Boxes().size(), 1u);
    // The text after the first line break is the cause line. Checking it here proves that the
    // failed Read did leave a cause which the later refusal could wrongly repeat.
    EXPECT_EQ(Boxes()[0].text.substr(Boxes()[0].text.find('\n') + 1), "仪表没有应答命令14。");
    sim_.ClearFaults();
    ClearBoxes();
    Frames();
    // Both a limit and a range end are typed, so a write that merely skipped the limits would
    // still show up as command 35.
    ASSERT_TRUE(Type(kLowerLimit, "1"));
    ASSERT_TRUE(Type(kUpperRange, "50"));
    ClickAndSettle(kWrite);
    EXPECT_TRUE(Frames().empty()) << "neither 132 nor the range after it";
    ASSERT_EQ(Boxes().size(), 1u);
    // Compared as a whole, so a cause line added after the message would fail here.
    EXPECT_EQ(Boxes()[0].text, GetParam().c.compiledTexts ? std::string("错误: 单位换算系数无效, 传感器量程上下限未写入!")
                                                          : Lookup("err_unit_factor_invalid"));
}

// RerangePage05 has its own rounded factor; the other four share one value.
INSTANTIATE_TEST_SUITE_P(PressurePages, RerangeLimitsInKiloPascal,
                         testing::Values(KiloPascalCase{CaseOf("RerangePage02"), 0.1450377376085819},
                                         KiloPascalCase{CaseOf("RerangePage04"), 0.1450377376085819},
                                         KiloPascalCase{CaseOf("RerangePage03"), 0.1450377376085819},
                                         KiloPascalCase{CaseOf("RerangePage05"), 0.14503785},
                                         KiloPascalCase{CaseOf("RerangePage13"), 0.1450377376085819}),
                         [](const testing::TestParamInfo<KiloPascalCase>& info) {
                             return std::string(info.param.c.plugin);
                         });

}  // namespace rerange_page_test
