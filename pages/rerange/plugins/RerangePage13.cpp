// RerangePage13: the range page of the B711 firmware with built-in Chinese
// texts (25 units, exact factors without the length divisor).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

// Shared by the read and the unit-change failures. The Message entries below leave the key null,
// so the dialog shows this text as it stands.
constexpr const char* kSendFailed = "错误: 命令发送失败";

// The progress counts match the most commands each job can send: a read sends 14, 15 and 239 (3),
// a write 49, 132, 14, 35 and 15 (5), a unit change 44, 14, 15 and 128 (4).
const Variant kVariant{
    .pageId = "RerangePage13", .pageIdCaption = "提示",
    .layout = Layout::Mid, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::PressureShort(),
    .limitsEditable = true, .limitWrite = LimitWrite::KiloPascal,
    .factor = page::pressure_build::kExactNoDivisor,
    .customUnit = page::CustomUnitFamily::FiveCharWithCode,
    .extraRead = ExtraRead::CustomUnitPlain,
    .readProgress = 3, .writeProgress = 5, .unitProgress = 4,
    .unitSends128 = true, .unitFailure = UnitFailure::ClearThenBox,
    .queryWriteProtect = true,
    .writeBoxTiming = BoxTiming::AtOnce,
    .readFailed = {nullptr, kSendFailed},
    .serialFailed = {nullptr, "错误: 传感器序列号写入失败!"},
    .limitsFailed = {nullptr, "错误: 传感器量程上下限写入失败!"},
    .rangeFailed = {nullptr, "错误: 变送器量程上下限写入失败!"},
    .unitFailed = {nullptr, kSendFailed},
    .serialOutOfRange = {nullptr, "错误: 传感器序列号超限!范围(0 ~ 16777215)"},
    .compiledTexts = true, .ownFonts = true, .dialogBrush = true,
};

// Constructing it registers the page, so it must stay below kVariant, which it reads.
const RerangePage page{kVariant};

}  // namespace
