#include "shipped_pages.h"

namespace sweep {

// Pages whose writes do not yet refuse every bad value the framework's way
// (each named with what the sweep saw of it when last run over them all).
// Take a page off this list once its fields go through page::ReadTypedValue.
const std::vector<std::string> kPagesAwaitingTypedValues = {
    "GPTempTrimPage01",  // its trim points write (15032) is refused with its own empty text while the other three points are empty, and they are empty until the read button fills them; names a point "低点 采集值(ohm)" (row and column), a field with one label cannot say so
    "LineTrimPage01",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage02",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage03",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage04",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage05",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage06",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage07",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage08",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage09",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "UserTrimPage01",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "UserTrimPage03",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "UserTrimPage04",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "UserTrimPage05",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "UserTrimPage06",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "UserTrimPage07",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
};

// The review pages whose failed entry read is told by the red note above the
// re-enter button alone, without a box: that is how those pages are meant to
// tell it.  Each with its note's id.
const std::vector<std::pair<std::string, int>> kPagesToldSilentByTheirNote = {
    {"ReviewPage01", 3016},
    {"ReviewPage13", 3016},
    {"ReviewPage14", 3016},
};

}  // namespace sweep
