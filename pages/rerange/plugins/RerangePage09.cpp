// RerangePage09: the range page of the B712 flow transmitter with the user
// unit factor (28 flow units and Special).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage09", .pageIdCaption = "Note", .pageIdCaptionKey = nullptr,
    .layout = Layout::Line06, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::FlowWithSpecial(),
    .limitsEditable = false, .limitWrite = LimitWrite::None,
    .factor = {},
    .customUnit = page::CustomUnitFamily::None,
    .extraRead = ExtraRead::None,
    .readProgress = 2, .writeProgress = 3, .unitProgress = 3,
    .refreshSensorAfterRange = false, .unitSends128 = false, .unitFailure = UnitFailure::KeepSelection,
    .serialCheckedAlways = true, .queryWriteProtect = false, .rangeLineEnables = true,
    .writeBoxTiming = BoxTiming::AfterEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
