/*
 * Runs the dialog on which a sensor's work mode, excitation current, gain and output rate are
 * shown and written. A Variant decides which controls, texts, pictures, checks and command chains
 * apply, so most methods begin by asking it. Device values live in the PageData table and are read
 * under its lock; a job fills the table in RunPageTask, and OnJobDone then copies it into the
 * controls. A write goes the other way: OnButton lets PrepareWrite turn the controls into a
 * WritePlan, stores that in plan_ under planLock_, and starts the job that copies it and runs the
 * chain.
 */
#include "manualcfg/manualcfg_dlg.h"
#include "manualcfg/current_refusal.h"

#include "common/enter_failure.h"
#include "common/host_link.h"
#include "common/page_colors.h"
#include "common/page_module.h"
#include "common/page_registration.h"
#include "common/page_ui.h"
#include "common/shared_decoders.h"
#include "common/write_protect.h"
#include "platform/checked_format.h"
#include "platform/hart_timing.h"
#include "platform/text_key.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace manualcfg {

using namespace sensorcfg;

namespace manualcfg_dlg {

// The page body that the enter read shows or hides.
constexpr int kBody[] = {kWorkGroup, kTypeGroup, kParamGroup, kDiagramGroup, 2000, 2001, 2002, 2003, 2004, 2005,
                         2006, 2007, 2008, kCaption, kPicture, kPresetLabel, kPresetList, kCurrentLabel,
                         kCurrentEdit, kUnitLabel, kGainLabel, kGainList, kReadButton, kWriteButton,
                         kRateLabel, kRateList, kRateNote};
// The statics drawn on the page colour.
constexpr int kLabels[] = {kTitle, kWorkGroup, kTypeGroup, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008,
                           kParamGroup, kPresetLabel, kCurrentLabel, kUnitLabel, kGainLabel, kCaption,
                           kRateLabel, kRateNote, kEnterNote, kCnEnterNote};
// The texts every variant with dictionary texts sets.
constexpr KeyText kTexts[] = {
    {kWorkGroup, TEXT_KEY("work_mode"), true},   {2000, TEXT_KEY("pressure"), false},
    {2001, TEXT_KEY("temperature"), false},      {2002, TEXT_KEY("magn_flap"), false},
    {kTypeGroup, TEXT_KEY("snsr_ty"), true},     {2003, TEXT_KEY("const_curr"), false},
    {2004, TEXT_KEY("const_volt"), false},       {2005, TEXT_KEY("ceramic_cap"), false},
    {2006, TEXT_KEY("pt100_four"), false},       {2007, TEXT_KEY("pt1000_four"), false},
    {kCaption, TEXT_KEY("const_curr_snsr_conn"), false},
    {kParamGroup, TEXT_KEY("snsr_manu_config_param"), true},
    {kCurrentLabel, TEXT_KEY("excit_curr"), true}, {kGainLabel, TEXT_KEY("amplification"), true},
    {kReadButton, TEXT_KEY("read"), false},      {kWriteButton, TEXT_KEY("write"), false},
};
// The output rate's two codes, and the current at which the rate is free.
constexpr int kNormalRate = 85;
// FillGain, FollowCurrentChoice and PrepareWrite all compare the current list's code with this
// one, so the gain table, the rate list and the rate sent change together.
constexpr std::uint8_t kHalfMilliampCode = 18;
constexpr CodeText kRatesCn[] = {{85, "标准"}, {90, "高速"}};
constexpr CodeText kRatesEn[] = {{85, "Normal"}, {90, "Fast"}};

// True when at least one step of the chain takes its value from the slot. PrepareWrite asks this
// before it refuses, so a kind whose chain does not send a value is not stopped for lacking it.
bool Uses(const SettingChain& chain, std::uint8_t slot) {
    return std::any_of(chain.steps.begin(), chain.steps.end(), [slot](const SettingStep& s) { return s.slot == slot; });
}

}  // namespace manualcfg_dlg

using namespace manualcfg_dlg;

PageData::PageData(Edition decoding) : page::CDeviceData(page::DecoderOptions{.cmd33 = page::Cmd33Form::Full}) {
    Sensor.RegisterOn(*this);
    page::InstallSharedDecoders(*this, page::SharedDecoderSet{.cmd253 = true});
    InstallDecoders(*this, Sensor, decoding);
}

// The button range covers ids 1 to 0xFFFF, so radios and push buttons alike arrive in OnButton and
// are told apart there. kPresetLabel has a selection entry too because a variant may give its
// current list that id.
BEGIN_MESSAGE_MAP(CSnsrManuConfigDlg, page::CPageDlg)
    ON_CONTROL_RANGE(BN_CLICKED, 1, 0xFFFF, &CSnsrManuConfigDlg::OnButton)
    ON_CBN_SELCHANGE(kPresetList, &CSnsrManuConfigDlg::OnPresetSelected)
    ON_CBN_SELCHANGE(kPresetLabel, &CSnsrManuConfigDlg::OnPresetSelected)
    ON_CBN_SELCHANGE(kGainList, &CSnsrManuConfigDlg::OnGainSelected)
    ON_CBN_SELCHANGE(kRateList, &CSnsrManuConfigDlg::OnRateSelected)
    ON_EN_CHANGE(kCurrentEdit, &CSnsrManuConfigDlg::OnCurrentChanged)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSnsrManuConfigDlg::CSnsrManuConfigDlg(const Variant& variant)
    : CPageDlg(variant.dialogTemplate()), variant_(variant) {
    // OnCtlColor returns this brush to the system, so it has to live as long as the dialog and is
    // a member.
    pageBrush_.CreateSolidBrush(page::kPageColor);
    page::CreatePageFonts();
    if (variant.currentInput != CurrentInput::List) SetValueEditCursor(kCurrentEditCursor, {kCurrentEdit});
    SetPageIdBox(variant.pageId, variant.pageIdCaption);
    // The style is fetched, changed in one flag and put back, which leaves the control's other
    // settings as they were.
    page::DDLEditStyle style = currentEdit_.Style();
    style.setFloatKeepsChanged = true;
    currentEdit_.SetStyle(style);
}

CSnsrManuConfigDlg::~CSnsrManuConfigDlg() = default;

// The cast is unchecked. It holds because SnsrManuConfigPage registers this dialog together with a
// PageData; registering it with another table type would break each method that calls Table().
PageData& CSnsrManuConfigDlg::Table() const { return static_cast<PageData&>(Data()); }

// Attaches the members to the controls this variant has. A member whose control is absent stays
// without a window, so code shared by the variants must ask the variant, or test the handle as
// PrepareWrite does for the rate list.
void CSnsrManuConfigDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    const auto bind = [&](int id, CWnd& control) {
        if (GetDlgItem(id) != nullptr) DDX_Control(dx, id, control);
    };
    if (variant_.currentInput != CurrentInput::List) bind(kCurrentEdit, currentEdit_);
    // The id comes from the variant, since the list of currents does not have the same id in each
    // template.
    if (variant_.currentInput != CurrentInput::ReadOnlyEdit) bind(variant_.currentList, currentList_);
    bind(kGainList, gainList_);
    if (variant_.outputRate) bind(kRateList, rateList_);
}

// Looks a key up in the variant's own literals first, where the first match wins, and falls back
// to the host's dictionary. A variant without literals thus gets the dictionary text for each key.
std::string CSnsrManuConfigDlg::Say(std::string_view key) const {
    for (const Literal& l : variant_.literals)
        if (key == l.key) return l.text;
    return Link().GetLangText(key);
}

// Both texts are resolved here by key before they are passed on, so a variant with literals shows
// its own wording in failure boxes too.
int CSnsrManuConfigDlg::FailureBox(std::string_view textKey, std::string_view captionKey, unsigned type) {
    const bool dictionary = variant_.literals.empty();
    return page::ShowFailureBox(Link(), GetSafeHwnd(), dictionary ? Link().GetLangText(textKey) : Say(textKey),
                                dictionary ? Link().GetLangText(captionKey) : Say(captionKey), type);
}

// Returns the box's answer, which matters when the setting chain calls this through Context() to
// ask the user something.
int CSnsrManuConfigDlg::Box(std::string_view textKey, std::string_view captionKey, unsigned type) {
    if (variant_.literals.empty()) return page::LangMessageBox(Link(), GetSafeHwnd(), textKey, captionKey, type);
    return ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), Say(textKey), Say(captionKey), type});
}

void CSnsrManuConfigDlg::Refuse(std::string_view key) { Box(key, TEXT_KEY("error"), kMbIconError); }

// Gives a pointer into the variant's table, or null when the variant has no state of this kind.
// Callers have to test for null, since not each variant need support each kind.
const State* CSnsrManuConfigDlg::StateOf(Kind kind) const {
    for (const State& s : variant_.states)
        if (s.kind == kind) return &s;
    return nullptr;
}

// Holds the table's lock for this one read. Values fetched by two calls may therefore come from
// different moments; ShowSensorSettings takes a single lock where it needs a consistent group.
int CSnsrManuConfigDlg::Stored(const page::CHartItem& item) const {
    const auto lock = Table().Lock();
    return item.GetInteger();
}

// Dresses the page before any value is read: fonts, texts, pictures, then list contents. The base
// call comes first because everything after it works on the controls.
BOOL CSnsrManuConfigDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    page::HostLink& link = Link();
    CFont* font = variant_.chineseFontHeight > 0 ? page::GetChineseFont(variant_.chineseFontHeight)
                                                 : page::GetLangFontSet(link);
    if (font != nullptr)
        for (const ControlTemplate& c : variant_.dialogTemplate().controls)
            if (CWnd* w = GetDlgItem(c.id)) w->SetFont(font, TRUE);
    // Variants with literals skip this block and keep the captions of their dialog template.
    if (variant_.literals.empty()) {
        const auto mode = [](bool colon) { return colon ? page::LookupMode::AppendColon : page::LookupMode::Plain; };
        for (const KeyText& t : kTexts)
            if (GetDlgItem(t.id)) page::SetDlgItemLangText(link, *this, t.id, t.key, mode(t.colon));
        // These come after the shared texts, so a variant entry with the same id replaces the
        // shared caption.
        for (const KeyText& t : variant_.texts) page::SetDlgItemLangText(link, *this, t.id, t.key, mode(t.colon));
        page::SetDlgItemLangText(link, *this, variant_.enterNote, TEXT_KEY("enter_failed"));
        page::SetDlgItemLangText(link, *this, variant_.reEnterButton, TEXT_KEY("resend"));
    }
    const auto module = page::PageModule::Instance().App().m_hInstance;
    if (variant_.currentInput != CurrentInput::List) RegisterCursorHotSpot(module, kCurrentEditCursor, 0, 31);
    // Collects each bitmap id once, in both languages, until bitmaps_ is full. Two pictures that
    // use the same bitmap share one slot, and an id that finds no room is left out, in which case
    // ShowDiagram changes nothing for it.
    for (const Picture& p : variant_.pictures)
        for (const int id : {p.chinese, p.english})
            if (std::find(bitmapIds_.begin(), bitmapIds_.end(), id) == bitmapIds_.end() && bitmapIds_.size() < bitmaps_.size())
                bitmapIds_.push_back(id);
    // Slot i of bitmaps_ belongs to entry i of bitmapIds_. ShowDiagram depends on this pairing, so
    // the two must not be reordered separately.
    for (std::size_t i = 0; i < bitmapIds_.size(); ++i) bitmaps_[i].LoadBitmap(module, static_cast<UINT>(bitmapIds_[i]));
    if (variant_.currentInput != CurrentInput::ReadOnlyEdit) currentList_.FillFromTable(variant_.presets);
    if (!variant_.initialGain.empty()) gainList_.FillFromTable(variant_.initialGain);
    if (variant_.outputRate) {
        // An exact "EN" selects the English names; any other language code gets the Chinese ones.
        // The codes 85 and 90 are the same in both.
        const CodeTextTable rates = link.GetLanguageCode() == "EN" ? CodeTextTable(kRatesEn) : CodeTextTable(kRatesCn);
        rateTable_.assign(rates.begin(), rates.end());
        rateList_.FillFromTable(rateTable_.data(), static_cast<int>(rateTable_.size()));
    }
    ShowDiagram(Diagram::ConstantCurrent);
    // The output-rate page starts with its rows where a current-fed bridge has them.
    if (const State* cc = StateOf(Kind::ConstantCurrent); cc != nullptr && variant_.outputRate)
        ApplyPlacements(*this, cc->layout);
    return TRUE;
}

void CSnsrManuConfigDlg::PageEnterHandler(const std::string& title) { SetDlgItemText(kTitle, title); }

// Finds the first picture for the diagram and sets bitmap and caption together. Where the variant
// has no such picture, or its bitmap was not given a slot, both stay as they are, so picture and
// caption do not drift apart.
void CSnsrManuConfigDlg::ShowDiagram(Diagram diagram) {
    const bool english = Link().GetLanguageCode() == "EN";
    for (const Picture& p : variant_.pictures) {
        if (p.diagram != diagram) continue;
        const int id = english ? p.english : p.chinese;
        const auto at = std::find(bitmapIds_.begin(), bitmapIds_.end(), id);
        if (at == bitmapIds_.end()) return;
        if (auto* picture = dynamic_cast<CStatic*>(GetDlgItem(kPicture))) {
            // The place of the id in bitmapIds_ is also the index of the loaded bitmap.
            picture->SetBitmap(bitmaps_[static_cast<std::size_t>(at - bitmapIds_.begin())].GetSafeHandle());
            picture->Invalidate();
        }
        SetDlgItemText(kCaption, Say(p.captionKey));
        return;
    }
}

// Builds five gain entries, codes 0 to 4 for gains 1 to 16, each with the input range it leaves at
// the chosen current. At 1 mA the range is 2000 mV, so code 0 reads "1 (±2000.0mV)" and code 4
// reads "16 (±125.0mV)". With no current chosen the table is empty.
void CSnsrManuConfigDlg::FillComputedGain() {
    computedGain_.clear();
    const int selected = currentList_.GetCurSel();
    if (selected >= 0) {
        const auto code = static_cast<std::uint8_t>(currentList_.GetSelectedCode());
        // The bridge's full range is 2000 mV per mA of excitation.
        const double milliamps = code == 77 ? 1.0 : ExcitationCurrentFromCode(code, Gc4917Scale());
        const double range = milliamps * 2000.0;
        for (int i = 0; i < 5; ++i) {
            CodeText entry{i, {}};
            const double gain = std::ldexp(1.0, i);
            const std::string text = korvane::CheckedFormat("%.0f (±%.1fmV)", {gain, range / gain});
            // Copies at most one byte less than the array holds. The entry was zeroed when made,
            // so the last byte stays zero and ends the text even when it is cut.
            std::strncpy(entry.text, text.c_str(), sizeof entry.text - 1);
            computedGain_.push_back(entry);
        }
    }
    gainList_.FillFromTable(computedGain_.data(), static_cast<int>(computedGain_.size()));
}

// Refills the gain list by the state's gain source; Keep leaves list and selection alone.
// FromCurrent and the half-milliamp table both depend on the current list's selection, so callers
// must set that first.
void CSnsrManuConfigDlg::FillGain(const State& s) {
    switch (s.gainSource) {
    case GainSource::Keep: return;
    case GainSource::FromCurrent: FillComputedGain(); return;
    case GainSource::Table: break;
    }
    CodeTextTable table = s.gain;
    if (!s.gainAtHalfMilliamp.empty()) {
        // The chosen current where the list shows it, else the device's.
        const int chosen = currentList_.GetCurSel() >= 0 ? currentList_.GetSelectedCode()
                                                          : Stored(Table().Sensor.ExcitationCode);
        if (chosen == kHalfMilliampCode) table = s.gainAtHalfMilliamp;
    }
    gainList_.FillFromTable(table);
}

// Any code other than 85 shows the fast note, so a stored value that is neither 85 nor 90 does as
// well.
void CSnsrManuConfigDlg::ShowRateNote(int rateCode) {
    SetDlgItemText(kRateNote, Say(rateCode == kNormalRate ? TEXT_KEY("note_normal_cap") : TEXT_KEY("note_fast_cap")));
}

// Ties rate list, note and resistance label to the chosen current. At code 18 the rate list is
// open; at any other code, or with nothing chosen, it is set to normal and disabled, which matches
// the 85 that PrepareWrite then sends.
void CSnsrManuConfigDlg::FollowCurrentChoice() {
    const bool half = currentList_.GetCurSel() >= 0 && currentList_.GetSelectedCode() == kHalfMilliampCode;
    if (half) {
        rateList_.EnableWindow(TRUE);
        // Selects the device's rate, not the user's last pick, so a rate chosen but not written is
        // dropped when the current is chosen again.
        rateList_.SelectByCode(Stored(Table().Sensor.ResponseTime));
        ShowRateNote(Stored(Table().Sensor.ResponseTime));
    } else {
        rateList_.SelectByCode(kNormalRate);
        rateList_.EnableWindow(FALSE);
        ShowRateNote(kNormalRate);
    }
    SetDlgItemText(kUnitLabel, Say(half ? TEXT_KEY("bridge_resistance_range") : TEXT_KEY("bridge_resistance_range2")));
}

// Brings the page into the state of one sensor kind, both for a radio click and after a read. It
// changes controls and sends nothing. A kind the variant has no state for leaves the page
// untouched. byClick tells the two callers apart where the gain must be reselected.
void CSnsrManuConfigDlg::ApplyState(Kind kind, bool byClick) {
    const State* state = StateOf(kind);
    if (state == nullptr) return;
    const State& s = *state;
    SetRadios(*this, s.workRadio, s.typeRadio, s.typesEnabled);
    const auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
    };
    if (variant_.statesEnableRows) {
        for (int id : {kPresetLabel, kPresetList, kCurrentLabel, kCurrentEdit, kUnitLabel}) enable(id, s.currentRows);
        for (int id : {kGainLabel, kGainList}) enable(id, s.gainRows);
    }
    // Has to precede FillGain and FollowCurrentChoice, which both look at this selection. It also
    // means a click on the radio returns the list to the device's current.
    if (variant_.outputRate && kind == Kind::ConstantCurrent)
        currentList_.SelectByCode(Stored(Table().Sensor.ExcitationCode));
    FillGain(s);
    ShowDiagram(s.diagram);
    ApplyPlacements(*this, s.layout);
    const int storedGain = Stored(Table().Sensor.Amplification);
    if (variant_.outputRate) {
        const int storedRate = Stored(Table().Sensor.ResponseTime);
        if (kind == Kind::ConstantCurrent) {
            FollowCurrentChoice();
        } else if (kind == Kind::ConstantVoltage) {
            rateList_.EnableWindow(TRUE);
            rateList_.SelectByCode(storedRate);
            ShowRateNote(storedRate);
        } else if (kind == Kind::Ceramic) {
            // PrepareWrite takes the rate from the list for this kind, so selecting normal here is
            // what puts 85 into the plan. Disabling the list keeps the user from changing it.
            rateList_.SelectByCode(kNormalRate);
            rateList_.EnableWindow(FALSE);
            ShowRateNote(kNormalRate);
        }
        // FillGain has just replaced the list's contents, so the device's gain is selected again.
        // A Keep state was not refilled and retains the user's choice.
        if (s.gainSource != GainSource::Keep) gainList_.SelectByCode(storedGain);
    }
    if (variant_.rangeLabel) {
        const bool current = kind == Kind::ConstantCurrent;
        if (current) page::SetDlgItemLangText(Link(), *this, kUnitLabel, TEXT_KEY("note_ragne_009_07"));
        else SetDlgItemText(kUnitLabel, "mA");
        if (CWnd* w = GetDlgItem(kRangeLabel)) w->ShowWindow(current ? SW_SHOW : SW_HIDE);
        // Must be set before UpdateRangeText is called below, which returns at once while it is
        // false.
        rangeShown_ = current;
        // After a read ShowSensorSettings selects the gain itself, so this is needed for a click
        // alone.
        if (current && byClick) gainList_.SelectByCode(storedGain);
        if (current) UpdateRangeText();
    }
}

// Works out the input range from the typed current and the gain code: current × 1000 × 0.5,
// divided by 2 to the power of the code. For 0.5 mA and code 1 that is 250 / 2 = 125 mV either
// way. With a missing or out-of-range current, no gain, or a code outside 0 to 2, the label keeps
// its last text.
void CSnsrManuConfigDlg::UpdateRangeText() {
    CWnd* label = GetDlgItem(kRangeLabel);
    if (!variant_.rangeLabel || label == nullptr || !rangeShown_) return;
    const std::optional<double> current = currentEdit_.GetFloat();
    if (!current || *current < variant_.minCurrent || *current > variant_.maxCurrent) return;
    if (gainList_.GetCurSel() < 0) return;
    const int code = gainList_.GetSelectedCode();
    if (code < 0 || code > 2) return;
    const double range = *current * 1000.0 * 0.5 / std::ldexp(1.0, code);
    label->SetWindowText(korvane::CheckedFormat(Link().GetLangText(TEXT_KEY("format_range_mv")), {range, range}));
}

// Zero opens the Write button and any other value closes it. The value is set by RunPageTask after
// a successful job.
void CSnsrManuConfigDlg::UpdateWriteButton() {
    if (CWnd* w = GetDlgItem(kWriteButton)) w->EnableWindow(writeProtect_.load() == 0 ? TRUE : FALSE);
}

// Copies the device values into the controls after a successful job. The order matters: radios and
// layout, then the current, then the gain, whose list may depend on the current, and last the
// range text, which needs both.
void CSnsrManuConfigDlg::ShowSensorSettings() {
    int workMode = 0, excitationMode = 0, code = 0, gain = 0;
    float deviceCurrent = 0;
    {
        // One lock covers the five reads, so they belong together. It is released before the
        // controls are touched, as ApplyState goes through Stored, which locks for itself.
        PageData& data = Table();
        const auto lock = data.Lock();
        workMode = data.Sensor.WorkMode.GetInteger();
        excitationMode = data.Sensor.ExcitationMode.GetInteger();
        code = data.Sensor.ExcitationCode.GetInteger();
        gain = data.Sensor.Amplification.GetInteger();
        deviceCurrent = data.Sensor.ExcitationCurrent.GetFloat();
    }
    // Cleared first, so that a pair of codes that matches no kind leaves no radio checked from
    // before; PrepareWrite then asks for a choice.
    ClearRadios(*this);
    const auto kind = KindOfCodes(workMode, excitationMode);
    const State* state = kind ? StateOf(*kind) : nullptr;
    if (state != nullptr) ApplyState(*kind, false);
    if (variant_.currentInput != CurrentInput::List && variant_.shownCurrent != nullptr)
        currentEdit_.SetFloat(FALSE, 3, variant_.shownCurrent(code, deviceCurrent));
    if (variant_.currentInput != CurrentInput::ReadOnlyEdit && variant_.presetFollowsCode) {
        // ApplyState may have computed the gains from the previous selection, so they are filled
        // again once the device's code is selected.
        currentList_.SelectByCode(code);
        if (state != nullptr && state->gainSource == GainSource::FromCurrent) FillGain(*state);
    }
    gainList_.SelectByCode(gain);
    UpdateWriteButton();
    UpdateRangeText();
}

// The re-enter button and the failure note are taken out of the body because a variant may give
// them ids that are also in kBody. Left in, they would be shown and hidden with the body rather
// than opposite to it.
void CSnsrManuConfigDlg::ShowPageControls(bool show) {
    std::vector<int> body;
    for (int id : kBody)
        if (id != variant_.reEnterButton && id != variant_.enterNote && GetDlgItem(id) != nullptr) body.push_back(id);
    if (variant_.rangeLabel) body.push_back(kRangeLabel);
    page::ShowPageControls(*this, body, page::EnterFailureControls{kTopLine, variant_.enterNote, variant_.reEnterButton},
                           show);
}

// Turns the controls into a plan, or returns nothing when the write must not start. It gathers the
// values first: current code in values[0], gain code in values[1], rate code in values[2]. The
// variant's checks then decide whether a missing one matters to the chain.
std::optional<WritePlan> CSnsrManuConfigDlg::PrepareWrite() {
    const auto checked = [this](int id) {
        auto* b = dynamic_cast<CButton*>(GetDlgItem(id));
        return b != nullptr && b->GetCheck() == BST_CHECKED;
    };
    if (std::none_of(kWorkRadios.begin(), kWorkRadios.end(), checked)) {
        Refuse(TEXT_KEY("err_sel_work_mode"));
        return std::nullopt;
    }
    if (std::none_of(kTypeRadios.begin(), kTypeRadios.end(), checked)) {
        Refuse(TEXT_KEY("err_sel_sensor_type"));
        return std::nullopt;
    }
    // A type the checked work mode does not have (only by hand) sends nothing.
    const auto kind = CheckedKind(*this);
    if (!kind) return std::nullopt;
    const auto write = std::find_if(variant_.writes.begin(), variant_.writes.end(),
                                    [&](const Write& w) { return w.kind == *kind; });
    // A kind the variant shows but cannot write ends here without a message.
    if (write == variant_.writes.end()) return std::nullopt;
    const SettingChain& chain = write->chain;

    WritePlan plan;
    // Points into the variant's table rather than copying the chain. A null pointer marks a plan
    // that was not filled, and RunPageTask tests for it.
    plan.write = &*write;
    const bool fromEdit = variant_.currentInput == CurrentInput::PresetAndEdit;
    const std::string typed = fromEdit ? GetDlgItemText(kCurrentEdit) : std::string();
    const page::TypedValue typedCurrent =
        fromEdit ? currentEdit_.ReadTyped(page::ValueBounds{variant_.minCurrent, variant_.maxCurrent}) : page::TypedValue{};
    const std::optional<double> parsed = typedCurrent.value;
    const double current = parsed.value_or(-1.0);
    const char* currentRefusal = ExcitationCurrentRefusal(typedCurrent);
    const bool currentChosen = !fromEdit && currentList_.GetCurSel() >= 0;
    const bool gainChosen = gainList_.GetCurSel() >= 0;
    if (fromEdit && parsed) {
        // An untouched field sends back the code the device reported, not one worked out from the
        // number on show. Once the user has changed the field, the number is converted.
        const bool resend = variant_.resendsDeviceCode && currentEdit_.UserChanged.load() == 0;
        plan.values[0] = resend ? static_cast<std::uint8_t>(Stored(Table().Sensor.ExcitationCode))
                                : variant_.codeForCurrent(current);
    } else if (currentChosen) {
        plan.values[0] = static_cast<std::uint8_t>(currentList_.GetSelectedCode());
    }
    if (gainChosen) plan.values[1] = static_cast<std::uint8_t>(gainList_.GetSelectedCode());
    // The rate is free only at 0.5 mA on a current-fed bridge; else normal.
    const bool rateFromList =
        variant_.outputRate && !(*kind == Kind::ConstantCurrent && plan.values[0] != kHalfMilliampCode);
    const bool rateChosen = rateList_.GetSafeHwnd() != nullptr && rateList_.GetCurSel() >= 0;
    // On a current-fed bridge with a code other than 18 this is 85, whatever the list shows. At
    // code 18 it is the list's code, or 0 when nothing is selected, which the RateChosen check
    // refuses if the chain sends the rate.
    plan.values[2] = rateFromList ? static_cast<std::uint8_t>(rateChosen ? rateList_.GetSelectedCode() : 0)
                                  : static_cast<std::uint8_t>(kNormalRate);

    // Checks run in the variant's order and the first refusal ends the write, so the order in the
    // table decides which message a user with several mistakes sees.
    for (const Check check : variant_.checks) {
        const char* refusal = nullptr;
        switch (check) {
        case Check::CurrentGiven:
            if (fromEdit && Uses(chain, kCurrentSlot) && typed.empty()) refusal = TEXT_KEY("err_input_excit_curr");
            break;
        case Check::CurrentInRange:
            if (!fromEdit || !Uses(chain, kCurrentSlot)) break;
            // A text that is no number has no text of the page's own: it is
            // told naming the field, in the program's language.
            if (!typedCurrent && typedCurrent.error == page::ParseError::NotANumber) {
                // This message is built from the label's text, not looked up by key, so it is
                // shown here and does not pass through Refuse.
                const std::string field = page::FieldNameOfLabel(GetDlgItemText(kCurrentLabel));
                ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), page::RefusalText(Link(), typedCurrent, field),
                                                 Say(TEXT_KEY("error")), kMbIconError});
                return std::nullopt;
            }
            refusal = currentRefusal;
            break;
        case Check::CurrentChosen:
            if (!fromEdit && Uses(chain, kCurrentSlot) && !currentChosen) refusal = TEXT_KEY("err_input_excit_curr");
            break;
        case Check::GainChosen:
            if (Uses(chain, kGainSlot) && !gainChosen) refusal = TEXT_KEY("err_input_amplification");
            break;
        case Check::RateChosen:
            if (Uses(chain, kRateSlot) && rateFromList && !rateChosen) refusal = TEXT_KEY("err_sel_output_rate");
            break;
        }
        if (refusal != nullptr) {
            Refuse(refusal);
            return std::nullopt;
        }
    }
    return plan;
}

// Gives the setting chain its link, table, pause and message boxes. The callbacks capture this
// dialog, so the context must not be kept beyond it; RunPageTask uses it for a single call.
SequenceContext CSnsrManuConfigDlg::Context() {
    PageData& data = Table();
    return SequenceContext{
        Link(), data, data.Sensor,
        [this](std::string_view text, std::string_view caption, unsigned type) { return Box(text, caption, type); },
        [](int ms) { hart::PagePause(ms); },
        [this](std::string_view text, const page::CommandOutcome& outcome, unsigned type) {
            // The text arrives as a key and is resolved by Say before the outcome's details are
            // joined to it.
            return ShowMessageBox(MessageBoxRequest{GetSafeHwnd(), page::FailureBoxText(Link(), Say(text), outcome),
                                                    Say("error"), type});
        }};
}

// Body of the page's jobs; 1 means success, and an unknown task gives 0. It takes its input from
// plan_ and leaves its results in the data table, so the value controls are left to OnJobDone.
int CSnsrManuConfigDlg::RunPageTask(int taskId) {
    page::HostLink& link = Link();
    PageData& data = Table();
    int outcome = 0;
    switch (taskId) {
    case page::kTaskFullRead:
    case page::kTaskEnter:
        outcome = ReadSensorSettings(link, data, data.Sensor, variant_.decoding, variant_.read,
                                     taskId == page::kTaskEnter ? 1 : 2);
        if (outcome != 1) FailureBox(TEXT_KEY("send_failed"), TEXT_KEY("error"), kMbIconError);
        break;
    case page::kTaskWrite: {
        WritePlan plan;
        {
            const std::lock_guard lock(planLock_);
            // Copies the plan and lets go of the lock before the chain runs, so planLock_ is not
            // held during the exchange with the device.
            plan = plan_;
        }
        if (plan.write == nullptr) return 0;
        outcome = RunSettingChain(Context(), plan.write->chain, plan.values);
        break;
    }
    default: return 0;
    }
    // The write button's state is known before the result shows.
    if (outcome == 1)
        writeProtect_ = variant_.writeProtectFromItem ? (Stored(data.WriteProtect) == 0 ? 0 : 1)
                                                      : page::QueryWriteProtect(data, link);
    return outcome;
}

// An enter read always switches between the page body and the failure note. For the other tasks a
// result other than 1 leaves the controls alone, so the user's entries survive a failed read or
// write.
void CSnsrManuConfigDlg::OnJobDone(int taskId, LPARAM result) {
    if (taskId == page::kTaskEnter) {
        ShowPageControls(result == 1);
        if (result == 1) ShowSensorSettings();
    } else if (result == 1) {
        // Some variants do not refill the page after a write; they still need the button, since
        // the write-protect state was queried anew.
        if (taskId == page::kTaskWrite && !variant_.showAfterWrite) UpdateWriteButton();
        else ShowSensorSettings();
    }
    Invalidate();
}

void CSnsrManuConfigDlg::OnButton(UINT id) {
    const int control = static_cast<int>(id);
    // Relies on the radio ids forming one unbroken run from kPressureRadio to kResistanceRadio.
    if (control >= kPressureRadio && control <= kResistanceRadio) {
        if (const auto kind = KindOfRadio(control)) ApplyState(*kind, true);
        return;
    }
    if (control == kReadButton) {
        StartPageJob(page::kTaskFullRead);
    } else if (control == variant_.reEnterButton) {
        StartPageJob(page::kTaskEnter);
    } else if (control == kWriteButton) {
        // Tested before PrepareWrite, so that a click during a running job neither raises a
        // refusal box nor replaces plan_.
        if (Job().IsBusy()) return;
        const std::optional<WritePlan> plan = PrepareWrite();
        if (!plan) return;
        {
            const std::lock_guard lock(planLock_);
            // The plan has to be stored before the job starts, because the job copies it from
            // here.
            plan_ = *plan;
        }
        StartPageJob(page::kTaskWrite);
    }
}

// A new current has one of three effects: it is copied into the edit, it moves rate and gain lists
// along, or it recomputes the gains.
void CSnsrManuConfigDlg::OnPresetSelected() {
    const int index = currentList_.GetCurSel();
    if (variant_.currentInput == CurrentInput::PresetAndEdit) {
        // presetMilliamps runs parallel to the rows of the list; a row beyond its end changes
        // nothing.
        if (index >= 0 && static_cast<std::size_t>(index) < variant_.presetMilliamps.size())
            currentEdit_.SetFloat(TRUE, 3, variant_.presetMilliamps[static_cast<std::size_t>(index)]);
    } else if (variant_.outputRate) {
        if (index >= 0) {
            FollowCurrentChoice();
            if (const State* cc = StateOf(Kind::ConstantCurrent)) FillGain(*cc);
        }
    } else if (const State* cc = StateOf(Kind::ConstantCurrent); cc != nullptr && cc->gainSource == GainSource::FromCurrent) {
        // Only the current-fed bridge's list follows the current.
        auto* radio = dynamic_cast<CButton*>(GetDlgItem(kCurrentRadio));
        if (radio != nullptr && radio->GetCheck() == BST_CHECKED) FillComputedGain();
    }
    // Focus leaves the list, so later keys reach the Write button and do not alter the choice.
    if (CWnd* w = GetDlgItem(kWriteButton)) w->SetFocus();
}

void CSnsrManuConfigDlg::OnGainSelected() {
    UpdateRangeText();
    if (CWnd* w = GetDlgItem(kWriteButton)) w->SetFocus();
}

void CSnsrManuConfigDlg::OnRateSelected() {
    if (CWnd* w = GetDlgItem(kWriteButton)) w->SetFocus();
    if (rateList_.GetCurSel() >= 0) ShowRateNote(rateList_.GetSelectedCode());
}

void CSnsrManuConfigDlg::OnCurrentChanged() { UpdateRangeText(); }

// Paints the dialog background and the labels in the page colour, leaving other controls to the
// helper's default.
HBRUSH CSnsrManuConfigDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(pageBrush_.GetSafeHandle());
    const auto isLabel = [this](int id) {
        const bool label = std::find(std::begin(kLabels), std::end(kLabels), id) != std::end(kLabels) ||
                           (variant_.rangeLabel && id == kRangeLabel);
        // Where kPresetLabel is the id of the current list it names a combo box, which must not be
        // painted as a label.
        return label && !(id == kPresetLabel && variant_.currentList == kPresetLabel);
    };
    return page::PaintPageLabelsIf(dc, wnd, isLabel, variant_.enterNote, pageBrush_);
}

SnsrManuConfigPage::SnsrManuConfigPage(const Variant& variant) {
    // Built once, at the first construction and with that variant's decoding, and it lives until
    // the program ends, so it outlasts this constructor after being handed to RegisterPage.
    static PageData data{variant.decoding};
    page::RegisterPage<CSnsrManuConfigDlg>(data, variant);
}

}  // namespace manualcfg
