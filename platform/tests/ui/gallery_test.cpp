// A gallery of every control kind, in Chinese and in English, built from a
// template, driven by clicks and typing, and rendered to PNG files.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/treectrl.h"
#include "ui_test_support.h"

namespace {

// One dialog class builds a window from a table of control descriptions and fills it from a set of
// labels. It also appends a line to a log whenever one of its handlers runs. The test makes that
// dialog in one language, drives it with simulated input, then checks the log, the control
// contents and the drawn pixels before saving a picture. The two label sets share one structure,
// so the same steps and the same expected log serve both languages. The ids run on from 5000, and
// the two radio ids must stay neighbours, because the checked button is looked up as a range from
// the first to the second.
enum : int {
    kTitle = 5000, kRule, kEtched, kBanner, kCaption, kState, kButton, kBitmapButton, kCheck, kGroup, kRadioA,
    kRadioB, kEdit, kReadOnly, kUpper, kMulti, kCombo, kList, kReport, kTree, kProgress, kTab, kSpinEdit, kSpin,
    kTabPageLabel
};

// The two constants below fill this by position, so a field added or moved here must be added or
// moved in both. The dialog reads columns 0 and 1 and tabs 0 and 1 without a size check, so each
// list needs at least two entries.
struct Texts {
    const char* title;
    const char* caption;
    const char* state;
    const char* button;
    const char* check;
    const char* group;
    const char* radioA;
    const char* radioB;
    const char* readOnly;
    std::vector<const char*> units;
    std::vector<const char*> columns;
    const char* root;
    const char* groupItem;
    const char* pageItem;
    std::vector<const char*> tabs;
    const char* typed;
};

// The third text, the state, is also written out as a literal in OnCtlColor. If it changes here
// and not there, the state is drawn green and the test's search for red fails.
const Texts kChinese{"基本设置->量程", "设备状态:", "离线", "读取", "写保护", "输出模式", "线性", "开方",
                     "只读", {"千帕", "兆帕", "巴"}, {"参数", "数值"}, " HART设备(0026-1234-010502)",
                     "基本设置", "阻尼", {"表一", "表二"}, "12.5"};
const Texts kEnglish{"Basic->Range", "Device state:", "Offline", "Read", "Write protect", "Output mode",
                     "Linear", "Square root", "read only", {"kPa", "MPa", "bar"}, {"Item", "Value"},
                     " HART device(0026-1234-010502)", "Basic settings", "Damping", {"Form 1", "Form 2"}, "12.5"};

// Order matters in this table. With UDS_AUTOBUDDY the spin button pairs with the control just
// before it, so kSpinEdit has to stay directly ahead of kSpin. WS_GROUP on the first radio button
// starts the group in which the two exclude each other. SS_NOTIFY on kState is what makes a static
// control report clicks at all.
DialogTemplate GalleryTemplate(const Texts& t) {
    return DialogTemplate{
        12000, 420, 300, WS_POPUP | WS_CAPTION, t.title,
        {
            {kTitle, ControlKind::Static, 10, 6, 200, 12, SS_LEFT, t.title},
            {kRule, ControlKind::Static, 10, 20, 400, 1, SS_BLACKRECT, ""},
            {kEtched, ControlKind::Static, 10, 24, 400, 2, SS_ETCHEDHORZ, ""},
            {kBanner, ControlKind::Static, 220, 2, 190, 18, SS_BITMAP, ""},
            {kCaption, ControlKind::Static, 10, 32, 64, 12, SS_RIGHT, t.caption},
            {kState, ControlKind::Static, 80, 32, 100, 12, SS_LEFT | SS_NOTIFY, t.state},
            {kButton, ControlKind::Button, 10, 50, 60, 16, BS_PUSHBUTTON, t.button},
            {kBitmapButton, ControlKind::Button, 80, 50, 30, 16, BS_PUSHBUTTON | BS_BITMAP, ""},
            {kCheck, ControlKind::Button, 120, 52, 80, 12, BS_AUTOCHECKBOX, t.check},
            {kGroup, ControlKind::Button, 210, 32, 100, 44, BS_GROUPBOX, t.group},
            {kRadioA, ControlKind::Button, 218, 44, 80, 12, BS_AUTORADIOBUTTON | WS_GROUP, t.radioA},
            {kRadioB, ControlKind::Button, 218, 58, 80, 12, BS_AUTORADIOBUTTON, t.radioB},
            {kEdit, ControlKind::Edit, 10, 74, 60, 14, 0, ""},
            {kReadOnly, ControlKind::Edit, 80, 74, 60, 14, ES_READONLY, t.readOnly},
            {kUpper, ControlKind::Edit, 150, 74, 50, 14, ES_UPPERCASE, ""},
            {kMulti, ControlKind::Edit, 320, 32, 90, 44, ES_MULTILINE, ""},
            {kCombo, ControlKind::ComboBox, 10, 94, 80, 80, CBS_DROPDOWNLIST, ""},
            {kList, ControlKind::ListBox, 10, 114, 80, 50, LBS_NOTIFY, ""},
            {kReport, ControlKind::ListCtrl, 100, 94, 150, 70, LVS_REPORT | LVS_SINGLESEL, ""},
            {kTree, ControlKind::TreeCtrl, 260, 84, 150, 80, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, ""},
            {kProgress, ControlKind::Progress, 10, 170, 400, 6, 0, ""},
            {kTab, ControlKind::Tab, 10, 182, 240, 110, 0, ""},
            {kSpinEdit, ControlKind::Edit, 260, 182, 40, 14, ES_NUMBER, ""},
            {kSpin, ControlKind::Spin, 300, 182, 10, 14, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, ""},
        }};
}

// There is no WS_VISIBLE here, so a page stays hidden until ShowWindow is called on it.
const DialogTemplate kTabPage{1, 200, 60, WS_CHILD, "", {{kTabPageLabel, ControlKind::Static, 6, 6, 150, 12, SS_LEFT, ""}}};

// Handlers run from the message map and write to log, which the test compares as a whole, so a new
// handler that logs also changes the expected list. The label set is held by reference and must
// outlive the dialog; the two namespace constants do.
class CGalleryDlg : public CDialog {
public:
    explicit CGalleryDlg(const Texts& texts) : CDialog(tpl_), texts_(texts), tpl_(GalleryTemplate(texts)) {}
    CComboBox combo;
    CListBox list;
    CListCtrl report;
    CTreeCtrl tree;
    CProgressCtrl progress;
    CTabCtrl tab;
    CSpinButtonCtrl spin;
    CStatic banner;
    CButton bitmapButton;
    CDialog pages[2];
    // The font, the images and the brush are members, not locals of the functions that use them,
    // because the controls and the painting code go on using them after those functions return.
    CFont titleFont;
    CBitmap bannerImage, buttonImage;
    CBrush pageBrush{RGB(240, 240, 240)};
    std::vector<std::string> log;

    BOOL OnInitDialog() override {
        // The base call comes first because it runs DoDataExchange, which ties the members to
        // their controls. Before that, combo, list, tree and the others have no window to fill.
        CDialog::OnInitDialog();
        titleFont.CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "黑体");
        GetDlgItem(kTitle)->SetFont(&titleFont);
        // The data is attached at the index AddString returns, so it stays with its text wherever
        // the entry lands. The three units get 12, 13 and 14; choosing entry 1 therefore logs
        // "unit 13".
        for (std::size_t i = 0; i < texts_.units.size(); ++i)
            combo.SetItemData(combo.AddString(texts_.units[i]), 12 + i);
        list.SetItemData(list.AddString(std::string(texts_.radioA) + " 0"), 0);
        list.SetItemData(list.AddString(std::string(texts_.radioB) + " 5"), 5);
        report.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        report.InsertColumn(0, texts_.columns[0], LVCFMT_LEFT, 100);
        report.InsertColumn(1, texts_.columns[1], LVCFMT_RIGHT, 100);
        // The row has to exist before its second column can be given a text.
        report.InsertItem(0, "PV");
        report.SetItemText(0, 1, "12.500");
        HTREEITEM root = tree.InsertItem(texts_.root);
        HTREEITEM group = tree.InsertItem(texts_.groupItem, root);
        tree.SetItemData(tree.InsertItem(texts_.pageItem, group), 1);
        // Expanding waits until the children are in, since an item without children has nothing to
        // expand.
        tree.Expand(group, TVE_EXPAND);
        tree.Expand(root, TVE_EXPAND);
        tree.SetItemHeight(20);
        tree.SetBkColor(RGB(192, 192, 192));
        progress.SetRange(0, 100);
        // The range is set before the position so that 3 already lies within it. One step up later
        // gives the 4 that the test reads from the edit field beside the button.
        spin.SetRange32(0, 15);
        spin.SetPos32(3);
        CRect area;
        tab.GetClientRect(&area);
        // FALSE turns the rectangle of the whole tab control into the area left for a page; TRUE
        // would convert the other way.
        tab.AdjustRect(FALSE, &area);
        for (int i = 0; i < 2; ++i) {
            tab.InsertItem(i, texts_.tabs[static_cast<std::size_t>(i)]);
            // The pages are children of the tab control, not of the dialog, so the area computed
            // above can be used as their position unchanged.
            pages[i].Create(kTabPage, &tab);
            pages[i].SetDlgItemText(kTabPageLabel, texts_.tabs[static_cast<std::size_t>(i)]);
            pages[i].MoveWindow(area);
        }
        pages[0].ShowWindow(SW_SHOW);
        MakeImage(bannerImage, 120, 24, RGB(0, 90, 160));
        banner.SetBitmap(bannerImage);
        MakeImage(buttonImage, 16, 16, RGB(200, 120, 0));
        bitmapButton.SetBitmap(buttonImage);
        return TRUE;
    }

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kCombo, combo);
        DDX_Control(dx, kList, list);
        DDX_Control(dx, kReport, report);
        DDX_Control(dx, kTree, tree);
        DDX_Control(dx, kProgress, progress);
        DDX_Control(dx, kTab, tab);
        DDX_Control(dx, kSpin, spin);
        DDX_Control(dx, kBanner, banner);
        DDX_Control(dx, kBitmapButton, bitmapButton);
    }
    void OnRead() {
        log.push_back("read");
        progress.SetPos(60);
    }
    void OnUnit() { log.push_back("unit " + std::to_string(combo.GetItemData(combo.GetCurSel()))); }
    void OnState() { log.push_back("state"); }
    // Shows the page whose index equals the selected tab and hides the other, so exactly one is
    // visible afterwards. With tab 1 selected, page 0 gets SW_HIDE and page 1 gets SW_SHOW.
    void OnTab(NMHDR*, LRESULT* result) {
        const int shown = tab.GetCurSel();
        for (int i = 0; i < 2; ++i) pages[i].ShowWindow(i == shown ? SW_SHOW : SW_HIDE);
        log.push_back("tab " + std::to_string(shown));
        *result = 0;
    }
    // Called before the dialog or a control is painted; the returned brush fills the background.
    // The base result is kept for controls with no colour of their own here. The state text is red
    // for either language's offline word and green for anything else, and its text background
    // matches the grey of pageBrush so that no box shows around the letters.
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
        HBRUSH brush = CDialog::OnCtlColor(dc, wnd, kind);
        if (wnd == this) return pageBrush;
        if (wnd && wnd->GetDlgCtrlID() == kState) {
            const std::string s = wnd->GetWindowText();
            dc->SetTextColor(s == "离线" || s == "Offline" ? RGB(255, 0, 0) : RGB(34, 177, 76));
            dc->SetBkColor(RGB(240, 240, 240));
            return pageBrush;
        }
        return brush;
    }
    DECLARE_MESSAGE_MAP()

private:
    // Fills the bitmap with one colour and draws a white diagonal from the bottom left corner to
    // the top right, so a rendered image can be told from a plain block. The old bitmap is
    // selected back at the end so that the caller's bitmap is no longer held by the context.
    static void MakeImage(CBitmap& bitmap, int w, int h, COLORREF color) {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&memory, w, h);
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(CRect(0, 0, w, h), color);
        CPen white(PS_SOLID, 2, RGB(255, 255, 255));
        memory.SelectObject(&white);
        memory.MoveTo(0, h - 1);
        memory.LineTo(w - 1, 0);
        memory.SelectObject(old);
    }
    const Texts& texts_;
    DialogTemplate tpl_;
};

BEGIN_MESSAGE_MAP(CGalleryDlg, CDialog)
    ON_BN_CLICKED(kButton, &CGalleryDlg::OnRead)
    ON_CBN_SELCHANGE(kCombo, &CGalleryDlg::OnUnit)
    ON_STN_CLICKED(kState, &CGalleryDlg::OnState)
    ON_NOTIFY(TCN_SELCHANGE, kTab, &CGalleryDlg::OnTab)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class GalleryTest : public UiTest, public ::testing::WithParamInterface<const char*> {};

// Dark pixels inside a control: text was drawn there.
int InkIn(CWnd* control) {
    // A pixel counts when its three channels add up to less than 300 of a possible 765. Black
    // gives 0 and counts, while the grey 240, 240, 240 gives 720 and does not. Pure red gives 255,
    // so coloured text can count as well.
    CRect r;
    control->GetClientRect(&r);
    int ink = 0;
    for (int x = 0; x < r.Width(); ++x)
        for (int y = 0; y < r.Height(); ++y) {
            const COLORREF c = uitest::PixelAt(control, CPoint(x, y));
            ink += (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) ? 1 : 0;
        }
    return ink;
}

TEST_P(GalleryTest, EveryControlKindDrivenAndRendered) {
    // The parameter is a char pointer, so it is made a string first; comparing it directly would
    // compare addresses. Any value other than "zh" selects English.
    const bool chinese = std::string(GetParam()) == "zh";
    const Texts& texts = chinese ? kChinese : kEnglish;
    CGalleryDlg dlg(texts);
    ShowModeless(dlg, dlg.GetTemplate() ? *dlg.GetTemplate() : GalleryTemplate(texts));

    // Driven as a user would.
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dlg, kButton)));
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dlg, kCheck)));
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dlg, kRadioB)));
    ASSERT_TRUE(uitest::Click(uitest::FindControl(&dlg, kState)));
    ASSERT_TRUE(uitest::ChooseComboEntry(&dlg.combo, 1));
    ASSERT_TRUE(uitest::ChooseListEntry(&dlg.list, 1));
    ASSERT_TRUE(uitest::TypeText(uitest::FindControl(&dlg, kEdit), texts.typed));
    ASSERT_TRUE(uitest::TypeText(uitest::FindControl(&dlg, kUpper), "pt-101"));
    uitest::FindControl(&dlg, kMulti)->SetWindowText(chinese ? "第一行\r\n第二行" : "line one\r\nline two");
    dlg.tab.ChooseTab(1);
    dlg.spin.Step(+1);
    // Goes from the root to its child and on to that child's child, the one item that carries
    // data.
    dlg.tree.SelectItem(dlg.tree.GetChildItem(dlg.tree.GetChildItem(dlg.tree.GetRootItem())));
    dlg.report.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);

    // The log follows the order of the input above. The check box, the radio button, the list and
    // the edit fields have no handler in the message map and leave no entry.
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"read", "state", "unit 13", "tab 1"}));
    EXPECT_EQ(uitest::ReadText(uitest::FindControl(&dlg, kEdit)), texts.typed);
    EXPECT_EQ(uitest::ReadText(uitest::FindControl(&dlg, kUpper)), "PT-101");
    EXPECT_EQ(uitest::ReadText(uitest::FindControl(&dlg, kSpinEdit)), "4");
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheck), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadioA, kRadioB), kRadioB);
    EXPECT_EQ(dlg.progress.GetPos(), 60);
    EXPECT_FALSE(uitest::IsShown(&dlg.pages[0]));
    EXPECT_TRUE(uitest::IsShown(&dlg.pages[1]));
    EXPECT_EQ(uitest::ReadText(uitest::FindControl(&dlg, kState)), texts.state);

    // The state text is red, as the home page colours an offline device.
    CWnd* state = uitest::FindControl(&dlg, kState);
    // One matching pixel is enough, and both loops stop at it. The limits leave room for smoothed
    // glyph edges, yet the grey background fails on green and blue, and the green used for other
    // states fails on red.
    bool red = false;
    CRect r;
    state->GetClientRect(&r);
    for (int x = 0; x < r.Width() && !red; ++x)
        for (int y = 0; y < r.Height() && !red; ++y) {
            const COLORREF c = uitest::PixelAt(state, CPoint(x, y));
            red = GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90;
        }
    EXPECT_TRUE(red);
    // Every text kind shows glyphs (Chinese ones too).
    EXPECT_GT(InkIn(uitest::FindControl(&dlg, kTitle)), 20);
    EXPECT_GT(InkIn(uitest::FindControl(&dlg, kCaption)), 20);

    const std::string path = uitest::OutputPath(std::string("gallery-") + GetParam() + ".png");
    // A picture left by an earlier run would let the size check pass on old output. Removing a
    // file that is not there is no error.
    std::filesystem::remove(path);
    ASSERT_TRUE(uitest::RenderToPng(&dlg, path));
    EXPECT_GT(std::filesystem::file_size(path), 5000u);
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryTest, ::testing::Values("zh", "en"));

}  // namespace
