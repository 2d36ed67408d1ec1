// ClonePage04: the H5736T3 transmitters (5C3D/B712), ten groups, a block of
// 872 bytes.  ClonePage03 without its work-mode, flow correction and dryness
// groups: the same requests, decoders, frames and checks, every block offset
// moved to where this page's smaller block keeps it.  Data only.
#include "clone/tables.h"

#include <algorithm>

namespace clonepage {

namespace page04 {

// ClonePage03's head and group flags take 14 bytes, this page's 10; the
// trim tables follow the multi-parameter group directly, without the two
// flow correction tables between them.
constexpr int kHeadShift = 4;
constexpr int kTrimShift = 88;
constexpr int kSettingsFrom = 14, kSettingsTo = 727, kTrimFrom = 812, kTrimTo = 959;

// The groups this page has (their indices are ClonePage03's).
constexpr int kGroups = 10;

// Where a ClonePage03 block offset stands in this page's block; -1 for the
// bytes of the groups this page does not have.
int Moved(int offset) {
    if (offset >= kSettingsFrom && offset <= kSettingsTo) return offset - kHeadShift;
    if (offset >= kTrimFrom && offset <= kTrimTo) return offset - kTrimShift;
    return -1;
}
std::uint16_t MovedHead(std::uint16_t offset) { return static_cast<std::uint16_t>(offset - kHeadShift); }
std::int16_t MovedOffset(std::int16_t offset) {
    return offset < 0 ? offset : static_cast<std::int16_t>(Moved(offset));
}

bool ReadsBlock(Src src) {
    switch (src) {
        case Src::Byte:
        case Src::Complement:
        case Src::Float:
        case Src::Raw:
        case Src::U24:
        case Src::OrByte:
            return true;
        default:
            return false;
    }
}

void Move(WriteProgram& program) {
    for (Check& c : program.checks) c.offset = MovedOffset(c.offset);
    for (WriteStep& step : program.steps)
        for (Put& p : step.puts) {
            if (ReadsBlock(p.src)) p.off = MovedOffset(p.off);
            if (p.src == Src::OrByte || p.src == Src::ReadBack) p.other = MovedOffset(p.other);
        }
}

// The "not read" refusal of each group by its index: the page's own keys,
// the fixed text naming the group where the page has no key of its own.
const char* NotReadKey(int index) {
    switch (index) {
        case 0: return "err_pv_range_data_invalid";
        case 1: return "err_snsr_config_data_invalid";
        case 2: return "err_linearization_data_invalid";
        case 3: return "err_temp_comp_data_invalid";
        case 4: return "err_user_trim_data_invalid";
        case 8: return "err_basic_setup_data_invalid";
        case 9: return "err_information_data_invalid";
        default: return nullptr;
    }
}

// The 204 selectors (and their 203 echoes) of the groups this page lacks:
// a reply carrying one stores nothing.
bool OfMissingGroup(const DecodeRow& r) {
    constexpr int missing[] = {0x26, 0x27, 0x3C, 0x3D, 0x46, 0x47};
    return (r.command == 203 || r.command == 204) && std::find(std::begin(missing), std::end(missing), r.selector) !=
                                                         std::end(missing);
}

Variant Make() {
    const Variant& base = ClonePage03();
    Variant v = base;
    v.pageId = "ClonePage04";
    v.modelText = "H5736T3";
    v.fileNameWithDeviceId = false;
    v.iniSection = "CLONE_CONFIG";
    v.blockSize = 872;

    // Read and written in index order: the range before the sensor configuration.
    v.groups.clear();
    for (const Group& g : base.groups)
        if (g.index < kGroups) v.groups.push_back(g);
    std::sort(v.groups.begin(), v.groups.end(), [](const Group& a, const Group& b) { return a.index < b.index; });
    v.frontOrder.clear();
    for (Group& g : v.groups) {
        g.notReadKey = NotReadKey(g.index);
        for (WriteStage& stage : g.write.stages) {
            stage.flagsAt = MovedOffset(stage.flagsAt);
            Move(stage.on);
            Move(stage.off);
        }
        v.frontOrder.push_back(g.index);
    }

    v.decoders.erase(std::remove_if(v.decoders.begin(), v.decoders.end(), OfMissingGroup), v.decoders.end());

    const HeadLayout& h = base.head;
    v.head = {MovedHead(h.manufacturerAt), MovedHead(h.deviceTypeAt), MovedHead(h.deviceIdAt),
              MovedHead(h.identityByteAt), MovedHead(h.softwareRevisionAt), MovedHead(h.identificationByte1At),
              h.identityByte, h.identificationByte1};

    v.block.clear();
    for (BlockRow row : base.block) {
        const int moved = Moved(row.offset);
        if (moved < 0) continue;
        row.offset = static_cast<std::uint16_t>(moved);
        v.block.push_back(row);
    }
    for (WriteCount& c : v.writeCounts) c.offset = MovedOffset(c.offset);
    return v;
}

}  // namespace page04

const Variant& ClonePage04() {
    static const Variant v = page04::Make();
    return v;
}

}  // namespace clonepage
