/*
 * Builds the part of the dialog the sensor pages have in common and translates between its radios,
 * the instrument's codes and a sensor kind. Nothing is stored here: the checked radios in the
 * dialog are the only state, written by SetRadios and ClearRadios and read back by CheckedKind.
 * KindOfRadio and KindOfCodes are pure lookups that need no window. The functions taking a dialog
 * look controls up by id and pass over missing ones, so the controls must exist before a call can
 * have an effect.
 */
#include "sensorcfg/page_views.h"

#include "platform/ui/controls.h"
#include "sensorcfg/sensor_config.h"

#include <algorithm>

namespace sensorcfg {

namespace {

// Radios are created disabled; SetRadios or ClearRadios has to run before the user can click one.
constexpr DWORD kRadioStyle = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_DISABLED;

ControlTemplate Label(int id, int x, int y, int cx, int cy, const char* text, DWORD style = 0) {
    return {id, ControlKind::Static, x, y, cx, cy, style, text};
}
ControlTemplate Group(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, BS_GROUPBOX, text};
}
ControlTemplate RadioButton(int id, int x, int y, int cx, int cy, const char* text) {
    return {id, ControlKind::Button, x, y, cx, cy, kRadioStyle, text};
}

}  // namespace

std::vector<ControlTemplate> SensorChoiceControls(const ChoiceFrameIds& ids, const char* title) {
    return {
        Label(ids.title, 25, 10, 155, 12, title),
        Label(ids.topLine, 25, 26, 421, 1, "", SS_ETCHEDHORZ),
        Group(ids.workGroup, 24, 36, 421, 34, "工作模式:"),
        RadioButton(kPressureRadio, 71, 51, 61, 9, "差压/压力"),
        RadioButton(kTemperatureRadio, 208, 51, 86, 10, "温度"),
        RadioButton(kFlapRadio, 339, 51, 99, 10, "磁翻板"),
        Group(ids.typeGroup, 24, 75, 129, 158, "传感器类型:"),
        RadioButton(kCurrentRadio, 43, 96, 101, 10, "恒流"),
        RadioButton(kVoltageRadio, 43, 116, 101, 10, "恒压"),
        RadioButton(kCeramicRadio, 43, 135, 101, 10, "陶瓷电容"),
        RadioButton(kPt100Radio, 43, 154, 101, 10, "Pt100(四线制)"),
        RadioButton(kPt1000Radio, 43, 172, 101, 10, "Pt1000(四线制)"),
        RadioButton(kResistanceRadio, 43, 191, 101, 10, "150~15k ohm"),
        Group(ids.diagramGroup, 160, 75, 285, 158, ""),
        Label(ids.caption, 189, 86, 214, 11, "恒流传感器接线示意图", SS_CENTER),
        Label(ids.picture, 167, 103, 267, 123, "", SS_BITMAP),
    };
}

// A work-mode radio shares its case with a type radio, so 2000 gives the same kind as 2003.
std::optional<Kind> KindOfRadio(int id) {
    switch (id) {
    case kPressureRadio:
    case kCurrentRadio: return Kind::ConstantCurrent;
    case kTemperatureRadio:
    case kPt100Radio: return Kind::Pt100;
    case kFlapRadio:
    case kResistanceRadio: return Kind::Flap;
    case kVoltageRadio: return Kind::ConstantVoltage;
    case kCeramicRadio: return Kind::Ceramic;
    case kPt1000Radio: return Kind::Pt1000;
    default: return std::nullopt;
    }
}

// The excitation mode counts only for a bridge: (0, 2) is constant current and (0, 1) is none,
// while (1, anything) is Pt100.
std::optional<Kind> KindOfCodes(int workMode, int excitationMode) {
    switch (workMode) {
    case kBridge:
        if (excitationMode == kConstantVoltage) return Kind::ConstantVoltage;
        if (excitationMode == kConstantCurrent) return Kind::ConstantCurrent;
        return std::nullopt;
    case kPt100FourWire: return Kind::Pt100;
    case kPt1000FourWire: return Kind::Pt1000;
    case kResistanceChain: return Kind::Flap;
    case kCeramicCapacitance: return Kind::Ceramic;
    default: return std::nullopt;
    }
}

namespace {
// A missing control, or one that is no CButton, counts as unchecked.
bool IsChecked(CWnd& dialog, int id) {
    auto* b = dynamic_cast<CButton*>(dialog.GetDlgItem(id));
    return b != nullptr && b->GetCheck() == BST_CHECKED;
}
void Check(CWnd& dialog, int id, bool on) {
    if (auto* b = dynamic_cast<CButton*>(dialog.GetDlgItem(id))) b->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}
void Enable(CWnd& dialog, int id, bool on) {
    if (CWnd* w = dialog.GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}
}  // namespace

// The type radio is looked for only under its own work mode: 2000 with 2006 checked falls through
// to none.
std::optional<Kind> CheckedKind(CWnd& dialog) {
    if (IsChecked(dialog, kPressureRadio)) {
        if (IsChecked(dialog, kCurrentRadio)) return Kind::ConstantCurrent;
        if (IsChecked(dialog, kVoltageRadio)) return Kind::ConstantVoltage;
        if (IsChecked(dialog, kCeramicRadio)) return Kind::Ceramic;
    } else if (IsChecked(dialog, kTemperatureRadio)) {
        if (IsChecked(dialog, kPt100Radio)) return Kind::Pt100;
        if (IsChecked(dialog, kPt1000Radio)) return Kind::Pt1000;
    } else if (IsChecked(dialog, kFlapRadio) && IsChecked(dialog, kResistanceRadio)) {
        return Kind::Flap;
    }
    return std::nullopt;
}

// Setting a check from code does not clear the neighbouring radios, so each one is written
// explicitly.
void SetRadios(CWnd& dialog, int workRadio, int typeRadio, std::span<const int> typesEnabled) {
    for (int id : kWorkRadios) {
        Check(dialog, id, id == workRadio);
        Enable(dialog, id, true);
    }
    for (int id : kTypeRadios) {
        Check(dialog, id, id == typeRadio);
        // Enabling is independent of the check: a `typeRadio` absent from `typesEnabled` ends up
        // checked but greyed.
        Enable(dialog, id, std::find(typesEnabled.begin(), typesEnabled.end(), id) != typesEnabled.end());
    }
}

void ClearRadios(CWnd& dialog) {
    for (int id : kWorkRadios) {
        Check(dialog, id, false);
        // Work modes stay enabled so that the user can still choose one.
        Enable(dialog, id, true);
    }
    for (int id : kTypeRadios) {
        Check(dialog, id, false);
        Enable(dialog, id, false);
    }
}

void ApplyPlacements(CWnd& dialog, std::span<const Placement> layout) {
    for (const Placement& p : layout) {
        CWnd* w = dialog.GetDlgItem(p.id);
        if (w == nullptr) continue;
        // This test must precede the one for negative values, because kShownInPlace (-2) would
        // otherwise be hidden too.
        if (p.left == kShownInPlace) {
            w->ShowWindow(SW_SHOW);
            continue;
        }
        if (p.left < 0) {
            w->ShowWindow(SW_HIDE);
            continue;
        }
        // MoveWindow wants a size, not a corner: left 10 and right 110 give a width of 100.
        w->MoveWindow(p.left, p.top, p.right - p.left, p.bottom - p.top, TRUE);
        w->ShowWindow(SW_SHOW);
        w->Invalidate();
    }
}

}  // namespace sensorcfg
