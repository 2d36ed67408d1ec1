// RerangePage02: the range page of the B711 pressure transmitter (the base page).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

// Designated initializers must follow the member order of Variant; members left out keep their
// defaults, so "Note" is shown as is.
const Variant kVariant{
    .pageId = "RerangePage02", .pageIdCaption = "Note",
    .layout = Layout::Base, .workerShows = false,
    .unitList = UnitList::Fixed, .units = units::Pressure(),
    .limitsEditable = true, .limitWrite = LimitWrite::KiloPascal,
    .factor = page::pressure_build::kReadsDivisor,
    .customUnit = page::CustomUnitFamily::SixCharText,
    .extraRead = ExtraRead::CustomUnitGuarded,
    .readProgress = 3, .writeProgress = 4, .unitProgress = 4,
    .unitSends128 = true, .unitFailure = UnitFailure::KeepSelection,
    .writeBoxTiming = BoxTiming::AfterEndBusy,
};

// Must stay below kVariant, since statics in one file initialize in order; the dialog keeps only a
// reference to its variant.
const RerangePage page{kVariant};

}  // namespace
