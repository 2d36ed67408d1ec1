/*
 * Supplies the fixed data behind the report templates: a table pairing field ids with keyword
 * texts, the field ids of the text inputs and combos, and the help lines. The keyword table and
 * the help lines are built on the first call and returned by reference, so callers share one copy
 * for the rest of the run. The two id lists are built anew on each call, because their content
 * depends on the general flag.
 */
#include "printinfo/template_ids.h"

#include <cstdio>
#include <string>

namespace printinfo::tpl {

const std::vector<KeywordField>& TemplateKeywordTable() {
    static const std::vector<KeywordField> table = [] {
        static std::vector<std::string> names;
        std::vector<std::pair<int, std::string>> rows;
        for (int k = 1; k <= 118; ++k) {
            char name[8];
            std::snprintf(name, sizeof name, "T%03d", k);
            rows.emplace_back(1000 + k, name);
        }
        // From here the ids no longer follow the keyword number: T120 is 1132 but T121 is 1134,
        // and T130 is 1129. These pairs have to be listed by hand.
        const std::pair<int, const char*> rest[] = {
            {1131, "T119"}, {1132, "T120"}, {1134, "T121"}, {1135, "T122"}, {1136, "T123"}, {1137, "T124"},
            {1138, "T125"}, {1139, "T126"}, {1140, "T127"}, {1141, "T128"}, {1142, "T129"}, {1143, "NAME1"},
            {1150, "TIME1"}, {1144, "NAME2"}, {1149, "TIME2"}, {1129, "T130"}};
        for (const auto& [field, name] : rest) rows.emplace_back(field, name);
        // Each table entry points into a string held by names. Without this reserve, a growing
        // vector would move its strings, and short ones keep their characters inside the object,
        // so pointers already stored would dangle.
        names.reserve(rows.size());
        std::vector<KeywordField> t;
        for (const auto& [field, name] : rows) {
            names.push_back(name);
            t.push_back({field, names.back().c_str()});
        }
        return t;
    }();
    return table;
}

std::vector<int> InterfaceTextFields(bool general) {
    std::vector<int> f{1001, 1002, 1003, 1004, 1006, 1007, 1009, 1010, 1011, 1015, 1012,
                       1016, 1013, 1017, 1014, 1018, 1131, 1134, 1136, 1137, 1138, 1139,
                       1140, 1141, 1142, 1143, 1144};
    for (int k = 0; k < kRows; ++k) f.push_back(kTheoryColumn + k);
    // The template path comes between the theory and source rows, so with general set each later
    // entry moves back by one position.
    if (general) f.push_back(kTemplatePath);
    for (int k = 0; k < kRows; ++k) f.push_back(kSourceColumn + k);
    f.push_back(kAccuracyClassField);
    for (int k = 0; k < kRows; ++k) f.push_back(kTheoryColumn + k);
    return f;
}

std::vector<int> InterfaceCombos(bool general) {
    if (general) return {kGroupsList, kPointsList, kTypeList};
    return {kPointsList};
}

const std::vector<const char*>& HelpTexts() {
    static const std::vector<const char*> texts{
        "1, 报告单模板使用:",
        "1.1, 在安装目录Template文件夹下, 使用标准模板, 或修改成用户自定义模板.",
        "1.2, 标准模板中关键字格式:T+数字. 关键字不可修改, 但可以删除.",
        "1.3, 用户可以修改标准模板中除关键字以外的文字, 表格等信息.",
        "1.4, 用户可以删除标准模板中的关键字, 文字等信息.",
        "1.5, 用户可以使用自己编辑好的模板.",
        "1.6, 界面会根据用户选择的模板显示界面必须填写的选项.",
        "2, 示值误差计算方法:",
        "I = I1 - I2.",
        "I:  示值误差",
        "I1: 正行程或反行程各个检定点的实际输出值",
        "I2: 各个检定点的理论输出值",
        "3, 回差计算方法:",
        "Ia = | Ib - Ic |.",
        "Ia:  回差.",
        "Ib: 正行程检定点的实际输出值.",
        "Ic: 反行程检定点的实际输出值.",
        "4, 准确度等级, 计算值(只做参考, 不写入模板文件):",
        "4.1, \"示值误差\"最大允许误差 = \"示值误差\"实测值 ÷ 量程.",
        "4.2, 准确度等级表(大于1.5级, 计算值显示未知)",
        "准确度等级",
        "\"示值误差\"最大允许误差",
        "0.05级",
        "±0.05%",
        "0.075级",
        "±0.075%",
        "0.1级",
        "±0.1%",
        "... ...",
        "... ...",
        "5, 合格不合格判定:",
        "5.1, \"示值误差\"的\"实测值\"是示值误差各检定点的最大误差值.",
        "5.2, \"回差\"的\"实测值\"是回差各检定点的最大误差值.",
        "5.1, 合格: \"示值误差\"和\"回差\"的实测值误差小于最大允许值.",
        "5.2, 不合格: \"示值误差\"和\"回差\"的实测值误差大于最大允许值.",
        "6, 操作说明:",
        "6.1, 报告单模板是.docx文件, 不需要安装其他软件.",
        "6.2, 在界面\"报告单模板\"项中, 选择'标准模板'或者编辑好的模板.",
        "6.3, 在界面上填写检验信息, 选择\"检定类型\", \"行程组数\"和\"检定点数\".",
        "6.4, 点击采集按钮, 采集每个行程对应的数据.",
        "6.5, 每个行程必须完成正反两个行程的采集.",
        "6.6, 所有行程采集完成后, 点击\"计算检定结果\"按钮.",
        "6.7, 点击\"输出报告单\"按钮, 软件将会根据模板输出报告单."};
    return texts;
}

}  // namespace printinfo::tpl
