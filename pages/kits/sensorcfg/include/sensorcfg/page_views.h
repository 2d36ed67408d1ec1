// What the sensor configuration pages (automatic and manual) share on
// screen: the sensor kinds their radios pick, the kind an instrument's codes
// stand for, the radio states of a kind, and the pixel placements of the
// editions that move their parameter rows.
#pragma once

#include "platform/ui/dialog.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

class CWnd;

namespace sensorcfg {

// The sensor kinds, one per sensor-type radio.
enum class Kind { ConstantCurrent, ConstantVoltage, Ceramic, Pt100, Pt1000, Flap };

// The radios of the work modes (2000 to 2002) and the sensor types (2003 to 2008).
enum Radio : int {
    kPressureRadio = 2000, kTemperatureRadio = 2001, kFlapRadio = 2002,
    kCurrentRadio = 2003, kVoltageRadio = 2004, kCeramicRadio = 2005,
    kPt100Radio = 2006, kPt1000Radio = 2007, kResistanceRadio = 2008,
};
constexpr std::array<int, 3> kWorkRadios{kPressureRadio, kTemperatureRadio, kFlapRadio};
constexpr std::array<int, 6> kTypeRadios{kCurrentRadio, kVoltageRadio, kCeramicRadio,
                                         kPt100Radio, kPt1000Radio, kResistanceRadio};

// The kind a radio click picks (a work-mode radio its first kind).
std::optional<Kind> KindOfRadio(int id);
// The kind the instrument's work mode and excitation mode stand for; none
// for codes the pages do not know.
std::optional<Kind> KindOfCodes(int workMode, int excitationMode);
// The kind the checked radios name together, none when they do not belong
// together (or nothing is checked).
std::optional<Kind> CheckedKind(CWnd& dialog);

// Checks `workRadio` and `typeRadio` and unchecks every other radio of the
// page; enables the work-mode radios and, of the type radios, those listed.
void SetRadios(CWnd& dialog, int workRadio, int typeRadio, std::span<const int> typesEnabled);
// Unchecks every radio, disables the type radios (the state before a known
// kind is shown).
void ClearRadios(CWnd& dialog);

// Where a view puts one of the parameter controls: a rectangle in client
// pixels, shown where the template has it (left kShownInPlace), or hidden
// (any other left < 0).
struct Placement {
    int id;
    int left, top, right, bottom;
};
constexpr int kShownInPlace = -2;
constexpr int kHidden = -1;
void ApplyPlacements(CWnd& dialog, std::span<const Placement> layout);

// The numbers a page gives the frame around its radios (the radios are
// numbered alike on both pages).
struct ChoiceFrameIds {
    int title, topLine, workGroup, typeGroup, diagramGroup, caption, picture;
};
// The top of both pages' template: the title `title` and its rule, the
// work-mode and sensor-type radios in their groups and the frame of the
// wiring diagram with its caption and picture.
std::vector<ControlTemplate> SensorChoiceControls(const ChoiceFrameIds& ids, const char* title);

// A fixed text in place of a dictionary key (the Chinese-text editions').
struct Literal {
    const char* key;
    const char* text;
};

}  // namespace sensorcfg
