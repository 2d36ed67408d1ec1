/*
 * Runs the sensor configuration page for whichever edition it is given, and builds the base
 * template that several editions start from. A click is handled on the user-interface thread,
 * which stores the checked sensor kind and the typed resistance and then starts a job. RunPageTask
 * does the slow work on the worker, filling the page's table and the write-protect flag. Its
 * result goes to OnJobDone, where 1 means that the page is to be redrawn from the table. The table
 * is read under its lock, and the kind and the write-protect flag are atomics because both threads
 * use them.
 */
#include "snsrauto/snsrauto_dlg.h"

#include "common/enter_failure.h"
#include "common/genuineness.h"
#include "common/host_link.h"
#include "common/link_errors.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "common/str_printf.h"
#include "common/typed_value.h"
#include "common/value_format.h"
#include "common/write_protect.h"
#include "platform/hart_timing.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <mutex>

namespace snsrauto {

using namespace sensorcfg;

namespace {

using page::kPageColor;
constexpr DWORD kReadOnly = ES_READONLY | ES_AUTOHSCROLL | WS_DISABLED;

// What disappears when entering the page fails and comes back when it succeeds. The title is not
// listed and so stays visible. A new control of the working page has to be added here, or it
// remains on screen beside the failure note.
constexpr std::array<int, 25> kWorkingControls{
    kWorkGroup, kTypeGroup, kParamGroup, kDiagramGroup, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008,
    kDiagramCaption, kPicture, kCurrentLabel, kAmplificationLabel, kMaLabel, kConfigureButton, kReadButton,
    kCurrentEdit, kAmplificationEdit, kResistanceLabel, kOhmLabel, kResistanceEdit};
// Read together with kMoreLabels by OnCtlColor: a control in either list is painted as a page
// label.
constexpr std::array<int, 14> kLabels{kTitle, kWorkGroup, kTypeGroup, 2000, 2001, 2002, 2003, 2004, 2005, 2006,
                                      2007, 2008, kParamGroup, kCurrentLabel};
// The failure note is listed under all three of its numbers, since this list is shared by the
// editions.
constexpr std::array<int, 8> kMoreLabels{kAmplificationLabel, kResistanceLabel, kMaLabel, kOhmLabel, kDiagramCaption,
                                         kEnterFailedNote, kT4EnterFailedNote, kCnEnterFailedNote};

ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
// A group box is a button control with the BS_GROUPBOX style, hence ControlKind::Button.
ControlTemplate Group(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, BS_GROUPBOX, text};
}

}  // namespace

// The upper half, the sensor choice and the diagram, comes from the shared SensorChoiceControls,
// and the parameter rows and buttons are appended to it. The four-kind templates are made by
// copying this one and changing controls by id, so an edit here reaches those pages as well.
const DialogTemplate& PageTemplate() {
    static const DialogTemplate t = [] {
        DialogTemplate d;
        d.id = 3000;
        d.cx = 488;
        d.cy = 386;
        d.style = WS_CHILD;
        d.controls = SensorChoiceControls(
            {kTitle, kTopLine, kWorkGroup, kTypeGroup, kDiagramGroup, kDiagramCaption, kPicture}, "传感器自动配置");
        // The note and the re-enter button share the bottom of the page and start hidden. The
        // resistance row starts disabled until a view enables it.
        d.controls.insert(d.controls.end(), {
            Group(kParamGroup, 24, 238, 421, 84, "传感器配置参数:"),
            Label(kCurrentLabel, 92, 255, 113, 14, "激励电流:", SS_RIGHT),
            {kCurrentEdit, ControlKind::Edit, 214, 255, 68, 14, kReadOnly, ""},
            Label(kMaLabel, 290, 255, 35, 14, "mA"),
            Label(kAmplificationLabel, 92, 277, 113, 13, "信号放大倍数:", SS_RIGHT),
            {kAmplificationEdit, ControlKind::Edit, 214, 276, 68, 14, kReadOnly, ""},
            Label(kResistanceLabel, 92, 298, 113, 13, "总电阻值:", SS_RIGHT | WS_DISABLED),
            {kResistanceEdit, ControlKind::Edit, 214, 297, 68, 14, ES_AUTOHSCROLL | WS_TABSTOP | WS_DISABLED, ""},
            Label(kOhmLabel, 290, 297, 35, 14, "ohm", WS_DISABLED),
            {kReadButton, ControlKind::Button, 129, 337, 58, 19, WS_TABSTOP, "读取"},
            {kConfigureButton, ControlKind::Button, 282, 337, 58, 19, WS_TABSTOP, "自动配置"},
            Label(kEnterFailedNote, 0, 366, 342, 18, "进入页面失败，请按“重新进入”按钮", CTL_HIDDEN),
            {kReEnterButton, ControlKind::Button, 348, 360, 72, 24, CTL_HIDDEN | WS_TABSTOP, "重新进入"},
        });
        return d;
    }();
    return t;
}

// The decoding given here must be that of the edition the dialog runs with, because
// ReadSensorConfig passes the edition's decoding along with this table. SnsrAutoConfigPage takes
// both from one edition.
PageData::PageData(Edition decoding) : page::CDeviceData(page::DecoderOptions{.cmd33 = page::Cmd33Form::Full}) {
    Sensor.RegisterOn(*this);
    page::InstallSharedDecoders(*this, page::SharedDecoderSet{.cmd253 = true});
    InstallDecoders(*this, Sensor, decoding);
}

BEGIN_MESSAGE_MAP(CSnsrAutoConfigDlg, page::CPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CSnsrAutoConfigDlg::OnButton)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSnsrAutoConfigDlg::CSnsrAutoConfigDlg(const PageEdition& edition)
    : CPageDlg(edition.dialogTemplate()), edition_(edition) {
    // Both brushes have the page colour. This one is for the labels; the other paints the dialog's
    // own background and is used only if the edition asks for it.
    pageBrush_.CreateSolidBrush(kPageColor);
    dialogBrush_.CreateSolidBrush(kPageColor);
    page::CreatePageFonts();
    SetValueEditCursor(kValueEditCursor, {kCurrentEdit, kAmplificationEdit, kResistanceEdit});
    SetPageIdBox(edition.pageId, edition.pageIdCaption);
}

// The first literal with the key wins, and a missing one falls back to the dictionary.
// "tot_resis", for example, is not among the Chinese-text edition's literals and so comes from the
// dictionary even there.
std::string CSnsrAutoConfigDlg::Say(std::string_view key) const {
    for (const Literal& l : edition_.literals)
        if (key == l.key) return l.text;
    return Link().GetLangText(key);
}

// Without literals the framework's box looks up both keys itself. With them the texts have to be
// resolved through Say first, since that box knows nothing of the edition.
int CSnsrAutoConfigDlg::Box(std::string_view textKey, std::string_view captionKey, unsigned type) {
    if (edition_.literals.empty()) return page::LangMessageBox(Link(), GetSafeHwnd(), textKey, captionKey, type);
    return ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), Say(textKey), Say(captionKey), type});
}

// Takes the outcome as an argument because a sequence may report an earlier command than the last
// one; the short form in the class uses the link's last outcome.
int CSnsrAutoConfigDlg::FailureBox(std::string_view textKey, const page::CommandOutcome& outcome, unsigned type) {
    return ShowMessageBox(
        MessageBoxRequest{GetSafeHwnd(), page::FailureBoxText(Link(), Say(textKey), outcome), Say("error"), type});
}

// Null where the edition does not offer the kind, such as Ceramic on a four-kind page. The pointer
// refers to the edition's own static list, so it stays valid.
const View* CSnsrAutoConfigDlg::ViewOf(Kind kind) const {
    for (const View& v : edition_.views)
        if (v.kind == kind) return &v;
    return nullptr;
}

CSnsrAutoConfigDlg::~CSnsrAutoConfigDlg() = default;

// The cast is unchecked and relies on SnsrAutoConfigPage registering this dialog with a PageData
// table.
PageData& CSnsrAutoConfigDlg::Table() const { return static_cast<PageData&>(Data()); }

BOOL CSnsrAutoConfigDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    // The list covers the ids of several editions, so some are missing from any given template;
    // the null test below passes over them.
    if (CFont* font = page::GetLangFontSet(link))
        for (int id : {3006, 3002, 3003, 3004, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 3009, 3008, 3010,
                       3011, 3012, 2015, 3001, 2014, 2016, 3013, 3014, 2017, 3016, 3015, 2032, 2031, 4009, 4008})
            if (CWnd* w = GetDlgItem(id)) w->SetFont(font, TRUE);
    struct Text {
        int id;
        const char* key;
        bool colon;
    };
    static constexpr Text kTexts[] = {
        {3002, "work_mode", true},        {2000, "pressure", false},      {2001, "temperature", false},
        {2002, "magn_flap", false},       {3003, "snsr_ty", true},        {2003, "const_curr", false},
        {2004, "const_volt", false},      {2005, "ceramic_cap", false},   {2006, "pt100_four", false},
        {2007, "pt1000_four", false},     {3009, "const_curr_snsr_conn", false},
        {3004, "snsr_auto_config_param", true}, {3010, "excit_curr", true}, {3011, "amplification", true},
        {3013, "tot_resis", true},        {3001, "read", false},          {2015, "auto_config", false},
        {3016, "enter_failed", false},    {3015, "resend", false},      {2032, "enter_failed", false},
        {2031, "resend", false},
    };
    // The Chinese-text edition keeps its template's captions.
    if (edition_.literals.empty())
        for (const Text& t : kTexts)
        page::SetDlgItemLangText(link, *this, t.id, t.key, t.colon ? page::LookupMode::AppendColon : page::LookupMode::Plain);
    // Pictures and cursor are loaded from the plug-in's own module, not from the host program.
    const auto module = page::PageModule::Instance().App().m_hInstance;
    RegisterCursorHotSpot(module, kValueEditCursor, 0, 31);
    // Both languages are loaded at once, and slot i of bitmapIds_ names the bitmap in slot i of
    // bitmaps_. The base edition fills all ten slots, a four-picture edition eight. The
    // Chinese-text edition loads each number twice, which does no harm, as the search stops at the
    // first. Anything beyond ten is passed over.
    std::size_t loaded = 0;
    for (const Picture& p : edition_.pictures)
        for (const int id : {p.chinese, p.english})
            if (loaded < bitmaps_.size()) {
                bitmapIds_[loaded] = id;
                bitmaps_[loaded++].LoadBitmap(module, static_cast<UINT>(id));
            }
    // A picture to start with until the instrument's settings are known. It has to follow the
    // loading loop, because ShowDiagram finds bitmaps by the ids recorded there.
    ShowDiagram(Diagram::ConstantCurrent);
    return TRUE;
}

void CSnsrAutoConfigDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

// Changes picture and caption together. A diagram the edition has no picture for leaves both as
// they were.
void CSnsrAutoConfigDlg::ShowDiagram(Diagram diagram) {
    const bool english = Link().GetLanguageCode() == "EN";
    for (const Picture& p : edition_.pictures) {
        if (p.diagram != diagram) continue;
        const int id = english ? p.english : p.chinese;
        // The position in the id list is also the position of the bitmap. An id that was not
        // loaded gives 10, and the next line then returns before the array is read out of range.
        const auto at = std::find(bitmapIds_.begin(), bitmapIds_.end(), id) - bitmapIds_.begin();
        if (at >= static_cast<std::ptrdiff_t>(bitmaps_.size())) return;
        if (auto* picture = dynamic_cast<CStatic*>(GetDlgItem(kPicture))) {
            picture->SetBitmap(bitmaps_[static_cast<std::size_t>(at)].GetSafeHandle());
            picture->Invalidate();
        }
        SetDlgItemText(kDiagramCaption, Say(p.captionKey));
        return;
    }
}

// Brings radios, picture, enabled rows and placement to one sensor kind. It sends nothing to the
// instrument. It serves both a user's click and the settings just read, and does nothing for a
// kind the edition lacks.
void CSnsrAutoConfigDlg::ShowView(Kind kind) {
    const View* view = ViewOf(kind);
    if (view == nullptr) return;
    const View& v = *view;
    const auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    };
    SetRadios(*this, v.workRadio, v.typeRadio, v.typesEnabled);
    ShowDiagram(v.diagram);
    for (int id : {kCurrentLabel, kCurrentEdit, kMaLabel}) enable(id, v.currentRow);
    for (int id : {kAmplificationLabel, kAmplificationEdit}) enable(id, v.amplificationRow);
    for (int id : {kResistanceLabel, kResistanceEdit, kOhmLabel}) enable(id, v.resistanceRow);
    // A write-protected instrument keeps auto-configure off whatever view is picked.
    if (v.configure >= 0) enable(kConfigureButton, v.configure == 1 && writeProtect_.load() == 0);
    // Empty in editions that keep their rows in the template's places.
    ApplyPlacements(*this, v.layout);
}

// Redraws the page from the table. The values are copied out under the lock and the controls are
// set after it is released, so the worker is not held up by the drawing.
void CSnsrAutoConfigDlg::ShowSensorConfig() {
    Settings now{};
    {
        PageData& data = Table();
        const auto lock = data.Lock();
        now.workMode = data.Sensor.WorkMode.GetInteger();
        now.excitationMode = data.Sensor.ExcitationMode.GetInteger();
        now.excitationCode = data.Sensor.ExcitationCode.GetInteger();
        now.amplification = data.Sensor.Amplification.GetInteger();
        now.excitationCurrent = data.Sensor.ExcitationCurrent.GetFloat();
    }
    // Cleared first so that codes matching no known kind leave no radio checked, rather than the
    // one from before. The current and the amplification are still shown in that case.
    ClearRadios(*this);
    if (const auto kind = KindOfCodes(now.workMode, now.excitationMode)) ShowView(*kind);
    SetDlgItemText(kCurrentEdit, edition_.currentText(now));
    SetDlgItemText(kAmplificationEdit, edition_.amplificationText(now));
    // Comes after ShowView, because a temperature view leaves this button as it was. Here the
    // write protection alone decides.
    if (CWnd* w = GetDlgItem(kConfigureButton)) w->EnableWindow(writeProtect_.load() == 0 ? TRUE : FALSE);
}

void CSnsrAutoConfigDlg::ShowPageControls(bool show) {
    page::ShowPageControls(*this, kWorkingControls,
                           page::EnterFailureControls{kTopLine, edition_.enterNote, edition_.reEnterButton}, show);
}

// Runs on the worker, with mode 1 for entering the page and 2 for the read button. The edition
// supplies the progress threshold and the order of the queries. A failed read is told in a box and
// sets the write-protect flag to 1, so that auto-configure stays off until a read succeeds.
int CSnsrAutoConfigDlg::ReadSensorConfig(int mode) {
    page::HostLink& link = Link();
    PageData& data = Table();
    SettingsRead plan;
    plan.stepAfterCheckMs = edition_.readProgressAfterMs;
    plan.writeProtectFirst = edition_.readWriteProtectFirst;
    plan.letters = BaseLetters();
    const int outcome = ReadSensorSettings(link, data, data.Sensor, edition_.decoding, plan, mode);
    if (outcome != 1) FailureBox("send_failed");
    // Known now without a further command when the read went through.
    writeProtect_ = outcome == 1 ? page::QueryWriteProtect(data, link) : 1;
    return outcome;
}

// An empty field and a number outside the bounds have the page's own texts
// (which name the bounds the check uses); a word is told as no number.
void CSnsrAutoConfigDlg::RefuseResistance(const page::TypedValue& typed) {
    // Called only with a refused value. On the T4 page, whose bounds are 50 and 10000, a typed 20
    // is out of range and gets the text naming those two bounds.
    switch (typed.error) {
    case page::ParseError::Empty: Box("err_input_tot_resistance", "error", kMbIconError); return;
    case page::ParseError::OutOfRange: Box(edition_.resistance.outOfRangeKey, "error", kMbIconError); return;
    case page::ParseError::NotANumber: break;
    }
    // The framework's refusal text names the field; the edition with literals has a fixed sentence
    // instead.
    const std::string text = edition_.literals.empty() ? page::RefusalText(Link(), typed, Say("tot_resis"))
                                                       : Say("err_tot_resistance_not_number");
    ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), text, Say("error"), kMbIconError});
}

// Hands the sequences what they need from the page without their knowing the dialog: its boxes
// speak with the edition's texts. The callbacks hold this dialog's pointer, so a context must not
// outlive it; RunConfiguration keeps one for a single run.
SequenceContext CSnsrAutoConfigDlg::Context() {
    PageData& data = Table();
    return SequenceContext{
        Link(), data, data.Sensor,
        [this](std::string_view text, std::string_view caption, unsigned type) { return Box(text, caption, type); },
        [](int ms) { hart::PagePause(ms); },
        [this](std::string_view text, const page::CommandOutcome& outcome, unsigned type) {
            return FailureBox(text, outcome, type);
        }};
}

int CSnsrAutoConfigDlg::RunConfiguration() {
    const SequenceContext c = Context();
    const auto kind = static_cast<Kind>(runKind_.load());
    float ohms = 0;
    // Only a flap run in an edition with a typed resistance is checked. Other runs get 0 ohms. A
    // refused value returns before any command is sent.
    if (kind == Kind::Flap && edition_.resistance.present) {
        const page::TypedValue typed = page::ReadTypedValue(
            typedResistance_, page::ValueBounds{edition_.resistance.minOhms, edition_.resistance.maxOhms});
        if (!typed) {
            RefuseResistance(typed);
            return 0;
        }
        ohms = static_cast<float>(*typed.value);
    }
    // Taken just before the run and compared after it. With 12 good replies before and 15 after,
    // the result is 1 and the page is redrawn, even if the sequence failed halfway, since the
    // instrument may already have changed.
    const unsigned before = Link().GoodReplies();
    edition_.run(kind, c, ohms);
    // A run refused before the instrument answered anything (a bound, a
    // No) leaves the page as the user set it, to be corrected; what the
    // instrument answered is shown.
    return Link().GoodReplies() != before ? 1 : 0;
}

// Called on the worker. The returned number reaches OnJobDone as its result. A configure task with
// no sensor kind checked finds -1 and ends with 0, sending nothing.
int CSnsrAutoConfigDlg::RunPageTask(int taskId) {
    switch (taskId) {
    case kTaskRead: return ReadSensorConfig(2);
    case kTaskConfigure: return runKind_.load() < 0 ? 0 : RunConfiguration();
    case page::kTaskEnter: return ReadSensorConfig(1);
    default: return 0;
    }
}

// The enter task also decides between the working controls and the failure note. A read or
// configure job ending in anything but 1 leaves the values on screen as they were.
void CSnsrAutoConfigDlg::OnJobDone(int taskId, LPARAM result) {
    if (taskId == page::kTaskEnter) {
        ShowPageControls(result == 1);
        if (result == 1) ShowSensorConfig();
    } else if (result == 1) {
        ShowSensorConfig();
    }
    Invalidate();
}

void CSnsrAutoConfigDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    // Radios are dealt with first and return, as picking one only changes the view. The instrument
    // is not configured until the auto-configure button is pressed.
    if (const auto kind = KindOfRadio(control)) {
        ShowView(*kind);
        // Done after ShowView, so the edits of the new view no longer show values belonging to the
        // former one. Editions without clearing radios keep them.
        if (std::find(edition_.clearingRadios.begin(), edition_.clearingRadios.end(), control) !=
            edition_.clearingRadios.end())
            for (int edit : {kCurrentEdit, kAmplificationEdit, kResistanceEdit}) SetDlgItemText(edit, "");
        return;
    }
    switch (control) {
    case kReadButton: StartPageJob(kTaskRead); break;
    // The three numbers belong to different editions' templates; all of them repeat the enter
    // read.
    case kReEnterButton:
    case kT4ReEnterButton:
    case kCnReEnterButton: StartPageJob(page::kTaskEnter); break;
    case kConfigureButton: {
        // Must come before the two members below are written: the worker reads typedResistance_, a
        // plain string without a lock, while a configure job is running.
        if (Job().IsBusy()) return;
        // The checked radios decide the sequence, as the user left them.
        const auto checkedKind = CheckedKind(*this);
        const int kind = checkedKind ? static_cast<int>(*checkedKind) : -1;
        runKind_ = kind;
        // Read here so that the worker need not touch the window. The text is checked later, in
        // RunConfiguration, and only for a flap run.
        typedResistance_ = GetDlgItemText(kResistanceEdit);
        StartPageJob(kTaskConfigure);
        break;
    }
    default: break;
    }
}

// The dialog background is answered here only if the edition wants it in the page colour;
// everything else goes to the framework's label painting, which also gets the id of this edition's
// failure note.
HBRUSH CSnsrAutoConfigDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (edition_.pageColouredDialog && ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(dialogBrush_.GetSafeHandle());
    const auto isLabel = [](int id) {
        return std::find(kLabels.begin(), kLabels.end(), id) != kLabels.end() ||
               std::find(kMoreLabels.begin(), kMoreLabels.end(), id) != kMoreLabels.end();
    };
    return page::PaintPageLabelsIf(dc, wnd, isLabel, edition_.enterNote, pageBrush_);
}

SnsrAutoConfigPage::SnsrAutoConfigPage(const PageEdition& edition) {
    // One table for the module, built with the first edition passed in; a second page object in
    // the same module would get this same table. Each plug-in therefore creates one page. Being
    // static, the table outlives the constructor that registers it.
    static PageData data{edition.decoding};
    page::RegisterPage<CSnsrAutoConfigDlg>(data, edition);
}

}  // namespace snsrauto
