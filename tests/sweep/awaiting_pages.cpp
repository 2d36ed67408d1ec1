#include "shipped_pages.h"

namespace sweep {

// Pages whose writes do not yet refuse every bad value the framework's way
// (each named with what the sweep saw of it when last run over them all).
// Take a page off this list once its fields go through page::ReadTypedValue.
const std::vector<std::string> kPagesAwaitingTypedValues = {
    "AdditionalFuncPage04",  // its own "错误: 输入的不是有效数字!"
    "BasicSetPage13",  // its own "错误: 输入的不是有效数字!"
    "DensitySnsrConfigPage01",  // its own "输入取中不是有效的数值，请输入数值。" and others
    "DrynessCompensatePage01",  // its own "错误：液化温度范围不合理！(范围: 0 ~ 40.0 degC)"
    "FloatPage01",  // its own "请输入量程下限。" and others
    "GPTempTrimPage01",  // its trim points write (15032) is refused with its own empty text while the other three points are empty, and they are empty until the read button fills them; names a point "低点 采集值(ohm)" (row and column), a field with one label cannot say so
    "HighLowTrimPage05",  // names its trim data fields by column and row ("下限校准 标定值"); a field with one label reads "标定值" for both points
    "InformationPage01",  // sends frames for 1e999/2156; 0 boxes for some cases; its own "错误: 装配代码超限!" and others
    "InformationPage02",  // sends frames for 1e999/2156; 0 boxes for some cases; its own "错误: 装配代码超限!" and others
    "InformationPage03",  // sends frames for 1e999; 0 boxes for some cases; its own "错误: 装配代码超限!" and others
    "InformationPage04",  // sends frames for 1e999; 0 boxes for some cases; its own "错误: 装配代码超限!" and others
    "InformationPage05",  // sends frames for 1e999; 0 boxes for some cases; its own "错误: 装配代码超限!" and others
    "LineTrimPage01",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage02",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage03",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage04",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage05",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage06",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage07",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage08",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LineTrimPage09",  // no frame now; its rows are named by point ("线性化1点的原始采集值"), not by a label, and the other rows are empty on entry, so a bad value in a calibration edit is told as the empty collected value before it
    "LinearisationPage01",  // names its fields by row and column ("低点 采集值(ohm)"); a field with one label reads "低点" for both columns
    "NormalSettingPage01",  // sends frames for 1e999; 0 boxes for some cases; its own "错误: 装配代码超限!" and others
    "RerangePage01",  // sends frames for 1e999; 0 boxes for some cases; its own "错误: 请输入有效的数字!" and others
    "RerangePage02",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage03",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage04",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage05",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage06",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage07",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage08",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage09",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage10",  // sends frames for 1e999; 0 boxes for some cases; its own "错误: 请输入有效的数值!" and others
    "RerangePage11",  // sends frames for 1e999; 0 boxes for some cases; its own "请输入有效的数值。" and others
    "RerangePage12",  // sends frames for 1e999; 0 boxes for some cases; its own "错误: 请输入有效的数值!" and others
    "RerangePage13",  // sends frames for 1e999; 0 boxes for some cases; its own "错误: 请输入有效的数值!" and others
    "SnsrManuConfigPage02",  // its own "错误: 激励电流值不能为空!" and others
    "SnsrManuConfigPage04",  // its own "错误: 激励电流值不能为空!" and others
    "SnsrManuConfigPage05",  // its own "错误: 激励电流值不能为空!" and others
    "SnsrManuConfigPage06",  // its own "错误: 激励电流值不能为空!" and others
    "SnsrManuConfigPage07",  // its own "错误: 激励电流值不能为空!" and others
    "SnsrManuConfigPage09",  // its own "错误: 激励电流值不能为空!" and others
    "TempPresSnsrTrimPage01",  // names its points by row and column ("零点 采集值(mV)"); a field with one label reads "零点" for both columns
    "TempRangePage01",  // its own "错误: 温度表量程下限不能为空!" and others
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
