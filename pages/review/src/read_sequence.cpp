#include "review/review.h"

#include "common/genuineness.h"
#include "common/link_errors.h"

#include "platform/implementation_settings.h"

#include <algorithm>

namespace review {

page::Request ConfigRead(std::uint8_t table) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    return page::Request(5).Byte(0, g[0]).Byte(1, g[1]).Byte(2, table).Byte(3, 0).Byte(4, 0);
}

int ValueOf(int label) {
    if (label == kLabelEmbeddedRevision) return kValueEmbeddedRevision;
    if (label == kLabelSoftwareRevision) return kValueSoftwareRevision;
    return label - 20;
}

namespace read_sequence {

bool AnyNotRead(const page::CDeviceData& data, const ReadRow& row) {
    const auto lock = data.Lock();
    return std::any_of(row.gate.begin(), row.gate.end(), [](const page::CHartItem* item) { return item->IsNotRead(); });
}

}  // namespace read_sequence

int ReadDeviceData(const Deliverable& d, page::CDeviceData& data, page::HostLink& link, int mode,
                   const std::function<void(FailureDisplay)>& showFailure) {
    const std::vector<ReadRow> rows = d.rows(data);
    const auto due = [mode](const ReadRow& row) { return mode != kReadAll || !row.enterOnly; };
    link.BeginBusy();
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
    if (!done && showFailure) showFailure(d.failure);
    return done ? 1 : 0;
}

}  // namespace review
