// The dialog's side of the later pages' write driver (write_driver.h): the
// identity comparison by the page's row, the groups in the row's order with
// the page's progress, the final message, the re-enabling after a write, and
// the range writer with its conditional frames and converted sensor limits.
#include "clone/clone_dlg.h"
#include "clone/tables.h"
#include "clone/write_driver.h"

#include "common/host_link.h"
#include "common/unit_conversion.h"

#include "platform/checked_format.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace clonepage {

namespace write_driver_dlg {

constexpr std::uint8_t kKilopascal = 12;

std::uint32_t BlockU16(std::span<const std::uint8_t> block, int at) {
    return BlockByte(block, at) | static_cast<std::uint32_t>(BlockByte(block, at + 1)) << 8;
}

void PutFloat(std::vector<Put>& puts, std::uint8_t at, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int k = 0; k < 4; ++k)
        puts.push_back(tables::C(static_cast<std::uint8_t>(at + k), static_cast<std::uint8_t>(bits >> (24 - 8 * k))));
}

}  // namespace write_driver_dlg

bool CHCloneDlg::DriverIdentityMatches(std::uint32_t manufacturer, std::uint32_t type, std::uint32_t identity,
                                       std::uint32_t revision) {
    const WriteDriver& d = *variant_.driver;
    if (!d.compare) return true;
    const Block& block = writeBlock_;
    const std::uint32_t blockManufacturer = write_driver_dlg::BlockU16(block, d.manufacturerAt);
    const std::uint32_t blockType = write_driver_dlg::BlockU16(block, d.deviceTypeAt);
    const std::uint32_t blockIdentity = BlockByte(block, d.identityByteAt);
    const bool withRevision = d.softwareRevisionAt >= 0;
    const std::uint32_t blockRevision = withRevision ? BlockByte(block, d.softwareRevisionAt) : 0;
    if (manufacturer == blockManufacturer && type == blockType && identity == blockIdentity &&
        (!withRevision || revision == blockRevision))
        return true;
    std::vector<std::uint32_t> values{manufacturer, type, identity};
    if (withRevision) values.push_back(revision);
    values.insert(values.end(), {blockManufacturer, blockType, blockIdentity});
    if (withRevision) values.push_back(blockRevision);
    std::vector<korvane::FormatArg> args;
    for (const std::uint32_t v : values) args.emplace_back(static_cast<unsigned>(v));
    const auto [format, caption] = Say(variant_.texts.otherKind);
    Queue(korvane::CheckedFormat(format, std::span<const korvane::FormatArg>(args)), caption, MB_ICONHAND);
    return false;
}

int CHCloneDlg::DriverWriteGroups(const std::vector<int>& counts) {
    const WriteDriver& d = *variant_.driver;
    page::HostLink& link = Link();
    const Block& block = writeBlock_;
    struct Run {
        const Group* group;
        int position;
    };
    std::vector<Run> runs;
    for (const DriverGroup& dg : d.groups)
        for (std::size_t i = 0; i < variant_.groups.size(); ++i)
            if (variant_.groups[i].box == dg.box && ticked_[i]) runs.push_back({&variant_.groups[i], dg.position});
    if (d.progress == DriverProgress::Computed) {
        int total = 0;
        for (const Run& r : runs) total += WriteShare(r.group->write, block, counts);
        link.SetProgressRange(total);
    } else if (d.progress == DriverProgress::Fixed) {
        link.SetProgressRange(d.fixedTotal);
    }
    int result = 1;
    for (const Run& r : runs) {
        result = WriteGroup(*r.group, counts);
        if (result != 1) break;
        if (d.positionAfterGroup && r.position >= 0) link.SetProgressPos(r.position);
    }
    link.FinishProgress();
    if (result != 1 && !blockRefused_) {
        if (d.finalOnce) MessageOnce(WriteFailedText(), Say(variant_.texts.failed).second);
        else Queue(WriteFailedText(), Say(variant_.texts.failed).second, MB_ICONHAND);
    }
    return result;
}

// Each box by its group's present flag in the block written; the buttons
// come back, select-all does not.
void CHCloneDlg::EnableByPresence() {
    const Block& block = writeBlock_;
    for (const DriverGroup& dg : variant_.driver->groups)
        if (CWnd* w = GetDlgItem(dg.box)) w->EnableWindow(dg.presentAt < 0 || BlockByte(block, dg.presentAt) == 1);
    for (const int id : {kRead, kReadAndSave, kReadFile})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(TRUE);
    if (CWnd* w = GetDlgItem(kWrite)) w->EnableWindow(blockValid_.load() ? TRUE : FALSE);
}

void CHCloneDlg::MessageOnce(std::string text, std::string caption) {
    if (messageShown_) return;
    messageShown_ = true;
    Queue(std::move(text), std::move(caption), MB_ICONHAND);
}

// --- the range writer ----------------------------------------------------------------------

namespace write_driver_dlg {

// The sensor limits converted from the range unit to the base unit, as
// singles; none when the unit has no usable factor (an unread item, a
// factor of 0) or a limit converts to no number.
std::optional<std::pair<float, float>> BaseUnitLimits(const RangeRow& r, std::span<const std::uint8_t> block,
                                                      page::CDeviceData& data) {
    const int unit = BlockByte(block, r.unitAt);
    const double upper = BlockFloat(block, r.upperLimitAt);
    const double lower = BlockFloat(block, r.lowerLimitAt);
    std::optional<double> up, low;
    if (r.conversion == LimitConversion::Length) {
        up = page::ConvertLengthToMm(unit, upper);
        low = page::ConvertLengthToMm(unit, lower);
    } else {
        page::UnitScale scale;
        page::SetPressureUnitFactor(scale, unit, r.build, data);
        up = scale.ToBase(upper);
        low = scale.ToBase(lower);
    }
    const auto single = [](std::optional<double> v) { return v && std::isfinite(static_cast<float>(*v)); };
    if (!single(up) || !single(low)) return std::nullopt;
    return std::pair{static_cast<float>(*up), static_cast<float>(*low)};
}

}  // namespace write_driver_dlg

// A range whose sensor limits the group will send is checked whole before
// its first frame: a refused block sends nothing of the group, so the new
// transmitter never keeps a new range with its old limits, and its message
// stands alone (the line did not fail).  Only the fallback of a refused unit
// converts its limits after that refusal, which changed nothing.
int CHCloneDlg::WriteRange(const Group& g, const RangeRow& r, const std::vector<int>& counts) {
    using namespace tables;
    // A page without the driver (ClonePage05, 06) speaks by dictionary keys.
    const bool literal = variant_.driver != nullptr && variant_.driver->checks.literal;
    const Block& block = writeBlock_;
    ShowGroupProgress(g, g.writePicture, r.barRange);
    auto send = [&](const WriteStep& s, bool stepBar) {
        const int ok = SendStep(s, 0, 0, counts);
        if (ok == 1) {
            Link().StepProgress();
            if (stepBar) StepGroupBar(g);
        }
        return ok;
    };
    auto say = [&](const char* text, const char* key) {
        if (literal) MessageOnce(text, "错误");
        else MessageOnce(Link().GetLangText(key), Link().GetLangText("error"));
    };
    constexpr const char* kNoFactor = "错误: 量程单位没有可用的换算系数, 无法写入!";
    auto refuse = [&](const char* text, const char* key) {
        say(text, key);
        blockRefused_ = true;
        EndGroupRow(g, r.barRange, false, 0);
        return 0;
    };
    const bool sendsLimits = r.order == RangeOrder::ThenCheck132 || r.order == RangeOrder::LimitsBefore35;
    std::optional<std::pair<float, float>> limits;
    if (sendsLimits) {
        if (r.order == RangeOrder::ThenCheck132) {
            const float upper = BlockFloat(block, r.upperLimitAt);
            const float lower = BlockFloat(block, r.lowerLimitAt);
            // Equal limits leave no span; limits that are no numbers none either.
            if (upper == lower || !std::isfinite(upper) || !std::isfinite(lower))
                return refuse("错误: 传感器数据不合理!", "err_snsr_data");
        }
        limits = write_driver_dlg::BaseUnitLimits(r, block, data_);
        if (!limits) return refuse(kNoFactor, "err_trim_unit_factor");
    }
    const WriteStep units{44, 1, {B(0, r.unitAt)}};
    const WriteStep range{35, 9, {B(0, r.unitAt), F(1, r.upperAt), F(5, r.lowerAt)}};
    WriteStep serial{49, 3, {U24(0, r.serialAt)}};
    int result = 0;
    switch (r.order) {
    case RangeOrder::FallbackTo132:
        // A unit the transmitter refuses: the limits in the base unit instead.
        result = send(units, true);
        if (result != 1) {
            limits = write_driver_dlg::BaseUnitLimits(r, block, data_);
            if (!limits) {
                say(kNoFactor, "err_trim_unit_factor");
                result = 0;
                break;
            }
            result = SendLimits(g, *limits, counts);
        }
        if (result == 1) result = send(range, true);
        break;
    case RangeOrder::ThenCheck132:
        result = send(units, true);
        if (result == 1) result = send(range, true);
        if (result == 1) result = SendLimits(g, *limits, counts);
        break;
    case RangeOrder::LimitsBefore35:
        result = send(units, true);
        if (result == 1) result = SendLimits(g, *limits, counts);
        if (result == 1) result = send(range, true);
        break;
    case RangeOrder::SerialLast:
        result = send(units, true);
        if (result == 1) result = send(range, true);
        if (result == 1) {
            serial.viaHost = true;
            result = send(serial, false);
        }
        break;
    case RangeOrder::SerialFirst:
        result = send(serial, true);
        if (result == 1) result = send(units, true);
        if (result == 1) result = send(range, true);
        break;
    }
    EndGroupRow(g, r.barRange, false, result);
    return result;
}

// The sensor limits, converted to the base unit, sent with 132.
int CHCloneDlg::SendLimits(const Group& g, std::pair<float, float> limits, const std::vector<int>& counts) {
    WriteStep step{132, 13, {tables::C(2, 0), tables::C(3, 0), tables::C(4, write_driver_dlg::kKilopascal)}};
    step.guarded = true;
    write_driver_dlg::PutFloat(step.puts, 5, limits.first);
    write_driver_dlg::PutFloat(step.puts, 9, limits.second);
    const int ok = SendStep(step, 0, 0, counts);
    if (ok == 1) {
        Link().StepProgress();
        StepGroupBar(g);
    }
    return ok;
}

}  // namespace clonepage
