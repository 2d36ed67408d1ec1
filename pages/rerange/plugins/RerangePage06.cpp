// RerangePage06: the range page of the B712 flow transmitter with totals
// (the base of its line: the unit list follows the primary variable's kind).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage06", .pageIdCaption = "Note",
    .layout = Layout::Line06, .workerShows = false,
    .unitList = UnitList::ByPvKind, .units = {},

    .extraRead = ExtraRead::PvKind,
    .readProgress = 3, .writeProgress = 4, .unitProgress = 3,
    .refreshSensorAfterRange = true, .unitFailure = UnitFailure::BoxThenClear,
    .serialCheckedAlways = true, .rangeLineEnables = true,
    .writeBoxTiming = BoxTiming::AfterEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
