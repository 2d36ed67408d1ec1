#include "sensorcfg/page_views.h"

#include "platform/ui/controls.h"
#include "sensorcfg/sensor_config.h"

#include <algorithm>

namespace sensorcfg {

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

void SetRadios(CWnd& dialog, int workRadio, int typeRadio, std::span<const int> typesEnabled) {
    for (int id : kWorkRadios) {
        Check(dialog, id, id == workRadio);
        Enable(dialog, id, true);
    }
    for (int id : kTypeRadios) {
        Check(dialog, id, id == typeRadio);
        Enable(dialog, id, std::find(typesEnabled.begin(), typesEnabled.end(), id) != typesEnabled.end());
    }
}

void ClearRadios(CWnd& dialog) {
    for (int id : kWorkRadios) {
        Check(dialog, id, false);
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
        if (p.left == kShownInPlace) {
            w->ShowWindow(SW_SHOW);
            continue;
        }
        if (p.left < 0) {
            w->ShowWindow(SW_HIDE);
            continue;
        }
        w->MoveWindow(p.left, p.top, p.right - p.left, p.bottom - p.top, TRUE);
        w->ShowWindow(SW_SHOW);
        w->Invalidate();
    }
}

}  // namespace sensorcfg
