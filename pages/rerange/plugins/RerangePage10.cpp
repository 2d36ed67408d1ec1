// RerangePage10: the range page of the B712 flow transmitter (36 flow units
// chosen by the flow kind; Chinese texts compiled in).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage10", .pageIdCaption = "提示",
    .layout = Layout::Line06, .workerShows = true,
    .unitList = UnitList::ByFlowKind, .units = units::FlowAll(),

    .extraRead = ExtraRead::FlowKind,
    .readProgress = 3, .writeProgress = 3, .unitProgress = 3,
    .unitFailure = UnitFailure::KeepSelection,
    .serialCheckedAlways = true, .rangeLineEnables = true,
    .writeBoxTiming = BoxTiming::AtOnce,
    .readFailed = {nullptr, "错误: 命令发送失败!"},
    .serialFailed = {nullptr, "错误: 传感器序列号写入失败!"},
    .rangeFailed = {nullptr, "错误: 变送器量程上下限写入失败!"},
    .unitFailed = {nullptr, "错误: 命令发送失败"},
    .serialOutOfRange = {nullptr, "错误: 传感器序列号超限!范围(0 ~ 16777215)"},
    .compiledTexts = true, .ownFonts = true,
};

const RerangePage page{kVariant};

}  // namespace
