/*
 * Turns the replies to commands 144 and 145 into the medium items and builds the requests that
 * read, write and reset them. The jobs do not handle reply values themselves: the decoders set up
 * in the constructor fill the items. A write takes its unit bytes from those items, so a read has
 * to come before it for the units to be the instrument's. The data lock is held to look at items
 * or build a request and is released before anything is sent. Each job returns 1 when its requests
 * were answered and 0 otherwise.
 */
#include "floatproperties/medium_properties.h"

#include "common/reply_frame.h"
#include "common/shared_decoders.h"
#include "common/whole_request.h"

namespace floatproperties {

namespace {

// Where a record's unit bytes lie, from its first unit on: unit, float,
// unit, float, unit, float (5 bytes a pair).
constexpr std::size_t kPairSize = 5;

// Points to two items of a MediumData, which must outlive the decoding call.
struct Pair {
    page::CHartItem* unit;
    page::CHartItem* value;
};

// With first = 2 the first unit is byte 2 and its float bytes 3 to 6; the next unit is byte 7.
void DecodePairs(const page::ReplyData& d, std::size_t first, std::initializer_list<Pair> pairs) {
    std::size_t at = first;
    for (const Pair& p : pairs) {
        d.Integer(*p.unit, at);
        d.Float(*p.value, at + 1);
        at += kPairSize;
    }
}

// A record's pairs by its medium (other media are no record of this page).
void DecodeRecord(MediumData& m, const page::ReplyData& d, std::uint8_t medium, std::size_t firstUnit) {
    // Gas fills three pairs and liquid two, so a liquid's third pair is ignored. The other
    // medium's items keep their values.
    if (medium == kGas)
        DecodePairs(d, firstUnit, {{&m.GasDensityUnit, &m.GasDensity}, {&m.GasPressureUnit, &m.GasPressure},
                                   {&m.GasTemperatureUnit, &m.GasTemperature}});
    else if (medium == kLiquid)
        DecodePairs(d, firstUnit, {{&m.LiquidDensityUnit, &m.LiquidDensity}, {&m.FloatDensityUnit, &m.FloatDensity}});
}

}  // namespace

MediumData::MediumData() {
    Register(MediumType);
    // The casts give every list element the same pointer type, without which the braced list would
    // not compile.
    for (page::CHartItem* item : {static_cast<page::CHartItem*>(&GasDensityUnit), &GasDensity,
                                  static_cast<page::CHartItem*>(&GasPressureUnit), &GasPressure,
                                  static_cast<page::CHartItem*>(&GasTemperatureUnit), &GasTemperature,
                                  static_cast<page::CHartItem*>(&LiquidDensityUnit), &LiquidDensity,
                                  static_cast<page::CHartItem*>(&FloatDensityUnit), &FloatDensity})
        Register(*item);
    // 144: the record's medium, the configured medium, the record.
    SetDecoder(kReadMedium, [this](const page::ReplyData& d) {
        // The two medium bytes can differ: a liquid record read while gas is configured fills the
        // liquid items and sets MediumType to gas. An empty reply changes nothing.
        const auto medium = d.Byte(0);
        if (!medium) return;
        d.Integer(MediumType, 1);
        DecodeRecord(*this, d, *medium, 2);
    });
    // 145 echoes the request: guard prefix, medium, the record.
    SetDecoder(kWriteMedium, [this](const page::ReplyData& d) {
        // The two guard bytes move the medium to byte 2 and the first unit to byte 3. The medium
        // written is also the configured one, so MediumType follows it.
        const auto medium = d.Byte(2);
        if (!medium) return;
        if (*medium == kGas || *medium == kLiquid) d.Integer(MediumType, 2);
        DecodeRecord(*this, d, *medium, 3);
    });
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    page::InstallSharedDecoders(*this, shared);
}

// Reads the unit items without locking, so the caller must hold the data lock, as
// WriteMediumProperties does.
page::Request MediumRequest(const MediumData& data, const MediumRecord& record) {
    // Every byte given: zeros in the liquid's unused pair, not leftovers.
    page::Request r = page::GuardedRequest(18);
    r.Byte(2, record.medium);
    const std::uint8_t units[3] = {
        static_cast<std::uint8_t>(record.medium == kGas ? data.GasDensityUnit.GetInteger()
                                                        : data.LiquidDensityUnit.GetInteger()),
        static_cast<std::uint8_t>(record.medium == kGas ? data.GasPressureUnit.GetInteger()
                                                        : data.FloatDensityUnit.GetInteger()),
        static_cast<std::uint8_t>(record.medium == kGas ? data.GasTemperatureUnit.GetInteger() : 0)};
    const int pairs = record.medium == kGas ? 3 : 2;
    for (int i = 0; i < pairs; ++i) {
        // The pairs start at bytes 3, 8 and 13. The third one's float ends at byte 17, the last of
        // the 18.
        const auto at = static_cast<std::uint8_t>(3 + kPairSize * i);
        r.Byte(at, units[i]).Float(static_cast<std::uint8_t>(at + 1), record.values[i]);
    }
    return r;
}

int ReadMediumProperties(MediumData& data, page::HostLink& link, bool force) {
    link.BeginBusy();
    link.SetProgressRange(3);
    bool protectDue, gasDue, liquidDue;
    {
        // What is due is decided once, under the lock, before the first request, so replies
        // arriving during the job do not alter the plan.
        const auto lock = data.Lock();
        protectDue = force || data.WriteProtect.IsNotRead();
        gasDue = force || data.GasDensity.IsNotRead() || data.GasPressure.IsNotRead() ||
                 data.GasTemperature.IsNotRead();
        liquidDue = force || data.WriteProtect.IsNotRead() || data.LiquidDensity.IsNotRead() ||
                    data.FloatDensity.IsNotRead();
    }
    int result = 1;
    // A step that is not due counts as success. The first failure sets result to 0, and the later
    // steps are then skipped.
    const auto step = [&](bool due, std::uint8_t command, page::Request request) {
        if (!due || result != 1) return;
        result = link.Send(command, std::move(request)) == 1 ? 1 : 0;
        if (result == 1) link.StepProgress();
    };
    step(protectDue, 15, page::Request(0));
    step(gasDue, kReadMedium, page::Request(1).Byte(0, kGas));
    step(liquidDue, kReadMedium, page::Request(1).Byte(0, kLiquid));
    // Also reached after a failure or skipped steps, so the progress is completed and the busy
    // state ended in every case.
    link.FinishProgress();
    link.EndBusy();
    return result;
}

int WriteMediumProperties(MediumData& data, page::HostLink& link, const std::optional<MediumRecord>& record) {
    link.BeginBusy();
    link.SetProgressRange(1);
    int result = 1;
    if (record) {
        // Declared outside the locked block so that the request outlives the lock and Send runs
        // without it.
        page::Request request(0);
        {
            const auto lock = data.Lock();
            request = MediumRequest(data, *record);
        }
        result = link.Send(kWriteMedium, std::move(request)) == 1 ? 1 : 0;
        if (result == 1) link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// The request is nothing but the two guard bytes. No medium item is read or changed, so no lock is
// needed.
int ResetTotals(page::HostLink& link) {
    link.BeginBusy();
    link.SetProgressRange(1);
    const int result = link.Send(kResetTotals, page::GuardedRequest(2)) == 1 ? 1 : 0;
    if (result == 1) link.StepProgress();
    link.FinishProgress();
    link.EndBusy();
    return result;
}

}  // namespace floatproperties
