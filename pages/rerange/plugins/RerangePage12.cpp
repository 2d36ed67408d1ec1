// RerangePage12: the range page of the B713 cut-off firmware (length units,
// sensor limits shown only, the write's own Chinese messages).
#include "rerange/rerange_dlg.h"

namespace {

using namespace rerange;

const Variant kVariant{
    .pageId = "RerangePage12", .pageIdCaption = "Note",
    .layout = Layout::Mid, .workerShows = true,
    .unitList = UnitList::Fixed, .units = units::LengthInchFirst(),


    .readProgress = 2, .writeProgress = 3, .unitProgress = 3,
    .unitFailure = UnitFailure::ClearThenBox,
    .queryWriteProtect = true,
    .writeBoxTiming = BoxTiming::AtOnce,
    .serialFailed = {nullptr, "错误: 传感器序列号写入失败!"},
    .rangeFailed = {nullptr, "错误: 变送器量程上下限写入失败!"},
    .serialOutOfRange = {nullptr, "错误: 传感器序列号超限!范围(0 ~ 16777215)"},
    .dialogBrush = true,
};

const RerangePage page{kVariant};

}  // namespace
