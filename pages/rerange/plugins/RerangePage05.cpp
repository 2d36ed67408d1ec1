// RerangePage05: the range page of the B711 firmware 11 (25 units, rounded
// factors, the custom unit read without data).
#include "platform/text_key.h"
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage05", .pageIdCaption = "", .pageIdCaptionKey = TEXT_KEY("warning"),
    .layout = Layout::Tall, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::PressureShort(),
    .limitsEditable = true, .limitWrite = LimitWrite::KiloPascal,
    .factor = page::pressure_build::kRoundedNoDivisor,
    .customUnit = page::CustomUnitFamily::FiveCharWithCode,
    .extraRead = ExtraRead::CustomUnitPlain,
    .readProgress = 3, .writeProgress = 5, .unitProgress = 4,
    .unitSends128 = true, .unitFailure = UnitFailure::ClearThenBox,
    .queryWriteProtect = true,
    .writeBoxTiming = BoxTiming::BeforeEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
