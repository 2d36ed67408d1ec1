// The program with each family that has trim pages: connecting lists the
// family's trim page under Calibration, choosing it reads the instrument,
// and the page's write reaches the simulated instrument, which reads back.
#include "program_fixture.h"

#include "platform/ui/qt_adapter.h"
#include "platform/ui/test_tools.h"
#include "platform/ui/wnd.h"
#include "sim/trim_commands.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <filesystem>

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace trim_pages_test {

using namespace app_test;
namespace fs = std::filesystem;

enum : int {
    kLowerValue = 26001, kLowerTrim = 26002, kLowerRaw = 26007, kLowerStd = 26006, kOffsetTarget = 26011,
    kOffsetShown = 26018, kWriteOffset = 26017, kZeroTrim = 26010, kZeroState = 26052, kApplyLower = 26012,
};

struct Walk {
    const char* profile;
    const char* tag;
    const char* page;             // the tree label
    int shownWhenRead;            // a control the enter read shows
    std::function<void(ProgramTest&)> act;   // what the user does on the page
    std::function<bool(const sim::DeviceState&)> written;   // what the instrument holds afterwards
    std::vector<const char*> menuNeeds = {};   // further pages the family's menu names
};

class TrimPagesInTheProgram : public ProgramTest, public testing::WithParamInterface<Walk> {
public:
    // A control of the trim page shown: the family's other pages carry
    // controls of the same ids.
    CWnd* Shown(int id) {
        QWidget* view = uiqt::WidgetOf(&app_->Frame().View());
        if (view == nullptr) return nullptr;
        for (QWidget* w : view->findChildren<QWidget*>()) {
            CWnd* title = uiqt::WndOf(w);
            if (title != nullptr && title->GetDlgCtrlID() == 26025 && w->isVisible())
                return uitest::FindControl(title->GetParent(), id);
        }
        return nullptr;
    }
    bool Type(int id, const std::string& text) {
        CWnd* edit = Shown(id);
        if (edit == nullptr) return false;
        edit->SetWindowText("");
        return uitest::TypeText(edit, text);
    }
    bool Press(int id) { return uitest::Click(Shown(id)); }
    // The commands the instrument received, for failure messages.
    std::string SentCommands() {
        std::string out;
        for (const auto& r : sim_->Requests()) out += " " + std::to_string(r.frame.command);
        return out;
    }
};

TEST_P(TrimPagesInTheProgram, OpenReadWriteAndReadBack) {
    const Walk& w = GetParam();
    RecordMessageBoxes();
    StartHost({{0, w.tag}}, "EN", w.profile);
    // The host refuses a menu that names a page it cannot load: every page
    // the family's menu names must have been built.
    for (const char* page : w.menuNeeds)
        ASSERT_TRUE(fs::exists(copy_->Path() / "Driver" / (std::string(page) + ".so")))
            << page << " is named by the family's menu but was not built";
    sim_->ModifyState(0, [](sim::DeviceState& s) {
        sim::trim::TrimState t = sim::trim::ReadTrim(s);
        t.measured = 50.0f;
        t.raw = 7.5f;
        sim::trim::WriteTrim(s, t);
    });
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(OpenTreeItem(w.page)) << TreeLabels() << FirstBox();
    // The enter read has ended when the page has placed its (hidden)
    // enter-failure note under its top line.
    const bool normal = std::string(w.profile) == "generic";
    ASSERT_TRUE(Wait([&] {
        CWnd* note = Shown(normal ? 24026 : 3016);
        CWnd* line = Shown(normal ? 19000 : 26043);
        if (note == nullptr || line == nullptr) return false;
        CRect n, l;
        note->GetWindowRect(&n);
        line->GetWindowRect(&l);
        return n.top == l.bottom + 30;
    })) << FirstBox() << SentCommands();
    ASSERT_TRUE(uitest::IsShown(Shown(w.shownWhenRead)));
    Settle();
    w.act(*this);
    ASSERT_TRUE(Wait([&] { return w.written(sim_->StateOf(0)); })) << FirstBox();
    Settle();
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

INSTANTIATE_TEST_SUITE_P(
    Families, TrimPagesInTheProgram,
    testing::Values(
        // B711: the lower trim at a typed standard value.
        Walk{"b711", "PT-B711", "Lower/upper trim", kLowerTrim,
             [](ProgramTest& t) {
                 auto& p = static_cast<TrimPagesInTheProgram&>(t);
                 ASSERT_TRUE(p.Type(kLowerValue, "2.5"));
                 ASSERT_TRUE(p.Press(kLowerTrim));
             },
             [](const sim::DeviceState& s) {
                 const auto t = sim::trim::ReadTrim(s);
                 return (t.flags & 0x10) != 0 && Near(t.lowerStandard, 2.5f) && Near(t.lowerRaw, 50.0f);
             }},
        // B711: the zero trim page.
        Walk{"b711", "PT-B711", "Zero trim", kZeroTrim,
             [](ProgramTest& t) { ASSERT_TRUE(static_cast<TrimPagesInTheProgram&>(t).Press(kZeroTrim)); },
             [](const sim::DeviceState& s) { return (sim::trim::ReadTrim(s).flags & 0x20) != 0; }},
        // B711 revision 07, 11 and the B713: the PV offset write.
        Walk{"b711r07", "PT-B711", "Lower/upper trim", kWriteOffset,
             [](ProgramTest& t) {
                 auto& p = static_cast<TrimPagesInTheProgram&>(t);
                 ASSERT_TRUE(p.Type(kOffsetTarget, "40"));
                 ASSERT_TRUE(p.Press(kWriteOffset));
             },
             [](const sim::DeviceState& s) { return Near(sim::trim::ReadTrim(s).offset, 10.0f); }},
        Walk{"b711r11", "PT-B711", "Lower/upper trim", kWriteOffset,
             [](ProgramTest& t) {
                 auto& p = static_cast<TrimPagesInTheProgram&>(t);
                 ASSERT_TRUE(p.Type(kOffsetTarget, "45"));
                 ASSERT_TRUE(p.Press(kWriteOffset));
             },
             [](const sim::DeviceState& s) { return Near(sim::trim::ReadTrim(s).offset, 5.0f); }},
        Walk{"b713", "LT-713", "Lower/upper trim", kWriteOffset,
             [](ProgramTest& t) {
                 auto& p = static_cast<TrimPagesInTheProgram&>(t);
                 ASSERT_TRUE(p.Type(kOffsetTarget, "20"));
                 ASSERT_TRUE(p.Press(kWriteOffset));
             },
             [](const sim::DeviceState& s) { return Near(sim::trim::ReadTrim(s).offset, 30.0f); }},
        // The density meter: the concentration trim's lower point.
        Walk{"density", "DT-4B", "Concentration trim", kLowerTrim,
             [](ProgramTest& t) {
                 auto& p = static_cast<TrimPagesInTheProgram&>(t);
                 ASSERT_TRUE(p.Type(kLowerValue, "3"));
                 ASSERT_TRUE(p.Press(kLowerTrim));
             },
             [](const sim::DeviceState& s) {
                 const auto t = sim::trim::ReadTrim(s);
                 return Near(t.lowerStandard, 3.0f) && Near(t.lowerRaw, 7.5f);
             }},
        // Another maker's instrument: the lower range value from the present PV.
        Walk{"generic", "GENERIC", "General calibration", kApplyLower,
             [](ProgramTest& t) { ASSERT_TRUE(static_cast<TrimPagesInTheProgram&>(t).Press(kApplyLower)); },
             [](const sim::DeviceState& s) {
                 const auto pv = sim::Record(s, "pv");
                 if (pv.size() < 11) return false;
                 const std::uint32_t bits = std::uint32_t(pv[7]) << 24 | std::uint32_t(pv[8]) << 16 |
                                            std::uint32_t(pv[9]) << 8 | pv[10];
                 return bits == std::bit_cast<std::uint32_t>(42.5f);
             },
             {"NormalInformationPage01", "NormalSettingPage01"}}),
    [](const testing::TestParamInfo<Walk>& info) {
        std::string name = std::string(info.param.profile) + "_" + info.param.page;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace trim_pages_test
