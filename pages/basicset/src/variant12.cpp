// BasicSetPage12: the compact B712 flow page with user unit factor: no alarm
// modes, no local display, no "Special" range unit, a cut-off of 0 to 3 %.
#include "basicset/variant12.h"

namespace basicset {
namespace v12 {
namespace {

using namespace flowu;

constexpr int kSpecialUnit = 253;

Variant Make() {
    Variant v = WithoutAlarmModes();
    const std::vector<int> display{kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos, 12023,
                                   12034,     12035,        12036,     12037,        12055};
    Drop(v, display, [](const ReadStep& s) { return s.command == 164; });
    v.decoders.cmd164And165 = false;
    for (ComboBinding& c : v.combos)
        if (c.control == kRangeUnit && c.count > 0 && c.english[c.count - 1].code == kSpecialUnit) --c.count;
    v.checks = {CutOffCheck(0.0f, 3.0f)};
    v.autoFormatEdits.clear();   // every value with three decimals
    const auto show = v.showValues;
    v.showValues = [show](const BasicSetData& d) {
        ShownValues shown = show(d);
        for (const int id : {kDisplay1, kDisplay1Pos, kDisplay2, kDisplay2Pos}) shown.erase(id);
        return shown;
    };
    return v;
}

}  // namespace
}  // namespace v12

const Variant& Variant12() {
    static const Variant v = v12::Make();
    return v;
}

}  // namespace basicset
