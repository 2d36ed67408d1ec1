// RerangePage03: the range page of the B711 firmware whose custom unit has
// three values (the length divisor third), 27 units.
#include "platform/text_key.h"
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage03", .pageIdCaption = "", .pageIdCaptionKey = TEXT_KEY("warning"),
    .layout = Layout::Tall, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::PressureNoFt4(),
    .limitsEditable = true, .limitWrite = LimitWrite::KiloPascal,
    .factor = page::pressure_build::kReadsThirdDivisorPrecise,
    .customUnit = page::CustomUnitFamily::FiveCharThreeValues,
    .extraRead = ExtraRead::CustomUnitGuarded,
    .readProgress = 3, .writeProgress = 5, .unitProgress = 4,
    .unitSends128 = true, .unitFailure = UnitFailure::ClearThenBox,
    .queryWriteProtect = true,
    .writeBoxTiming = BoxTiming::BeforeEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
