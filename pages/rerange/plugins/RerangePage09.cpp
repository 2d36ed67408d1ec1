// RerangePage09: the range page of the B712 flow transmitter with the user
// unit factor (28 flow units and Special).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage09", .pageIdCaption = "Note",
    .layout = Layout::Line06, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::FlowWithSpecial(),


    .readProgress = 2, .writeProgress = 3, .unitProgress = 3,
    .unitFailure = UnitFailure::KeepSelection,
    .serialCheckedAlways = true, .rangeLineEnables = true,
    .writeBoxTiming = BoxTiming::AfterEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
