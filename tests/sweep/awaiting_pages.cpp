#include "shipped_pages.h"

namespace sweep {

// Pages whose writes do not yet refuse every bad value the framework's way
// (each named with what the sweep saw of it in the commit that added it).
// Take a page off this list once its fields go through page::ReadTypedValue.
const std::vector<std::string> kPagesAwaitingTypedValues = {
    "AdditionalFuncPage01",  // its own "Enter a valid number."
    "AdditionalFuncPage02",  // its own "Enter a valid number."
    "AdditionalFuncPage03",  // its own "Enter a valid number."
    "AdditionalFuncPage04",  // its own "错误: 输入的不是有效数字!"
    "BasicSetPage01",  // its own "Enter a valid number."
    "BasicSetPage02",  // its own "Enter a valid number."
    "BasicSetPage03",  // its own "Enter a valid number."
    "BasicSetPage04",  // its own "Enter a valid number."
    "BasicSetPage05",  // its own "Enter a valid number."
    "BasicSetPage06",  // its own "Enter a valid number."
    "BasicSetPage07",  // its own "Enter a valid number."
    "BasicSetPage08",  // its own "Enter a valid number."
    "BasicSetPage09",  // its own "Enter a valid number."
    "BasicSetPage10",  // its own "Enter a valid number."
    "BasicSetPage11",  // its own "Enter a valid number."
    "BasicSetPage12",  // its own "Enter a valid number."
    "BasicSetPage13",  // its own "错误: 输入的不是有效数字!"
    "BasicSetPage14",  // its own "Enter a valid number."
    "BasicSetPage15",  // its own "Enter a valid number."
    "DensitySnsrConfigPage01",  // its own "错误: "输入取中"范围超限!" and others
    "DrynessCompensatePage01",  // its own "错误：液化温度范围不合理！(范围: 0 ~ 40.0 degC)"
    "FloatPage01",  // its own "Enter the upper range value." and others
    "FloatPropertiesPage01",  // its own "Error: enter a valid number."
    "GPTempTrimPage01",  // sends frames for empty/abc/nan/1e999; its own "错误: 请输入当前温度值!" and others
    "HighLowTrimPage01",  // its own "Please enter a valid calibration value." and others
    "HighLowTrimPage02",  // its own "Please enter a valid calibration value." and others
    "HighLowTrimPage03",  // its own "Please enter a valid calibration value." and others
    "HighLowTrimPage04",  // its own "Please enter a valid calibration value." and others
    "HighLowTrimPage05",  // its own "错误: 上下限校准数据不能为空!" and others
    "InformationPage01",  // sends frames for empty/abc/nan/1e999; its own "Error: the year is not valid (four di..." and others
    "InformationPage02",  // sends frames for empty/abc/nan/1e999; its own "Error: the year is not valid (four di..." and others
    "InformationPage03",  // sends frames for empty/abc/nan/1e999; its own "Error: the final assembly number is o..."
    "InformationPage04",  // sends frames for empty/abc/nan/1e999; its own "错误: 装配代码超限!" and others
    "InformationPage05",  // sends frames for empty/abc/nan/1e999; its own "Error: the final assembly number is o..."
    "LineTrimPage01",  // its own "Error: please select the number of tr..."
    "LineTrimPage02",  // its own "Error: please select the number of tr..."
    "LineTrimPage03",  // its own "Error: please select the number of tr..."
    "LineTrimPage04",  // its own "Error: please select the number of tr..."
    "LineTrimPage05",  // its own "Error: please select the number of tr..."
    "LineTrimPage06",  // its own "Error: please select the number of tr..."
    "LineTrimPage07",  // its own "Error: please select the number of tr..."
    "LineTrimPage08",  // its own "错误: 请选择线性化点数!"
    "LineTrimPage09",  // its own "错误: 请选择线性化点数!"
    "LinearisationPage01",  // its own "错误: 标定数据不能为空!" and others
    "MultiParametersPage01",  // sends frames for empty/abc/nan/1e999; its own "Error: enter a valid number."
    "NormalSettingPage01",  // sends frames for empty/abc/nan/1e999; its own "错误: 装配代码超限!" and others
    "RerangePage01",  // sends frames for 1e999; its own "Error: enter a valid number." and others
    "RerangePage02",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage03",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage04",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage05",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage06",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage07",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage08",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage09",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage10",  // sends frames for 1e999; its own "错误: 请输入有效的数值!" and others
    "RerangePage11",  // sends frames for 1e999; its own "Enter a valid number." and others
    "RerangePage12",  // sends frames for 1e999; its own "错误: 请输入有效的数值!" and others
    "RerangePage13",  // sends frames for 1e999; its own "错误: 请输入有效的数值!" and others
    "SnsrManuConfigPage02",  // its own "Error: enter a valid number." and others
    "SnsrManuConfigPage04",  // its own "Error: enter a valid number." and others
    "SnsrManuConfigPage05",  // its own "Error: enter a valid number." and others
    "SnsrManuConfigPage06",  // its own "错误: 请输入有效的数字!" and others
    "SnsrManuConfigPage07",  // its own "错误: 请输入有效的数字!" and others
    "SnsrManuConfigPage09",  // its own "Error: enter a valid number." and others
    "TempPresSnsrTrimPage01",  // sends frames for empty; its own "错误: 请输入有效的数值!" and others
    "TempRangePage01",  // its own "错误: 温度表量程上限不能为空!" and others
    "UserTrimPage01",  // its own "Error: please select the number of tr..."
    "UserTrimPage02",  // its own "错误: 频率倍数不是有效数字!"
    "UserTrimPage03",  // its own "Error: please select the number of tr..."
    "UserTrimPage04",  // its own "Error: please select the number of tr..."
    "UserTrimPage05",  // its own "Error: please select the number of tr..."
    "UserTrimPage06",  // its own "Error: please select the number of tr..."
    "UserTrimPage07",  // its own "Error: please select the number of tr..."
    "VortexParameterPage01",  // its own "错误: 流量系数范围超限!" and others
    "VortexParameterPage02",  // its own "错误: 输入的不是有效数字!"
};

const std::vector<std::string> kPagesAwaitingSilentReadBox = {
    "ReviewPage01",  // its failed entry read is told by the red note alone, no box
    "ReviewPage13",  // its failed entry read is told by the red note alone, no box
    "ReviewPage14",  // its failed entry read is told by the red note alone, no box
};

}  // namespace sweep
