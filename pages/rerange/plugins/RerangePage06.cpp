// RerangePage06: the range page of the B712 flow transmitter with totals
// (the base of its line: the unit list follows the primary variable's kind).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage06", .pageIdCaption = "Note", .pageIdCaptionKey = nullptr,
    .layout = Layout::Line06, .workerShows = false,
    .unitList = UnitList::ByPvKind, .units = {},
    .limitsEditable = false, .limitWrite = LimitWrite::None,
    .factor = {},
    .customUnit = page::CustomUnitFamily::None,
    .extraRead = ExtraRead::PvKind,
    .readProgress = 3, .writeProgress = 4, .unitProgress = 3,
    .refreshSensorAfterRange = true, .unitSends128 = false, .unitFailure = UnitFailure::BoxThenClear,
    .serialCheckedAlways = true, .queryWriteProtect = false, .rangeLineEnables = true,
    .writeBoxTiming = BoxTiming::AfterEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
