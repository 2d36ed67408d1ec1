// The bound controls on a real dialog built from a template: what they show,
// what they read back, and when they say the user changed them; and the box
// of a message a page asks for but does not hold.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/ddl_controls.h"
#include "common/device_data.h"
#include "common/page_ui.h"
#include "platform/ui/msgbox.h"
#include "../fake_host.h"
#include "ui_fixture.h"

namespace page {
// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace ddl_controls_test {

constexpr int kEdit = 1001, kReadOnly = 1002, kCombo = 1003, kText = 1004, kCheck = 1005, kFixedCombo = 1006;

const DialogTemplate kTemplate{
    700, 220, 120, WS_POPUP | WS_CAPTION, "Bound controls",
    {
        {kEdit, ControlKind::Edit, 10, 10, 90, 14, 0, ""},
        {kReadOnly, ControlKind::Edit, 110, 10, 90, 14, ES_READONLY, ""},
        {kCombo, ControlKind::ComboBox, 10, 30, 90, 60, CBS_DROPDOWNLIST, ""},
        {kText, ControlKind::Static, 110, 30, 100, 12, SS_LEFT, ""},
        {kCheck, ControlKind::Button, 10, 50, 90, 12, BS_AUTOCHECKBOX, "Check"},
        {kFixedCombo, ControlKind::ComboBox, 110, 50, 90, 60, CBS_DROPDOWNLIST, ""},
    }};

const CodeText kUnits[] = {{6, "psi"}, {7, "bar"}, {12, "kPa"}, {237, "MPa"}};

class CBoundDlg : public CDialog {
public:
    explicit CBoundDlg(const DDLEditStyle& style = {}) : edit(style), fixed(kUnits, 2) {}
    CDDLEdit edit;
    CDDLEdit readOnly;
    CDDLComboBox combo;
    CDDLStatic text;
    CDDLCheck check;
    CDDLComboBox fixed;   // bound to a fixed table of the page
    std::vector<std::string> log;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kEdit, edit);
        DDX_Control(dx, kReadOnly, readOnly);
        DDX_Control(dx, kCombo, combo);
        DDX_Control(dx, kText, text);
        DDX_Control(dx, kCheck, check);
        DDX_Control(dx, kFixedCombo, fixed);
    }
    void OnComboChange() { log.push_back("combo"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBoundDlg, CDialog)
    ON_CBN_SELCHANGE(kCombo, &CBoundDlg::OnComboChange)
END_MESSAGE_MAP()

using Bytes = std::vector<std::uint8_t>;
using DdlControlsTest = UiFixture;

// Replaces the edit's text as a user would: select all is not available, so
// the program empties it first and the user types.
void TypeInto(CDDLEdit& edit, const std::string& text) {
    edit.SetWindowText("");
    ASSERT_TRUE(uitest::TypeText(&edit, text));
}

TEST_F(DdlControlsTest, ShowVariableShowsEachTypeAndClearsTheFlag) {
    CBoundDlg dlg;
    ShowModeless(dlg, kTemplate);
    CDeviceData table;

    CHartTextItem packed = CHartTextItem::Packed(6);
    char tag[] = "PT-101  ";
    Bytes packedBytes(6);
    PackAscii(tag, packedBytes, 8);
    packed.StoreText(packedBytes);
    CHartTextItem ascii = CHartTextItem::Ascii(8);
    const Bytes asciiBytes{'L', 'T', '0', '1', ' ', ' ', ' ', ' '};
    ascii.StoreText(asciiBytes);
    CHartItem pressure(2);
    const Bytes pi{0x40, 0x49, 0x0F, 0xD0};
    pressure.StoreFloat(pi);
    CHartItem automatic;
    const Bytes twelveHalf{0x41, 0x48, 0x00, 0x00};
    automatic.StoreFloat(twelveHalf);
    CHartEnumItem unit;
    unit.SetTable(kUnits);
    const Bytes kpa{12}, unknown{99};
    unit.StoreInteger(kpa);
    CHartEnumItem missing;
    missing.SetTable(kUnits);
    missing.StoreInteger(unknown);
    CHartEnumItem serial = CHartEnumItem::Unsigned(3);
    const Bytes serialBytes{0x00, 0x30, 0x39};
    serial.StoreInteger(serialBytes);

    struct Case {
        const CHartItem* item;
        const char* shown;
    };
    const Case cases[] = {
        {&packed, "PT-101"}, {&ascii, "LT01    "}, {&pressure, "3.14"}, {&automatic, "12.50000"},
        {&unit, "kPa"},      {&missing, "NULL"},    {&serial, "12345"},
    };
    for (const Case& c : cases) {
        dlg.edit.EnableWindow(FALSE);
        dlg.edit.SetChangedText("typed");
        ASSERT_EQ(dlg.edit.UserChanged, 1);
        dlg.edit.ShowVariable(*c.item, &table);
        EXPECT_EQ(uitest::ReadText(&dlg.edit), c.shown);
        EXPECT_EQ(dlg.edit.UserChanged, 0) << c.shown;
        EXPECT_TRUE(uitest::IsEnabled(&dlg.edit)) << c.shown;
    }

    // Flag bytes and dates are not shown: text and flag stay, the window is enabled.
    CHartEnumItem flags = CHartEnumItem::Flags(1);
    CHartDateItem date;
    for (const CHartItem* item : {static_cast<const CHartItem*>(&flags), static_cast<const CHartItem*>(&date)}) {
        dlg.edit.EnableWindow(FALSE);
        dlg.edit.SetChangedText("kept");
        dlg.edit.ShowVariable(*item);
        EXPECT_EQ(uitest::ReadText(&dlg.edit), "kept");
        EXPECT_EQ(dlg.edit.UserChanged, 1);
        EXPECT_TRUE(uitest::IsEnabled(&dlg.edit));
    }
}

TEST_F(DdlControlsTest, GetFloatGivesTheShownValueExactlyOrTheTypedNumber) {
    CBoundDlg dlg;
    ShowModeless(dlg, kTemplate);
    CDDLEdit& edit = dlg.edit;
    EXPECT_EQ(edit.UserChanged, 0);

    // Shown with two decimals, read back whole.
    edit.SetFloat(FALSE, 2, 3.14159265);
    EXPECT_EQ(uitest::ReadText(&edit), "3.14");
    EXPECT_EQ(edit.GetFloat(), 3.14159265);

    // A key press marks the edit changed; the text is then what counts.
    TypeInto(edit, "12.5");
    EXPECT_EQ(edit.UserChanged, 1);
    EXPECT_EQ(edit.GetFloat(), 12.5);

    // Text that is not wholly a number is refused, never read as 12 or 0.
    struct Refused {
        const char* typed;
        ParseError why;
    };
    for (const Refused& r : {Refused{"12abc", ParseError::NotANumber}, Refused{"abc", ParseError::NotANumber},
                             Refused{"1e39", ParseError::OutOfRange}}) {
        TypeInto(edit, r.typed);
        ParseError why{};
        EXPECT_FALSE(edit.GetFloat(&why)) << r.typed;
        EXPECT_EQ(why, r.why) << r.typed;
    }
    edit.SetChangedText("");
    ParseError why{};
    EXPECT_FALSE(edit.GetFloat(&why));
    EXPECT_EQ(why, ParseError::Empty);

    // Shown again: the flag clears and the shown value counts.
    edit.SetFloat(FALSE, -1, 0.9999999);
    EXPECT_EQ(uitest::ReadText(&edit), "1.000000");
    EXPECT_EQ(edit.UserChanged, 0);
    EXPECT_EQ(edit.GetFloat(), 0.9999999);

    // Shown as changed: the text counts.
    edit.SetFloat(TRUE, 1, 2.71);
    EXPECT_EQ(edit.UserChanged, 1);
    EXPECT_EQ(edit.GetFloat(), 2.7);
    edit.SetChangedText("7.5");
    EXPECT_EQ(edit.GetFloat(), 7.5);

    // A value that is not a number shows "---" and is never read back.
    edit.SetFloat(FALSE, 3, std::nan(""));
    EXPECT_EQ(uitest::ReadText(&edit), "---");
    EXPECT_FALSE(edit.GetFloat());
    edit.SetFloat(FALSE, -1, INFINITY);
    EXPECT_EQ(uitest::ReadText(&edit), "---");
    EXPECT_FALSE(edit.GetFloat());
}

TEST_F(DdlControlsTest, IntegerTextCharactersAndByteFields) {
    CBoundDlg dlg;
    ShowModeless(dlg, kTemplate);
    CDDLEdit& edit = dlg.edit;
    edit.SetInteger(-42, FALSE);
    EXPECT_EQ(uitest::ReadText(&edit), "-42");
    EXPECT_EQ(edit.UserChanged, 0);
    edit.SetInteger(42, TRUE);
    EXPECT_EQ(edit.UserChanged, 1);
    edit.SetInteger(1, FALSE);
    edit.SetUnsigned(4000000000u);
    EXPECT_EQ(uitest::ReadText(&edit), "4000000000");
    EXPECT_EQ(edit.UserChanged, 1);

    EXPECT_EQ(edit.GetCharAt(0), '4');
    EXPECT_EQ(edit.GetCharAt(9), '0');
    EXPECT_EQ(edit.GetCharAt(10), 0);
    EXPECT_EQ(edit.GetCharAt(-1), 0);
    EXPECT_FALSE(edit.IsTextEmpty());
    edit.SetWindowText("");
    EXPECT_TRUE(edit.IsTextEmpty());
    EXPECT_EQ(edit.GetCharAt(0), 0);

    TypeInto(edit, "2024/3/5");
    Bytes date(3, 0);
    EXPECT_FALSE(edit.ParseVariable(kDateValue, date));
    EXPECT_EQ(date, (Bytes{5, 3, 124}));
    TypeInto(edit, "2024/3/5x");
    Bytes untouched(3, 0xEE);
    EXPECT_EQ(edit.ParseVariable(kDateValue, untouched), ParseError::NotANumber);
    EXPECT_EQ(untouched, Bytes(3, 0xEE));

    TypeInto(edit, "2024");
    EXPECT_EQ(edit.GetDateYear(), 124);
    TypeInto(edit, "20z4");
    EXPECT_FALSE(edit.GetDateYear());
    TypeInto(edit, "200");
    EXPECT_EQ(edit.GetByteValue(), 200);
    TypeInto(edit, "256");
    EXPECT_FALSE(edit.GetByteValue());
}

TEST_F(DdlControlsTest, DateAndTextDisplayOfTheInformationPages) {
    CBoundDlg dlg;
    ShowModeless(dlg, kTemplate);
    CHartDateItem date;
    const Bytes bytes{5, 3, 124};
    date.StoreDate(bytes);
    CDDLEdit& edit = dlg.edit;
    struct Case {
        void (CDDLEdit::*show)(const CHartItem&);
        const char* shown;
    };
    for (const Case& c : {Case{&CDDLEdit::ShowDateYear, "2024"}, Case{&CDDLEdit::ShowDateMonth, "03"},
                          Case{&CDDLEdit::ShowDateDay, "05"}}) {
        edit.SetChangedText("x");
        edit.EnableWindow(FALSE);
        (edit.*c.show)(date);
        EXPECT_EQ(uitest::ReadText(&edit), c.shown);
        EXPECT_EQ(edit.UserChanged, 0);
        EXPECT_TRUE(uitest::IsEnabled(&edit));
    }
    // An item of another type changes nothing.
    CHartItem number;
    edit.SetChangedText("x");
    edit.ShowDateYear(number);
    edit.ShowAsciiVariable(number);
    EXPECT_EQ(uitest::ReadText(&edit), "x");
    EXPECT_EQ(edit.UserChanged, 1);

    CHartTextItem ascii = CHartTextItem::Ascii(4);
    const Bytes text{'A', 'B', 'C', ' '};
    ascii.StoreText(text);
    edit.ShowAsciiVariable(ascii);
    EXPECT_EQ(uitest::ReadText(&edit), "ABC ");
    EXPECT_EQ(edit.UserChanged, 0);
}

TEST_F(DdlControlsTest, EditStylesOfThePluginFamilies) {
    // Always three decimals, the flag always cleared.
    DDLEditStyle three;
    three.format.fixedStyle = FixedFormStyle::AlwaysThree;
    three.setFloatKeepsChanged = false;
    CBoundDlg dlg(three);
    ShowModeless(dlg, kTemplate);
    dlg.edit.SetFloat(TRUE, 1, 2.5);
    EXPECT_EQ(uitest::ReadText(&dlg.edit), "2.500");
    EXPECT_EQ(dlg.edit.UserChanged, 0);

    // Single precision results.
    DDLEditStyle single;
    single.singlePrecision = true;
    dlg.edit.SetStyle(single);
    dlg.edit.SetFloat(FALSE, -1, 0.1);
    EXPECT_EQ(dlg.edit.GetFloat(), static_cast<double>(0.1f));

    // A default text is what the edit shows until typed over, and read as text.
    DDLEditStyle defaults;
    defaults.readsTextAlways = true;
    dlg.edit.SetStyle(defaults);
    dlg.edit.SetDefaultText("1.5");
    EXPECT_EQ(dlg.edit.DefaultText(), "1.5");
    EXPECT_EQ(dlg.edit.UserChanged, 0);
    EXPECT_EQ(dlg.edit.GetFloat(), 1.5);
    dlg.edit.SetDefaultText("none");
    EXPECT_FALSE(dlg.edit.GetFloat());

    // The 73K5 family's value text.
    for (const auto& [text, expected] : {std::pair{"12.5", "12.500000"}, std::pair{"", "NULL"},
                                         std::pair{"abc", "NULL"}, std::pair{"nan", "NULL"}}) {
        dlg.edit.SetWindowText(text);
        EXPECT_EQ(dlg.edit.GetValueText(), expected) << text;
    }
    EXPECT_STREQ(CDDLEdit::GetRuntimeClassName(), "CDDLEdit");
    EXPECT_STREQ(CDDLComboBox::GetRuntimeClassName(), "CDDLComboBox");
}

TEST_F(DdlControlsTest, EditBackgroundsWhiteGreyOrTheSystems) {
    CBoundDlg dlg;
    ShowModeless(dlg, kTemplate);
    CRect r;
    dlg.edit.GetClientRect(&r);
    const CPoint inside(r.right - 4, r.Height() / 2);
    EXPECT_EQ(uitest::PixelAt(&dlg.edit, inside), RGB(255, 255, 255));
    EXPECT_EQ(uitest::PixelAt(&dlg.readOnly, inside), RGB(240, 240, 240));
    dlg.readOnly.EnableWindow(FALSE);   // read-only stays grey when disabled
    EXPECT_EQ(uitest::PixelAt(&dlg.readOnly, inside), RGB(240, 240, 240));
    dlg.edit.EnableWindow(FALSE);       // editable and disabled: the system's colours
    const COLORREF system = uitest::PixelAt(&dlg.edit, inside);
    EXPECT_NE(system, RGB(240, 240, 240));
    EXPECT_NE(system, CLR_INVALID);
    dlg.edit.EnableWindow(TRUE);
    dlg.edit.SetBackColor(RGB(255, 255, 200));
    EXPECT_EQ(uitest::PixelAt(&dlg.edit, inside), RGB(255, 255, 200));
}

TEST_F(DdlControlsTest, ComboFillsFromTablesSelectsByCodeAndNotesUserChoices) {
    CBoundDlg dlg;
    ShowModeless(dlg, kTemplate);
    CDDLComboBox& combo = dlg.combo;
    combo.FillFromTable(kUnits, 4);
    ASSERT_EQ(combo.GetCount(), 4);
    EXPECT_EQ(combo.GetLBText(2), "kPa");
    EXPECT_EQ(combo.GetItemData(3), 237u);
    EXPECT_EQ(combo.Table(), kUnits);

    combo.SelectByCode(12);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.GetSelectedCode(), 12);
    EXPECT_FALSE(combo.IsUserChanged());

    ASSERT_TRUE(uitest::ChooseComboEntry(&combo, "MPa"));
    EXPECT_TRUE(combo.IsUserChanged());
    EXPECT_EQ(combo.GetSelectedCode(), 237);
    EXPECT_EQ(dlg.log, std::vector<std::string>{"combo"});   // the page hears of it too

    // A code no entry has leaves no selection, and the code then reads 0.
    combo.SelectByCode(99);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.GetSelectedCode(), 0);
    EXPECT_EQ(combo.UserChanged, 0);

    // No table: nothing changes; a zero count empties unless told to skip it.
    combo.FillFromTable(nullptr, 3);
    EXPECT_EQ(combo.GetCount(), 4);
    combo.FillFromTable(kUnits, 0, true);
    EXPECT_EQ(combo.GetCount(), 4);
    combo.FillFromTable(kUnits, 0);
    EXPECT_EQ(combo.GetCount(), 0);

    // The variant bound to a fixed table of its page.
    dlg.fixed.FillFromTable();
    EXPECT_EQ(dlg.fixed.GetCount(), 2);
    EXPECT_EQ(dlg.fixed.GetLBText(1), "bar");
}

TEST_F(DdlControlsTest, StaticTextAndCheckBox) {
    CBoundDlg dlg;
    ShowModeless(dlg, kTemplate);
    char message[] = "HELLO WORLD ";
    Bytes packed(9);
    PackAscii(message, packed, 12);
    dlg.text.ShowPackedText(packed, 9);
    EXPECT_EQ(uitest::ReadText(&dlg.text), "HELLO WORLD ");
    dlg.text.ShowPackedText(packed, 60);   // longer than the data: only the data
    EXPECT_EQ(uitest::ReadText(&dlg.text), "HELLO WORLD ");
    dlg.text.ShowCodeText(kUnits, 4, 7);
    EXPECT_EQ(uitest::ReadText(&dlg.text), "bar");
    dlg.text.ShowCodeText(kUnits, 4, 8);
    EXPECT_EQ(uitest::ReadText(&dlg.text), "NULL");

    EXPECT_EQ(dlg.check.UserChanged, 0);
    ASSERT_TRUE(uitest::Click(&dlg.check));
    EXPECT_EQ(dlg.check.UserChanged, 1);
    EXPECT_EQ(dlg.check.GetCheck(), BST_CHECKED);
}

}  // namespace ddl_controls_test
}  // namespace page


namespace page::missing_message_test {

// A message a page asks for and its table does not hold is a fault a test
// sees: a debug build stops at it, naming it; a release build writes it to
// the fault log and shows the generic box, never nothing.
TEST(MissingMessage, IsAFaultNeverSilence) {
    const std::string state = testing::TempDir() + "korvane_missing_message_" + std::to_string(::getpid());
    std::filesystem::remove_all(state);
    ASSERT_EQ(::setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    testing_support::FakeHost host;
    host.dictionary = {{"err_missing_message", "Internal fault"}, {"error", "Error"}};
    HostLink link;
    link.SetExeFunc(&testing_support::FakeHost::Entry);
    std::vector<MessageBoxRequest> shown;
    const MessageBoxHook before = SetMessageBoxHook([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return IDOK;
    });
    EXPECT_DEBUG_DEATH(MissingMessageBox(link, nullptr, "LineTrimPage08", "message 10"), "LineTrimPage08.*message 10");
    SetMessageBoxHook(before);
#ifdef NDEBUG
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Internal fault");
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_ICONERROR));
    std::ifstream log(state + "/korvane/korvane.log");
    const std::string logText{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(logText.find("LineTrimPage08 asked for a message its table does not hold: message 10"), std::string::npos)
        << logText;
#endif
    ::unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(state);
}

}  // namespace page::missing_message_test
