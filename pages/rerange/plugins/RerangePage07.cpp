// RerangePage07: the range page of the B713 level transmitter (length units,
// sensor limits written in millimetres).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage07", .pageIdCaption = "Note", .pageIdCaptionKey = nullptr,
    .layout = Layout::Base07, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::LengthFt(),
    .limitsEditable = true, .limitWrite = LimitWrite::Millimetre,
    .factor = {},
    .customUnit = page::CustomUnitFamily::FiveCharWithCode,
    .extraRead = ExtraRead::None,
    .readProgress = 2, .writeProgress = 4, .unitProgress = 4,
    .refreshSensorAfterRange = false, .unitSends128 = true, .unitFailure = UnitFailure::KeepSelection,
    .serialCheckedAlways = false, .queryWriteProtect = false, .rangeLineEnables = false,
    .writeBoxTiming = BoxTiming::AfterEndBusy,
    .dialogBrush = true,
};

const RerangePage page{kVariant};

}  // namespace
