// RerangePage07: the range page of the B713 level transmitter (length units,
// sensor limits written in millimetres).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage07", .pageIdCaption = "Note",
    .layout = Layout::Base07, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::LengthFt(),
    .limitsEditable = true, .limitWrite = LimitWrite::Millimetre,
    .customUnit = page::CustomUnitFamily::FiveCharWithCode,
    .readProgress = 2, .writeProgress = 4, .unitProgress = 4,
    .unitSends128 = true, .unitFailure = UnitFailure::KeepSelection,
    .writeBoxTiming = BoxTiming::AfterEndBusy,
    .dialogBrush = true,
};

const RerangePage page{kVariant};

}  // namespace
