// BasicSetPage05: BasicSetPage04 with level units, a linear-only output, the
// level pages' fault currents and a narrower cut-off, and without the
// square-root mode.  Built from BasicSetPage04's tables; only the
// differences are written here.
#include "basicset/level_family.h"
#include "basicset/variant04.h"
#include "basicset/variant05.h"

#include <algorithm>
#include <array>

namespace basicset {
namespace v05 {
namespace {

using page::CodeText;
using namespace v04;

// The same six level units as the float pages, in this page's own order.
constexpr std::array<CodeText, 6> kLevelUnits{
    {{49, "mm"}, {48, "cm"}, {45, "m"}, {44, "ft"}, {47, "inch"}, {253, "Special"}}};
// With a single entry the combo box can offer nothing but code 0. Its length appears as a literal
// 1 in Make, so another entry needs that number changed too.
constexpr std::array<CodeText, 1> kLinearEn{{{0, "Linear"}}};
constexpr std::array<CodeText, 1> kLinearCn{{{0, "线性"}}};

constexpr float kCutOffMax = 3.0f;
constexpr std::uint8_t kFunctionFlagsRead = 184;
constexpr std::uint8_t kFunctionFlagsWrite = 185;

// Repeats the check of BasicSetPage04, whose function and limit are local to its own source file.
// Here 3.0 passes and 3.1 is refused.
std::string CheckCutOff(const ControlSnapshot& s) {
    const auto changed = [&s](int id) { const auto it = s.find(id); return it != s.end() && it->second.changed; };
    if (!changed(kCutOffMode) && !changed(kCutOffValue)) return {};
    const auto it = s.find(kCutOffValue);
    const float value = it == s.end() ? 0.0f : it->second.value;
    return value >= 0.0f && value <= kCutOffMax ? std::string{} : std::string{"err_cut_out_range"};
}

template <typename T>
void EraseIf(std::vector<T>& items, auto predicate) {
    items.erase(std::remove_if(items.begin(), items.end(), predicate), items.end());
}

// The capture copies the initializer_list, not its elements. That is sound because the temporary
// array lives until the call ends and the predicate is used up within it. Ids that are not in the
// list are ignored.
void Remove(std::vector<int>& ids, std::initializer_list<int> gone) {
    EraseIf(ids, [gone](int id) { return std::find(gone.begin(), gone.end(), id) != gone.end(); });
}

// The control must have a binding, since the search result is dereferenced without a test. The
// reference becomes invalid once v.combos is erased from or grows, so Make assigns through it at
// once.
ComboBinding& BindingOf(Variant& v, int control) {
    return *std::find_if(v.combos.begin(), v.combos.end(), [control](const ComboBinding& b) { return b.control == control; });
}

Variant Make() {
    // A full copy, so whatever is not altered below follows BasicSetPage04, including later
    // additions to it.
    Variant v = Variant04();
    constexpr int kSqrtModeLabel = 12032;

    // The square-root mode has to go from every place that mentions it: read step, write block,
    // combo box, control lists, shown values and dependents. A read step left behind would wait
    // for FunctionFlags, which this page no longer decodes.
    EraseIf(v.readSteps, [](const ReadStep& s) { return s.command == kFunctionFlagsRead; });
    EraseIf(v.blocks, [](const WriteBlock& b) {
        return std::find(b.controls.begin(), b.controls.end(), kSqrtMode) != b.controls.end();
    });
    EraseIf(v.combos, [](const ComboBinding& b) { return b.control == kSqrtMode; });
    BindingOf(v, kRangeUnit) = {kRangeUnit, kLevelUnits.data(), kLevelUnits.data(), static_cast<int>(kLevelUnits.size()),
                                &BasicSetData::RangeUnit};
    BindingOf(v, kTransfer) = {kTransfer, kLinearEn.data(), kLinearCn.data(), 1, &BasicSetData::TransferFunction};
    const page::CodeTextTable faultEn = level::AlarmCurrents(true);
    const page::CodeTextTable faultCn = level::AlarmCurrents(false);
    // The English size is used for both languages, so the two tables must have equal length.
    BindingOf(v, kFaultCurrent) = {kFaultCurrent, faultEn.data(), faultCn.data(), static_cast<int>(faultEn.size()),
                                   &BasicSetData::AlarmDirection};
    v.checks = {CheckCutOff};
    Remove(v.editableControls, {kSqrtMode});
    Remove(v.pageControls, {kSqrtMode, kSqrtModeLabel});

    // The inherited function is copied before v.showValues is replaced, and captured by value.
    // Calling v.showValues inside the lambda would make it call itself, and a captured reference
    // to the local v would dangle after the return.
    const auto show04 = v.showValues;
    v.showValues = [show04](const BasicSetData& d) {
        ShownValues shown = show04(d);
        shown.erase(kSqrtMode);
        return shown;
    };
    // Written anew and not wrapped, because the inherited version also has an entry for the
    // square-root mode.
    v.dependents = [](const BasicSetData& d) {
        const bool cutOff = d.ConfigByte2.GetBits(4, 1) != 0;
        return std::map<int, bool>{{kCutOffMode, cutOff}, {kCutOffValue, cutOff}};
    };
    // Neither reads nor keeps the function flags.
    v.installDecoders = [](BasicSetData& d) {
        d.SetDecoder(kFunctionFlagsRead, {});
        d.SetDecoder(kFunctionFlagsWrite, {});
    };
    v.autoFormatEdits = {kLowerRange, kUpperRange};
    return v;
}

}  // namespace
}  // namespace v05

const Variant& Variant05() {
    static const Variant v = v05::Make();
    return v;
}

}  // namespace basicset
