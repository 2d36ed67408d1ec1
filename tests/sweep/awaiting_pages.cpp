#include "shipped_pages.h"

namespace sweep {

// Pages whose writes do not yet refuse every bad value the framework's way
// (each named with what the sweep saw of it when last run over them all).
// Take a page off this list once its fields go through page::ReadTypedValue.
const std::vector<std::string> kPagesAwaitingTypedValues = {
    "AdditionalFuncPage04",  // "错误: 输出灵敏度系数不合理!" past 0 to 60 (1e999 too): its own text is fixed Chinese in English too, which a list entry cannot name yet
    "DensitySnsrConfigPage01",  // "错误: \"输入取中\"范围超限!" and the like past a count's bounds: its own text is fixed Chinese in English too, which a list entry cannot name yet
    "DrynessCompensatePage01",  // "错误：液化温度范围不合理！(范围: 0 ~ 40.0 degC)" past 40 (1e999 too): its own text is fixed Chinese in English too, which a list entry cannot name yet
    "InformationPage04",  // "错误: 装配代码超限!", "错误: 年份数据输入不合理!" and the like: its own text is fixed Chinese in English too, which a list entry cannot name yet
    "NormalSettingPage01",  // "错误: 装配代码超限!", "错误: 年份数据输入不合理!" and the like: its own text is fixed Chinese in English too, which a list entry cannot name yet
    "RerangePage10",  // "错误: 传感器序列号超限!范围(0 ~ 16777215)" past 16777215: its own text is fixed Chinese in English too, which a list entry cannot name yet
    "RerangePage12",  // "错误: 传感器序列号超限!范围(0 ~ 16777215)" past 16777215: its own text is fixed Chinese in English too, which a list entry cannot name yet
    "RerangePage13",  // "错误: 传感器序列号超限!范围(0 ~ 16777215)" past 16777215: its own text is fixed Chinese in English too, which a list entry cannot name yet
    "SnsrManuConfigPage06",  // "错误: 激励电流值不能为空!" emptied, "错误: 激励电流值超出范围!" past 0.1 to 2.0: its own text is fixed Chinese in English too, which a list entry cannot name yet
    "SnsrManuConfigPage07",  // "错误: 激励电流值不能为空!" emptied, "错误: 激励电流值超出范围!" past 0.1 to 2.0: its own text is fixed Chinese in English too, which a list entry cannot name yet
    "TempRangePage01",  // "错误: 温度表量程下限不能为空!" and "...上限不能为空!" emptied: its own text is fixed Chinese in English too, which a list entry cannot name yet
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
