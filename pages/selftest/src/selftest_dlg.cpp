/*
 * Drives the self-test window: button clicks start jobs on the page's worker, RunPageTask picks
 * the window-free job there, and OnJobDone brings the result back to the controls. During the key
 * test the worker posts each key-state byte as WM_KEY_STATE, and WindowProc turns it into
 * indicator and text changes. Read and Start are turned off around the jobs and given back when
 * they end or cannot start. Stopping raises the host's busy state first and then asks the loop to
 * end, and the loop lowers that state itself. The Variant record decides which controls, texts and
 * waits apply.
 */
#include "selftest/selftest_dlg.h"

#include "common/enter_failure.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_ui.h"

#include "platform/core.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <vector>

namespace selftest {

namespace {

using page::kPageColor;
constexpr page::EnterFailureControls kEnterFailure{.topRule = kRuleTop, .note = kEnterFailedNote,
                                                   .reEnterButton = kReEnter};

constexpr std::array<int, 5> kStateFields{kStateAd, kStateInnerRam, kStateExternalRam, kStateEeprom, kStateReset};
constexpr std::array<int, kKeyCount> kIndicatorOf{kIndicatorM, kIndicatorS, kIndicatorZ};
// Indexed by Key (M 0, S 1, Z 2), so the order must follow that enum: ShowKeyState uses one index
// for the pressed flag, the indicator and this text.
constexpr std::array<int, kKeyCount> kTextOf{kTextM, kTextS, kTextZ};

// The working controls: the self-test part, and the key-test part where
// the variant has one.
std::vector<int> WorkingControls(const Variant& v) {
    std::vector<int> ids{kHeadingSelfTest, kLabelAd, kLabelInnerRam, kLabelExternalRam, kLabelEeprom, kLabelReset,
                         kReadSelfTest, kRuleMiddle};
    ids.insert(ids.end(), kStateFields.begin(), kStateFields.end());
    if (v.keyTest)
        ids.insert(ids.end(), {kHeadingKeyTest, kNameS, kNameM, kNameZ, kTextS, kTextM, kTextZ, kStart, kStop,
                               kIndicatorS, kIndicatorM, kIndicatorZ});
    return ids;
}

// Statics drawn on the page colour.
std::vector<int> Labels(const Variant& v) {
    std::vector<int> ids{kTitle, kHeadingSelfTest, kLabelAd, kLabelInnerRam, kLabelExternalRam, kLabelEeprom,
                         kLabelReset, kEnterFailedNote};
    if (v.keyTest) ids.insert(ids.end(), {kHeadingKeyTest, kNameS, kNameM, kNameZ, kTextS, kTextM, kTextZ});
    return ids;
}


}  // namespace

// Start and Stop are mapped for every variant, so their handlers check keyTest themselves;
// StopAndWait sends the Stop click even to a page without a key test.
BEGIN_MESSAGE_MAP(CSelfTestDlg, page::CPageDlg)
    ON_BN_CLICKED(kReadSelfTest, &CSelfTestDlg::OnReadSelfTest)
    ON_BN_CLICKED(kStart, &CSelfTestDlg::OnStartKeyTest)
    ON_BN_CLICKED(kStop, &CSelfTestDlg::OnStopKeyTest)
    ON_BN_CLICKED(kReEnter, &CSelfTestDlg::OnReEnter)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSelfTestDlg::CSelfTestDlg(const Variant& variant) : CPageDlg(TemplateOf(variant)), variant_(variant) {
    pageBrush_.CreateSolidBrush(kPageColor);
    dialogBrush_.CreateSolidBrush(kPageColor);
    SetPageIdBox(variant_.pageId, variant_.pageIdCaption);
    // Only the compiled-text variant makes its own faces; SetControlFonts gives the others the
    // font it gets through the host link.
    if (variant_.compiledTexts) {
        ownFontSmall_.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
        ownFontLarge_.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "宋体");
    }
}

CSelfTestDlg::~CSelfTestDlg() = default;

void CSelfTestDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    // Without a key test there are no indicator controls to attach, so the members stay unbound,
    // and ShowKeyState makes the same check before using them.
    if (!variant_.keyTest) return;
    DDX_Control(dx, kIndicatorS, indicators_[kKeyS]);
    DDX_Control(dx, kIndicatorM, indicators_[kKeyM]);
    DDX_Control(dx, kIndicatorZ, indicators_[kKeyZ]);
}

std::string CSelfTestDlg::Text(std::string_view key, std::string_view compiledText, page::LookupMode mode) const {
    // The compiled-text variant takes its own text here and ignores both key and mode.
    if (variant_.compiledTexts) return std::string(compiledText);
    return Link().GetLangText(key, mode);
}

int CSelfTestDlg::ShowFailure(std::string_view textKey, std::string_view compiledText) {
    if (variant_.compiledTexts)
        return page::ShowFailureBox(Link(), GetSafeHwnd(), compiledText, compiled::kError, MB_ICONHAND);
    return page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText(textKey), Link().GetLangText("error"),
                                MB_ICONHAND);
}

BOOL CSelfTestDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    SetControlFonts();
    if (!variant_.compiledTexts) SetControlTexts();
    // Kept as members so that ShowKeyState, which runs for each answered pass, needs no text
    // lookup.
    releasedText_ = Text("up", compiled::kReleased);
    pressedText_ = Text("down", compiled::kPressed);
    // This variant skips SetControlTexts, which sets the released text for the others, so the key
    // texts get their first value here.
    if (variant_.compiledTexts)
        for (const int id : kTextOf) SetDlgItemText(id, releasedText_);
    return TRUE;
}

void CSelfTestDlg::SetControlFonts() {
    std::vector<int> ids{kTitle, kHeadingSelfTest, kLabelAd, kLabelInnerRam, kLabelExternalRam, kLabelEeprom,
                         kLabelReset, kReadSelfTest, kEnterFailedNote, kReEnter};
    ids.insert(ids.end(), kStateFields.begin(), kStateFields.end());
    if (variant_.keyTest) ids.insert(ids.end(), {kHeadingKeyTest, kStart, kStop, kTextS, kTextM, kTextZ});
    const std::vector<int> names = variant_.keyTest ? std::vector<int>{kNameS, kNameM, kNameZ} : std::vector<int>{};
    CFont* font = variant_.compiledTexts ? &ownFontSmall_ : page::GetLangFontSet(Link());
    // Only the compiled-text variant sets the key names larger, 16 against 14; elsewhere both
    // pointers are the same font.
    CFont* nameFont = variant_.compiledTexts ? &ownFontLarge_ : font;
    for (const int id : ids)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    for (const int id : names)
        if (CWnd* w = GetDlgItem(id)) w->SetFont(nameFont, TRUE);
}

void CSelfTestDlg::SetControlTexts() {
    page::HostLink& link = Link();
    const std::array<std::pair<int, const char*>, 6> labels{{{kHeadingSelfTest, "selftest_state"},
                                                             {kLabelAd, "ad_state"},
                                                             {kLabelInnerRam, "inner_ram_state"},
                                                             {kLabelExternalRam, "external_ram_state"},
                                                             {kLabelEeprom, "eeprom_state"},
                                                             {kLabelReset, "system_reset_state"}}};
    for (const auto& [id, key] : labels) page::SetDlgItemLangText(link, *this, id, key, page::LookupMode::AppendColon);
    if (variant_.keyTest) {
        page::SetDlgItemLangText(link, *this, kHeadingKeyTest, "key_test", page::LookupMode::AppendColon);
        for (const int id : {kTextS, kTextM, kTextZ}) page::SetDlgItemLangText(link, *this, id, "up");
        page::SetDlgItemLangText(link, *this, kStart, "start");
        page::SetDlgItemLangText(link, *this, kStop, "stop");
    }
    page::SetDlgItemLangText(link, *this, kReadSelfTest, "read_selftest_state");
    page::SetDlgItemLangText(link, *this, kEnterFailedNote, "enter_failed");
    page::SetDlgItemLangText(link, *this, kReEnter, "resend");
}

void CSelfTestDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

// --- jobs --------------------------------------------------------------------

// Read and Start wait for the enter job and come back when it ends. They are
// turned off here, before the job is queued, so that no click can land
// between the page showing and the job taking the line: a click then would
// find the job busy and be dropped without a word.
void CSelfTestDlg::StartEnterJob() {
    EnableKeyTestButtons(false);
    StartPageJob(EnterTaskId());
}

int CSelfTestDlg::StartPageTask() {
    StartEnterJob();
    return 1;
}

int CSelfTestDlg::RunPageTask(int taskId) {
    // The cast holds only while SelfTestPage registers a SelfTestData as the page's data.
    auto& data = static_cast<SelfTestData&>(Data());
    switch (taskId) {
    case kTaskEnter: return RunEnter(variant_, data, Link());
    case kTaskReadSelfTest: return ReadSelfTest(Link());
    case kTaskKeyTest: {
        if (!variant_.keyTest) return 0;
        JobHooks hooks;
        hooks.sleep = [](int ms) { ::Sleep(static_cast<DWORD>(ms)); };
        // This is the loop's way out: it goes on while the job counts as busy, until OnStopKeyTest
        // calls RequestStop.
        hooks.keepTesting = [this] { return Job().IsBusy(); };
        const HWND self = GetSafeHwnd();
        // Posted, not sent, so the worker never waits for the UI thread, which may itself be
        // waiting for the worker in WaitUntilDone. The handle is copied into the hook.
        hooks.keyStateRead = [self](std::uint8_t state) { ::PostMessage(self, WM_KEY_STATE, state, 0); };
        return RunKeyTest(variant_, data, Link(), hooks);
    }
    default: return 0;
    }
}

void CSelfTestDlg::OnJobDone(int taskId, LPARAM result) {
    // A job that never started has no result to show, so the buttons come back without a failure
    // box or a change to the state fields.
    if (result == page::kJobNotStarted) {
        if (taskId == kTaskKeyTest || taskId == kTaskReadSelfTest || taskId == kTaskEnter)
            EnableKeyTestButtons(true);
        return;
    }
    switch (taskId) {
    case kTaskEnter:
        EnableKeyTestButtons(true);
        if (result != 1) ShowFailure("send_failed", compiled::kEnterFailed);
        // Reached only after the failure box returns, so on a failed enter the controls change
        // once the user has closed it.
        ShowPageControls(result == 1);
        break;
    case kTaskReadSelfTest:
        EnableKeyTestButtons(true);
        // Any answer counts as the five states being normal; the reply's
        // bytes carry no state the page could tell apart.
        if (result == 1) {
            ShowStates(Text("normal", compiled::kNormal));
        } else {
            // Set before the box opens, so the fields no longer show an earlier "normal" while the
            // user reads the failure.
            ShowStates(Text("unknown", compiled::kUnknown));
            ShowFailure("send_failed", compiled::kReadFailed);
        }
        break;
    case kTaskKeyTest: EnableKeyTestButtons(true); break;
    default: break;
    }
    UpdateWindow();
    Invalidate(TRUE);
}

void CSelfTestDlg::ShowStates(std::string_view text) {
    for (const int id : kStateFields) SetDlgItemText(id, std::string(text));
}

LRESULT CSelfTestDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The byte posted by the worker arrives here on the UI thread, so the indicators and texts
    // change only there.
    if (message == WM_KEY_STATE) {
        ShowKeyState(static_cast<std::uint8_t>(wParam));
        return 0;
    }
    return CPageDlg::WindowProc(message, wParam, lParam);
}

void CSelfTestDlg::ShowKeyState(std::uint8_t keyState) {
    if (!variant_.keyTest) return;
    const std::array<bool, kKeyCount> pressed = PressedKeys(variant_, keyState);
    for (int k = 0; k < kKeyCount; ++k) {
        // SetPressed only stores the value; the Invalidate after it is what brings the new picture
        // to the screen.
        indicators_[k].SetPressed(pressed[k] ? 1 : 0);
        indicators_[k].Invalidate(TRUE);
        SetDlgItemText(kTextOf[k], pressed[k] ? pressedText_ : releasedText_);
    }
}

// --- handlers ----------------------------------------------------------------

bool CSelfTestDlg::KeyTestRuns() const {
    // Job() is called through a non-const object, though only its state is read here.
    auto& job = const_cast<CSelfTestDlg*>(this)->Job();
    // Both tests are needed: a running enter or read job is busy too, and Stop must leave those
    // alone.
    return job.IsBusy() && job.GetTask() == kTaskKeyTest;
}

void CSelfTestDlg::EnableKeyTestButtons(bool enable) {
    // Stop is not switched here; its handler returns at once when no key test runs.
    if (CWnd* read = GetDlgItem(kReadSelfTest)) read->EnableWindow(enable ? TRUE : FALSE);
    if (variant_.keyTest)
        if (CWnd* start = GetDlgItem(kStart)) start->EnableWindow(enable ? TRUE : FALSE);
}

void CSelfTestDlg::OnReadSelfTest() {
    if (Job().IsBusy()) return;
    // Only Read goes grey here. Start stays as it is, but a click on it returns at the IsBusy
    // check in OnStartKeyTest.
    if (CWnd* read = GetDlgItem(kReadSelfTest)) read->EnableWindow(FALSE);
    if (StartPageJob(kTaskReadSelfTest) == page::JobStart::Busy) EnableKeyTestButtons(true);
}

void CSelfTestDlg::OnStartKeyTest() {
    if (!variant_.keyTest || Job().IsBusy()) return;
    EnableKeyTestButtons(false);
    // A refused start is undone on the spot; otherwise OnJobDone gives the buttons back.
    if (StartPageJob(kTaskKeyTest) == page::JobStart::Busy) EnableKeyTestButtons(true);
}

void CSelfTestDlg::OnStopKeyTest() {
    // Returning before BeginBusy matters: the matching EndBusy comes from RunKeyTest as it ends,
    // so without a running key test the host would stay busy.
    if (!variant_.keyTest || !KeyTestRuns()) return;
    // The loop ends after its current pass and releases the host itself.
    Link().BeginBusy();
    // Must follow BeginBusy. Requested earlier, the stop could let the loop reach its closing
    // EndBusy before the busy state was raised.
    Job().RequestStop();
    // Variants that do not wait get Start and Read back from OnJobDone.
    if (!variant_.stopWaitsForLoop) return;
    // The loop has ended when Stop returns: Start and Read are free again
    // now, not only once the job-done message comes round.
    Job().WaitUntilDone(PumpMessages);
    EnableKeyTestButtons(true);
}

void CSelfTestDlg::StopAndWait() {
    // SendMessage returns only after OnStopKeyTest has run, so the stop is already requested when
    // the wait below begins.
    SendMessage(WM_COMMAND, MAKEWPARAM(kStop, BN_CLICKED), 0);
    // Covers the variants whose Stop button does not wait. The task id is tested without IsBusy,
    // since the stop request is meant to end that busy state while the last pass may still be
    // running.
    if (variant_.keyTest && Job().GetTask() == kTaskKeyTest) Job().WaitUntilDone(PumpMessages);
}

// Repeats the same path as the first entry, so the result again decides between the working
// controls and the failure note.
void CSelfTestDlg::OnReEnter() { StartEnterJob(); }

void CSelfTestDlg::ShowPageControls(bool show) {
    const std::vector<int> working = WorkingControls(variant_);
    page::ShowPageControls(*this, working, kEnterFailure, show);
}

HBRUSH CSelfTestDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    // Only variants with dialogBrush answer for the dialog's own background; everything else goes
    // on to the shared label painting.
    if (variant_.dialogBrush && ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(dialogBrush_.GetSafeHandle());
    return page::PaintPageLabels(dc, wnd, Labels(variant_), kEnterFailedNote, pageBrush_);
}

// --- registration ------------------------------------------------------------

SelfTestPage::SelfTestPage(const Variant& variant) {
    // Static because the registration keeps only a pointer to it. It is built once, from the first
    // variant passed, which fits one SelfTestPage object a plug-in.
    static SelfTestData data(variant);
    page::PageRegistration registration;
    // The variant is captured by reference and the dialog keeps a reference too, so it must
    // outlive both; a temporary Variant would not do.
    registration.createDialog = [&variant] { return std::make_unique<CSelfTestDlg>(variant); };
    registration.data = &data;
    // Leave and destroy share one stop, which waits for the key test, because the loop's
    // keepTesting hook still uses the dialog during its last pass.
    const auto stop = [](page::CPageDlg& dlg) { static_cast<CSelfTestDlg&>(dlg).StopAndWait(); };
    registration.onLeave = stop;
    registration.beforeDestroy = stop;
    page::PageRegistrar registrar{std::move(registration)};
}

}  // namespace selftest
