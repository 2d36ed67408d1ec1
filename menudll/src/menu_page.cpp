#include "menu_page.h"

#include <algorithm>
#include <mutex>

#include "pages.h"
#include "platform/implementation_settings.h"
#include "platform/ui/resources.h"

namespace h7e2c {

namespace menu_page {

CWnd* mainDlg = nullptr;
std::function<void()> outputTestExit;
// Every page left and nothing shown since: the host's hide on a switch has
// already done what showing the next page would do again (a failed release
// of the output current would otherwise be warned about and tried twice).
bool allLeft = false;

// The library's page area: a plain child of the host's view at its origin
// that holds the pages at (165, 62).  It is as large as the shown page's
// controls reach, not as its template: the view scrolls as far as a page
// needs (a page wider than the room beside the tree) and no further (a
// page that fits shows no scroll bar); a page's blank beyond its last
// control is cut off with it.  Hidden while no page is shown.
CWnd& Area() {
    static CWnd area;
    return area;
}

CWnd* AreaWindow() {
    CWnd& area = Area();
    if (area.GetSafeHwnd() != nullptr) return &area;
    if (mainDlg == nullptr || !area.Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), mainDlg, 0)) return nullptr;
    return &area;
}

// How far right and down the page's controls reach, in its client
// coordinates (at most its own size): each control where it stands, a
// control the page does not have where its template puts it.
CSize ControlReach(const CDialog& page) {
    CRect client;
    page.GetClientRect(&client);
    const DialogTemplate* layout = page.GetTemplate();
    if (layout == nullptr || layout->controls.empty()) return {client.right, client.bottom};
    CRect frame;
    page.GetWindowRect(&frame);
    int right = 0, bottom = 0;
    for (const ControlTemplate& c : layout->controls) {
        CRect at;
        if (const CWnd* control = page.GetDlgItem(c.id)) {
            control->GetWindowRect(&at);
            at = CRect(at.left - frame.left, at.top - frame.top, at.right - frame.left, at.bottom - frame.top);
        } else {
            at = DialogUnitsToPixels(CRect(c.x, c.y, c.x + c.cx, c.y + c.cy));
        }
        right = std::max(right, static_cast<int>(at.right));
        bottom = std::max(bottom, static_cast<int>(at.bottom));
    }
    return {std::min(right, static_cast<int>(client.right)), std::min(bottom, static_cast<int>(client.bottom))};
}

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The table of groups, items and pages.
const std::vector<PageSlot>& Slots() {
    static const std::vector<PageSlot> slots{
        {1, 1, "Transmitter informations", [] { return &TransmitterInfoPage(); }},
        {1, 2, "Poll address", [] { return &PollAddressPage(); }},
        {1, 3, "Informations", [] { return &DeviceInfoPage(); }},
        {1, 4, "More Informations", [] { return &OverviewPage(); }},
        {2, 1, "Range", [] { return &RangePage(); }},
        {2, 2, "Output function", [] { return &OutputPage(); }},
        {2, 3, "Fault protection", [] { return &FaultPage(); }},
        {3, 1, "Process Variable", [] { return &MonitorPage(); }},
        {4, 1, "D/A Cali.", [] { return &OutputTestPage(); }},
        {4, 2, "Any Shift", [] { return &AnyShiftPage(); }},
        {5, 1, "Self-Check", [] { return &SelfCheckPage(); }},
        {5, 2, "Keys Test", [] { return &KeysTestPage(); }},
        {6, 1, "User Cali.", [] { return &UserCalibrationPage(); }},
        {7, 1, "Sensor Setup", [] { return &SensorSetupPage(); }},
        {7, 2, "Additional Functions", [] { return &ReportPage(); }},
    };
    return slots;
}

}  // namespace menu_page

BEGIN_MESSAGE_MAP(CMenuPage, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CWnd* MainDlg() { return menu_page::mainDlg; }
void SetMainDlg(CWnd* window) { menu_page::mainDlg = window; }

void CMenuPage::ShowPage() {
    CWnd* area = menu_page::AreaWindow();
    if (area == nullptr) return;
    if (!HasWindow() && !Create(*m_template, area)) return;
    if (!menu_page::allLeft) HideAllPages();
    menu_page::allLeft = false;
    Enter();
    const CSize reach = menu_page::ControlReach(*this);
    area->SetWindowPos(nullptr, 0, 0, kPageX + reach.cx, kPageY + reach.cy, SWP_SHOWWINDOW | SWP_NOZORDER);
    SetWindowPos(nullptr, kPageX, kPageY, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
}

BOOL CMenuPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // The page's arrow points with its tip; the edit cursor's centre is right.
    RegisterCursorHotSpot(Module(), kPageCursor, 2, 2);
    const auto style = [this](int id, int height) {
        auto label = std::make_unique<CColorStaticST>();
        if (!label->SubclassDlgItem(static_cast<UINT>(id), this)) return;
        label->SetBkColor(kPageColor);
        label->SetTextColor(0);
        label->SetFontHeight(height);
        labels_.push_back(std::move(label));
    };
    for (int id : Labels()) style(id, 16);
    for (int id : TitleLabels()) style(id, -1);
    return TRUE;
}

BOOL CMenuPage::OnEraseBkgnd(CDC* dc) {
    if (dc == nullptr) return FALSE;
    CRect client;
    GetClientRect(&client);
    CBitmap background;
    if (background.LoadBitmap(Module(), kBackgroundBitmap))
        dc->DrawBitmap(background, 0, 0, client.Width(), client.Height());
    else
        dc->FillSolidRect(client, kPageColor);
    return TRUE;
}

BOOL CMenuPage::OnSetCursor(CWnd* wnd, UINT, UINT) {
    const bool editable = wnd != nullptr && wnd != this && menu_page::Contains(EditableControls(), wnd->GetDlgCtrlID());
    HCURSOR cursor = ::LoadCursor(Module(), editable ? kEditCursor : kPageCursor);
    if (cursor == nullptr) return FALSE;
    ::SetCursor(cursor);
    return TRUE;
}

// Enter and Escape do not close a page.
BOOL CMenuPage::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void SetOutputTestExit(std::function<void()> exitOutputTests) {
    menu_page::outputTestExit = std::move(exitOutputTests);
}

void ExitOutputTests() {
    if (menu_page::outputTestExit) menu_page::outputTestExit();
}

std::vector<CMenuPage*> AllPages() {
    std::vector<CMenuPage*> pages;
    for (const PageSlot& slot : menu_page::Slots())
        if (slot.page) pages.push_back(slot.page());
    // Hidden and destroyed with the others, though no item shows it.
    pages.push_back(&ManufacturerCalibrationPage());
    return pages;
}

void HideAllPages() {
    // Nothing the pages left running may outlast the page: the monitor's
    // worker first (the next transaction must not meet it), then a fixed
    // output current, then each page's own leave step.
    StopMonitorThread();
    ExitOutputTests();
    for (CMenuPage* page : AllPages()) {
        if (!page->HasWindow()) continue;
        // Left whether shown or not: a worker of a page under a hidden
        // view must not outlive the choice either.
        page->Leave();
        // Hidden whatever the view shows: a page left shown under a hidden
        // view would come back with it.
        if (page->MovedWhenHidden()) page->SetWindowPos(nullptr, kPageX, kPageY, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE);
        else page->ShowWindow(SW_HIDE);
    }
    // Nothing shown: the view need not hold room for a page.
    if (menu_page::Area().GetSafeHwnd() != nullptr) menu_page::Area().ShowWindow(SW_HIDE);
    menu_page::allLeft = true;
}

void DestroyAllPages() {
    HideAllPages();
    for (CMenuPage* page : AllPages())
        if (page->HasWindow()) page->DestroyWindow();
    if (menu_page::Area().GetSafeHwnd() != nullptr) menu_page::Area().DestroyWindow();
}

CMenuPage* PageAt(int group, int item) {
    for (const PageSlot& slot : menu_page::Slots())
        if (slot.group == group && slot.item == item) return slot.page ? slot.page() : nullptr;
    return nullptr;
}

bool HasPageSlot(int group, int item) {
    const auto& slots = menu_page::Slots();
    return std::any_of(slots.begin(), slots.end(), [&](const PageSlot& s) { return s.group == group && s.item == item; });
}

const char* ItemName(int group, int item) {
    for (const PageSlot& slot : menu_page::Slots())
        if (slot.group == group && slot.item == item) return slot.name;
    return "";
}

int CMenuPage::Selected(int id) const {
    const CComboBox* combo = Combo(id);
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void CMenuPage::Select(int id, int index) {
    if (CComboBox* combo = Combo(id)) combo->SetCurSel(index >= 0 && index < combo->GetCount() ? index : -1);
}

void CMenuPage::FillCombo(int id, std::initializer_list<const char*> entries) {
    CComboBox* combo = Combo(id);
    if (combo == nullptr) return;
    combo->ResetContent();
    for (const char* entry : entries) combo->AddString(entry);
}

void CMenuPage::EnableControls(std::initializer_list<int> ids, bool enable) {
    for (int id : ids)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
}

bool RunSequence(int progress, std::initializer_list<Step> steps) {
    HartProgress(progress);
    for (const Step& step : steps)
        if (SendCmd(step.command, step.request) != 1) return false;
    return true;
}

HartRequest IdentificationRequest() {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    HartRequest request(5);
    request.SetReqByte(0, guard[0]).SetReqByte(1, guard[1]).SetReqByte(2, 255);
    return request;
}

HartRequest ConfigReadRequest(std::uint8_t sub, std::uint8_t index) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    HartRequest request(5);
    request.SetReqByte(0, guard[0]).SetReqByte(1, guard[1]).SetReqByte(2, sub).SetReqByte(3, index);
    return request;
}

HartRequest ConfigWriteRequest(std::uint8_t sub) {
    const auto& guard = korvane::GetImplementationSettings().guardPrefix;
    HartRequest request(20);
    request.SetReqByte(0, guard[0]).SetReqByte(1, guard[1]).SetReqByte(2, sub);
    return request;
}

void WarnCommFailure() { ShowWarning(FailureText(Texts().warnCommFailure), Texts().warnCaption, 1); }

}  // namespace h7e2c
