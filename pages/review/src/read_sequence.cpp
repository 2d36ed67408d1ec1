/*
 * Reads a device's values into its data items, one command per row. A table lists each command
 * with the items that gate it, and ReadDeviceData walks that table in order, after a handshake
 * where the deliverable asks for one. The first failure ends the read. Which rows are sent depends
 * on the mode and on what has been read already.
 */
#include "review/review.h"

#include "common/genuineness.h"
#include "common/link_errors.h"

#include "platform/implementation_settings.h"

#include <algorithm>

namespace review {

// Fills five bytes: the two guard bytes from the implementation settings, the table number, then
// two zeros.
page::Request ConfigRead(std::uint8_t table) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    return page::Request(5).Byte(0, g[0]).Byte(1, g[1]).Byte(2, table).Byte(3, 0).Byte(4, 0);
}

std::vector<ReadRow> IdentityRows(page::CDeviceData& d) {
    const auto& id = d.IdentityBytes;
    return {
        {0, page::Request(0),
         {&d.ManufacturerId, &d.DeviceType, &id[page::kUniversalRevision], &id[page::kDeviceRevision],
          &id[page::kSoftwareRevision], &id[page::kHardwareRevision], &id[page::kDeviceId], &d.ResponsePreambles}},
        {12, page::Request(0), {&d.Message}},
        {13, page::Request(0), {&d.Tag, &d.Descriptor, &d.Date}},
        {14, page::Request(0), {&d.SensorSerial, &d.SensorLimitUnit, &d.UpperSensorLimit, &d.LowerSensorLimit}},
        {15, page::Request(0),
         {&d.AlarmSelection, &d.TransferFunction, &d.RangeUnit, &d.UpperRangeValue, &d.LowerRangeValue, &d.Damping,
          &d.WriteProtect}},
        // Every page shows the final assembly number: read it rather than
        // show 0 for an instrument whose number no page has read yet.
        {16, page::Request(0), {&d.FinalAssemblyNumber}},
    };
}

std::vector<page::TableField> NotUsedFields(std::initializer_list<page::TableField> more) {
    std::vector<page::TableField> fields = {page::Field<&page::CDeviceData::MinimumSpan>};
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// Label and value numbers lie 20 apart, so 21023 gives 21003; the two revision labels have values
// set apart from that pattern.
int ValueOf(int label) {
    if (label == kLabelEmbeddedRevision) return kValueEmbeddedRevision;
    if (label == kLabelSoftwareRevision) return kValueSoftwareRevision;
    return label - 20;
}

namespace read_sequence {

// An empty gate gives false, so a row without one is sent in a kReadAll run only.
bool AnyNotRead(const page::CDeviceData& data, const ReadRow& row) {
    const auto lock = data.Lock();
    return std::any_of(row.gate.begin(), row.gate.end(), [](const page::CHartItem* item) { return item->IsNotRead(); });
}

}  // namespace read_sequence

int ReadDeviceData(const Deliverable& d, page::CDeviceData& data, page::HostLink& link, int mode,
                   const std::function<void(FailureDisplay)>& showFailure) {
    const std::vector<ReadRow> rows = d.rows(data);
    // A full read leaves out the enterOnly rows; any other mode keeps them all and lets the gate
    // decide below.
    const auto due = [mode](const ReadRow& row) { return mode != kReadAll || !row.enterOnly; };
    link.BeginBusy();
    // Rows are counted before their gates are looked at, so skipped ones can leave the steps short
    // of this range.
    link.SetProgressRange(static_cast<int>(std::count_if(rows.begin(), rows.end(), due)) + (d.handshake ? 1 : 0));
    int elapsedMs = 0;
    bool done = true;
    if (d.handshake) {
        done = page::RunDeviceAuthenticity(data, link, &elapsedMs) == 1;
        if (done && elapsedMs > d.handshakeStepAboveMs) link.StepProgress();
    }
    if (done) {
        for (const ReadRow& row : rows) {
            if (!due(row) || (mode != kReadAll && !read_sequence::AnyNotRead(data, row))) continue;
            const int result = link.Send(row.command, row.request);
            // Any result but a good reply fails the row (no command of the
            // read counts silence as done).
            if (!page::CommandDone(link, result)) {
                done = false;
                break;
            }
            link.StepProgress();
        }
    }
    link.FinishProgress();
    link.EndBusy();
    // The box comes after EndBusy, so the host is not held busy while it is open.
    if (!done && showFailure) showFailure(d.failure);
    return done ? 1 : 0;
}

}  // namespace review
