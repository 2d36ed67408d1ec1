/*
 * Supplies the code and text lists behind the page's drop-down boxes, the caption of a flow mode,
 * and the two variant objects that pick a page form. The lists have static storage, and each
 * variant is built on first use and then kept for the whole run.
 */
#include "vortex/frame.h"

#include "common/unit_lists.h"

namespace vortex {

namespace {

constexpr page::CodeText kFlowModes[] = {{0, "液体体积"}, {1, "液体质量"},       {2, "气体体积"},
                                         {3, "气体质量"}, {4, "蒸汽体积"},       {5, "蒸汽质量(PT)"},
                                         {6, "饱和蒸汽质量(T)"}, {7, "饱和蒸汽质量(P)"}};
constexpr page::CodeText kWorkModes[] = {
    {0, "F_1:抗震模式"}, {1, "F_2:标准模式"}, {2, "F_3:涡轮模式"}, {3, "F_4:测试模式"}};
constexpr page::CodeText kMedia[] = {{0, "液体"}, {1, "气体"}};
constexpr page::CodeText kAutoGains[] = {{1, "开启"}, {0, "关闭"}};
constexpr page::CodeText kStartSuppressions[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}};
// Indexed by flow mode, so the order must follow the codes in kFlowModes: code 5 gives "(Steam
// PT)".
constexpr const char* kModeTexts[] = {"(Liquid QV)", "(Liquid QM)", "(Gas QV)",      "(Gas QM)",
                                      "(Steam QV)",  "(Steam PT)",  "(SAT Steam T)", "(SAT Steam P)"};

}  // namespace

page::CodeTextTable FlowModeTable() { return kFlowModes; }
page::CodeTextTable WorkModeTable() { return kWorkModes; }
page::CodeTextTable PulseUnitTable() { return page::units::Pulse(); }
page::CodeTextTable MediumTable() { return kMedia; }
page::CodeTextTable AutoGainTable() { return kAutoGains; }
page::CodeTextTable StartSuppressionTable() { return kStartSuppressions; }

// A code outside 0 to 7, such as -1 or 8, gives "(Unknown)" instead of reading past the array.
const char* ModeText(int flowMode) {
    if (flowMode < 0 || flowMode >= static_cast<int>(std::size(kModeTexts))) return "(Unknown)";
    return kModeTexts[flowMode];
}

bool IsLiquidMode(int flowMode) { return flowMode == 0 || flowMode == 1; }

const Variant& Variant01() {
    static const Variant v{Form::Full};
    return v;
}

const Variant& Variant02() {
    static const Variant v{Form::V1};
    return v;
}

}  // namespace vortex
