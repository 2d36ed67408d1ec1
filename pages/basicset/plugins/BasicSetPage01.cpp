// BasicSetPage01: the basic settings page of the 73K5 level transmitters.
// The variant (sequences and tables) is in src/variant01.cpp; this file is
// the window: its template, texts, fonts and labels.
#include "basicset/basicset_dlg.h"
#include "basicset/level_window.h"
#include "basicset/variant01.h"

namespace {

using namespace basicset;
using namespace basicset::v01;

// Labels, groups, unit texts, notes and rules of this page alone (the
// shared ones are in level_window.h).
enum : int {
    kGroupPin = 12020, kGroupCustom = 12024, kLabelSave = 12025, kLabelPin = 12026, kLabelCustomFactor = 12039,
    kLabelLoad = 12041, kNoteLoad = 12045, kNoteSave = 12046, kRule5 = 12054, kRule6 = 12055,
    kHintUnitChars = 12059, kFactorUnit = 12060, kRuleOutputMode = 12061,
};

// The level page's height: its rows do not fit the common 512 units.
constexpr int kDialogHeight = 566;
constexpr int kWiderButton = 50;

ControlTemplate* Find(DialogTemplate& t, int id) {
    for (ControlTemplate& c : t.controls)
        if (c.id == id) return &c;
    return nullptr;
}

DialogTemplate Template() {
    std::vector<LayoutSection> sections{
        {kGroupPin, {{kLabelPin, kPinState, ControlKind::Edit, 0, "", 60, ES_READONLY}}, kRule1}};
    for (LayoutSection& s : RangeOutputAlarmSections()) sections.push_back(std::move(s));
    sections.push_back({kGroupOutputMode, {{kLabelOutputMode, kOutputMode}}, kRuleOutputMode});
    sections.push_back({kGroupCustom,
                        {{kLabelCustomUnit, kCustomUnit, ControlKind::Edit, kHintUnitChars, "", 300, ES_UPPERCASE},
                         {kLabelCustomFactor, kCustomFactor, ControlKind::Edit, kFactorUnit, "", 60}},
                        kRule5});
    const std::vector<ButtonRow> buttons{{kLabelSave, kBackupButton, kNoteSave}, {kLabelLoad, kRestoreButton, kNoteLoad}};
    DialogTemplate t = LayoutPage(LayoutIds{}, sections, buttons);
    // The template's own caption of the PIN row: it takes no dictionary key.
    if (ControlTemplate* pin = Find(t, kLabelPin)) pin->text = "PIN State:";
    // The save and load captions are longer than the common button width.
    for (const auto& [button, note] : {std::pair{static_cast<int>(kBackupButton), static_cast<int>(kNoteSave)},
                                       std::pair{static_cast<int>(kRestoreButton), static_cast<int>(kNoteLoad)}}) {
        ControlTemplate* b = Find(t, button);
        ControlTemplate* n = Find(t, note);
        if (b == nullptr || n == nullptr) continue;
        b->cx += kWiderButton;
        n->x += kWiderButton;
        n->cx -= kWiderButton;
    }
    // Read and Write stay at the foot of the taller page.
    t.cy = kDialogHeight;
    for (const int id : {static_cast<int>(kReadButton), static_cast<int>(kWriteButton)})
        if (ControlTemplate* button = Find(t, id)) button->y += kDialogHeight - kPageHeight;
    return t;
}

PageSpec MakeSpec() {
    PageSpec spec;
    spec.variant = &Variant01();
    spec.dialog = Template();
    const TextMode plain = TextMode::Plain;
    spec.texts = {
        {kReadButton, "read", plain},
        {kWriteButton, "write", plain},
        {kBackupButton, "save_factory_settings", plain},
        {kRestoreButton, "load_factory_settings", plain},
        {kLabelSave, "save_factory_settings"},
        {kLabelLoad, "load_factory_settings"},
        {kNoteSave, "note_save_setting", plain},
        {kNoteLoad, "note_load_setting", plain},
        {3016, "enter_failed", plain},
        {3015, "resend", plain},
        {kGroupPin, "write_protected_set"},
        {kGroupOutputMode, "pv_output_mode"},
        {kLabelOutputMode, "pv_output_mode"},
        {kGroupCustom, "custom_unit"},
        {kLabelCustomUnit, "custom_unit"},
        {kLabelCustomFactor, "custom_unit_coef"},
        {kHintUnitChars, "note_input_char1", plain},
        {kFactorUnit, "_mm", plain},
    };
    for (const ControlText& text : RangeOutputAlarmTexts()) spec.texts.push_back(text);
    spec.fontControls = {12019, 12020, 12021, 12022, 12023, 12025, 12026, 12027, 12028, 12029, 12030,
                         12033, 12034, 12035, 12036, 12037, 12040, 12042, 12043, 12044, 12045, 12046,
                         12047, 12050, 12041, 12056, 12062, 12032, 12024, 12038, 12039, 12059, 12060,
                         12012, 12013, 12016, 12017, 12004, 12000, 12018, 12006, 12007, 12008, 12009,
                         12010, 12001, 12002, 12003, 12011, 12057, 12014, 12015, 3016, 3015};
    spec.labelControls = LabelControls();
    spec.onInit = [](CBasicSetDlg& dlg) {
        if (page::CDDLEdit* unit = dlg.Edit(kCustomUnit)) unit->LimitText(static_cast<int>(kCustomUnitLength));
    };
    return spec;
}

const PageSpec& Spec() {
    static const PageSpec spec = MakeSpec();
    return spec;
}

const BasicSetPage page{Spec()};

}  // namespace
