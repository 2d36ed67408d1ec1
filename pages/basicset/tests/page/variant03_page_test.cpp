// The plug-ins BasicSetPage03 and 12 loaded by the real page host, their
// dialogs on real (offscreen) windows, against the simulated B712: what the
// flow pages with the user unit factor do differently in the window.
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "pagehost/page_host.h"
#include "platform/ui/app.h"
#include "platform/ui/test_tools.h"
#include "platform/ui/wnd.h"
#include "sim/b712u_profile.h"

namespace variant03_page_test {

using namespace pagehost_test;

// Texts of the keys these pages show, distinct so the tests can tell them apart.
void LoadPageDictionary() {
    // The list is flat: a two-string head, then key, Chinese text and English text for each entry,
    // in the order the loop below appends them.
    std::vector<std::string> records{"LANGUAGE", "CN"};
    const std::vector<std::array<const char*, 3>> entries = {
        {"error", "错误", "Error"},
        {"note", "提示", "Note"},
        {"GroupA", "甲组", "Group A"},
        {"note_sat_curr", "SAT-STD", "SAT-STD"},
        {"note_alarm_curr", "ALM-STD", "ALM-STD"},
        {"note_sat_curr_namur43", "SAT-NE43", "SAT-NE43"},
        {"note_alarm_curr_namur43", "ALM-NE43", "ALM-NE43"},
        {"cut_value_range_0_3", "RANGE-0-3", "RANGE-0-3"},
        {"cut_value_range3_20", "RANGE-3-20", "RANGE-3-20"},
        {"err_not_a_number", "NOT-A-NUMBER", "NOT-A-NUMBER"},
        {"user_unit_factor_1", "USER-FACTOR", "USER-FACTOR"},
        {"typed_value_not_number", "%s: NO-NUMBER", "%s: NO-NUMBER"},
        {"FILE_END", "success_end", "SUCCESS_END"},
    };
    for (const auto& e : entries) records.insert(records.end(), {e[0], e[1], e[2]});
    // The dictionary belongs to the host and outlives a single test, so a fresh one is assigned
    // before loading and no text of an earlier test is left in it.
    korvane::HostDictionary() = korvane::TextDictionary();
    korvane::HostDictionary().LoadRecords(records);
    korvane::HostDictionary().SetLanguage("CN");
}

// Opens one plug-in through the host as a user would, by choosing its menu entry, then works on
// the controls by their ids. Checks look at three places: the window, the requests the simulator
// received and the state it keeps.
class FlowUserPageTest : public HostFixture {
protected:
    // The order matters: the view must exist before its handle goes to the shell, the library and
    // menu must be in place before connecting, and the settings must be in the simulator before
    // the page reads them.
    void Open(const char* profile, const char* menu, const char* plugin, const sim::b712u::Settings& settings) {
        EnsureTestApplication();
        LoadPageDictionary();
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_POPUP, CRect(0, 0, 1100, 900), nullptr, 0));
        shell_.view = reinterpret_cast<std::intptr_t>(view_.GetSafeHwnd());
        // The menu names the plug-in as .dll while the library lies in Driver/ as .so; the host
        // has to bring the two together when the entry is chosen.
        folder_.AddLibrary(std::string(BASICSET_DRIVER_DIR) + "/" + plugin + ".so", std::string("Driver/") + plugin + ".so");
        folder_.WriteMenu(menu, {{"GroupA", {std::string(plugin) + ".dll"}}});
        StartSim(profile, 0);
        sim_.ModifyState(0, [&settings](sim::DeviceState& s) { sim::b712u::WriteSettings(s, settings); });
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        ASSERT_EQ(pages_.Table().groupCount, 1);
        // The menu written above has one group with one entry, so the selection (0, 0) is the page
        // under test.
        pages_.OnMenuItemChosen(korvane::MakeSelection(0, 0));
        // Text in the damping edit is the sign that the page is up and has values. Settle then
        // waits for the rest of the job, so a test can take its request mark right after Open.
        ASSERT_TRUE(WaitWithEvents([this] { return !uitest::ReadText(Control(12003)).empty(); }, 10000));
        Settle();
    }

    // The plug-in is unloaded while the view that holds its controls still exists; only then is
    // the view destroyed.
    void TearDown() override {
        pages_.UnloadDriver();
        view_.DestroyWindow();
    }

    CWnd* Control(int id) { return uitest::FindControl(&view_, id); }
    std::string Text(int id) { return uitest::ReadText(Control(id)); }
    bool Enabled(int id) { return uitest::IsEnabled(Control(id)); }

    // Lets a job start, end and its job-done message be served: the host is
    // idle and the instrument has heard nothing new for a while.
    void Settle() {
        // The predicate is always false, so each round serves events for its full 200. Fifty
        // rounds bound the wait at 10000, and one round without a new request on an idle host ends
        // it.
        for (int round = 0; round < 50; ++round) {
            const std::size_t before = sim_.Requests().size();
            WaitWithEvents([] { return false; }, 200);
            if (!busy_.IsBusy() && sim_.Requests().size() == before) return;
        }
        // This marks the test failed but does not stop it; the checks after Settle still run.
        ADD_FAILURE() << "the page stays busy";
    }

    // Commands the instrument got from request `from` on.
    std::vector<int> CommandsSince(std::size_t from) const {
        // Nothing is filtered, so a repeated or extra command shows in the list. With no request
        // since the mark the list is empty, which the tests use to prove that nothing was sent.
        std::vector<int> commands;
        const auto requests = sim_.Requests();
        for (std::size_t i = from; i < requests.size(); ++i) commands.push_back(requests[i].frame.command);
        return commands;
    }

    CWnd view_;
};

// The instrument state the tests start from. Its numbers are exact in binary floating point, so
// the texts compared later do not depend on rounding. Each call returns a new copy that a test may
// change before Open.
sim::b712u::Settings Shown() {
    sim::b712u::Settings s;
    s.lowerRange = 12.5f;
    s.upperRange = 250.0f;
    s.damping = 2.0f;
    s.userFactor = 1.5f;
    s.lowerLimit = -2.5f;
    s.upperLimit = 105.0f;
    s.configByte2 = 0x04;   // cut-off off
    s.alarmMode = 0;
    return s;
}

// Covers three stages: what is shown after the read, what changes in the window alone while the
// user selects, and what is sent and shown once Write is clicked.
TEST_F(FlowUserPageTest, Page03ShowsValuesNotesAndDependentControls) {
    Open("b712u", "5C3DB7120D61B.men", "BasicSetPage03", Shown());
    // The range uses automatic decimals, so its text starts with 12.5 but is not 12.500, while
    // damping, factor and limits below have three fixed decimals.
    EXPECT_NE(Text(12001), "12.500") << "range values with automatic decimals";
    EXPECT_EQ(Text(12001).rfind("12.5", 0), 0u) << Text(12001);
    EXPECT_EQ(Text(12003), "2.000");
    EXPECT_EQ(Text(12014), "1.500");
    EXPECT_EQ(Text(12015), "-2.500");
    EXPECT_EQ(Text(12032), "105.000");
    EXPECT_EQ(Text(12064), "SAT-STD");
    EXPECT_EQ(Text(12065), "ALM-STD");
    EXPECT_EQ(Text(12044), "RANGE-3-20");
    EXPECT_EQ(Text(12058), "* Nm3/h");
    EXPECT_FALSE(Enabled(12011)) << "cut-off off";
    uitest::RenderToPng(&view_, uitest::OutputPath("basicset/BasicSetPage03_cn.png"));

    // The mark is taken after the opening read, so only requests caused by the selections and the
    // Write click are counted.
    const std::size_t mark = sim_.Requests().size();
    // Entry 1 is the selection that ends up as alarmMode 1 in the instrument; both notes have to
    // change from the STD to the NE43 texts.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(12063), 1));
    WaitWithEvents([] { return false; }, 50);
    EXPECT_EQ(Text(12064), "SAT-NE43") << "the notes follow the selection at once";
    EXPECT_EQ(Text(12065), "ALM-NE43");
    // The instrument started with the cut-off off, so the cut-off value was disabled. Choosing On
    // must enable it in the window before anything is written.
    ASSERT_TRUE(uitest::ChooseComboEntry(Control(12010), 0));   // "On"
    WaitWithEvents([] { return false; }, 50);
    EXPECT_TRUE(Enabled(12011));
    EXPECT_TRUE(CommandsSince(mark).empty()) << "nothing is sent before Write";

    ASSERT_TRUE(uitest::Click(Control(12013)));
    Settle();
    // The whole list is compared, so a missing, extra or reordered command fails the test. The
    // range and damping were not touched, and no 35 or 34 may appear.
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{202, 201, 201, 201}));
    EXPECT_EQ(sim::b712u::ReadSettings(sim_.StateOf(0)).alarmMode, 1);
    EXPECT_EQ(Text(12064), "SAT-NE43") << "shown from what the instrument answered";
}

// Protection splits the controls in two: the alarm mode, the user factor and the two limits stay
// open together with Write, while the range, damping and cut-off are locked.
TEST_F(FlowUserPageTest, Page03UnderWriteProtectionKeepsTheServiceSettingsEditable) {
    sim::b712u::Settings s = Shown();
    s.writeProtect = 1;
    Open("b712u", "5C3DB7120D61B.men", "BasicSetPage03", s);
    // 12013 is the Write button; it has to stay enabled, or the settings left editable could not
    // be sent.
    for (const int id : {12063, 12014, 12015, 12032, 12005, 12012, 12013}) EXPECT_TRUE(Enabled(id)) << id;
    for (const int id : {12000, 12001, 12002, 12003, 12018, 12006, 12010, 12011, 12016, 12017})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(FlowUserPageTest, Page03RefusesAFactorThatIsNoNumberAndEnterWritesOnlyFromItsEdits) {
    // The recorder is set up before the page opens, so the single box expected at the end also
    // proves that opening and pressing Enter raised none.
    uitest::MessageBoxRecorder boxes;
    Open("b712u", "5C3DB7120D61B.men", "BasicSetPage03", Shown());
    const std::size_t mark = sim_.Requests().size();
    // Typed after the shown value, the caret taken to its end first (a set
    // text shows with the caret before its first character).
    ASSERT_TRUE(uitest::PressKey(Control(12014), VK_END));
    // The edit shows 1.500, so the typed letter makes it 1.500x, a text that starts like a number
    // but is not one.
    ASSERT_TRUE(uitest::TypeText(Control(12014), "x"));
    ASSERT_TRUE(uitest::PressKey(Control(12014), VK_RETURN));
    Settle();
    EXPECT_TRUE(CommandsSince(mark).empty()) << "Enter in the user factor does not write";
    ASSERT_TRUE(uitest::Click(Control(12013)));
    Settle();
    EXPECT_TRUE(CommandsSince(mark).empty());
    const auto asked = boxes.Requests();
    ASSERT_EQ(asked.size(), 1u);
    // Told as no number, naming the field by its label.
    EXPECT_EQ(asked[0].text, "USER-FACTOR: NO-NUMBER");
    EXPECT_EQ(asked[0].caption, "错误");
    // The refused text stays in the edit for the user to correct; it is not replaced by the last
    // value read.
    EXPECT_EQ(Text(12014), "1.500x");
}

TEST_F(FlowUserPageTest, Page03CursorOverEveryNumberEdit) {
    Open("b712u", "5C3DB7120D61B.men", "BasicSetPage03", Shown());
    // The 12001u expected here is the cursor that HoverCursor reports. It only happens to equal
    // the id of the first edit in the list.
    for (const int id : {12001, 12002, 12003, 12011, 12014, 12015, 12032})
        EXPECT_EQ(uitest::HoverCursor(Control(id), CPoint(5, 5)), 12001u) << id;
    EXPECT_NE(uitest::HoverCursor(Control(12000), CPoint(5, 5)), 12001u);
}

// Enter in a range edit does what Enter in the user factor does not: it starts a write.
TEST_F(FlowUserPageTest, Page03EnterInTheRangeWrites) {
    Open("b712u", "5C3DB7120D61B.men", "BasicSetPage03", Shown());
    const std::size_t mark = sim_.Requests().size();
    ASSERT_TRUE(uitest::PressKey(Control(12001), VK_END));
    // 12.5 becomes 12.50, the same number as before, and yet the range is sent: editing the text
    // is enough.
    ASSERT_TRUE(uitest::TypeText(Control(12001), "0"));   // 12.50
    ASSERT_TRUE(uitest::PressKey(Control(12001), VK_RETURN));
    Settle();
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{35}));
}

TEST_F(FlowUserPageTest, Page12ShowsThreeDecimalsHasNoSpecialUnitAndItsOwnRange) {
    sim::b712u::Settings s = Shown();
    // 253 is the unit this page does not offer, so the unit box has no entry to show and stays
    // blank, while the range values still appear.
    s.rangeUnit = 253;
    Open("b712u12", "5C3DB7120D6CB.men", "BasicSetPage12", s);
    EXPECT_EQ(Text(12001), "12.500");
    EXPECT_EQ(Text(12002), "250.000");
    EXPECT_EQ(Text(12044), "RANGE-0-3");
    EXPECT_EQ(Text(12000), "") << "Special is not offered";
    // These controls must be missing from the dialog altogether, not merely disabled, so the
    // lookup has to return null.
    for (const int id : {12063, 12064, 12006, 12009, 12023}) EXPECT_EQ(Control(id), nullptr) << id;
    EXPECT_EQ(Text(12018).empty(), false);
    uitest::RenderToPng(&view_, uitest::OutputPath("basicset/BasicSetPage12_cn.png"));
}

}  // namespace variant03_page_test
