// RerangePage04: the range page of the B711 pressure transmitter, firmware 07
// (the base of its line: degF offered, the worker's pages).
#include "platform/text_key.h"
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage04", .pageIdCaption = "", .pageIdCaptionKey = TEXT_KEY("warning"),
    .layout = Layout::Tall, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::PressureWithDegF(),
    .limitsEditable = true, .limitWrite = LimitWrite::KiloPascal,
    .factor = page::pressure_build::kReadsDivisor,
    .customUnit = page::CustomUnitFamily::SixCharText,
    .extraRead = ExtraRead::CustomUnitGuarded,
    .readProgress = 3, .writeProgress = 5, .unitProgress = 4,
    .unitSends128 = true, .unitFailure = UnitFailure::ClearThenBox,
    .queryWriteProtect = true,
    .writeBoxTiming = BoxTiming::BeforeEndBusy,
};

const RerangePage page{kVariant};

}  // namespace
