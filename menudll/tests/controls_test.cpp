// The library's controls on real windows: the number edit's keys, the
// warning box's buttons and the sortable list.
#include <gtest/gtest.h>

#include "controls.h"
#include "menu_page.h"
#include "platform/ui/app.h"
#include "platform/ui/test_tools.h"
#include "request.h"
#include "warning_answerer.h"

namespace controls_test {

using namespace h7e2c;
using h7e2c_test::Warning;
using h7e2c_test::WarningAnswerer;

// The ids are what the tests attach to: SetUp subclasses 10 as the number edit, and the sorting
// test subclasses 11 as the list.
const DialogTemplate kTemplate{
    900, 300, 200, WS_POPUP, "controls",
    {
        {10, ControlKind::Edit, 10, 10, 100, 14, ES_AUTOHSCROLL, ""},
        {11, ControlKind::ListCtrl, 10, 40, 250, 120, LVS_REPORT, ""},
    }};

class H7E2CControls : public testing::Test {
protected:
    // The order matters: the view must exist before SetMainDlg hands it to the library and before
    // the dialog takes it as parent, and the edit can be subclassed only once the dialog has
    // created its control 10.
    void SetUp() override {
        EnsureTestApplication();
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0));
        SetMainDlg(&view_);
        ASSERT_TRUE(dialog_.Create(kTemplate, &view_));
        edit_.SubclassDlgItem(10, &dialog_);
    }
    // The language is put back to 0 because an ASSERT can leave the warning test while it is still
    // 1. The library's pointer to the view is cleared before that window is destroyed.
    void TearDown() override {
        SetLanguageCode(0);
        dialog_.DestroyWindow();
        SetMainDlg(nullptr);
        view_.DestroyWindow();
    }
    // Types into an empty edit; the text shown and the boxes raised.
    std::pair<std::string, std::vector<std::string>> Typed(const std::string& keys) {
        // The recorder lives only for this call, so the texts are copied out before it goes and
        // each call reports just its own boxes.
        uitest::MessageBoxRecorder boxes;
        edit_.SetWindowText("");
        uitest::TypeText(&edit_, keys);
        std::vector<std::string> texts;
        for (const auto& r : boxes.Requests()) texts.push_back(r.text);
        return {edit_.GetWindowText(), texts};
    }

    CWnd view_;
    CDialog dialog_;
    CNumEdit edit_;
};

TEST_F(H7E2CControls, NumberKeysMode) {
    // SetRange takes the upper limit first. InputMode is left as constructed here, which filters
    // key by key.
    edit_.SetRange(100, 0);
    edit_.EnableRangeCheck = 1;
    // The "0" would make 150: refused, the field keeps "15", all selected.
    const auto [text, boxes] = Typed("150");
    EXPECT_EQ(text, "15");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Given value is out of range.\n"}));
    int start = -1, end = -1;
    edit_.GetSel(start, end);
    // A selection from 0 to 2 covers both characters of "15", so the next key typed would replace
    // them.
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);

    edit_.EnableRangeCheck = 0;
    // A refused key is dropped and typing goes on: a point counts once, a minus only at the start,
    // other characters not at all. In "1e-3" the "e" goes, then the "-" because "1" is already
    // there, which leaves "13".
    const std::pair<const char*, const char*> cases[] = {
        {"1.2.3", "1.23"}, {"-5", "-5"}, {"5-", "5"}, {"--5", "-5"}, {"1e-3", "13"}, {"ab1", "1"}, {"1 2", "12"}};
    for (const auto& [keys, shown] : cases) EXPECT_EQ(Typed(keys).first, shown) << keys;
    edit_.InputMode = 2;   // typing ignored
    EXPECT_EQ(Typed("12").first, "");
}

TEST_F(H7E2CControls, WholeTextMode) {
    // In mode 0 the text as a whole has to be a number, so a lone "-", accepted as a first key in
    // the other mode, raises a box and leaves the field empty.
    edit_.InputMode = 0;
    edit_.EnableRangeCheck = 1;
    edit_.SetRange(16777215, 0);
    EXPECT_EQ(Typed("-").second, (std::vector<std::string>{"Characters must be a number.\n"}));
    EXPECT_EQ(Typed("-").first, "");
    EXPECT_EQ(Typed("123456").first, "123456");
    // The limit is inclusive at 16777215. The first seven digits give 1677721, which fits; the
    // eighth makes 16777216, one too many, so that key alone is undone and one box appears.
    EXPECT_EQ(Typed("16777216"), (std::pair<std::string, std::vector<std::string>>{
                                     "1677721", {"Given value is out of range.\n"}}));
    EXPECT_EQ(Typed("1 2").first, "12");
    // Without the range check a non-number is dropped silently.
    edit_.EnableRangeCheck = 0;
    EXPECT_EQ(Typed("x7"), (std::pair<std::string, std::vector<std::string>>{"7", {}}));
}

TEST_F(H7E2CControls, WarningButtonsByTheirSet) {
    struct Case {
        int set;
        int language;
        int click;
        std::vector<std::string> shown;
        int result;
    };
    // The result follows the id clicked, not the caption: 19000 gives 1, 19001 gives 2 and 19002
    // gives 3. The lone "OK" of set 1 is button 19001 and so returns 2. The language changes set
    // 2's second caption from "Exit" to "Cancel".
    const Case cases[] = {
        {1, 0, 19001, {"OK"}, 2},
        {2, 0, 19000, {"OK", "Exit"}, 1},
        {2, 1, 19002, {"OK", "Cancel"}, 3},
        {3, 0, 19001, {"OK", "Retry", "Cancel"}, 2},
    };
    for (const Case& c : cases) {
        // The trace number packs both inputs: set 2 in language 1 shows as 21.
        SCOPED_TRACE(c.set * 10 + c.language);
        SetLanguageCode(c.language);
        // The answerer has to be in place before ShowWarning, which returns only with the answer.
        // A new one for each case keeps Taken() at a single entry.
        WarningAnswerer answerer(&view_, c.click);
        EXPECT_EQ(ShowWarning("Something happened", "Warnings", c.set), c.result);
        ASSERT_EQ(answerer.Taken().size(), 1u);
        EXPECT_EQ(answerer.Taken()[0], (Warning{"Warnings", "Something happened", c.shown}));
    }
}

TEST_F(H7E2CControls, TheListSortsByTheClickedHeading) {
    CSortListCtrl list;
    list.SubclassDlgItem(11, &dialog_);
    list.SetHeadings("Name,100;Value,120");
    ASSERT_EQ(list.GetColumnCount(), 2);
    list.AddItem({"b", "2"});
    list.AddItem({"c", "1"});
    // AddItem returns the row it filled, counted from 0, so the third item gives 2.
    EXPECT_EQ(list.AddItem({"a", "3"}), 2);
    // Joins one column's cells from top to bottom, so a single string shows the row order.
    const auto column = [&](int c) {
        std::string s;
        for (int r = 0; r < list.GetItemCount(); ++r) s += list.GetItemText(r, c);
        return s;
    };
    // The rows b2, c1, a3 become c1, b2, a3 when sorted by the second column.
    ASSERT_TRUE(list.ClickColumn(1));
    EXPECT_EQ(column(1), "123");
    EXPECT_EQ(column(0), "cba");   // whole rows move
    int arrow = -1;
    // The return value is the direction, 1 for ascending and -1 for descending; the out parameter
    // receives the sorted column.
    EXPECT_EQ(list.GetSortArrow(&arrow), 1);
    EXPECT_EQ(arrow, 1);
    ASSERT_TRUE(list.ClickColumn(1));
    EXPECT_EQ(column(1), "321");
    EXPECT_EQ(list.GetSortArrow(), -1);
    // A different heading starts ascending again, although the last sort was descending.
    ASSERT_TRUE(list.ClickColumn(0));
    EXPECT_EQ(column(0), "abc");
    list.RemoveAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    list.AddItem({"z", "0"});
    EXPECT_EQ(list.GetItemText(0, 0), "z");
}

// The acquisition dialog over callbacks of the test's own: command 33
// answers 25 degC in slot 0, the transmitter's unit is degF.
std::array<std::uint8_t, 128> acquireReply{};
// -1 means that no four-byte request has come yet. The callback stores an unsigned byte, so a real
// code cannot be mistaken for it.
std::atomic<int> acquireFirstSlot{-1};
// Every command succeeds, and its answer is whatever acquireReply holds at that moment, so the
// reply has to be filled before the command is sent.
int AcquireCommand(int) { return 1; }
void AcquireRead(void* out) { std::memcpy(out, acquireReply.data(), acquireReply.size()); }
// Only a request of four bytes, one code for each slot of command 33, is recorded; the others
// leave the slot alone. Returning the count reports all bytes as taken.
int AcquireSet(unsigned count, const char* data) {
    if (count == 4) acquireFirstSlot = static_cast<unsigned char>(data[0]);
    return static_cast<int>(count);
}

TEST_F(H7E2CControls, TheAcquisitionDialogGivesTheValueInTheTransmittersUnit) {
    SetHostCallbacks(&AcquireCommand, &AcquireRead, &AcquireSet, nullptr, nullptr);
    acquireReply = {3, 0, 0, 33};   // command 44's echo: the unit
    ASSERT_EQ(SendCmd(44, HartRequest(1).SetReqByte(0, 33)), 1);
    // The count 26 covers two status bytes and four slots of six bytes: code, unit and a
    // big-endian float. 0x41C80000 is 25.0, and the assignment zeroes the rest of the array.
    acquireReply = {26, 0, 0, 2, 32, 0x41, 0xC8, 0, 0};   // slot 0: 25.0 degC
    EmbeddedSwVersion() = 0x23;   // 35 and later read device variable 9
    CGetValueDlg dialog;
    std::string shown, unit;
    {
        // DoModal blocks until the box closes, so the script that reads and clicks must be set up
        // before it. It waits for text in 19007 because the box can be open before the value has
        // arrived.
        dialog_driver::DialogScript script([&](dialog_driver::DialogScript& s) {
            CWnd* box = s.Dialog(&view_, 19021);
            s.Until([&] { return box != nullptr && !uitest::ReadText(uitest::FindControl(box, 19007)).empty(); });
            shown = uitest::ReadText(uitest::FindControl(box, 19007));
            unit = uitest::ReadText(uitest::FindControl(box, 19021));
            uitest::Click(uitest::FindControl(box, IDOK));
        });
        EXPECT_EQ(dialog.DoModal(&view_), IDOK);
    }
    EXPECT_EQ(acquireFirstSlot.load(), 9);
    EXPECT_EQ(unit, "degF");
    // 25 degC * 1.8 + 32 = 77 degF. Only the first four characters are compared, which leaves the
    // number of decimals open.
    EXPECT_EQ(shown.substr(0, 4), "77.0");
    EXPECT_EQ(dialog.accepted, 1);
    EXPECT_FLOAT_EQ(dialog.value, 77.0f);
    // The callbacks, the variables and the version belong to the library, not to the fixture, so
    // they would carry over into the next test.
    SetHostCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    ResetVarsForTesting();
    EmbeddedSwVersion() = 0;
}

}  // namespace controls_test
