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
    if (result != 1) {
        if (d.finalOnce) {
            auto [text, caption] = Say(variant_.texts.failed);
            MessageOnce(std::move(text), std::move(caption));
        } else {
            Queue(variant_.texts.failed, MB_ICONHAND);
        }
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
    const WriteStep units{44, 1, {B(0, r.unitAt)}};
    const WriteStep range{35, 9, {B(0, r.unitAt), F(1, r.upperAt), F(5, r.lowerAt)}};
    WriteStep serial{49, 3, {U24(0, r.serialAt)}};
    int result = 0;
    switch (r.order) {
    case RangeOrder::FallbackTo132:
        // A unit the transmitter refuses: the limits in the base unit instead.
        result = send(units, true);
        if (result != 1) result = SendLimits(g, r, counts);
        if (result == 1) result = send(range, true);
        break;
    case RangeOrder::ThenCheck132: {
        result = send(units, true);
        if (result == 1) result = send(range, true);
        const float upper = BlockFloat(block, r.upperLimitAt);
        const float lower = BlockFloat(block, r.lowerLimitAt);
        // Equal limits leave no span; limits that are no numbers none either.
        if (upper == lower || !std::isfinite(upper) || !std::isfinite(lower)) {
            if (literal) MessageOnce("错误: 传感器数据不合理!", "错误");
            else MessageOnce(Link().GetLangText("err_snsr_data"), Link().GetLangText("error"));
            result = 0;
            break;
        }
        if (result == 1) result = SendLimits(g, r, counts);
        break;
    }
    case RangeOrder::LimitsBefore35:
        result = send(units, true);
        if (result == 1) result = SendLimits(g, r, counts);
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

// The sensor limits converted from the range unit to the base unit and
// sent with 132.  A unit without a usable factor (an unread item, a factor
// of 0) or a limit that converts to no number sends nothing.
int CHCloneDlg::SendLimits(const Group& g, const RangeRow& r, const std::vector<int>& counts) {
    const Block& block = writeBlock_;
    const int unit = BlockByte(block, r.unitAt);
    const double upper = BlockFloat(block, r.upperLimitAt);
    const double lower = BlockFloat(block, r.lowerLimitAt);
    std::optional<double> up, low;
    if (r.conversion == LimitConversion::Length) {
        const double u = page::ConvertLengthToMm(unit, upper), l = page::ConvertLengthToMm(unit, lower);
        if (std::isfinite(u) && std::isfinite(l)) {
            up = u;
            low = l;
        }
    } else {
        page::UnitScale scale;
        page::SetPressureUnitFactor(scale, unit, r.build, data_);
        up = scale.ToBase(upper);
        low = scale.ToBase(lower);
    }
    const auto single = [](std::optional<double> v) { return v && std::isfinite(static_cast<float>(*v)); };
    if (!single(up) || !single(low)) {
        if (variant_.driver != nullptr && variant_.driver->checks.literal) MessageOnce("错误: 量程单位没有可用的换算系数, 无法写入!", "错误");
        else MessageOnce(Link().GetLangText("err_trim_unit_factor"), Link().GetLangText("error"));
        return 0;
    }
    WriteStep limits{132, 13, {tables::C(2, 0), tables::C(3, 0), tables::C(4, write_driver_dlg::kKilopascal)}};
    limits.guarded = true;
    write_driver_dlg::PutFloat(limits.puts, 5, static_cast<float>(*up));
    write_driver_dlg::PutFloat(limits.puts, 9, static_cast<float>(*low));
    const int ok = SendStep(limits, 0, 0, counts);
    if (ok == 1) {
        Link().StepProgress();
        StepGroupBar(g);
    }
    return ok;
}

}  // namespace clonepage
