// The controls' own behaviour: item data, selection notifications, edit
// styles, list and tree contents, hit-testing, tabs, spin and progress.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/listctrl.h"
#include "platform/ui/qt_adapter.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/treectrl.h"
#include "ui_test_support.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace controls_test {

// The values run on from 3001, and the radio buttons must stay adjacent and in order: the radio
// calls below take a first and a last id and cover the range between them.
enum : int {
    kCombo = 3001, kSorted, kUpper, kLimited, kReadOnly, kMulti, kList, kReport, kTree, kTab, kProgress,
    kSpinEdit, kSpin, kRadio1, kRadio2, kRadio3, kRadio4, kNotify, kCentredMulti
};

// The order of the entries matters. UDS_AUTOBUDDY pairs the spin with the control created just
// before it, so kSpinEdit has to stay directly ahead of kSpin. WS_GROUP on kRadio1 and kRadio3
// starts two separate groups, and the combo box, being first, receives the dialog's initial focus.
const DialogTemplate kTemplate{
    700, 400, 300, WS_POPUP, "Controls",
    {
        {kCombo, ControlKind::ComboBox, 10, 10, 80, 80, CBS_DROPDOWNLIST, ""},
        {kSorted, ControlKind::ComboBox, 100, 10, 80, 80, CBS_DROPDOWNLIST | CBS_SORT, ""},
        {kUpper, ControlKind::Edit, 10, 30, 80, 14, ES_UPPERCASE, ""},
        {kLimited, ControlKind::Edit, 100, 30, 80, 14, 0, ""},
        {kReadOnly, ControlKind::Edit, 190, 30, 80, 14, ES_READONLY, "fixed"},
        {kMulti, ControlKind::Edit, 280, 30, 100, 40, ES_MULTILINE, ""},
        {kList, ControlKind::ListBox, 10, 50, 80, 50, LBS_NOTIFY, ""},
        {kReport, ControlKind::ListCtrl, 100, 80, 170, 60, LVS_REPORT | LVS_SINGLESEL, ""},
        {kTree, ControlKind::TreeCtrl, 10, 110, 80, 100, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, ""},
        {kTab, ControlKind::Tab, 100, 150, 200, 100, 0, ""},
        {kProgress, ControlKind::Progress, 10, 220, 80, 8, 0, ""},
        {kSpinEdit, ControlKind::Edit, 310, 80, 40, 14, ES_NUMBER, ""},
        {kSpin, ControlKind::Spin, 350, 80, 10, 14, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, ""},
        {kRadio1, ControlKind::Button, 310, 100, 60, 12, BS_AUTORADIOBUTTON | WS_GROUP, "r1"},
        {kRadio2, ControlKind::Button, 310, 112, 60, 12, BS_AUTORADIOBUTTON, "r2"},
        {kRadio3, ControlKind::Button, 310, 130, 60, 12, BS_AUTORADIOBUTTON | WS_GROUP, "r3"},
        {kRadio4, ControlKind::Button, 310, 142, 60, 12, BS_AUTORADIOBUTTON, "r4"},
        {kNotify, ControlKind::Static, 10, 240, 80, 12, SS_NOTIFY, "click me"},
        {kCentredMulti, ControlKind::Edit, 190, 50, 80, 26, ES_MULTILINE | ES_CENTER | ES_READONLY, ""},
    }};

// The leftmost and rightmost columns where the control draws dark pixels
// (its text), its frame left out.
std::pair<int, int> InkColumns(CWnd* control) {
    const QImage image = uiqt::WidgetOf(control)->grab().toImage();
    constexpr int kFrame = 4;
    // Starting values that no pixel can produce: a control without dark pixels returns left
    // greater than right, which a caller can test for.
    int left = image.width(), right = -1;
    for (int y = kFrame; y < image.height() - kFrame; ++y)
        for (int x = kFrame; x < image.width() - kFrame; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

struct Event {
    UINT message;
    UINT code;
    int id;
    bool operator==(const Event&) const = default;
};

// Records every command and notification it receives.
class CRecordingDlg : public CDialog {
public:
    // Grows for the dialog's whole life, so tests either expect totals or compare with a count
    // taken earlier.
    std::vector<Event> events;
    // Handed back as the result of UDN_DELTAPOS: zero lets the spin move, anything else keeps it
    // where it is.
    int refuseSpin = 0;
    CPoint lastClick;
    // Item and flags from the latest tree click; they stay as they were when no NM_CLICK arrives.
    HTREEITEM clickedItem = nullptr;
    UINT clickedFlags = 0;
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        // The notification code travels in the high word and the control id in the low word.
        // Recording comes before the base class call, so the entry exists whatever the base class
        // does with the command.
        events.push_back({WM_COMMAND, HIWORD(w), static_cast<int>(LOWORD(w))});
        return CDialog::OnCommand(w, l);
    }
    BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* result) override {
        auto* header = reinterpret_cast<NMHDR*>(l);
        events.push_back({WM_NOTIFY, header->code, static_cast<int>(header->idFrom)});
        if (header->code == UDN_DELTAPOS) {
            *result = refuseSpin;
            // TRUE marks the notification as answered, so that the value in result counts; the
            // base class is not asked.
            return TRUE;
        }
        if (header->code == NM_CLICK && header->idFrom == kTree) {
            // What the device tree does: hit-test where the click was.
            auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(kTree));
            // The message position is in screen coordinates, while HitTest expects the tree's own,
            // hence the conversion in between.
            CPoint p = GetMessagePoint();
            tree->ScreenToClient(&p);
            clickedItem = tree->HitTest(p, &clickedFlags);
        }
        return CDialog::OnNotify(w, l, result);
    }
    // Swallows these mouse messages in pre-translation, as a pane does while
    // the program is busy.
    std::vector<UINT> swallow;
    BOOL PreTranslateMessage(MSG* msg) override {
        // TRUE ends the message here, so the control it was meant for never receives it.
        if (std::find(swallow.begin(), swallow.end(), msg->message) != swallow.end()) return TRUE;
        return CDialog::PreTranslateMessage(msg);
    }
    // Compares the code and the id but not whether the event came as a command or as a
    // notification.
    int Count(UINT code, int id) const {
        int n = 0;
        for (const Event& e : events) n += (e.code == code && e.id == id) ? 1 : 0;
        return n;
    }
};

using ControlsTest = UiTest;

TEST_F(ControlsTest, ComboItemDataSortingAndUserOnlyNotifications) {
    CRecordingDlg dlg;
    ShowModeless(dlg, kTemplate);
    CComboBox combo;
    CComboBox sorted;
    // CRecordingDlg has no data exchange of its own, so the tests bind their local control objects
    // to the dialog's controls by id through an exchange made by hand.
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kCombo, combo);
    DDX_Control(&dx, kSorted, sorted);

    const char* const units[] = {"kPa", "MPa", "bar"};
    // AddString returns the new entry's index, which is where the data goes: kPa gets 13, MPa 14
    // and bar 15, so index 2 must read back 15.
    for (int i = 0; i < 3; ++i) combo.SetItemData(combo.AddString(units[i]), static_cast<DWORD_PTR>(13 + i));
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);   // adding selects nothing
    EXPECT_EQ(combo.GetItemData(2), 15u);
    EXPECT_EQ(combo.GetLBText(1), "MPa");
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(combo.SetCurSel(9), CB_ERR);   // out of range clears the selection
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // The error value is -1 widened to an unsigned pointer-sized integer; the cast to int makes it
    // comparable with CB_ERR again.
    EXPECT_EQ(static_cast<int>(combo.GetItemData(7)), CB_ERR);
    // Up to here only the program has changed the selection, which must stay silent.
    // ChooseComboEntry then takes the user's way, and exactly one notification follows.
    EXPECT_EQ(dlg.Count(CBN_SELCHANGE, kCombo), 0);
    ASSERT_TRUE(uitest::ChooseComboEntry(&combo, "bar"));
    EXPECT_EQ(dlg.Count(CBN_SELCHANGE, kCombo), 1);
    EXPECT_EQ(combo.GetCurSel(), 2);
    // The same clearing by raw message: the -1 passes through an unsigned WPARAM and must still be
    // understood as no selection.
    dlg.SendDlgItemMessage(kCombo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);

    // Added out of order on purpose; CBS_SORT has to yield Alpha, bravo, charlie, delta.
    for (const char* text : {"delta", "Alpha", "charlie", "bravo"}) sorted.AddString(text);
    EXPECT_EQ(sorted.GetLBText(0), "Alpha");
    EXPECT_EQ(sorted.GetLBText(3), "delta");
    // Starting after index -1 searches from the top, and the match ignores case: CHARLIE finds
    // charlie at index 2.
    EXPECT_EQ(sorted.FindStringExact(-1, "CHARLIE"), 2);
    EXPECT_EQ(sorted.FindStringExact(-1, "echo"), CB_ERR);
}

TEST_F(ControlsTest, EditStyles) {
    CRecordingDlg dlg;
    ShowModeless(dlg, kTemplate);
    CEdit upper, limited, readOnly, multi;
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kUpper, upper);
    DDX_Control(&dx, kLimited, limited);
    DDX_Control(&dx, kReadOnly, readOnly);
    DDX_Control(&dx, kMulti, multi);

    uitest::TypeText(&upper, "tt301a");
    EXPECT_EQ(upper.GetWindowText(), "TT301A");
    // One change notification for each of the six typed characters; the conversion to capitals
    // must not add a second one.
    EXPECT_EQ(dlg.Count(EN_CHANGE, kUpper), 6);

    limited.SetLimitText(4);
    uitest::TypeText(&limited, "123456");
    EXPECT_EQ(limited.GetWindowText(), "1234");
    // Positions lie between characters, so 1 to 3 selects the 2 and the 3 of 1234, and replacing
    // them with x gives 1x4.
    limited.SetSel(1, 3);
    int start = 0, end = 0;
    limited.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    limited.ReplaceSel("x");
    EXPECT_EQ(limited.GetWindowText(), "1x4");
    EXPECT_EQ(limited.GetLimitText(), 4u);
    // The limit is the user's: a longer text the program sets stays whole,
    // and the user may still shorten it but not lengthen it.
    limited.SetWindowText("123456");
    EXPECT_EQ(limited.GetWindowText(), "123456");
    limited.SetSel(6, 6);
    uitest::TypeText(&limited, "7");
    EXPECT_EQ(limited.GetWindowText(), "123456");
    // Selects the last of six characters. Removing it leaves five, still over the limit of four,
    // and must be allowed because the text gets shorter.
    limited.SetSel(5, 6);
    limited.ReplaceSel("");
    EXPECT_EQ(limited.GetWindowText(), "12345");

    EXPECT_TRUE(readOnly.GetStyle() & ES_READONLY);
    uitest::TypeText(&readOnly, "zz");
    EXPECT_EQ(readOnly.GetWindowText(), "fixed");
    // Lifting the read-only state has to show in the style bits as well, since callers may ask
    // GetStyle.
    readOnly.SetReadOnly(FALSE);
    EXPECT_FALSE(readOnly.GetStyle() & ES_READONLY);

    multi.SetWindowText("line 1\r\nline 2");
    EXPECT_EQ(multi.GetLineCount(), 2);
    // The line break must come back as the same CR LF pair that was set, whatever the widget
    // stores inside.
    EXPECT_EQ(multi.GetWindowText(), "line 1\r\nline 2");

    // ES_CENTER centres a multi-line edit's lines as it does a line edit's.
    CEdit centred;
    DDX_Control(&dx, kCentredMulti, centred);
    multi.SetWindowText("x");
    centred.SetWindowText("x");
    const int width = uiqt::WidgetOf(&centred)->width();
    const auto [centredLeft, centredRight] = InkColumns(&centred);
    ASSERT_LE(centredLeft, centredRight) << "no text drawn";
    // Compares the middle of the ink with the middle of the edit. In an edit 120 pixels wide, ink
    // from column 57 to 63 has its middle at 60, and a deviation of up to 14 pixels would pass.
    EXPECT_LT(std::abs((centredLeft + centredRight) / 2 - width / 2), width / 8);
    // The counterpart without ES_CENTER: its ink must begin in the left quarter, which shows that
    // the centring comes from the style.
    EXPECT_LT(InkColumns(&multi).first, uiqt::WidgetOf(&multi)->width() / 4) << "left-aligned by default";
}

// A text the program sets shows from its first character, the caret before
// it, however much wider than the edit it is: what scrolls off is its tail,
// not its head ("lot calibrated" for "Not calibrated").  The edit's drawing
// from the text's left is the same as with the text's head alone.
TEST_F(ControlsTest, ASetTextShowsFromItsFirstCharacter) {
    enum : int { kPlain = 3101, kFixed, kShortLimit, kFromTemplate };
    // Declared ahead of the template, which takes its c_str(), so the pointer stays valid for as
    // long as the template exists.
    const std::string wide = "Wide text: Not calibrated, 100.00000000";
    const DialogTemplate narrow{
        701, 200, 80, WS_POPUP, "Narrow edits",
        {
            {kPlain, ControlKind::Edit, 10, 10, 40, 14, ES_AUTOHSCROLL, ""},
            {kFixed, ControlKind::Edit, 10, 26, 40, 14, ES_READONLY, ""},
            {kShortLimit, ControlKind::Edit, 10, 42, 40, 14, ES_AUTOHSCROLL, ""},
            {kFromTemplate, ControlKind::Edit, 60, 10, 40, 14, ES_READONLY, wide.c_str()},
        }};
    CRecordingDlg dlg;
    ShowModeless(dlg, narrow);
    // A blinking caret could appear in one of the two pictures compared below and not in the
    // other, and would count as differing pixels.
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();   // no caret drawn
    struct Case {
        int id;
        const char* what;
    };
    const Case cases[] = {
        {kPlain, "an edit"},
        {kFixed, "a read-only edit"},
        {kShortLimit, "an edit whose user limit is shorter than the text"},
        {kFromTemplate, "an edit whose template gives the text"},
    };
    for (const Case& c : cases) {
        CEdit edit;
        CDataExchange dx(&dlg, FALSE);
        DDX_Control(&dx, c.id, edit);
        // The limit of 4 is set before the 39-character text, so the text arrives while it is
        // already over the user's limit.
        if (c.id == kShortLimit) edit.SetLimitText(4);
        // The template case keeps the text it was created with; setting it again would hide
        // whether creation alone shows the head.
        if (c.id != kFromTemplate) edit.SetWindowText(wide);
        PumpMessages();
        ASSERT_EQ(edit.GetWindowText(), wide) << c.what;
        // Starting from -1 makes sure that the zeros checked below were really written by GetSel.
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, 0) << c.what;
        EXPECT_EQ(end, 0) << c.what;
        QWidget* widget = uiqt::WidgetOf(&edit);
        // Precondition of the comparison: a text that fits would never scroll, and the pixels
        // would agree without proving anything.
        ASSERT_GT(widget->fontMetrics().horizontalAdvance(QString::fromStdString(wide)), widget->width()) << c.what;
        const QImage whole = widget->grab().toImage();
        // The same widget draws both pictures, so font, size and frame are equal and only the
        // scroll position can move the first letters.
        edit.SetWindowText("Wi");
        PumpMessages();
        const QImage head = widget->grab().toImage();
        // The head's two letters, inside the frame.
        constexpr int kFrame = 4;
        // The comparison stops at the width of the two letters, because beyond it the long text
        // goes on while the short one is blank.
        const int columns = kFrame + widget->fontMetrics().horizontalAdvance(QStringLiteral("Wi"));
        int differing = 0;
        for (int y = kFrame; y < whole.height() - kFrame; ++y)
            for (int x = kFrame; x < columns; ++x) differing += whole.pixel(x, y) != head.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << c.what << ": the text's first letters are not where its head alone draws them";
    }
}

TEST_F(ControlsTest, ListBoxAndReportList) {
    CRecordingDlg dlg;
    ShowModeless(dlg, kTemplate);
    CListBox list;
    CListCtrl report;
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kList, list);
    DDX_Control(&dx, kReport, report);

    list.SetItemData(list.AddString("地址0: TAG00000"), 0);
    // Data 5 on row 1 keeps row index and item data apart: mixing them up would show in the check
    // after the choice.
    list.SetItemData(list.AddString("地址5: PT-101"), 5);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    ASSERT_TRUE(uitest::ChooseListEntry(&list, 1));
    EXPECT_EQ(dlg.Count(LBN_SELCHANGE, kList), 1);
    EXPECT_EQ(list.GetItemData(list.GetCurSel()), 5u);
    EXPECT_EQ(list.GetText(1), "地址5: PT-101");
    // Clearing by program must not notify, so the count below stays at the one from the user's
    // choice.
    list.SetCurSel(-1);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(dlg.Count(LBN_SELCHANGE, kList), 1);

    report.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(report.InsertColumn(0, "Item", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(report.InsertColumn(1, "Value", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(report.InsertItem(0, "PV"), 0);
    report.SetItemText(0, 1, "12.5");
    EXPECT_EQ(report.InsertItem(0, "SV"), 0);   // goes before
    // SV went in at row 0 and pushed PV down, so row 1 is PV, and its cells must have moved with
    // it.
    report.SetItemData(1, 99);
    EXPECT_EQ(report.GetItemCount(), 2);
    EXPECT_EQ(report.GetItemText(1, 0), "PV");
    EXPECT_EQ(report.GetItemText(1, 1), "12.5");
    EXPECT_EQ(report.GetItemData(1), 99u);
    EXPECT_FALSE(report.SetItemText(5, 0, "x"));
    // The second value is the mask of bits to change, the first their new state. The search below
    // starts at -1 so that row 0 is looked at too.
    report.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(report.GetNextItem(-1, LVNI_SELECTED), 1);
    // PV moves from column 0 to 1 and 12.5 from column 1 to 2. Once row 0 is deleted, PV's row
    // becomes row 0, so 12.5 is then found at row 0, column 2.
    EXPECT_EQ(report.InsertColumn(0, "No."), 0);       // existing cells move right
    EXPECT_EQ(report.GetItemText(1, 1), "PV");
    EXPECT_TRUE(report.DeleteItem(0));
    EXPECT_EQ(report.GetItemText(0, 2), "12.5");
    report.DeleteAllItems();
    EXPECT_EQ(report.GetItemCount(), 0);
}

TEST_F(ControlsTest, AHeadingClickNotifiesItsColumnAndTheArrowShowsTheOrderGiven) {
    CRecordingDlg dlg;
    ShowModeless(dlg, kTemplate);
    CListCtrl report;
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kReport, report);
    report.InsertColumn(0, "Item", LVCFMT_LEFT, 80);
    report.InsertColumn(1, "Value", LVCFMT_LEFT, 80);
    report.InsertItem(0, "b");
    report.InsertItem(1, "a");
    EXPECT_EQ(report.GetSortArrow(), 0);

    // The heading's own click signal, as a press and release on it gives it.
    EXPECT_TRUE(report.ClickColumn(1));
    EXPECT_EQ(dlg.Count(LVN_COLUMNCLICK, kReport), 1);
    EXPECT_TRUE(report.ClickColumn(0));
    EXPECT_EQ(dlg.Count(LVN_COLUMNCLICK, kReport), 2);
    // Only columns 0 and 1 exist, so a click on 2 is refused.
    EXPECT_FALSE(report.ClickColumn(2));

    EXPECT_TRUE(report.SetSortArrow(1, -1));
    int column = -1;
    EXPECT_EQ(report.GetSortArrow(&column), -1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(report.GetItemText(0, 0), "b");   // the arrow alone reorders nothing
    // Direction 0 takes the arrow away. The variable still holds 1 from the query above, so the -1
    // expected below has to come from GetSortArrow itself.
    EXPECT_TRUE(report.SetSortArrow(0, 0));
    EXPECT_EQ(report.GetSortArrow(&column), 0);
    EXPECT_EQ(column, -1);
}

TEST_F(ControlsTest, TreeItemsNavigationAndClickHitTest) {
    CRecordingDlg dlg;
    ShowModeless(dlg, kTemplate);
    CTreeCtrl tree;
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kTree, tree);

    HTREEITEM root = tree.InsertItem(" HART device(0026-1234-010502)");
    tree.SetItemData(root, static_cast<DWORD_PTR>(-1));
    HTREEITEM group = tree.InsertItem("Basic", root);
    tree.SetItemData(group, static_cast<DWORD_PTR>(-2));
    HTREEITEM page0 = tree.InsertItem("Range", group);
    HTREEITEM page1 = tree.InsertItem("PV", group);
    // Two numbers packed into one value, 15 in the upper part and 7 in the lower 16 bits: 15 *
    // 65536 + 7 = 983047. It must come back unchanged.
    tree.SetItemData(page1, (15 << 16) + 7);
    // Both levels have to be open before the rectangles are asked for, since a page under a closed
    // branch is not on show. The group is opened while its parent is still closed and must
    // remember that.
    tree.Expand(group, TVE_EXPAND);
    tree.Expand(root, TVE_EXPAND);
    tree.SetItemHeight(26);
    tree.SetBkColor(RGB(192, 192, 192));
    tree.SetItemState(group, TVIS_BOLD, TVIS_BOLD);

    EXPECT_EQ(tree.GetCount(), 4u);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), group);
    EXPECT_EQ(tree.GetChildItem(group), page0);
    EXPECT_EQ(tree.GetNextSiblingItem(page0), page1);
    EXPECT_EQ(tree.GetNextSiblingItem(page1), nullptr);
    EXPECT_EQ(tree.GetParentItem(page1), group);
    EXPECT_EQ(tree.GetItemData(page1), static_cast<DWORD_PTR>((15 << 16) + 7));
    EXPECT_EQ(static_cast<int>(tree.GetItemData(group)), -2);
    EXPECT_TRUE(tree.GetItemState(group, TVIS_BOLD) & TVIS_BOLD);
    EXPECT_EQ(tree.GetItemText(page0), "Range");
    EXPECT_EQ(tree.GetItemData(reinterpret_cast<HTREEITEM>(0x1234)), 0u);   // a stale handle is refused

    CRect label;
    // TRUE asks for the rectangle of the text alone, which the points right and left of it below
    // depend on; its height is the item height set above.
    ASSERT_TRUE(tree.GetItemRect(page1, &label, TRUE));
    EXPECT_EQ(label.Height(), 26);
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(label.CenterPoint(), &flags), page1);
    EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    EXPECT_EQ(tree.HitTest(CPoint(label.right + 2, label.top + 5), &flags), page1);
    EXPECT_EQ(flags, TVHT_ONITEMRIGHT);
    CRect groupLabel;
    tree.GetItemRect(group, &groupLabel, TRUE);
    // Five pixels left of the group's text lies its expand button, there because the group has
    // children.
    tree.HitTest(CPoint(groupLabel.left - 5, groupLabel.top + 5), &flags);
    EXPECT_EQ(flags, TVHT_ONITEMBUTTON);

    // A click notifies the parent, which finds the item at the message's position.
    uitest::LeftClickAt(&tree, label.CenterPoint());
    EXPECT_EQ(dlg.Count(NM_CLICK, kTree), 1);
    // The dialog did its own hit test inside the notification, so this also checks that the
    // message position was right at that moment.
    EXPECT_EQ(dlg.clickedItem, page1);
    EXPECT_EQ(dlg.clickedFlags, TVHT_ONITEMLABEL);

    EXPECT_TRUE(tree.SelectItem(page0));
    EXPECT_EQ(tree.GetSelectedItem(), page0);
    // At least one rather than an exact count, because the click on the label above may have
    // changed the selection as well.
    EXPECT_GE(dlg.Count(TVN_SELCHANGED, kTree), 1);
    // Deleting the group takes its two pages along: of four items only the root is left.
    EXPECT_TRUE(tree.DeleteItem(group));
    EXPECT_EQ(tree.GetCount(), 1u);
    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetRootItem(), nullptr);
}

// As the native tree without full-row selection: a press beside an item's
// text (right of it, or on its indentation) leaves the highlight where it
// was, so the highlight never names an item the click did not choose; and
// a press the window swallowed in pre-translation takes its release along
// (no NM_CLICK from half a click).
TEST_F(ControlsTest, TreeHighlightsOnALabelOnlyAndASwallowedPressClicksNothing) {
    CRecordingDlg dlg;
    ShowModeless(dlg, kTemplate);
    CTreeCtrl tree;
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kTree, tree);
    HTREEITEM group = tree.InsertItem("Basic");
    HTREEITEM page0 = tree.InsertItem("Range", group);
    HTREEITEM page1 = tree.InsertItem("PV", group);
    tree.Expand(group, TVE_EXPAND);
    tree.SetItemHeight(26);
    // The highlight starts on page0 while the clicks go to page1, so a highlight that wrongly
    // follows a click is seen.
    ASSERT_TRUE(tree.SelectItem(page0));
    PumpMessages();

    CRect label;
    ASSERT_TRUE(tree.GetItemRect(page1, &label, TRUE));
    struct Beside {
        const char* where;
        CPoint at;
        UINT flags;
    };
    // Both points are on page1's row but off its text. Unlike the group in the test before, page1
    // has no children, so the space left of its text is indentation and not a button.
    for (const Beside& b : {Beside{"right of the text", CPoint(label.right + 8, label.CenterPoint().y), TVHT_ONITEMRIGHT},
                            Beside{"on the indentation", CPoint(label.left - 4, label.CenterPoint().y),
                                   TVHT_ONITEMINDENT}}) {
        const int clicks = dlg.Count(NM_CLICK, kTree);
        uitest::LeftClickAt(&tree, b.at);
        // The click is still reported and still finds page1; it is only the selection that must
        // not move.
        EXPECT_EQ(dlg.Count(NM_CLICK, kTree), clicks + 1) << b.where;
        EXPECT_EQ(dlg.clickedItem, page1) << b.where;
        EXPECT_EQ(dlg.clickedFlags, b.flags) << b.where;
        EXPECT_EQ(tree.GetSelectedItem(), page0) << b.where << ": the highlight stays";
    }
    // The contrast to the loop: the same row clicked on its text does move the highlight.
    uitest::LeftClickAt(&tree, label.CenterPoint());
    EXPECT_EQ(tree.GetSelectedItem(), page1);

    // Only the press is swallowed; the release still reaches the tree, which must not make a click
    // of it.
    dlg.swallow = {WM_LBUTTONDOWN};
    CRect other;
    ASSERT_TRUE(tree.GetItemRect(page0, &other, TRUE));
    // A new baseline after the clicks so far. The remaining checks all count from here, so a stray
    // click from either half would upset the last one too.
    const int clicks = dlg.Count(NM_CLICK, kTree);
    uitest::LeftClickAt(&tree, other.CenterPoint());
    EXPECT_EQ(dlg.Count(NM_CLICK, kTree), clicks) << "the release of a swallowed press";
    EXPECT_EQ(tree.GetSelectedItem(), page1);

    // A release is offered too: one swallowed completes no click, though
    // its press went through.
    dlg.swallow.clear();
    // Press and release are sent apart, so that swallowing can be switched on between them.
    uitest::LeftButtonAt(&tree, other.CenterPoint(), true);
    dlg.swallow = {WM_LBUTTONUP};
    uitest::LeftButtonAt(&tree, other.CenterPoint(), false);
    EXPECT_EQ(dlg.Count(NM_CLICK, kTree), clicks) << "a swallowed release";

    dlg.swallow.clear();
    // With nothing swallowed a full click works again, so the two broken ones left no
    // half-finished press behind in the tree.
    uitest::LeftClickAt(&tree, other.CenterPoint());
    EXPECT_EQ(dlg.Count(NM_CLICK, kTree), clicks + 1);
    EXPECT_EQ(tree.GetSelectedItem(), page0);
}

// A control that chooses with the wheel takes it only while it holds the
// keyboard focus (and the wheel gives it none); otherwise no choice changes
// that the user did not make.  Where the wheel goes instead (the view, which
// scrolls) the frame's tests show.
TEST_F(ControlsTest, TheWheelChangesAChoiceOnlyWhileTheControlHoldsTheFocus) {
    CRecordingDlg dlg;
    ShowModeless(dlg, kTemplate);
    CComboBox combo;
    CTabCtrl tab;
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kCombo, combo);
    DDX_Control(&dx, kTab, tab);
    for (const char* text : {"0", "1", "2", "3", "4"}) combo.AddString(text);
    // The middle entry leaves room in both directions, so a wheel turn that is wrongly taken
    // cannot be hidden by the end of the list.
    combo.SetCurSel(2);
    for (const char* text : {"a", "b", "c"}) tab.InsertItem(tab.GetItemCount(), text);
    tab.SetCurSel(0);   // the turns below would leave another tab chosen
    dlg.GetDlgItem(kLimited)->SetFocus();   // the dialog gave it to its first control, the combo box
    PumpMessages();

    struct Case {
        const char* what;
        CWnd* control;
        CPoint at;
        std::function<int()> choice;
    };
    CRect comboRect, tabRect, tabsRow;
    combo.GetClientRect(&comboRect);
    tab.GetClientRect(&tabRect);
    // The middle of the whole tab control lies on the page area, so the row of tabs needs a point
    // of its own, here the centre of the second tab.
    ASSERT_TRUE(tab.GetItemRect(1, &tabsRow));
    for (const Case& c : {Case{"combo box", &combo, comboRect.CenterPoint(), [&] { return combo.GetCurSel(); }},
                          Case{"tab control", &tab, tabRect.CenterPoint(), [&] { return tab.GetCurSel(); }},
                          Case{"tab control's row of tabs", &tab, tabsRow.CenterPoint(),
                               [&] { return tab.GetCurSel(); }}}) {
        const int before = c.choice();
        // The two turns do not cancel out. If the combo box took them, it would go from 2 to 4 and
        // back to 3, and the tab control from 0 to 2 and back to 1.
        uitest::WheelAt(c.control, c.at, -2);
        uitest::WheelAt(c.control, c.at, 1);
        EXPECT_EQ(c.choice(), before) << c.what << " without the focus";
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(kLimited)) << c.what << ": the wheel moved the focus";
    }
    EXPECT_EQ(dlg.Count(CBN_SELCHANGE, kCombo), 0);

    combo.SetFocus();
    PumpMessages();
    CRect r;
    combo.GetClientRect(&r);
    // One notch down moves on by one, from 2 to 3, which also proves that the wheel events sent
    // above could have had an effect.
    uitest::WheelAt(&combo, r.CenterPoint(), -1);
    EXPECT_EQ(combo.GetCurSel(), 3) << "the focused combo box takes the wheel";
}

TEST_F(ControlsTest, TabsProgressSpinRadiosAndStaticClicks) {
    CRecordingDlg dlg;
    ShowModeless(dlg, kTemplate);
    CTabCtrl tab;
    CProgressCtrl progress;
    CSpinButtonCtrl spin;
    CDataExchange dx(&dlg, FALSE);
    DDX_Control(&dx, kTab, tab);
    DDX_Control(&dx, kProgress, progress);
    DDX_Control(&dx, kSpin, spin);

    tab.InsertItem(0, "Form 1");
    tab.InsertItem(1, "Form 2");
    EXPECT_EQ(tab.GetItemCount(), 2);
    EXPECT_EQ(tab.GetCurSel(), 0);
    tab.SetCurSel(1);
    // SetCurSel is the program's way and stays silent; ChooseTab below acts as the user and
    // notifies once.
    EXPECT_EQ(dlg.Count(TCN_SELCHANGE, kTab), 0);
    tab.ChooseTab(0);
    EXPECT_EQ(dlg.Count(TCN_SELCHANGE, kTab), 1);
    EXPECT_EQ(tab.GetItemText(1), "Form 2");
    CRect area;
    tab.GetClientRect(&area);
    // FALSE turns the control's whole area into the part left for a page: the top moves down past
    // the row of tabs, and enough height must remain.
    tab.AdjustRect(FALSE, &area);
    EXPECT_GT(area.top, 10);
    EXPECT_GT(area.Height(), 50);

    progress.SetRange(0, 16);
    progress.SetStep(1);
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 2);
    progress.SetPos(40);
    EXPECT_EQ(progress.GetPos(), 16);   // kept in range

    // The range goes first, so that the position 2 is set within 0 to 3; UDS_SETBUDDYINT then
    // writes it into the edit.
    spin.SetRange32(0, 3);
    spin.SetPos32(2);
    CWnd* buddy = dlg.GetDlgItem(kSpinEdit);
    EXPECT_EQ(spin.GetBuddy(), buddy);
    EXPECT_EQ(buddy->GetWindowText(), "2");
    // The first step goes from 2 to 3; the second stops at the upper end of the range.
    spin.Step(+1);
    spin.Step(+1);
    EXPECT_EQ(spin.GetPos32(), 3);
    EXPECT_EQ(buddy->GetWindowText(), "3");
    dlg.refuseSpin = 1;
    spin.Step(-1);
    EXPECT_EQ(spin.GetPos32(), 3);
    // Three questions for three steps: the dialog is asked even for the step at the end of the
    // range and for the one it refuses.
    EXPECT_EQ(dlg.Count(UDN_DELTAPOS, kSpin), 3);

    // One button from each group: the click on kRadio3 must leave kRadio1 checked, and the later
    // one on kRadio2 must leave kRadio3 checked.
    uitest::Click(dlg.GetDlgItem(kRadio1));
    uitest::Click(dlg.GetDlgItem(kRadio3));
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio1, kRadio2), kRadio1);   // two groups
    uitest::Click(dlg.GetDlgItem(kRadio2));
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio1, kRadio2), kRadio2);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(kRadio3));
    // The id 0 lies outside the range, so no button is checked and both are cleared.
    dlg.CheckRadioButton(kRadio3, kRadio4, 0);   // all of a group can be cleared
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio3, kRadio4), 0);
    // Counts the user's click alone; a button being checked or cleared by other means must not
    // look like one.
    EXPECT_EQ(dlg.Count(BN_CLICKED, kRadio2), 1);
    // The blank part right of the caption is the button's too.
    RECT r4{};
    dlg.GetDlgItem(kRadio4)->GetClientRect(&r4);
    // Two pixels from the right edge is well beyond the short caption, yet the click has to check
    // the button.
    uitest::LeftClickAt(dlg.GetDlgItem(kRadio4), CPoint(r4.right - 2, r4.bottom / 2));
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio3, kRadio4), kRadio4);

    // The static reports clicks because the template gives it SS_NOTIFY.
    uitest::Click(dlg.GetDlgItem(kNotify));
    EXPECT_EQ(dlg.Count(STN_CLICKED, kNotify), 1);
}

}  // namespace controls_test
