/*
 * Puts one trim edition on screen as a dialog and turns its clicks into tasks. A click arrives at
 * OnButton, TaskOfButton maps the control id to a task number, and RunPageTask hands a snapshot of
 * the controls to RunHighLowTask and keeps the view update that comes back. The same code serves
 * each page shape; the Edition given to the constructor supplies the controls, texts and units.
 * Constructing a HighLowTrimPage installs the decoders before it registers the dialog.
 */
#include "trim/highlow_dlg.h"

#include "common/flow_units.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/shared_decoders.h"

#include <map>

namespace trim {

namespace {

// Which task each button starts.
int TaskOfButton(const Edition& e, int id) {
    static const std::map<int, int> kTasks = {
        {kLowerTrimButton, kTaskLowerTrim},    {kUpperTrimButton, kTaskUpperTrim},
        {kReadTrimButton, kTaskReadTrimData},  {kZeroTrimButton, kTaskZeroTrim},
        {kReadOffsetButton, kTaskReadOffset},  {kWriteOffsetButton, kTaskWriteOffset},
        {kReadStateButton, kTaskReadTrimState}, {kCancelButton, kTaskCancelTrims},
        {kReEnterButton, kTaskEnterRead},      {kWritePointsButton, kTaskReadTrimState},
    };
    // Two buttons share kTaskReadTrimState, which RunHighLowTask runs as a write of the trim
    // points on the concentration page and as a state read elsewhere. These two checks let only
    // the button that fits the shape start it.
    if (id == kReadStateButton && e.shape == PageShape::Concentration) return 0;
    if (id == kWritePointsButton && e.shape != PageShape::Concentration) return 0;
    const auto it = kTasks.find(id);
    return it == kTasks.end() ? 0 : it->second;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHighLowTrimDlg, CTrimPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CHighLowTrimDlg::OnButton)
END_MESSAGE_MAP()

CHighLowTrimDlg::CHighLowTrimDlg(const Edition& edition)
    : CTrimPageDlg(edition.dialog, TrimPageIds{kTitle, kTopLine, kEnterFailedNote, kReEnterButton}, edition.pageId),
      edition_(edition) {}

CHighLowTrimDlg::~CHighLowTrimDlg() = default;

TrimData& CHighLowTrimDlg::PageData() const { return static_cast<TrimData&>(Data()); }

BOOL CHighLowTrimDlg::OnInitDialog() {
    CTrimPageDlg::OnInitDialog();
    SetControlFonts(edition_.noFont);
    std::vector<KeyedText> texts;
    for (const ControlText& t : edition_.texts) texts.push_back({t.id, t.key, t.colon});
    SetControlTexts(texts);
    TrimData& data = PageData();
    const auto lock = data.Lock();
    // The zero trim page shares the flow pages' initialisation, which gives
    // the range unit the flow units.
    data.RangeUnit.SetTable(edition_.shape == PageShape::ZeroTrim ? page::FlowUnitTable() : edition_.units);
    if (edition_.shape == PageShape::Concentration) data.ValueUnit.SetTable(edition_.units);
    return TRUE;
}

PageInputs CHighLowTrimDlg::Inputs() {
    PageInputs in;
    for (const ControlTemplate& c : edition_.dialog.controls) {
        if (Edit(c.id) != nullptr) in.edits[c.id] = EntryOf(c.id);
    }
    // GetDlgItem gives null for a box the template lacks, so that id gets no entry. A box that is
    // ticked but disabled counts as not ticked.
    for (const int id : {kCancelLowerCheck, kCancelUpperCheck, kCancelZeroCheck})
        if (auto* box = dynamic_cast<CButton*>(GetDlgItem(id)))
            in.ticked[id] = box->GetCheck() == BST_CHECKED && box->IsWindowEnabled();
    return in;
}

int CHighLowTrimDlg::RunPageTask(int taskId) {
    ViewUpdate view;
    const int result = RunHighLowTask(edition_, PageData(), Link(), taskId, Inputs(), MakeUi(), view);
    KeepView(view);
    return result;
}

void CHighLowTrimDlg::OnButton(UINT id) {
    if (const int task = TaskOfButton(edition_, static_cast<int>(id)); task != 0) StartTask(task);
}

HighLowTrimPage::HighLowTrimPage(const Edition& edition) {
    // Static, so it outlives the constructor and is shared by each page object built here.
    static TrimData data;
    page::InstallSharedDecoders(data, edition.shared);
    InstallTrimDecoders(data, edition.decoders);
    page::RegisterPage<CHighLowTrimDlg>(data, edition);
}

}  // namespace trim
