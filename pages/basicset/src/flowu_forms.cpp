// The smaller forms of the flow page with the user unit factor:
// BasicSetPage03's table with the rows their instruments lack taken out.
#include "basicset/flowu_family.h"
#include "basicset/variant03.h"
#include "flowu_records.h"

#include <algorithm>
#include <array>

namespace basicset::flowu {
namespace {

using page::CodeText;

// These instruments name the currents they drive on a fault.
constexpr std::array<CodeText, 2> kFaultEn{{{0, "Low: 3.8mA"}, {1, "High: 22.0mA"}}};
constexpr std::array<CodeText, 2> kFaultCn{{{0, "输出最小值(3.8mA)"}, {1, "输出最大值(22.0mA)"}}};

bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// Takes every trace of `gone` out of the table: the read steps it names,
// the write blocks of its controls, its combo boxes and control lists.
void Drop(Variant& v, const std::vector<int>& gone, const std::function<bool(const ReadStep&)>& readStepGone) {
    std::erase_if(v.readSteps, readStepGone);
    std::erase_if(v.blocks, [&](const WriteBlock& b) {
        return std::any_of(b.controls.begin(), b.controls.end(), [&](int id) { return Has(gone, id); });
    });
    std::erase_if(v.combos, [&](const ComboBinding& c) { return Has(gone, c.control); });
    for (std::vector<int>* list : {&v.numericEdits, &v.editableControls, &v.pageControls})
        std::erase_if(*list, [&](int id) { return Has(gone, id); });
}

namespace {

bool IsAlarmModeRead(const ReadStep& s) {
    return s.command == 202 && s.request.size() > 2 && s.request[2].value == kSubAlarmMode;
}

void UseFaultCurrentTexts(Variant& v) {
    for (ComboBinding& c : v.combos)
        if (c.control == kFaultCurrent) {
            c.english = kFaultEn.data();
            c.chinese = kFaultCn.data();
            c.count = static_cast<int>(kFaultEn.size());
        }
}

}  // namespace

Variant WithoutAlarmModes() {
    Variant v = Variant03();
    Drop(v, {kAlarmMode}, IsAlarmModeRead);
    v.readProgress = 7;
    UseFaultCurrentTexts(v);
    v.installDecoders = [](BasicSetData& d) { InstallConfigDecoders(d, false); };
    const auto show = v.showValues;
    v.showValues = [show](const BasicSetData& d) {
        ShownValues shown = show(d);
        shown.erase(kAlarmMode);
        return shown;
    };
    return v;
}

}  // namespace basicset::flowu
