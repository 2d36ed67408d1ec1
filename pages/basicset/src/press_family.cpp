// Helpers of the B711 pressure-transmitter variants (see press_family.h).
#include "basicset/press_family.h"

#include "basicset/variant04.h"

#include <algorithm>
#include <array>

namespace basicset::press {
namespace {

using page::CodeText;

constexpr std::array<CodeText, 2> kFaultEn{{{0, "Low: 3.8mA"}, {1, "High: 22.0mA"}}};
constexpr std::array<CodeText, 2> kFaultCn{{{0, "输出最小值(3.8mA)"}, {1, "输出最大值(22.0mA)"}}};

bool Named(std::initializer_list<int> ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

const page::CodeText* const kFaultEnglish = kFaultEn.data();
const page::CodeText* const kFaultChinese = kFaultCn.data();

std::map<std::string, std::string> SharedBuiltInTexts() {
    return {{kReadFailedKey, "错误: 读取命令发送失败!"}, {kDampingFailedKey, "错误: \"阻尼\"写入失败!"}};
}

// Wraps the write of the first block that lists the control, so a result other than 1 shows the
// text for key and is still passed on. The closure keeps the key as a bare pointer, so it must
// outlive the variant. A second call for the same block wraps again and both failures are shown.
void ReportFailure(Variant& v, int control, const char* key) {
    WriteBlock* block = BlockOf(v, control);
    if (block == nullptr) return;
    block->write = [base = block->write, key](WriteContext& c) {
        const int result = base(c);
        if (result != 1) ShowFailure(c.ui, key, c.variant.texts.error, kMbIconHand);
        return result;
    };
}

// Both tables must have count entries and must outlive the variant, since only their addresses are
// stored.
void Rebind(Variant& v, int control, const page::CodeText* english, const page::CodeText* chinese, int count) {
    for (ComboBinding& b : v.combos) {
        if (b.control != control) continue;
        b.english = english;
        b.chinese = chinese;
        b.count = count;
    }
}

// ApplyLanguage then picks the Chinese table in either language. A later Rebind sets an English
// table again for its control, so the order of the two calls matters.
void ChineseOnly(Variant& v) {
    for (ComboBinding& b : v.combos) b.english = b.chinese;
}

// Removes the controls from the combos, the write blocks and the shown values. A block goes as a
// whole if it lists any dropped control, even when it also writes others.
void Drop(Variant& v, std::initializer_list<int> controls) {
    std::erase_if(v.combos, [&](const ComboBinding& b) { return Named(controls, b.control); });
    std::erase_if(v.blocks, [&](const WriteBlock& b) {
        return std::any_of(b.controls.begin(), b.controls.end(), [&](int id) { return Named(controls, id); });
    });
    if (v.showValues) {
        // The ids are copied into a vector because the initializer list's array does not live
        // beyond the call, while this closure does.
        v.showValues = [base = v.showValues, dropped = std::vector<int>(controls)](const BasicSetData& d) {
            ShownValues shown = base(d);
            for (const int id : dropped) shown.erase(id);
            return shown;
        };
    }
}

// Removes every step with a listed command, whatever its request bytes. The leading step goes too
// if it is marked conditional in both modes, even when its command is not listed.
void DropReads(Variant& v, std::initializer_list<std::uint8_t> commands) {
    // The first step is the separate write-protect read, decided in both modes.
    if (!v.readSteps.empty() && v.readSteps.front().conditionalInBothModes) v.readSteps.erase(v.readSteps.begin());
    std::erase_if(v.readSteps, [&](const ReadStep& s) {
        return std::find(commands.begin(), commands.end(), s.command) != commands.end();
    });
}

// The pointer leads into v.blocks, so adding or removing blocks makes it invalid.
WriteBlock* BlockOf(Variant& v, int control) {
    for (WriteBlock& b : v.blocks)
        if (std::find(b.controls.begin(), b.controls.end(), control) != b.controls.end()) return &b;
    return nullptr;
}

std::unique_ptr<BasicSetData> MakeDataWithoutExtendedStatus() {
    page::DecoderOptions options;
    options.cmd0 = page::Cmd0Layout::NoExtendedStatus();
    options.cmd33 = page::Cmd33Form::Compact;
    return std::make_unique<BasicSetData>(options);
}

// Both ids are in the map in either state: EnabledControls merges only what it finds, and a
// missing entry would leave the control as it was.
std::map<int, bool> CutOffDependents(const BasicSetData& d) {
    const bool cutOff = d.ConfigByte2.GetBits(4, 1) != 0;
    return {{v04::kCutOffMode, cutOff}, {v04::kCutOffValue, cutOff}};
}

}  // namespace basicset::press
