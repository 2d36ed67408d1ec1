/*
 * Runs the clone page, which gathers group data from an instrument or a clone file into a block
 * and hands that block to a write job. The variant's group table drives the template, boxes,
 * pictures, bars and states, and the vectors here run parallel to it. Click handlers make their
 * checks, copy the ticks into ticked_ and start a job; OnJobDone then updates the controls and
 * shows the queued messages. mutex_ guards the block, the states and the message queue, while
 * blockValid_ decides whether the write button may be enabled.
 */
#include "clone/clone_dlg.h"
#include "clone/write_driver.h"

#include "common/enter_failure.h"
#include "common/host_link.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/file_failure.h"
#include "common/page_settings.h"
#include "common/page_ui.h"
#include "common/typed_value.h"

#include "platform/hart_timing.h"

#include "platform/checked_format.h"
#include "platform/implementation_settings.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace clonepage {

namespace clone_dlg {

constexpr UINT WM_REDRAW_STATUS = WM_USER + 260;

// Rows of the template (dialog units): each group one row, by box id.
struct Row {
    int box;
    int y;
};
constexpr Row kRows[] = {{13022, 60},  {13003, 90},  {13000, 108}, {13002, 133}, {13004, 151},
                         {13005, 169}, {13008, 199}, {13007, 216}, {13012, 234}, {13013, 252},
                         {13014, 270}, {13010, 298}, {13011, 316}, {13009, 334}};

// The variant's own row for a box wins over kRows. A box in neither list lands at 60, the row
// kRows gives box 13022.
int RowY(const Variant& v, const Group& g) {
    for (const Variant::Row& r : v.rows)
        if (r.box == g.box) return r.y;
    for (const Row& r : kRows)
        if (r.box == g.box) return r.y;
    return 60;
}

// The controls of the normal layout besides the groups'.
const std::vector<int>& FixedControls() {
    // The groups' boxes and labels are absent here because ShowLayout adds them from the variant.
    static const std::vector<int> ids{13025, 13026, 13027, 13028, 13032, 13034, 13035, 13039, 13016, 13017,
                                      13018, 13019, 13020, 13029, 13069, 13006, 13001, 13021, 13030, 13031,
                                      13036, 13038, 13040, 13041, 13042, 13043, 13033};
    return ids;
}

// Ties a control to its language key. The table below serves only variants that have neither fixed
// texts nor captions of their own.
struct Caption {
    int id;
    const char* key;
    page::LookupMode mode;
};
constexpr page::LookupMode kPlain = page::LookupMode::Plain;
constexpr page::LookupMode kColon = page::LookupMode::AppendColon;
constexpr Caption kCaptions[] = {
    {13070, "range", kPlain},          {13071, "snsr_config", kPlain},
    {13072, "linearization", kPlain},  {13073, "temp_comp", kPlain},
    {13074, "user_trim", kPlain},      {13029, "read", kPlain},
    {13069, "write", kPlain},          {13016, "snsr_config", kColon},
    {13017, "manu_trim", kColon},      {13036, "read_from_transmitter", kColon},
    {13038, "clone_to_new_one", kColon}, {13006, "select_all", kPlain},
    {13018, "press_temp_snsr", kPlain}, {13075, "press_snsr_trim", kPlain},
    {13076, "temp_snsr_trim", kPlain}, {13019, "factory_set", kColon},
    {13078, "multi_parameters", kPlain}, {13079, "basic_set", kPlain},
    {13077, "informations", kPlain},   {13001, "read_transmitter", kPlain},
    {13030, "read_and_save", kPlain},  {13031, "read_from_file", kPlain},
    {13021, "write", kPlain},          {13043, "note_read_transmitter", kPlain},
    {13040, "note_read_save", kPlain}, {13041, "note_read_file", kPlain},
    {13042, "note_write_to_new_one", kPlain}, {3016, "enter_failed", kPlain},
    {3015, "resend", kPlain},
};

// Builds the dialog in three steps: the fixed controls, then removals and sections the variant
// asks for, then the rows of its groups. The Chinese texts are what a variant with fixedTexts
// keeps on screen.
DialogTemplate MakeTemplate(const Variant& v) {
    DialogTemplate d;
    d.id = kTemplateId;
    d.cx = 722;
    d.cy = 536;
    d.controls = {
        {kTitle, ControlKind::Static, 29, 10, 300, 12, 0, "变送器克隆"},
        {kTopRule, ControlKind::Static, 26, 27, 310, 2, SS_ETCHEDHORZ, ""},
        {kSelectAll, ControlKind::Button, 148, 32, 62, 17, BS_PUSHBUTTON, "全选"},
        {kReadHeading, ControlKind::Static, 272, 32, 28, 17, SS_CENTER, "读取"},
        {kWriteHeading, ControlKind::Static, 310, 32, 28, 17, SS_CENTER, "写入"},
        {13032, ControlKind::Static, 26, 52, 310, 2, SS_ETCHEDHORZ, ""},
        {13020, ControlKind::Static, 30, 60, 102, 11, 0, "工作模式:"},
        {13035, ControlKind::Static, 26, 80, 221, 2, SS_ETCHEDHORZ, ""},
        {13016, ControlKind::Static, 28, 90, 102, 11, 0, "传感器配置:"},
        {13025, ControlKind::Static, 26, 126, 221, 2, SS_ETCHEDHORZ, ""},
        {13017, ControlKind::Static, 28, 133, 102, 11, 0, "差压校准:"},
        {13026, ControlKind::Static, 26, 187, 221, 2, SS_ETCHEDHORZ, ""},
        {13018, ControlKind::Static, 28, 199, 102, 11, 0, "压力温度传感器"},
        {13027, ControlKind::Static, 26, 286, 221, 2, SS_ETCHEDHORZ, ""},
        {13019, ControlKind::Static, 28, 298, 102, 11, 0, "出厂设置:"},
        {13028, ControlKind::Static, 26, 354, 310, 2, SS_ETCHEDHORZ, ""},
        {13036, ControlKind::Static, 28, 364, 150, 11, 0, "从变送器读取:"},
        // Ends where the notes' column begins: its text is far shorter.
        {13038, ControlKind::Static, 203, 364, 147, 11, 0, "克隆到新变送器:"},
        {13039, ControlKind::Static, 181, 362, 2, 102, SS_ETCHEDVERT, ""},
        {kRead, ControlKind::Button, 74, 380, 85, 24, BS_PUSHBUTTON, "读取变送器"},
        {kReadAndSave, ControlKind::Button, 74, 410, 85, 24, BS_PUSHBUTTON, "读取并保存"},
        {kReadFile, ControlKind::Button, 74, 440, 85, 24, BS_PUSHBUTTON, "读取文件"},
        {kWrite, ControlKind::Button, 224, 410, 85, 24, BS_PUSHBUTTON | WS_DISABLED, "写入新变送器"},
        {kPath, ControlKind::Edit, 74, 469, 249, 14, ES_READONLY | ES_AUTOHSCROLL, ""},
        {13043, ControlKind::Static, 350, 368, 360, 11, 0, "读取变送器的组态数据"},
        {13040, ControlKind::Static, 350, 387, 360, 11, 0, "读取变送器的组态数据并保存到文件"},
        {13041, ControlKind::Static, 350, 406, 360, 11, 0, "从文件读取组态数据"},
        {13042, ControlKind::Static, 350, 425, 360, 11, 0, "将组态数据写入新变送器"},
        {13034, ControlKind::Static, 24, 491, 310, 2, SS_ETCHEDHORZ, ""},
        {kNote, ControlKind::Static, 26, 40, 342, 18, CTL_HIDDEN, "注意: 进入当前界面命令发送失败, 请点击\"重新进入\"按钮."},
        {kReEnter, ControlKind::Button, 26, 70, 72, 24, CTL_HIDDEN | BS_PUSHBUTTON, "重新进入"},
    };
    // The work-mode section label belongs to the page that has the group.
    if (std::none_of(v.groups.begin(), v.groups.end(), [](const Group& g) { return g.box == 13022; }))
        d.controls.erase(std::remove_if(d.controls.begin(), d.controls.end(),
                                        [](const ControlTemplate& c) { return c.id == 13020; }),
                         d.controls.end());
    // Runs after the work-mode label was handled and removes that label too, so a variant with
    // sections must supply every heading and rule of the group area itself.
    if (!v.sections.empty()) {
        // The page's own sections in place of the group area's labels and rules.
        std::erase_if(d.controls, [](const ControlTemplate& c) {
            return (c.id >= 13016 && c.id <= 13020) || (c.id >= 13025 && c.id <= 13027) || c.id == 13035;
        });
        for (const Variant::Section& s : v.sections) {
            // A section without text becomes a horizontal rule; one with text becomes a label.
            if (s.text == nullptr) d.controls.push_back({s.id, ControlKind::Static, 26, s.y, 221, 2, SS_ETCHEDHORZ, ""});
            else d.controls.push_back({s.id, ControlKind::Static, 28, s.y, 102, 11, 0, s.text});
        }
    }
    // The five controls of a group share one y, with the label and bar one unit lower. Box 13003
    // without a row in the variant sits at 90, its label and bar at 91. SS_NOTIFY is what lets a
    // label report clicks.
    for (const Group& g : v.groups) {
        const int y = RowY(v, g);
        d.controls.push_back({g.box, ControlKind::Button, 147, y, 12, 12, BS_AUTOCHECKBOX, ""});
        d.controls.push_back({g.label, ControlKind::Static, 160, y + 1, 110, 12, SS_NOTIFY, g.name});
        d.controls.push_back({g.readPicture, ControlKind::Static, 276, y, 16, 12, SS_BITMAP | SS_CENTERIMAGE, ""});
        d.controls.push_back({g.writePicture, ControlKind::Static, 315, y, 16, 12, SS_BITMAP | SS_CENTERIMAGE, ""});
        d.controls.push_back({g.bar, ControlKind::Progress, 351, y + 1, 112, 10, CTL_HIDDEN, ""});
    }
    return d;
}

const DialogTemplate& TemplateOf(const Variant& v) {
    // Templates are cached by the variant's address, so a variant must stay in place and unchanged
    // after its first use. Map nodes do not move, which keeps a returned reference valid when
    // another variant is added later. The mutex covers both the lookup and the building.
    static std::mutex mutex;
    static std::map<const Variant*, DialogTemplate> made;
    std::lock_guard hold(mutex);
    auto it = made.find(&v);
    if (it == made.end()) it = made.emplace(&v, MakeTemplate(v)).first;
    return it->second;
}

std::vector<int> Labels(const Variant& v) {
    // The ids OnCtlColor passes on for painting as page labels; the groups' boxes are included so
    // that their background matches too.
    std::vector<int> ids{13015, 13016, 13017, 13018, 13019, 13020, 13029, 13036, 13038, 13040, 13041, 13042, 13043,
                         13069, kNote};
    for (const Group& g : v.groups) {
        ids.push_back(g.box);
        ids.push_back(g.label);
    }
    return ids;
}

}  // namespace clone_dlg

// One range serves the buttons, boxes and labels alike, because a static's STN_CLICKED has the
// same value as BN_CLICKED. OnClick sorts them out by id.
BEGIN_MESSAGE_MAP(CHCloneDlg, page::CPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 13000, 13101, &CHCloneDlg::OnClick)
    ON_BN_CLICKED(kReEnter, &CHCloneDlg::OnReEnter)
    ON_MESSAGE(clone_dlg::WM_REDRAW_STATUS, &CHCloneDlg::OnRedrawStatus)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CHCloneDlg::CHCloneDlg(const Variant& variant, CloneData& data)
    : CPageDlg(clone_dlg::TemplateOf(variant), page::WM_JOB_DONE_CLONE), variant_(variant), data_(data),
      readPictures_(variant.groups.size()), writePictures_(variant.groups.size()), bars_(variant.groups.size()),
      block_(variant.blockSize, 0), readStates_(variant.groups.size(), GroupState::Idle),
      writeStates_(variant.groups.size(), GroupState::Idle) {
    brush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    SetPageIdBox(variant_.pageId);
    SetValueEditCursor(kPathCursor, {kPath});
}

void CHCloneDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    // Position i in the group table is also the position in the picture, bar and state vectors.
    // The constructor sized them from the same table, so the groups must not be added to or
    // reordered afterwards.
    for (std::size_t i = 0; i < variant_.groups.size(); ++i) {
        const Group& g = variant_.groups[i];
        DDX_Control(dx, g.readPicture, readPictures_[i]);
        DDX_Control(dx, g.writePicture, writePictures_[i]);
        DDX_Control(dx, g.bar, bars_[i]);
    }
}

BOOL CHCloneDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    // Fixed texts are Chinese whatever the language setting, so they need the Chinese font rather
    // than the language's own.
    CFont* font = variant_.fixedTexts ? page::GetChineseFont(14) : page::GetLangFontSet(link);
    // Bars and horizontal rules show no text and are passed over.
    for (const ControlTemplate& c : clone_dlg::TemplateOf(variant_).controls)
        if (c.kind != ControlKind::Progress && c.style != SS_ETCHEDHORZ)
            if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    if (variant_.fixedTexts) {
        // The template's Chinese captions stay in either language.
    } else if (variant_.captions.empty()) {
        for (const clone_dlg::Caption& c : clone_dlg::kCaptions)
            page::SetDlgItemLangText(link, *this, c.id, c.key, c.mode);
    } else {
        for (const Variant::Caption& c : variant_.captions)
            page::SetDlgItemLangText(link, *this, c.id, c.key, c.colon ? clone_dlg::kColon : clone_dlg::kPlain);
    }
    configPath_ = page::GetProgramDir() + "config.ini";
    // Both bounds are 1, so a stored "1" ticks the box and the "0" that OnClick writes leaves it
    // clear.
    for (const Group& g : variant_.groups)
        TickBox(g, page::ReadTypedInteger(page::ReadIniString(variant_.iniSection, g.iniKey, configPath_), 1, 1).value.has_value());
    const auto module = page::PageModule::Instance().App().m_hInstance;
    // The order is fixed by ShowPicture, which picks 0 for a tick, 1 for a cross and 2 for blank.
    // Loading must come before the ShowPicture calls below, which hand out these handles.
    bitmaps_[0].LoadBitmap(module, kTickBitmap);
    bitmaps_[1].LoadBitmap(module, kCrossBitmap);
    bitmaps_[2].LoadBitmap(module, kBlankBitmap);
    for (const Group& g : variant_.groups) {
        ShowPicture(g.readPicture, GroupState::Idle);
        ShowPicture(g.writePicture, GroupState::Idle);
    }
    RegisterCursorHotSpot(module, kPathCursor, 4, 8);
    return TRUE;
}

void CHCloneDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

Block CHCloneDlg::CurrentBlock() const {
    // Returns a copy made under the lock, so the caller can go on using it while the page's block
    // is replaced.
    std::lock_guard hold(mutex_);
    return block_;
}

GroupState CHCloneDlg::ReadState(int groupIndex) const {
    // Searches by the group's own index field, not by its position in the table. An index no group
    // has reports Idle, the same as a group that was not read.
    std::lock_guard hold(mutex_);
    for (std::size_t i = 0; i < variant_.groups.size(); ++i)
        if (variant_.groups[i].index == groupIndex) return readStates_[i];
    return GroupState::Idle;
}

GroupState CHCloneDlg::WriteState(int groupIndex) const {
    // Same search as ReadState, on the write side.
    std::lock_guard hold(mutex_);
    for (std::size_t i = 0; i < variant_.groups.size(); ++i)
        if (variant_.groups[i].index == groupIndex) return writeStates_[i];
    return GroupState::Idle;
}

// --- the controls --------------------------------------------------------------------------

bool CHCloneDlg::Ticked(const Group& g) {
    // A missing box counts as unticked.
    auto* box = dynamic_cast<CButton*>(GetDlgItem(g.box));
    return box != nullptr && box->GetCheck() == BST_CHECKED;
}

void CHCloneDlg::TickBox(const Group& g, bool on) {
    // Setting the check from code raises no click, so nothing is stored in the ini file.
    // OnSelectAll therefore saves the settings itself.
    if (auto* box = dynamic_cast<CButton*>(GetDlgItem(g.box))) box->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

void CHCloneDlg::ShowPicture(int pictureId, GroupState state) {
    auto* picture = dynamic_cast<CStatic*>(GetDlgItem(pictureId));
    if (picture == nullptr) return;
    // Ticks decides first; of the remaining states only Failed shows a cross, and Idle stays
    // blank.
    const std::size_t which = Ticks(state) ? 0 : state == GroupState::Failed ? 1 : 2;
    picture->SetBitmap(bitmaps_[which].GetSafeHandle());
    picture->Invalidate();
}

void CHCloneDlg::SetState(const Group& g, bool readSide, GroupState state) {
    {
        // The group is found by address, so g must be an element of variant_.groups; a copy would
        // change no state. The lock ends before the picture is touched, keeping window calls
        // outside it.
        std::lock_guard hold(mutex_);
        for (std::size_t i = 0; i < variant_.groups.size(); ++i)
            if (&variant_.groups[i] == &g) (readSide ? readStates_ : writeStates_)[i] = state;
    }
    ShowPicture(readSide ? g.readPicture : g.writePicture, state);
}

void CHCloneDlg::EnableControls(bool enable) {
    const BOOL on = enable ? TRUE : FALSE;
    if (CWnd* w = GetDlgItem(kSelectAll)) w->EnableWindow(on);
    for (const Group& g : variant_.groups)
        if (CWnd* w = GetDlgItem(g.box)) w->EnableWindow(on);
    for (const int id : {kRead, kReadAndSave, kReadFile})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    // The write button needs a valid block as well, so enabling the page does not free it before a
    // read or a file load has succeeded.
    if (CWnd* w = GetDlgItem(kWrite)) w->EnableWindow(enable && blockValid_.load() ? TRUE : FALSE);
}

void CHCloneDlg::ApplyWriteProtect() {
    // Any value but 0 disables the boxes and the read buttons too, not just the write button.
    bool usable = writeProtect_.load() == 0;
    if (variant_.enterServiceQuery) {
        // Usable only while the instrument reports its service state
        // accepted.  Its value counts, read or not: a write marks every
        // item unread, and the read after it does not ask the state again.
        // Never answered, it holds 0, which is never the accepted state.
        const auto lock = data_.Lock();
        usable = usable &&
                 data_.ServicePinState.GetInteger() == korvane::GetImplementationSettings().servicePinAcceptedState;
    }
    EnableControls(usable);
}

void CHCloneDlg::ShowLayout(bool normal) {
    // The groups' pictures and bars are not listed, so only their boxes and labels switch with the
    // layout.
    std::vector<int> working = clone_dlg::FixedControls();
    for (const Group& g : variant_.groups) {
        working.push_back(g.box);
        working.push_back(g.label);
    }
    page::ShowPageControls(*this, working,
                           page::EnterFailureControls{.topRule = kTopRule, .note = kNote, .reEnterButton = kReEnter},
                           normal);
}

void CHCloneDlg::ShowGroupProgress(const Group& g, int pictureId, int range) {
    CWnd* picture = GetDlgItem(pictureId);
    // The position comes from pointer subtraction, so g must refer into variant_.groups; a copy
    // would index outside bars_.
    const std::size_t at = static_cast<std::size_t>(&g - variant_.groups.data());
    CProgressCtrl& bar = bars_[at];
    if (picture != nullptr) {
        picture->ShowWindow(SW_HIDE);
        CRect p, b;
        // GetWindowRect answers in screen coordinates and MoveWindow expects the dialog's, hence
        // the conversions. The bar takes its left edge from the picture and keeps its own top and
        // height.
        picture->GetWindowRect(&p);
        ScreenToClient(&p);
        bar.GetWindowRect(&b);
        ScreenToClient(&b);
        bar.MoveWindow(p.left, b.top, 170, b.Height(), TRUE);
    }
    // Both pictures go, not just the one replaced: a bar 170 pixels wide that starts at the read
    // picture can run across the write picture.
    for (const int other : {g.readPicture, g.writePicture})
        if (CWnd* w = GetDlgItem(other)) w->ShowWindow(SW_HIDE);
    // The range is the number of StepGroupBar calls expected. With a range of 12, three steps fill
    // a quarter of the bar.
    bar.SetRange32(0, range);
    bar.SetStep(1);
    bar.SetPos(0);
    bar.ShowWindow(SW_SHOW);
    // Posted, not sent, so the repaint waits until the message loop gets to it.
    PostMessage(clone_dlg::WM_REDRAW_STATUS, 0, 0);
}

// Finds the bar by pointer subtraction, under the same rule as ShowGroupProgress.
void CHCloneDlg::StepGroupBar(const Group& g) { bars_[static_cast<std::size_t>(&g - variant_.groups.data())].StepIt(); }

void CHCloneDlg::EndGroupRow(const Group& g, int range, bool readSide, int result) {
    CProgressCtrl& bar = bars_[static_cast<std::size_t>(&g - variant_.groups.data())];
    // Jumps to the end whatever the number of steps made, so the bar is seen full during the pause
    // before it disappears.
    bar.SetPos(range);
    hart::PagePause(1000);
    bar.ShowWindow(SW_HIDE);
    // Brings back both pictures that ShowGroupProgress hid, before SetState gives one of them its
    // new bitmap.
    for (const int id : {g.readPicture, g.writePicture})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
    // Only a result of 1 counts as success. A result of 0 on the read side gives Failed, and 1 on
    // the write side gives Written.
    SetState(g, readSide, result != 1 ? GroupState::Failed : readSide ? GroupState::Read : GroupState::Written);
}

LRESULT CHCloneDlg::OnRedrawStatus(WPARAM, LPARAM) {
    for (std::size_t i = 0; i < variant_.groups.size(); ++i) {
        readPictures_[i].Invalidate();
        writePictures_[i].Invalidate();
        bars_[i].Invalidate();
    }
    return 0;
}

HBRUSH CHCloneDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT) {
    const std::vector<int> labels = clone_dlg::Labels(variant_);
    return page::PaintPageLabels(dc, wnd, labels, kNote, brush_);
}

// --- the user's clicks ---------------------------------------------------------------------

void CHCloneDlg::OnClick(UINT id) {
    // The five buttons are matched first, then the groups' boxes and labels. An id in the range
    // that fits none of them is ignored.
    const int control = static_cast<int>(id);
    if (control == kRead) return OnReadClicked();
    if (control == kReadAndSave) return OnReadAndSaveClicked();
    if (control == kWrite) return OnWriteClicked();
    if (control == kReadFile) return OnReadFile();
    if (control == kSelectAll) return OnSelectAll();
    for (const Group& g : variant_.groups) {
        if (control == g.box) {
            // The box is an automatic one and has already changed when its click arrives, so
            // Ticked gives the new state to store.
            if (!page::IniFileSave(configPath_).Set(variant_.iniSection, g.iniKey, Ticked(g) ? "1" : "0").CommitSetting())
                page::TellSettingNotWritten(Link(), GetSafeHwnd(), configPath_);
            return;
        }
        // A label toggles its box; only the box itself stores its state.
        if (control == g.label) {
            // Labels the variant lists as inert swallow the click and leave their box alone.
            if (std::find(variant_.inertLabels.begin(), variant_.inertLabels.end(), control) != variant_.inertLabels.end())
                return;
            // A disabled box cannot be changed through its label either.
            if (CWnd* box = GetDlgItem(g.box); box != nullptr && box->IsWindowEnabled()) TickBox(g, !Ticked(g));
            return;
        }
    }
}

void CHCloneDlg::OnSelectAll() {
    // One save object collects every group's key and is committed once, so a failure is reported
    // once and not per group.
    page::IniFileSave save(configPath_);
    for (const Group& g : variant_.groups) {
        TickBox(g, true);
        save.Set(variant_.iniSection, g.iniKey, "1");
    }
    if (!save.CommitSetting()) page::TellSettingNotWritten(Link(), GetSafeHwnd(), configPath_);
}

void CHCloneDlg::OnReEnter() { StartPageJob(page::kTaskEnter); }

void CHCloneDlg::OnReadClicked() {
    if (Job().IsBusy()) return;
    // The ticks are copied when the button is clicked, so boxes changed later do not alter the
    // selection the job was started with.
    ticked_.assign(variant_.groups.size(), false);
    bool any = false;
    // The assignment stands left of the "or" on purpose: with any first, the short circuit would
    // skip copying every tick after the first one found.
    for (std::size_t i = 0; i < variant_.groups.size(); ++i) any = (ticked_[i] = Ticked(variant_.groups[i])) || any;
    if (!any) {
        Show(variant_.texts.nothingToRead, MB_ICONHAND);
        return;
    }
    // A variant without a confirmation text starts reading straight away.
    if (variant_.texts.confirmRead.text != nullptr && Show(variant_.texts.confirmRead, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    StartPageJob(kTaskReadClone);
}

void CHCloneDlg::OnReadAndSaveClicked() {
    if (Job().IsBusy()) return;
    std::uint32_t id;
    {
        // The lock covers only the fetch of the device id; held any longer, it would stay taken
        // while the file dialog is open.
        const auto lock = data_.Lock();
        id = static_cast<std::uint32_t>(data_.IdentityBytes[page::kDeviceId].GetInteger());
    }
    const std::string folder = page::GetProgramDir() + "CloneFiles";
    std::error_code ignored;
    // A folder that already exists is no error, and the dialog opens whatever the outcome.
    std::filesystem::create_directories(folder, ignored);
    // A format from the variant comes first and gets the low 24 bits of the id, so 0x01ABCDEF is
    // passed as 0xABCDEF. Otherwise the name is the model text, followed by "_" and the whole id
    // in decimal if the variant asks for it.
    const std::string name = variant_.fileNameFormat != nullptr
                                 ? korvane::CheckedFormat(variant_.fileNameFormat, {static_cast<int>(id & 0xFFFFFFu)})
                             : variant_.fileNameWithDeviceId ? std::string(variant_.modelText) + "_" + std::to_string(id)
                                                             : std::string(variant_.modelText);
    // A name typed without the extension gets it: the open dialog lists
    // only clone files.
    CFileDialog dialog(FALSE, "cf7", name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "*.cf7|*.cf7||", this);
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    // Cancelling leaves savePath_ and ticked_ as they were.
    if (dialog.DoModal() != IDOK) return;
    savePath_ = dialog.GetPathName();
    ticked_.assign(variant_.groups.size(), false);
    for (std::size_t i = 0; i < variant_.groups.size(); ++i) ticked_[i] = Ticked(variant_.groups[i]);
    StartPageJob(kTaskReadAndSave);
}

// Every refusal comes before the job: nothing is sent and the host is not
// made busy for a block that may not be written.  Past the check of the
// read pictures the write has begun: ClonePage02 to 06 then have every page
// read its data afresh however it ends, the later pages only when the
// engineer declines (or the write succeeds, CloneToNewTransmitter).
void CHCloneDlg::OnWriteClicked() {
    if (Job().IsBusy()) return;
    page::HostLink& link = Link();
    // frontOrder decides which group is reported first when several ticked ones lack data.
    // Unticked groups and indexes the variant has no group for are passed over.
    for (const int index : variant_.frontOrder) {
        const auto g = std::find_if(variant_.groups.begin(), variant_.groups.end(),
                                    [index](const Group& x) { return x.index == index; });
        if (g == variant_.groups.end() || !Ticked(*g)) continue;
        const GroupState read = ReadState(index);
        if (read != GroupState::Read && read != GroupState::Loaded) {
            // A language key is preferred, then the group's fixed text, then a sentence built from
            // its name. The built string is a temporary that lives until Show returns, so its
            // pointer must not be kept beyond that.
            if (g->notReadKey != nullptr) Show(PageText{g->notReadKey, "error"}, MB_ICONHAND);
            else if (g->notReadText != nullptr) Show(PageText{g->notReadText, "错误", true}, MB_ICONHAND);
            else Show(PageText{(std::string("错误: \"") + g->name + "\"数据未读取!").c_str(), "错误", true}, MB_ICONHAND);
            return;
        }
    }
    // Pages without a driver broadcast on every refusal from here on; pages with one do so only
    // when the confirmation is declined.
    auto refused = [&](bool declined) {
        if (variant_.driver == nullptr || declined) link.BroadcastInvalidate();
    };
    ticked_.assign(variant_.groups.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < variant_.groups.size(); ++i) any = (ticked_[i] = Ticked(variant_.groups[i])) || any;
    if (!any) {
        Show(variant_.texts.nothingToWrite, MB_ICONHAND);
        return refused(false);
    }
    // All later checks look at this one copy, and the same copy is handed to the job, so what is
    // written is exactly what was checked.
    Block block = CurrentBlock();
    if (const auto refusal = CheckCloneData(variant_, block)) {
        // A literal text is used as it stands; otherwise text and caption are both language keys.
        // The refused value is formatted into the text.
        const PageText& t = HeadRefusalText(refusal->key);
        const std::string format = t.literal ? t.text : link.GetLangText(t.text);
        const std::string caption = t.literal ? t.caption : link.GetLangText(t.caption);
        ::MessageBox(GetSafeHwnd(), korvane::CheckedFormat(format, {static_cast<unsigned>(refusal->value)}).c_str(),
                     caption.c_str(), MB_ICONHAND);
        return refused(false);
    }
    // Runs after the block's own check and is given the ticks as well as the block.
    if (const auto refusal = FailedFrontCheck(variant_, block, ticked_)) {
        ::MessageBox(GetSafeHwnd(), korvane::CheckedFormat(refusal->text, {refusal->value}).c_str(), "错误", MB_ICONHAND);
        return refused(false);
    }
    // A group the page has no writer for is refused, never reported written.
    for (std::size_t i = 0; i < variant_.groups.size(); ++i)
        if (ticked_[i] && variant_.groups[i].write.stages.empty() && variant_.groups[i].write.range == nullptr) {
            Show(PageText{"err_clone_group_not_writable", "error"}, MB_ICONHAND);
            return refused(false);
        }
    // Any answer but Yes counts as declining, which makes pages with a driver broadcast too.
    if (Show(variant_.texts.confirmWrite, MB_YESNO | MB_ICONWARNING) != IDYES) return refused(true);
    // Must be filled before the job starts, since the block moves here and the local copy is gone
    // afterwards.
    writeBlock_ = std::move(block);
    StartPageJob(kTaskWriteClone);
}

// The file is read whole into a block of its own; the page's block changes
// only when the file is a clone file of this page's size whose sum matches.
void CHCloneDlg::OnReadFile() {
    if (Job().IsBusy()) return;
    FileDialogRequest request;
    request.open = true;
    request.owner = GetSafeHwnd();
    request.filter = "*.cf7|*.cf7|*.cf7|*.cf7||";
    request.defaultExt = "cf7";
    request.initialFolder = page::GetProgramDir() + "CloneFiles";
    request.fileName = "*.cf7";
    request.flags = OFN_EXPLORER;
    const auto path = ShowFileDialog(request);
    // Cancelling changes nothing, so an earlier block stays valid.
    if (!path) return;
    Block loaded;
    const LoadStatus status = LoadCloneFile(variant_, *path, loaded);
    if (status != LoadStatus::Loaded) {
        // A file that fails to load also ends the use of the earlier block: its bytes stay in
        // block_, but writing is disabled until the next successful load or read.
        blockValid_.store(false);
        if (CWnd* w = GetDlgItem(kWrite)) w->EnableWindow(FALSE);
        const PageText& t = status == LoadStatus::CannotOpen ? variant_.texts.fileOpenFailed : variant_.texts.fileBadSum;
        ::MessageBox(GetSafeHwnd(), FormatPath(t, *path).c_str(), Say(t).second.c_str(), MB_ICONHAND);
        return;
    }
    {
        std::lock_guard hold(mutex_);
        block_ = loaded;
    }
    // Set after the block is stored and before ApplyWriteProtect, which reads this flag to decide
    // on the write button.
    blockValid_.store(true);
    SetDlgItemText(kPath, *path);
    // Moving the caret close to the end scrolls a long path so that its file name shows.
    if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kPath)); edit != nullptr && path->size() > 2)
        edit->SetSel(static_cast<int>(path->size()) - 1, static_cast<int>(path->size()) - 1);
    // The boxes now follow the file's contents, replacing the user's ticks without storing them.
    // Write states go back to Idle because they described the previous block.
    for (const Group& g : variant_.groups) {
        const bool present = Present(variant_, loaded, g.index);
        TickBox(g, present);
        SetState(g, true, present ? GroupState::Loaded : GroupState::Idle);
        SetState(g, false, GroupState::Idle);
    }
    if (CWnd* w = GetDlgItem(kReadHeading)) w->ShowWindow(SW_SHOW);
    ApplyWriteProtect();
    // Has to follow ApplyWriteProtect, which can enable every group's box and would undo this.
    if (variant_.presentGatesBoxes)
        for (const Group& g : variant_.groups)
            if (CWnd* box = GetDlgItem(g.box); box != nullptr && !Present(variant_, loaded, g.index))
                box->EnableWindow(FALSE);
}

// --- messages ------------------------------------------------------------------------------

std::string CHCloneDlg::FormatKey(const char* key, std::initializer_list<std::uint32_t> values) const {
    std::vector<korvane::FormatArg> args;
    // The values are collected in a vector first because CheckedFormat is given a span of
    // FormatArg here.
    for (const std::uint32_t v : values) args.emplace_back(static_cast<unsigned>(v));
    return korvane::CheckedFormat(Link().GetLangText(key), std::span<const korvane::FormatArg>(args));
}

std::string CHCloneDlg::FormatPath(const char* key, const std::string& path) const {
    return korvane::CheckedFormat(Link().GetLangText(key), {std::string_view(path)});
}

std::string CHCloneDlg::FormatPath(const PageText& text, const std::string& path) const {
    return korvane::CheckedFormat(Say(text).first, {std::string_view(path)});
}

const PageText& CHCloneDlg::ReadFailedText() const {
    // A variant that has no text for failed reads falls back to its general failure text.
    return variant_.texts.readFailed.text != nullptr ? variant_.texts.readFailed : variant_.texts.failed;
}

const PageText& CHCloneDlg::HeadRefusalText(const char* key) const {
    // Wrapped in a string_view so that the comparisons look at the characters and not at the
    // pointers. A key not named below gets the long address text.
    const std::string_view k = key;
    const PageTexts& t = variant_.texts;
    if (k == "err_file_pv_unit") return t.pvUnitRefused;
    if (k == "err_file_manufacture") return t.manufacturerRefused;
    if (k == "err_file_device_type") return t.deviceTypeRefused;
    return t.longAddressRefused;
}

void CHCloneDlg::Queue(std::string text, std::string caption, UINT type) {
    // Only stores the message; OnJobDone shows it when the job has ended, so the caller opens no
    // box itself.
    std::lock_guard hold(mutex_);
    messages_.push_back({std::move(text), std::move(caption), type});
}

void CHCloneDlg::QueueKey(const char* key, const char* captionKey, UINT type) {
    Queue(Link().GetLangText(key), Link().GetLangText(captionKey), type);
}

std::pair<std::string, std::string> CHCloneDlg::Say(const PageText& t) const {
    // A literal text brings its own caption, while for the others both parts are looked up in the
    // current language.
    if (t.literal) return {t.text, t.caption};
    return {Link().GetLangText(t.text), Link().GetLangText(t.caption)};
}

void CHCloneDlg::Queue(const PageText& t, UINT type) {
    auto [text, caption] = Say(t);
    Queue(std::move(text), std::move(caption), type);
}

void CHCloneDlg::QueueFailure(const PageText& t) {
    auto [text, caption] = Say(t);
    // The last command's outcome is worked into the text now, not when the box is shown, so it
    // should be queued before another command is sent.
    Queue(FailureText(text), std::move(caption), MB_ICONHAND);
}

std::string CHCloneDlg::FailureText(const std::string& text) const {
    return page::FailureBoxText(Link(), text, page::LastCommandOutcome(Link()));
}

int CHCloneDlg::Show(const PageText& t, UINT type) {
    // Opens the box at once and returns the button pressed, which the click handlers use as the
    // answer to their questions.
    const auto said = Say(t);
    return ::MessageBox(GetSafeHwnd(), said.first.c_str(), said.second.c_str(), type);
}

void CHCloneDlg::MessageBoxOnce(const char* key) {
    if (variant_.driver != nullptr) {
        // The later pages' writers: fixed texts, or keys with the page's caption.
        const CheckTexts& t = variant_.driver->checks;
        // For a literal driver the key is itself the text to show. A driver without a caption gets
        // an empty one.
        if (t.literal) MessageOnce(key, t.caption != nullptr ? t.caption : "");
        else MessageOnce(Link().GetLangText(key), t.caption != nullptr ? Link().GetLangText(t.caption) : "");
        return;
    }
    // Further calls are dropped while the flag is set, so a check that fails repeatedly queues a
    // single message.
    if (messageShown_) return;
    messageShown_ = true;
    QueueKey(key, "error", MB_ICONHAND);
}

// --- the end of a job ----------------------------------------------------------------------

void CHCloneDlg::OnJobDone(int taskId, LPARAM result) {
    // A job that never started has no results, so the controls and any queued messages are left
    // alone.
    if (result == page::kJobNotStarted) return;
    std::vector<Message> messages;
    {
        std::lock_guard hold(mutex_);
        // The queue is emptied under the lock but shown after it is released. A message box waits
        // for the user, and holding mutex_ that long would block Queue and the state functions.
        messages.swap(messages_);
    }
    switch (taskId) {
    case page::kTaskEnter:
        // Only a result of 1 brings up the normal layout; anything else shows the failure note
        // with the re-enter button.
        ShowLayout(result == 1);
        if (result == 1) ApplyWriteProtect();
        break;
    case kTaskReadClone:
    case kTaskReadAndSave:
        // A result of 1 makes the block valid and a negative one keeps the earlier verdict. A
        // valid block thus survives -1 but not 0.
        blockValid_.store(readResult_ == 1 || (blockValid_.load() && readResult_ < 0));
        if (readResult_ == 1) {
            // Without keepSavedPath, or after a plain read, the path is cleared, since the field
            // would otherwise go on naming an earlier file.
            const bool keep = taskId == kTaskReadAndSave && variant_.keepSavedPath;
            SetDlgItemText(kPath, keep ? savePath_.c_str() : "");
            // The caret after the path's end, so its file name is what shows.
            if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(kPath)); edit != nullptr && keep)
                edit->SetSel(static_cast<int>(savePath_.size()), static_cast<int>(savePath_.size()));
        }
        // A negative result leaves the controls as they are, in line with the block keeping its
        // validity.
        if (readResult_ >= 0) ApplyWriteProtect();
        break;
    default: break;
    }
    // Shown last, so the page behind the boxes already reflects the result.
    for (const Message& m : messages) ::MessageBox(GetSafeHwnd(), m.text.c_str(), m.caption.c_str(), m.type);
    Invalidate(TRUE);
}

ClonePage::ClonePage(const Variant& variant) {
    // Built once, from the variant of the first ClonePage constructed. Any later one would be
    // given that same data whatever variant it passes, so a module should construct just one.
    // Being static, the data also outlives the constructor that registers it.
    static CloneData data(variant);
    page::RegisterJobPage<CHCloneDlg>(data, variant);
}

}  // namespace clonepage
