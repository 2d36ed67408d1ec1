#include "shipped_pages.h"

namespace sweep {

// Pages whose writes do not yet refuse every bad value the framework's way
// (each named with what the sweep saw of it when last run over them all).
// Take a page off this list once its fields go through page::ReadTypedValue.
const std::vector<std::string> kPagesAwaitingTypedValues = {
    "GPTempTrimPage01",  // its own "请输入有效的数值, 数据不能为空。" and others
    "HighLowTrimPage05",  // its empty entries refused with "错误: 上下限校准数据不能为空!" in English too; names its fields "上限校准 标定值" and the like, not as their labels
    "LineTrimPage01",  // its own "错误: 请选择线性化点数!" and others
    "LineTrimPage02",  // its own "错误: 请选择线性化点数!" and others
    "LineTrimPage03",  // its own "错误: 请选择线性化点数!" and others
    "LineTrimPage04",  // its own "错误: 请选择线性化点数!" and others
    "LineTrimPage05",  // its own "错误: 请选择线性化点数!" and others
    "LineTrimPage06",  // its own "错误: 请选择线性化点数!" and others
    "LineTrimPage07",  // its own "错误: 请选择线性化点数!" and others
    "LineTrimPage08",  // its own "错误: 请选择线性化点数!"
    "LineTrimPage09",  // its own "错误: 请选择线性化点数!"
    "LinearisationPage01",  // its own "错误: 标定数据不能为空!" and others
    "TempPresSnsrTrimPage01",  // its own "错误: "大气压力"范围超限! (范围: 0.0~200.0 kPa)." and others
    "UserTrimPage01",  // its own "错误: 请选择线性化点数!" and others
    "UserTrimPage02",  // its own "错误: 频率倍数范围超限!"
    "UserTrimPage03",  // its own "错误: 请选择线性化点数!" and others
    "UserTrimPage04",  // its own "错误: 请选择线性化点数!" and others
    "UserTrimPage05",  // its own "错误: 请选择线性化点数!" and others
    "UserTrimPage06",  // its own "错误: 请选择线性化点数!" and others
    "UserTrimPage07",  // its own "错误: 请选择线性化点数!" and others
    "VortexParameterPage01",  // its own "错误: 流量系数范围超限!" for 1e999, in English too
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
