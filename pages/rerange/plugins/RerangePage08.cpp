// RerangePage08: the range page of the B712 flow transmitter with the user
// unit factor, firmware without alarm modes (28 flow units).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage08", .pageIdCaption = "Note",
    .layout = Layout::Line06, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::Flow(),


    .readProgress = 2, .writeProgress = 3, .unitProgress = 3,
    .unitFailure = UnitFailure::KeepSelection,
    .serialCheckedAlways = true, .rangeLineEnables = true,
    .writeBoxTiming = BoxTiming::AfterEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
