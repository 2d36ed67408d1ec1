// Each instrument family's pages as its user meets them, in both languages,
// one program start a family: every monitor, information, self-test,
// additional-functions and trim page the family's tree lists is opened by
// clicking its tree item and shows what it read; the pages that write are
// typed into and clicked, and the simulated instrument holds what was
// written; a page's Read shows it back.  A monitor polls while it is shown
// (its values and trend move) and sends no command 33 once left.  Every
// page is checked for cut texts and kept as a screenshot
// (<test output>/display/Families_FamilyWalks.Walk_<family>_<language>-<page>.png,
// the test output folder being $KORVANE_TEST_OUTPUT or /tmp/korvane-test-output).
#include "display_harness.h"

#include "sim/general_commands.h"
#include "sim/information_records.h"
#include "sim/trim_commands.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using display_test::ProgramOnDisplay;
using display_test::WindowMap;

// Monitor pages.
constexpr int kMonitorValue = 24007, kMonitorGraph = 24005;
// Information pages (the generic instrument's settings page shares the tag
// edit; its Read and Write have ids of their own).
constexpr int kTag = 8031, kInfoRead = 8036, kInfoWrite = 8037, kNormalRead = 15002, kNormalWrite = 15003,
              kNormalTagShown = 21009;
// Self-test pages.
constexpr int kReadSelfTest = 30005, kStart = 30006, kStop = 30007, kStateEeprom = 30003, kTextS = 30011,
              kTextM = 30012;
// Additional functions pages.
constexpr int kUnitText = 19009, kFactor = 19010, kSensitivity = 19012, kAdditionalRead = 4000,
              kAdditionalWrite = 19040;
// Trim pages.
constexpr int kLowerValue = 26001, kLowerTrim = 26002, kZeroTrim = 26010, kOffsetTarget = 26011,
              kWriteOffset = 26017, kOffsetShown = 26018, kLowerStdShown = 26006, kApplyLower = 26012;
// The enter-failure note and its re-enter button.
constexpr int kEnterNote = 3016, kReEnter = 3015;

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

std::vector<std::uint8_t> RecordOf(const sim::DeviceState& s, std::string_view name) {
    const auto r = sim::Record(s, name);
    return {r.begin(), r.end()};
}

class FamilyWalks;
using Step = void (*)(FamilyWalks&);

struct Family {
    const char* profile;
    std::vector<Step> steps;
};

void PrintTo(const Family& f, std::ostream* out) { *out << f.profile; }

class FamilyWalks : public ProgramOnDisplay,
                    public testing::WithParamInterface<std::tuple<Family, const char*>> {
public:
    // The steps below are free functions over the fixture.
    using ProgramOnDisplay::ClickControl;
    using ProgramOnDisplay::DictionaryText;
    using ProgramOnDisplay::options_;
    using ProgramOnDisplay::Retype;
    using ProgramOnDisplay::ShowEnterFailureNote;
    using ProgramOnDisplay::ShowShortReplyNote;
    using ProgramOnDisplay::Sim;
    using ProgramOnDisplay::WaitForMap;
    using ProgramOnDisplay::WaitForText;

    bool English() const { return options_.language == "EN"; }

    // Opens the page of the tree item of `menuKey` and waits for its control
    // `shown`.  `readFirst`: also waits for the page's enter read to end (a
    // click during it is not taken), `shown` being a field the read fills.
    void Open(const char* menuKey, int shown, bool readFirst = false) {
        ClickTreeItem(DictionaryText(menuKey));
        WaitForControl(shown);
        CheckMonitorLeft();
        if (!readFirst) return;
        WaitForMap([&](const WindowMap& m) {
            const auto c = m.Find(shown, {});
            return c && !c->text.empty();
        }, "the page's enter read");
        WaitUntilIdle();
    }
    // What a user checks on every page: nothing cut, and the picture kept.
    void Look(const std::string& name) {
        ExpectNoTextCut();
        Screenshot(name);
    }
    // Clicks a control, then answers the boxes the page shows, each read
    // first and answered with its default button, until the instrument
    // holds what `done` wants.  `boxes` are the dictionary keys of the texts
    // the boxes must show, in their order: a box not among them, or one of
    // them not shown, fails the walk.
    void ClickUntil(int id, const std::function<bool(const sim::DeviceState&)>& done, const std::string& what,
                    const std::vector<const char*>& boxes) {
        const std::size_t before = Sim().Requests().size();
        ClickControl(id);
        const auto topBox = [&]() -> std::optional<unsigned long> {
            const auto mapped = MappedWindows();
            if (mapped.size() < 2) return std::nullopt;
            return mapped.back().window;
        };
        for (std::size_t answered = 0; answered < boxes.size(); ++answered) {
            const std::string expected = DictionaryText(boxes[answered]);
            WaitForMap([&](const WindowMap& m) { return m.windows.size() >= 2; }, what + ": the box \"" + expected + "\"");
            const std::optional<unsigned long> box = topBox();
            if (!box) break;
            EXPECT_EQ(ReadBox(*box), expected) << what << ": box " << answered + 1;
            AnswerUntilClosed(*box, [&] { PressKeyInto(*box, "Return"); });
        }
        // No box past those expected: the work goes on to its end unasked.
        // One that comes fails the walk, and is answered so that the walk
        // goes on and shows whatever else is wrong.
        for (int unexpected = 0; unexpected < 4; ++unexpected) {
            const WindowMap map = WaitForMap(
                [&](const WindowMap& m) { return done(Sim().StateOf(0)) || m.windows.size() >= 2; }, what);
            const std::optional<unsigned long> box = map.windows.size() >= 2 ? topBox() : std::nullopt;
            if (!box) break;
            ADD_FAILURE() << what << ": a box the walk does not expect: \"" << ReadBox(*box) << "\"";
            AnswerUntilClosed(*box, [&] { PressKeyInto(*box, "Return"); });
        }
        WaitForSim(done, what);
        if (!done(Sim().StateOf(0))) {
            std::string sent;
            const auto requests = Sim().Requests();
            for (std::size_t i = before; i < requests.size(); ++i)
                sent += " " + std::to_string(requests[i].frame.command) + (requests[i].answered ? "" : "(unanswered)");
            ADD_FAILURE() << what << ": commands sent after the click:" << sent;
        }
        // The page reads back what it wrote; the walk goes on once it has.
        WaitUntilIdle(before);
    }

    // --- the monitor: polls while shown, silent once left ------------------
    void Monitor() {
        Open("menu_page_monitor", kMonitorGraph);
        WaitForMap([](const WindowMap& m) {
            const auto v = m.Find(kMonitorValue, {});
            return v && v->text.find('.') != std::string::npos;
        }, "the monitor's first values");
        const display_test::Control graph = WaitForControl(kMonitorGraph);
        const std::size_t first = PictureOf(graph);
        WaitForMap([&](const WindowMap&) { return PictureOf(graph) != first; }, "the trend to move");
        Look(GetPageName());
        monitorShown_ = true;
    }
    // Called once the next page (or the home page) is shown: from then on
    // no command 33 may reach the instrument.
    void CheckMonitorLeft() {
        if (!monitorShown_) return;
        monitorShown_ = false;
        leftAt_ = Sim().Requests().size();
        for (const auto& r : Sim().Requests())
            if (r.frame.command == 33) last33Ns_ = r.firstByteNs;
    }
    void ExpectNoPollAfterLeaving() {
        if (monitorShown_) {
            ClickTreeItem(DictionaryText("hart_dev"));
            WaitForControl(1001);
            CheckMonitorLeft();
        }
        if (!leftAt_) return;
        // The monitor's cycle is 3 s: a worker left running would have sent
        // its next request A well within 4 s of its last.
        const std::int64_t until = last33Ns_ + 4'000'000'000LL;
        WaitForSim([&](const sim::DeviceState&) { return sim::SteadyNowNs() > until; }, "one monitor cycle");
        const auto requests = Sim().Requests();
        for (std::size_t i = *leftAt_; i < requests.size(); ++i)
            EXPECT_NE(requests[i].frame.command, 33) << "request " << i << " after the monitor was left";
    }
    std::string GetPageName() const { return page_; }
    std::string page_;

private:
    bool monitorShown_ = false;
    std::optional<std::size_t> leftAt_;
    std::int64_t last33Ns_ = 0;
};

// --- steps: one a page ------------------------------------------------------------

template <const char* Name>
void MonitorStep(FamilyWalks& w) {
    w.page_ = Name;
    w.Monitor();
}

// An information page: the instrument's tag shown, a new one written and
// read back.
void InformationWalk(FamilyWalks& w, const char* menuKey, int read, int write) {
    w.Open(menuKey, write);
    w.WaitForText(kTag, w.options_.tag);
    w.Look(w.page_);
    w.Retype(kTag, "WALKED");
    w.ClickUntil(write, [](const sim::DeviceState& s) { return s.tag == "WALKED"; }, "the new tag", {});
    w.Retype(kTag, "OTHER");
    w.ClickControl(read);
    w.WaitForText(kTag, "WALKED");
}

template <const char* Name>
void InformationStep(FamilyWalks& w) {
    w.page_ = Name;
    InformationWalk(w, "menu_page_device_information", kInfoRead, kInfoWrite);
}

// The first B712 firmware's page with a factory date it must repair, the
// instrument refusing the repair's write as write-protected: the refusal is
// told whole; once the instrument takes writes again the page reads.
void FirstFirmwareInformationStep(FamilyWalks& w) {
    w.page_ = "InformationPage04";
    const auto refuseRepair = [&w] {
        w.Sim().ModifyState(0, [](sim::DeviceState& s) {
            // The factory date's day 0.
            static constexpr std::uint8_t kRecord[] = {'L', 'I', 0, 0, 0, 0, 0, 0, 0, 3, 124, 10, 6, 125};
            sim::info::SetInspection(s, kRecord);
        });
        w.Sim().SetFault(0, 173, sim::Fault{sim::FaultKind::ResponseCode, 7});
    };
    w.ShowEnterFailureNote(w.DictionaryText("menu_page_device_information"),
                           {173, refuseRepair, [&w] { w.Sim().ClearFaults(); }, kEnterNote, kReEnter},
                           w.page_ + "-refused-repair");
    InformationWalk(w, "menu_page_device_information", kInfoRead, kInfoWrite);
}

void NormalSettingStep(FamilyWalks& w) {
    w.page_ = "NormalSettingPage01";
    InformationWalk(w, "menu_page_normal_setting", kNormalRead, kNormalWrite);
}

void NormalInformationStep(FamilyWalks& w) {
    w.page_ = "NormalInformationPage01";
    w.Open("menu_page_normal_information", kNormalTagShown);
    w.WaitForText(kNormalTagShown, "WALKED");   // as the settings page wrote it
    w.Look(w.page_);
}

// A self-test page: the self-test read, and where the page has one the key
// test through a change of the instrument's keys.
void SelfTest(FamilyWalks& w, bool keyTest, bool compiledTexts) {
    const auto text = [&](const char* key, const char* compiled) {
        return compiledTexts ? std::string(compiled) : w.DictionaryText(key);
    };
    w.Open("menu_page_self_test", kReadSelfTest);
    w.ClickControl(kReadSelfTest);
    w.WaitForText(kStateEeprom, text("normal", "正常"));
    if (keyTest) {
        w.ClickControl(kStart);
        w.Sim().ModifyState(0, [](sim::DeviceState& s) { sim::general::SetKeyState(s, 0x00); });
        w.WaitForText(kTextM, text("down", "按下"));
        w.WaitForText(kTextS, text("down", "按下"));
        w.Look(w.page_);
        w.ClickControl(kStop);
        w.WaitForMap([](const WindowMap& m) {
            const auto start = m.Find(kStart, {});
            return start && start->enabled;
        }, "the key test to stop");
    } else {
        w.Look(w.page_);
    }
}

template <const char* Name, bool KeyTest, bool Compiled>
void SelfTestStep(FamilyWalks& w) {
    w.page_ = Name;
    SelfTest(w, KeyTest, Compiled);
}

// An additional functions page: a custom unit typed, written, changed on
// the screen only and read back from the instrument.
void Additional(FamilyWalks& w, std::vector<std::pair<int, const char*>> typed,
                const std::function<bool(const sim::DeviceState&)>& written, const char* shownBack) {
    w.Open("menu_page_additional_functions", kAdditionalWrite);
    w.WaitForMap([](const WindowMap& m) {
        const auto unit = m.Find(kUnitText, {});
        return unit && !unit->text.empty();
    }, "the custom unit read");
    w.Look(w.page_);
    for (const auto& [id, text] : typed) w.Retype(id, text);
    w.ClickUntil(kAdditionalWrite, written, "the custom unit written", {});
    w.Retype(kUnitText, "KG");
    w.ClickControl(kAdditionalRead);
    w.WaitForText(kUnitText, shownBack);
}

bool CustomUnitMpa(const sim::DeviceState& s) {
    return RecordOf(s, sim::general::kCustomUnitTextRecord) ==
           std::vector<std::uint8_t>{'M', 'P', 'A', ' ', ' ', ' ', 0x44, 0x7A, 0x00, 0x00};
}
bool LcdUnitStarts(const sim::DeviceState& s, std::vector<std::uint8_t> codes) {
    const auto unit = RecordOf(s, sim::general::kLcdCustomUnitRecord);
    return unit.size() >= codes.size() && std::equal(codes.begin(), codes.end(), unit.begin());
}

void AdditionalStep01(FamilyWalks& w) {
    w.page_ = "AdditionalFuncPage01";
    Additional(w, {{kUnitText, "MPA"}, {kFactor, "1000"}}, CustomUnitMpa, "MPA   ");
}
void AdditionalStep02(FamilyWalks& w) {
    w.page_ = "AdditionalFuncPage02";
    Additional(w, {{kUnitText, "MPA"}, {kFactor, "1000"}}, CustomUnitMpa, "MPA   ");
}
void AdditionalStep03(FamilyWalks& w) {
    w.page_ = "AdditionalFuncPage03";
    Additional(w, {{kUnitText, "M3"}}, [](const sim::DeviceState& s) { return LcdUnitStarts(s, {12, 30, 26, 26, 26}); },
               "M3");
}
void AdditionalStep04(FamilyWalks& w) {
    w.page_ = "AdditionalFuncPage04";
    Additional(w, {{kUnitText, "MPA"}, {kFactor, "0.5"}, {kSensitivity, "20"}},
               [](const sim::DeviceState& s) { return LcdUnitStarts(s, {12, 15, 0, 26, 26}); }, "MPA");
}

// Trim pages: the instrument's trim state and live values are set first, so
// a trim point takes a known raw value.
void SetLiveValues(FamilyWalks& w) {
    w.Sim().ModifyState(0, [](sim::DeviceState& s) {
        sim::trim::TrimState t = sim::trim::ReadTrim(s);
        t.flags = sim::trim::kLowerTrimmed | sim::trim::kUpperTrimmed;
        t.offset = 0.0f;
        t.measured = 50.0f;
        t.raw = 7.5f;
        sim::trim::WriteTrim(s, t);
    });
}

void LowerTrim(FamilyWalks& w, const char* menuKey, int readMark, const char* standard,
               const std::function<bool(const sim::trim::TrimState&)>& written) {
    SetLiveValues(w);
    w.Open(menuKey, readMark, true);
    w.Look(w.page_);
    w.Retype(kLowerValue, standard);
    w.ClickUntil(kLowerTrim, [&](const sim::DeviceState& s) { return written(sim::trim::ReadTrim(s)); },
                 "the lower trim point", {"note_apply_lower_limit_val"});
}

void HighLowTrimStep01(FamilyWalks& w) {
    w.page_ = "HighLowTrimPage01";
    LowerTrim(w, "menu_page_highlow_trim", kLowerStdShown, "2.5", [](const sim::trim::TrimState& t) {
        return (t.flags & sim::trim::kLowerTrimmed) != 0 && Near(t.lowerStandard, 2.5f) && Near(t.lowerRaw, 50.0f);
    });
}

void ConcentrationTrimStep(FamilyWalks& w) {
    w.page_ = "HighLowTrimPage05";
    // Its range read cut short first: the note that says so shows whole.
    w.ShowShortReplyNote(w.DictionaryText("menu_page_concentration_trim"), 15, kEnterNote, kReEnter,
                         w.page_ + "-short-reply");
    LowerTrim(w, "menu_page_concentration_trim", kOffsetShown, "3", [](const sim::trim::TrimState& t) {
        return Near(t.lowerStandard, 3.0f) && Near(t.lowerRaw, 7.5f);
    });
}

// The PV offset: the measured value (50) less the typed target, so a
// target below the measured value stores a positive offset.
template <const char* Name, int Target>
void OffsetTrimStep(FamilyWalks& w) {
    w.page_ = Name;
    SetLiveValues(w);
    w.Open("menu_page_highlow_trim", kLowerStdShown, true);
    w.Look(w.page_);
    w.Retype(kOffsetTarget, std::to_string(Target));
    w.ClickUntil(kWriteOffset, [](const sim::DeviceState& s) {
        return Near(sim::trim::ReadTrim(s).offset, 50.0f - Target);
    }, "the PV offset", {"note_do_pv_offset"});
}

void ZeroTrimStep(FamilyWalks& w) {
    w.page_ = "ZeroTrimPage01";
    SetLiveValues(w);
    w.Open("menu_page_zero_trim", kZeroTrim, true);
    w.Look(w.page_);
    w.ClickUntil(kZeroTrim, [](const sim::DeviceState& s) {
        return (sim::trim::ReadTrim(s).flags & sim::trim::kZeroTrimmed) != 0;
    }, "the zero trim", {"note_zero_trim"});
}

// Another maker's instrument: the lower range value taken from the PV.
void NormalTrimStep(FamilyWalks& w) {
    w.page_ = "NormalTrimPage01";
    w.Open("menu_page_normal_trim", kApplyLower, true);
    w.Look(w.page_);
    w.ClickUntil(kApplyLower, [](const sim::DeviceState& s) {
        const auto pv = sim::Record(s, "pv");
        if (pv.size() < 11) return false;
        const std::uint32_t bits =
            std::uint32_t(pv[7]) << 24 | std::uint32_t(pv[8]) << 16 | std::uint32_t(pv[9]) << 8 | pv[10];
        return bits == std::bit_cast<std::uint32_t>(42.5f);
    }, "the lower range value", {"note_apply_4ma_press"});
}

constexpr char kMon01[] = "MonitorPage01", kMon02[] = "MonitorPage02", kMon03[] = "MonitorPage03",
               kMon04[] = "MonitorPage04", kMon05[] = "MonitorPage05", kMon06[] = "MonitorPage06",
               kMon07[] = "MonitorPage07", kMon08[] = "MonitorPage08", kMon09[] = "MonitorPage09",
               kMon10[] = "MonitorPage10", kMon11[] = "MonitorPage11";
constexpr char kInfo01[] = "InformationPage01", kInfo02[] = "InformationPage02", kInfo03[] = "InformationPage03",
               kInfo05[] = "InformationPage05";
constexpr char kSelf01[] = "SelfTestPage01", kSelf02[] = "SelfTestPage02", kSelf03[] = "SelfTestPage03",
               kSelf04[] = "SelfTestPage04", kSelf05[] = "SelfTestPage05";
constexpr char kTrim02[] = "HighLowTrimPage02", kTrim03[] = "HighLowTrimPage03", kTrim04[] = "HighLowTrimPage04";

TEST_P(FamilyWalks, Walk) {
    const Family& family = std::get<0>(GetParam());
    Start({.profile = family.profile, .language = std::get<1>(GetParam())});
    ConnectByClicking();
    for (const Step step : family.steps) {
        step(*this);
        if (HasFatalFailure()) return;
    }
    ExpectNoPollAfterLeaving();
    EXPECT_EQ(ExitByCloseBox(), 0);
}

// The trim pages come first: their steps set the instrument's trim state,
// and pages share what any of them has read (the trim flags of 202/0 among
// it), so the state is set before another page reads it.  The monitor
// comes last, so its leave is checked against the home page.
const Family kFamilies[] = {
    {"b711", {HighLowTrimStep01, ZeroTrimStep, InformationStep<kInfo03>, SelfTestStep<kSelf01, true, false>,
              AdditionalStep02, MonitorStep<kMon09>}},
    {"b711r07", {OffsetTrimStep<kTrim02, 40>, SelfTestStep<kSelf04, false, false>, AdditionalStep01,
                 MonitorStep<kMon03>}},
    {"b711r11", {OffsetTrimStep<kTrim03, 45>, SelfTestStep<kSelf01, true, false>, AdditionalStep04,
                 MonitorStep<kMon04>}},
    {"b713", {OffsetTrimStep<kTrim04, 20>, SelfTestStep<kSelf02, true, false>, AdditionalStep03, MonitorStep<kMon06>}},
    {"b713-cutoff", {SelfTestStep<kSelf03, true, false>, AdditionalStep03}},
    {"density", {ConcentrationTrimStep, MonitorStep<kMon07>}},
    {"b712t", {SelfTestStep<kSelf05, true, true>, MonitorStep<kMon11>}},
    {"73k5", {InformationStep<kInfo01>, MonitorStep<kMon01>}},
    {"vortex", {MonitorStep<kMon08>}},
    {"vortex-v2", {MonitorStep<kMon10>}},
    {"multivar", {MonitorStep<kMon02>}},
    {"multivar-dry", {MonitorStep<kMon05>}},
    {"b712", {InformationStep<kInfo02>}},
    {"b712v1", {FirstFirmwareInformationStep}},
    {"b6a0", {InformationStep<kInfo05>}},
    {"generic", {NormalSettingStep, NormalInformationStep, NormalTrimStep}},
};

INSTANTIATE_TEST_SUITE_P(Families, FamilyWalks, testing::Combine(testing::ValuesIn(kFamilies), testing::Values("EN", "CN")),
                         [](const testing::TestParamInfo<FamilyWalks::ParamType>& info) {
                             std::string name = std::string(std::get<0>(info.param).profile) + "_" +
                                                std::get<1>(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
