// RerangePage11: the range page of the temperature transmitter (temperature
// units, sensor limits shown only).
#include "platform/text_key.h"
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage11", .pageIdCaption = "", .pageIdCaptionKey = TEXT_KEY("warning"),
    .layout = Layout::Tall11, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::Temperature(),


    .readProgress = 2, .writeProgress = 3, .unitProgress = 3,
    .unitFailure = UnitFailure::ClearThenBox,
    .queryWriteProtect = true,
    .writeBoxTiming = BoxTiming::BeforeEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
