// Replies that stop short of fields a page keeps but does not use, through
// the real page host against the simulated instrument: a reply cut just
// before those fields serves the page as a whole one does (it enters and
// shows the same, with no box); cut one byte into the last field the page
// uses, the read fails with one report that the command's reply was too
// short, and the page shows nothing of the field it cut.
#include "sweep_fixture.h"

#include "dictionary/dictionary_files.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_adapter.h"
#include "platform/ui/test_tools.h"
#include "sim/fault.h"

#include <QWidget>

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <optional>

namespace sweep_short {

using namespace sweep;

// A write (or a read the user starts) whose step reads the reply: the
// button pressed after the edits are typed, each combo named is moved to its
// next entry and each check box named is ticked.
struct Press {
    int button = 0;
    std::vector<std::pair<int, std::string>> typed;
    std::vector<int> switched{};
    std::vector<int> ticked{};
};

// One reply a page reads less of than its command's decoder stores.
struct Reply {
    std::uint8_t command;
    std::optional<sim::RequestMatch> match;   // the requests of the command it is (all when none)
    int enough;      // data bytes up to the last field the page uses
    int shows = 0;   // the control showing the last used field (0: the page shows it nowhere)
    bool cutFails = true;   // one byte fewer cuts a field the page uses
    Press press{};          // a write's step reads it (none: the enter read)
};

// The maker's read of a table: the guard prefix, then the table.
sim::RequestMatch Table(std::uint8_t table) {
    sim::RequestMatch m;
    m.bytes.push_back({2, table});
    return m;
}

// Command 14 up to the lower sensor limit (no minimum span), 15 up to the
// write protection (not the byte after it): every page that reads them on
// entering, but the pages that show the minimum span.
const Reply kSensorLimits{14, std::nullopt, 12};
const Reply kWriteProtect{15, std::nullopt, 16};
const char* const kShowMinimumSpan[] = {"NormalTrimPage01", "NormalInformationPage01", "NormalSettingPage01"};
// The pages that read 15 only to ask the write protection, which counts a
// reply without it as protection on and tells nothing.
const char* const kAskWriteProtectOnly[] = {"DrynessCompensatePage01", "PFCorrectFactorPage01", "TFCorrectFactorPage01",
                                            "SnsrAutoConfigPage07"};

bool Among(const std::string& plugin, std::span<const char* const> plugins) {
    return std::find(plugins.begin(), plugins.end(), plugin) != plugins.end();
}

// The replies of the maker's commands a page reads less of.
std::vector<Reply> OwnReplies(const std::string& plugin) {
    // The concentration trim page shows the unit of 202/70, never its values.
    if (plugin == "HighLowTrimPage05") return {{202, Table(70), 4, 26003}, {202, Table(70), 12, 26003, false}};
    // The unit record up to its factor, without the two values after it.
    if (plugin == "HighLowTrimPage02") return {{239, std::nullopt, 10}};
    // ... and without the code byte and the values after it: the pages whose
    // factors divide by none of them and that ask the record by its text or
    // factor.
    for (const char* page : {"LineTrimPage06", "LineTrimPage09", "UserTrimPage04", "UserTrimPage05", "RerangePage05",
                             "RerangePage13"})
        if (plugin == page) return {{239, std::nullopt, 10}};
    // The unit record up to its code byte, which the flow page writes back;
    // the value after it it writes as 0.0.
    if (plugin == "BasicSetPage03" || plugin == "BasicSetPage06" || plugin == "BasicSetPage12")
        return {{239, std::nullopt, 11}};
    // The output mode's write reads the identification record back, whose
    // two codes the level page only carries: its sub-command alone serves.
    if (plugin == "BasicSetPage02") {
        sim::RequestMatch identification;
        identification.bytes.push_back({2, 255});
        return {{202, identification, 1, 0, true, {12013, {}, {12010}}}};
    }
    // The clone read's unit record: the block holds its text and factor.
    if (plugin == "ClonePage08") return {{239, std::nullopt, 10, 0, true, {13001, {}, {}, {13000}}}};
    // The construction record up to its eleventh code.
    if (plugin == "InformationPage03") return {{128, std::nullopt, 11, 8055}};
    // The temperature correction takes the raw temperature of 200, not the
    // flag byte and the value after it.
    if (plugin.starts_with("AdditionalFuncPage")) {
        sim::RequestMatch temperature;
        temperature.bytes.push_back({0, 4});
        return {{200, temperature, 6, 0, true, {19040, {{19011, "25"}}}}};
    }
    return {};
}

// Each plug-in on the first menu that ships it, in Chinese; not the pages
// that poll (they read as long as they are shown) nor the clone pages,
// whose own rows take the replies' bytes, but for the replies their read
// takes less of than the framework's decoders.
std::vector<PageCase> PageCases() {
    std::vector<PageCase> out;
    std::set<std::string> seen;
    for (const ShippedPage& page : ShippedPages())
        if (!page.profile.empty() && !page.kind.empty() && !page.polls &&
            (page.kind != "clone" || !OwnReplies(page.plugin).empty()) && seen.insert(page.plugin).second)
            out.push_back({page, "CN"});
    return out;
}

// The commands of the frames, in order.
std::vector<int> CommandsOf(const std::vector<page_test::Frame>& frames) {
    std::vector<int> commands;
    for (const page_test::Frame& f : frames) commands.push_back(f.command);
    return commands;
}

// A text that tells the reply to `command` was too short, in one of the
// program's words for it: the failure's cause, the entry note's, or the
// data-length error followed by the command.
bool TellsTooShort(const std::string& told, int command) {
    for (const char* key : {"cause_too_short", "enter_short_reply", "data_len_error"}) {
        const std::string* text = korvane::HostDictionary().Find(key);
        if (text == nullptr) continue;
        std::string said = *text;
        if (const std::size_t at = said.find("%d"); at != std::string::npos) said.replace(at, 2, std::to_string(command));
        else said += "（命令" + std::to_string(command) + "）";
        // What follows a name the page fills in (its button's) is the page's.
        if (const std::size_t at = said.find("%s"); at != std::string::npos) said.resize(at);
        if (told.find(said) != std::string::npos) return true;
    }
    return false;
}

class ShortReplies : public SweepFixture, public testing::WithParamInterface<PageCase> {
protected:
    // What every control of the page shows, by its id.
    std::map<int, std::string> Shown() {
        std::map<int, std::string> shown;
        CWnd* dialog = Dialog();
        if (dialog == nullptr) return shown;
        for (QWidget* child : uiqt::WidgetOf(dialog)->findChildren<QWidget*>()) {
            CWnd* wnd = uiqt::WndOf(child);
            if (wnd == nullptr || uiqt::WidgetOf(wnd) != child || wnd->GetDlgCtrlID() <= 0) continue;
            const bool visible = (wnd->GetStyle() & WS_VISIBLE) != 0;
            shown[wnd->GetDlgCtrlID()] = !visible                 ? std::string("<hidden>")
                                         : wnd->IsWindowEnabled() ? uitest::ReadText(wnd)
                                                                  : uitest::ReadText(wnd) + " <disabled>";
        }
        return shown;
    }
    // Connects anew, so that the page reads everything again on entering.
    void ConnectAgain() {
        pages_.UnloadDriver();
        sim_.ClearFaults();
        ClearAllBoxes();
        ASSERT_EQ(connector_.ConnectDevice(0), 1) << "the instrument did not connect again";
        Drain();
        ClearAllBoxes();
    }
    // Types the edits, presses the button and serves the UI until the page
    // is idle again; the frames the press sent.
    std::vector<page_test::Frame> Write(const Press& press) {
        for (const auto& [id, text] : press.typed) Retype(Item(id), text);
        for (const int id : press.ticked) {
            auto* box = dynamic_cast<CButton*>(Item(id));
            EXPECT_NE(box, nullptr) << id;
            if (box != nullptr) box->SetCheck(BST_CHECKED);
        }
        for (const int id : press.switched) {
            auto* combo = dynamic_cast<CComboBox*>(Item(id));
            EXPECT_NE(combo, nullptr) << id;
            if (combo != nullptr && combo->GetCount() > 0)
                EXPECT_TRUE(uitest::ChooseComboEntry(combo, (combo->GetCurSel() + 1) % combo->GetCount())) << id;
        }
        AllSentFrames();
        ClearAllBoxes();
        CWnd* button = Item(press.button);
        EXPECT_NE(button, nullptr) << press.button;
        if (button == nullptr) return {};
        EXPECT_TRUE(uitest::Click(button));
        Drain();
        WaitIdle();
        return AllSentFrames();
    }
    void Cut(const Reply& r, int carried) {
        const sim::Fault fault = sim::ShortDataFault(carried);
        if (r.match) sim_.SetFault(0, r.command, *r.match, fault);
        else sim_.SetFault(0, r.command, fault);
    }
};

TEST_P(ShortReplies, ServeThePageUpToTheLastFieldItUses) {
    const PageCase& c = GetParam();
    const std::string& plugin = c.page.plugin;
    ASSERT_NO_FATAL_FAILURE(OpenPage(c));
    ASSERT_TRUE(EnterAndSettle()) << plugin;
    ASSERT_TRUE(AllBoxes().empty()) << plugin << ": " << AllBoxes().front();
    const std::map<int, std::string> whole = Shown();
    std::set<int> sent;
    for (const page_test::Frame& f : AllSentFrames()) sent.insert(f.command);
    // The universal replies the page read on entering, then its own.
    std::vector<Reply> replies;
    const bool ownRows = c.page.kind == "clone";
    if (sent.contains(14) && !Among(plugin, kShowMinimumSpan) && !ownRows) replies.push_back(kSensorLimits);
    if (sent.contains(15) && !ownRows) replies.push_back(kWriteProtect);
    for (const Reply& r : OwnReplies(plugin)) {
        if (r.press.button == 0) ASSERT_TRUE(sent.contains(r.command)) << plugin << " read no " << int{r.command};
        replies.push_back(r);
    }
    for (const Reply& r : replies) {
        const std::string where = plugin + ", command " + std::to_string(r.command) + " cut to ";
        // A write's frames with whole replies, to hold the others against,
        // and what it told (a clone read tells its success).
        std::vector<page_test::Frame> written;
        std::vector<std::string> toldWhole;
        if (r.press.button != 0) {
            ASSERT_NO_FATAL_FAILURE(ConnectAgain());
            ASSERT_TRUE(EnterAndSettle()) << plugin;
            written = Write(r.press);
            toldWhole = AllBoxes();
            ASSERT_LE(toldWhole.size(), 1u) << plugin << ": " << toldWhole.front();
            ASSERT_FALSE(!toldWhole.empty() && TellsTooShort(toldWhole.front(), r.command)) << toldWhole.front();
            ASSERT_TRUE(std::any_of(written.begin(), written.end(),
                                    [&r](const page_test::Frame& f) { return f.command == r.command; }))
                << plugin << "'s write read no " << int{r.command};
        }
        ASSERT_NO_FATAL_FAILURE(ConnectAgain());
        if (r.press.button != 0) ASSERT_TRUE(EnterAndSettle()) << plugin;
        Cut(r, r.enough);
        if (r.press.button != 0) {
            // The same requests (the values they carry follow the live
            // reading, which may have moved).
            EXPECT_EQ(CommandsOf(Write(r.press)), CommandsOf(written)) << where << r.enough;
        } else {
            ASSERT_TRUE(EnterAndSettle()) << where << r.enough;
        }
        EXPECT_EQ(AllBoxes(), toldWhole) << where << r.enough;
        if (r.press.button == 0) EXPECT_EQ(Shown(), whole) << where << r.enough;

        if (!r.cutFails) continue;
        ASSERT_NO_FATAL_FAILURE(ConnectAgain());
        std::vector<page_test::Frame> cutWrite;
        if (r.press.button != 0) {
            ASSERT_TRUE(EnterAndSettle()) << plugin;
            Cut(r, r.enough - 1);
            cutWrite = Write(r.press);
            // The write stops at the reply it could not use.
            ASSERT_FALSE(cutWrite.empty()) << where << r.enough - 1;
            EXPECT_EQ(cutWrite.back().command, r.command) << where << r.enough - 1;
        } else {
            Cut(r, r.enough - 1);
            ASSERT_TRUE(EnterAndSettle()) << where << r.enough - 1;
        }
        std::vector<std::string> told = AllBoxes();
        if (const int note = SilentReadNote(plugin); note != 0 && told.empty()) told.push_back(ItemText(note));
        if (r.command == 15 && Among(plugin, kAskWriteProtectOnly)) {
            EXPECT_TRUE(told.empty()) << where << r.enough - 1 << ": " << told.front();
            EXPECT_NE(Shown(), whole) << where << r.enough - 1 << " is not taken as protection on";
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << where << r.enough - 1;
        EXPECT_TRUE(TellsTooShort(told.front(), r.command)) << where << r.enough - 1 << ": " << told.front();
        if (r.shows != 0) {
            const std::map<int, std::string> cut = Shown();
            const auto it = cut.find(r.shows);
            ASSERT_NE(it, cut.end());
            EXPECT_NE(it->second, whole.at(r.shows)) << where << r.enough - 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sweep, ShortReplies, testing::ValuesIn(PageCases()),
                         [](const testing::TestParamInfo<PageCase>& info) { return CaseName(info.param) + "_short"; });

}  // namespace sweep_short
