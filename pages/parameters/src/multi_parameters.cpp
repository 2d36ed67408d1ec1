/*
 * Maps a large set of instrument parameters to selector-based records and runs the read, write and
 * reset exchanges for them. The MultiParameterData constructor builds two matching structures: a
 * layout telling the decoders where each value sits in a reply, and a list of read groups telling
 * ReadMultiParameters what to request and in which order. Writes take the opposite path: a
 * prepared MultiWrite is sent step by step, and the first failure ends the sequence. The three
 * public exchange functions bracket their work with the link's busy and progress calls.
 */
#include "parameters/multi_parameters.h"

#include "common/parameter_record.h"
#include "common/shared_decoders.h"
#include "common/unit_lists.h"

#include "platform/implementation_settings.h"

#include <algorithm>

namespace parameters {

using namespace page::records;

namespace {

// A table is either off, with 0 points, or has 5.
constexpr page::CodeText kPointCounts[] = {{0, "0"}, {5, "5"}};
constexpr std::array<std::uint8_t, 3> kFloatAt{kFloatA, kFloatB, kFloatC};
constexpr std::uint8_t kTotaliserReset = 143;

}  // namespace

// The result also indexes Values, so the order of kValueEditIds decides which item belongs to
// which edit. An id that is not in the list gives -1.
int ValueEditIndex(int editId) {
    const auto it = std::find(kValueEditIds.begin(), kValueEditIds.end(), editId);
    return it == kValueEditIds.end() ? -1 : static_cast<int>(it - kValueEditIds.begin());
}

page::CodeTextTable DesignFlowUnitTable() { return page::units::FlowOfPvKind(); }
page::CodeTextTable PointCountTable() { return kPointCounts; }

MultiParameterData::MultiParameterData() {
    for (page::CHartItem* i : std::initializer_list<page::CHartItem*>{&WorkMode, &DensityCount, &DischargeCount,
                                                                     &FlowUnit, &Medium, &TemperatureSource,
                                                                     &PressureSource})
        Register(*i);
    Register(Options);
    Register(Values);
    Register(DensityFirst);
    Register(DensitySecond);
    Register(DischargeFirst);
    Register(DischargeSecond);
    FlowUnit.SetTable(DesignFlowUnitTable());
    DensityCount.SetTable(PointCountTable());
    DischargeCount.SetTable(PointCountTable());

    RecordLayout layout;
    for (const FloatGroup& g : kFloatGroups) {
        ReadGroup read{g.selector, 0, {}};
        for (std::size_t k = 0; k < 3; ++k) {
            // A slot without an edit of its own has no item: it is neither decoded nor listed in
            // the read group, but k still advances, so the later floats keep their offsets.
            const int index = ValueEditIndex(g.edits[k]);
            if (index < 0) continue;
            layout.fields.push_back({g.selector, kFloatAt[k], FieldKind::Float, &Values[index]});
            read.items.push_back(&Values[index]);
        }
        readGroups_.push_back(std::move(read));
    }
    // The read order: selectors 0 to 5, the table rows, the single values,
    // then the flags and 35 to 37.
    std::vector<ReadGroup> tail(readGroups_.begin() + 6, readGroups_.end());
    // The groups after the first six are held in tail and appended at the end of the constructor.
    // This relies on kFloatGroups having at least six entries, with the ones to be read first at
    // the front.
    readGroups_.resize(6);
    // Each row is a read group of its own, asked for by row index: row 2 requests index 2 and
    // covers first[2] and second[2]. For decoding, the rows are gathered by column instead, one
    // RowField for each of the two floats.
    const auto addTable = [&](const RowTable& t, std::array<page::CHartItem, kTableRows>& first,
                              std::array<page::CHartItem, kTableRows>& second) {
        RowField a{t.rowSelector, kFloatA, {}};
        RowField b{t.rowSelector, kFloatB, {}};
        for (int row = 0; row < kTableRows; ++row) {
            a.items.push_back(&first[row]);
            b.items.push_back(&second[row]);
            readGroups_.push_back({t.rowSelector, static_cast<std::uint8_t>(row), {&first[row], &second[row]}});
        }
        layout.rows.push_back(std::move(a));
        layout.rows.push_back(std::move(b));
    };
    addTable(kDensityTable, DensityFirst, DensitySecond);
    addTable(kDischargeTable, DischargeFirst, DischargeSecond);
    // For these three selectors the value itself sits in the index byte. WriteTable mirrors this
    // by passing the count as the record's index.
    layout.fields.push_back({kWorkModeSelector, kIndexAt, FieldKind::Byte, &WorkMode});
    layout.fields.push_back({kDensityTable.countSelector, kIndexAt, FieldKind::Byte, &DensityCount});
    layout.fields.push_back({kDischargeTable.countSelector, kIndexAt, FieldKind::Byte, &DischargeCount});
    readGroups_.push_back({kWorkModeSelector, kValueReadIndex, {&WorkMode}});
    readGroups_.push_back({kDensityTable.countSelector, kValueReadIndex, {&DensityCount}});
    readGroups_.push_back({kDischargeTable.countSelector, kValueReadIndex, {&DischargeCount}});

    // One reply carries all of these items, so a single unread item is enough to request the whole
    // record again.
    ReadGroup flags{kFlagsSelector, 0, {&FlowUnit, &Medium, &TemperatureSource, &PressureSource}};
    layout.fields.push_back({kFlagsSelector, 3, FieldKind::Byte, &FlowUnit});
    layout.fields.push_back({kFlagsSelector, 4, FieldKind::Byte, &Medium});
    // The two sources share byte 5, one in each half.
    layout.fields.push_back({kFlagsSelector, 5, FieldKind::LowNibble, &TemperatureSource});
    layout.fields.push_back({kFlagsSelector, 5, FieldKind::HighNibble, &PressureSource});
    for (std::size_t k = 0; k < kOptionChecks.size(); ++k) {
        layout.fields.push_back({kFlagsSelector, kOptionChecks[k].at, FieldKind::Byte, &Options[k]});
        flags.items.push_back(&Options[k]);
    }
    readGroups_.push_back(std::move(flags));
    readGroups_.insert(readGroups_.end(), tail.begin(), tail.end());
    InstallRecordDecoders(*this, std::move(layout));
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    page::InstallSharedDecoders(*this, shared);
}

// Without force, a group is skipped when all its items have been read, so a retry after a failure
// continues with the groups still missing. Skipped groups do not move the progress bar;
// FinishProgress closes it in any case.
int ReadMultiParameters(MultiParameterData& data, page::HostLink& link, bool force) {
    link.BeginBusy();
    link.SetProgressRange(22);
    int result = 1;
    for (const auto& g : data.ReadGroups()) {
        bool needed = force;
        if (!needed) {
            const auto lock = data.Lock();
            needed = std::any_of(g.items.begin(), g.items.end(), [](const page::CHartItem* i) { return i->IsNotRead(); });
        }
        if (!needed) continue;
        if (link.Send(kParameterRead, ReadRequest(g.selector, g.index)) != 1) {
            result = 0;
            break;
        }
        link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

namespace {

int SendStep(page::HostLink& link, const page::Request& request) {
    if (link.Send(kParameterWrite, request) != 1) return 0;
    link.StepProgress();
    return 1;
}

// The rows go out before the count, so a failed row leaves the count unsent. With a count of 0
// there are no rows and the count record goes out alone.
int WriteTable(page::HostLink& link, const RowTable& t, const TableWrite& w, const std::function<void(int)>& pause) {
    for (std::size_t row = 0; row < w.rows.size(); ++row)
        if (SendStep(link, FloatRecord(t.rowSelector, static_cast<std::uint8_t>(row), w.rows[row].first,
                                       w.rows[row].second)) != 1)
            return 0;
    if (SendStep(link, FloatRecord(t.countSelector, w.count, 0.0f)) != 1) return 0;
    // The instrument takes its time over a new table before the next record.
    if (pause) pause(kCountPauseMs);
    return 1;
}

// The order is work mode, flags, float groups, density table, discharge table. Records sent before
// a failure stay written; nothing is rolled back.
int WriteSteps(page::HostLink& link, const MultiWrite& w, const std::function<void(int)>& pause) {
    if (w.workMode && WriteWorkModeSteps(link, *w.workMode) != 1) return 0;
    if (w.flags && SendStep(link, ByteRecord(kFlagsSelector, *w.flags)) != 1) return 0;
    for (const FloatRecordWrite& f : w.floats)
        if (SendStep(link, FloatRecord(f.selector, 0, f.a, f.b, f.c)) != 1) return 0;
    if (w.density && WriteTable(link, kDensityTable, *w.density, pause) != 1) return 0;
    if (w.discharge && WriteTable(link, kDischargeTable, *w.discharge, pause) != 1) return 0;
    return 1;
}

}  // namespace

int WriteMultiParameters(page::HostLink& link, const MultiWrite& w, const std::function<void(int)>& pause) {
    link.BeginBusy();
    link.SetProgressRange(25);
    // WriteSteps returns early on failure; keeping it separate lets every outcome pass through the
    // two closing calls.
    const int result = WriteSteps(link, w, pause);
    link.FinishProgress();
    link.EndBusy();
    return result;
}

int ResetTotaliser(page::HostLink& link) {
    link.BeginBusy();
    link.SetProgressRange(1);
    // This command carries the guard prefix from the settings instead of a parameter selector. The
    // comparison turns any reply other than 1 into 0.
    const int result =
        link.Send(kTotaliserReset, page::Request(2).Bytes(0, korvane::GetImplementationSettings().guardPrefix)) == 1;
    if (result == 1) link.StepProgress();
    link.FinishProgress();
    link.EndBusy();
    return result;
}

}  // namespace parameters
