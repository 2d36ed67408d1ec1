/*
 * Runs the worker side of a monitor page and turns its data into display texts. Prepare must
 * install the decoders and unit tables before a task starts; replies then land in the shared
 * MonitorData. RunMonitorTask performs the entry read and, if that gives 1, polls until the page
 * stops. Each stage posts an event, most with a snapshot taken under the data's lock, so the
 * dialog works from copies. FieldText and DirectTrend turn those snapshots into field texts and
 * graph steps.
 */
#include "monitor/frame.h"

#include "common/genuineness.h"
#include "common/value_format.h"
#include "platform/core.h"
#include "platform/implementation_settings.h"

#include <algorithm>
#include <array>

namespace monitor {

namespace {

constexpr int kHandshakeStepMs = 50;
constexpr std::uint8_t kLevelFlagsSubCommand = 0;
constexpr std::uint8_t kIdentificationSubCommand = 0xFF;
constexpr std::size_t kSlotSize = 6;
constexpr RequestCodes kEntryCodes{kSensor, kTemperature, kPercent, kPv};

bool Has(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The request's codes with the user's choices in place, as sent.
std::array<std::uint8_t, 4> AskedCodes(const RequestCodes& codes, const std::array<int, 2>& chosen) {
    std::array<std::uint8_t, 4> asked{};
    for (std::size_t k = 0; k < 4; ++k) {
        int code = codes[k];
        // The two placeholder codes are resolved at each send, so a new selection takes effect
        // with the next request and the variant's request stays constant.
        if (code == kChosen1) code = chosen[0];
        if (code == kChosen2) code = chosen[1];
        asked[k] = static_cast<std::uint8_t>(code);
    }
    return asked;
}

void InstallDecoders(const Variant& v, MonitorData& t) {
    page::InstallSharedDecoders(t, v.decoders);
    // Of command 15 the page shows the range and the damping; the write
    // protection after them decides nothing here (the page writes nothing).
    t.SetNotUsed(t.WriteProtect);
    // Codes decoded but never shown: a reply cut into or before their slots
    // still serves the cycle.
    for (int code : v.unshownCodes) {
        t.SetNotUsed(t.VariableUnit[static_cast<std::size_t>(code)]);
        t.SetNotUsed(t.VariableValue[static_cast<std::size_t>(code)]);
    }
    // The decoder outlives this call, so it owns a copy of the code list. It holds `t` by
    // reference, which ties it to the lifetime of the data.
    const std::vector<int> codes = v.decodedCodes;
    // A reply holds four slots of six bytes: code, unit, then the float. Slot 2, for example,
    // starts at byte 12, with its unit at 13 and its value from 14.
    t.SetDecoder(33, [&t, codes](const page::ReplyData& d) {
        // Whether the page shows the code a slot was asked for; a reply that
        // did not answer this page's own request may carry any code there.
        const auto shown = [&](std::size_t slot) {
            const int asked = t.asked[slot].load();
            // With no request of this page under way the slot counts as shown, so it is not
            // skipped even when the reply ends before it.
            if (asked == kNoCodeAsked) return true;
            if (asked < 0 || asked >= kVariableCodes || !Has(codes, asked)) return false;
            return t.Uses(t.VariableValue[static_cast<std::size_t>(asked)]);
        };
        for (std::size_t slot = 0; slot < 4; ++slot) {
            // A slot past the reply's end is passed over only if its code is not shown. Otherwise
            // the read below still runs into the missing data.
            if (!d.Has(slot * kSlotSize) && !shown(slot)) continue;
            const std::optional<std::uint8_t> code = d.Byte(slot * kSlotSize);
            // The code in the reply, not the one asked for, picks the variable to store into. The
            // range check keeps it a valid index into both arrays.
            if (!code || *code >= kVariableCodes || !Has(codes, *code)) continue;
            d.Integer(t.VariableUnit[*code], slot * kSlotSize + 1);
            d.Float(t.VariableValue[*code], slot * kSlotSize + 2);
        }
    });
    const bool flags = v.decodesLevelFlags;
    const bool type = v.decodesSensorType;
    // Byte 0 tells which of the sub-commands the reply belongs to, and the rest is laid out
    // accordingly. Sub-commands the variant does not decode leave the data untouched.
    t.SetDecoder(202, [&t, flags, type](const page::ReplyData& d) {
        const std::optional<std::uint8_t> sub = d.Byte(0);
        if (!sub) return;
        if (*sub == kLevelFlagsSubCommand && flags) {
            d.Integer(t.FirstConfigByte, 1);
            d.Integer(t.LevelFlags, 2);
        } else if (*sub == kSensorTypeSubCommand && type) {
            d.Integer(t.SensorType, 1);
        } else if (*sub == kIdentificationSubCommand) {
            d.Integer(t.ConfigCodes[0], 1);
            d.Integer(t.ConfigCodes[1], 3);
        }
    });
    if (flags || type) {
        // Another page's write answers with the guard prefix, then the sub-command.
        t.SetDecoder(201, [&t, flags, type](const page::ReplyData& d) {
            // The two prefix bytes shift everything by two against the 202 reply: the level flags
            // sit at byte 4 here and at byte 2 there.
            const std::optional<std::uint8_t> sub = d.Byte(2);
            if (!sub) return;
            if (*sub == kLevelFlagsSubCommand && flags) {
                d.Integer(t.FirstConfigByte, 3);
                d.Integer(t.LevelFlags, 4);
            } else if (*sub == kSensorTypeSubCommand && type) {
                d.Integer(t.SensorType, 3);
            }
        });
    }
}

bool RangeUnread(const MonitorData& d) {
    // Command 15 delivers all four, so a single unread one is enough to ask again.
    return d.Damping.IsNotRead() || d.RangeUnit.IsNotRead() || d.LowerRangeValue.IsNotRead() ||
           d.UpperRangeValue.IsNotRead();
}

int SendGuarded202(page::HostLink& link, std::uint8_t sub) {
    const auto& g = korvane::GetImplementationSettings().guardPrefix;
    // Five bytes go out: the two prefix bytes, the sub-command and two zeros.
    return link.Send(202, page::Request(5).Byte(0, g[0]).Byte(1, g[1]).Byte(2, sub).Zeros(3, 2));
}

int SendVariables(const WorkerContext& c, const RequestCodes& codes) {
    // The choices are read once, so the bytes sent and the codes recorded in `asked` agree even if
    // the user changes a box meanwhile.
    const std::array<std::uint8_t, 4> asked = AskedCodes(codes, c.chosen ? c.chosen() : std::array<int, 2>{});
    page::Request request(4);
    for (std::uint8_t k = 0; k < 4; ++k) {
        request.Byte(k, asked[k]);
        // Recorded before the send because the decoder of command 33 compares each slot with the
        // code asked for.
        c.data.asked[k] = asked[k];
    }
    const int result = c.link.Send(33, request);
    // Cleared whatever the result, so that a later reply to somebody else's command 33 is not
    // judged by this request's codes.
    for (std::atomic<int>& code : c.data.asked) code = kNoCodeAsked;
    return result;
}

Readings Take(const WorkerContext& c) {
    // Without a `chosen` callback the snapshot carries zeros for both choices.
    return TakeReadings(c.variant, c.data, c.chosen ? c.chosen() : std::array<int, 2>{});
}

// Waits until `period` after `start` as long as the page runs: one pause for
// what is left, which a stop ends early (the real clock's pause does).
void Pace(const WorkerContext& c, std::uint32_t start) {
    // The clock counts whole milliseconds: wait one tick past the period so
    // that a cycle never starts sooner than the period after the last.
    for (;;) {
        // Unsigned subtraction survives the wrap of the tick count: a start of 0xFFFFFFF0 and a
        // now of 0x10 give 32 ms.
        const std::uint32_t elapsed = c.clock.now() - start;
        if (!c.running() || elapsed > kCyclePeriodMs) return;
        // The remainder is worked out afresh on each pass, so a sleep that ends early is followed
        // by another one unless the page has stopped. At exactly the period, one more millisecond
        // is waited.
        c.clock.sleep(static_cast<int>(kCyclePeriodMs + 1 - elapsed));
    }
}

int PollValues(const WorkerContext& c) {
    const Variant& v = c.variant;
    c.post({EventKind::PollStart, 1, Take(c)});
    // Polling uses its own retry count. The loop is left only by its condition or a break, so the
    // normal count is restored below in either case.
    if (v.setsRetries) c.link.SetRetryCount(kPollingRetries);
    // No cycle has been posted yet; a first failure with a result other than 2 differs from this
    // and gets posted.
    int lastPosted = 2;
    while (c.running()) {
        const std::uint32_t start = c.clock.now();
        int result = SendVariables(c, v.requestA);
        // Kept apart because `result` is overwritten by requests B and C, while the trend depends
        // on request A alone.
        const bool answeredA = result == 1;
        if (answeredA && v.design == Design::Direct) c.post({EventKind::AfterA, 1, Take(c)});
        if (!c.running()) {
            // A stop between A and B still closes the cycle, since AfterA may have left a PV for
            // the trend to push. Result 0 sends the dialog down its failure path.
            if (answeredA && v.design == Design::Direct) c.post({EventKind::CycleDone, 0, Take(c)});
            break;
        }
        if (answeredA) result = SendVariables(c, v.requestB);
        if (result == 1 && c.running()) {
            const Readings now = Take(c);
            // Request C goes out only after A and B succeeded. For WhenSecondFloat, bit 0x40
            // decides: flags of 0x60 send it, flags of 0x20 do not.
            const bool sendC = v.sendsC == RequestC::Always ||
                               (v.sendsC == RequestC::WhenSecondFloat && (now.levelFlags & 0x40) != 0);
            if (sendC) {
                const int resultC = SendVariables(c, v.requestC);
                // Unless the variant says otherwise, a failed C leaves the cycle successful and
                // the values from A and B are shown.
                if (v.cFailureFailsCycle) result = resultC;
            }
        }
        if (v.design == Design::Direct) {
            // After request A the dialog owes the trend this cycle's PV.
            if (answeredA) c.post({EventKind::CycleDone, result, Take(c)});
            else c.post({EventKind::CycleDone, result, Readings{}});
        } else if (result == 1 || result != lastPosted || v.postsRepeatedFailures) {
            // Successes are posted each time, a repeated failure once: the results 1, 0, 0, 1 give
            // three events, unless the variant posts repeated failures too.
            c.post({EventKind::CycleDone, result, Take(c)});
            lastPosted = result;
        }
        if (!c.running()) break;
        // The period runs from the cycle's start, so time spent on the requests counts towards it.
        // A failed cycle is retried without this wait unless the variant paces failures.
        if (result == 1 || v.pacesAfterFailure) Pace(c, start);
        if (v.sleepAfterCycleMs > 0 && c.running()) c.clock.sleep(v.sleepAfterCycleMs);
    }
    c.post({EventKind::PollEnd, 1, Readings{}});
    if (v.setsRetries) c.link.SetRetryCount(kNormalRetries);
    return 1;
}

}  // namespace

MonitorData::MonitorData() {
    // Before the first request no slot has a code, which the decoder of command 33 must be able to
    // tell from a real code.
    for (std::atomic<int>& code : asked) code = kNoCodeAsked;
    Register(VariableUnit);
    Register(VariableValue);
    Register(SensorType);
    Register(FirstConfigByte);
    Register(LevelFlags);
}

Clock Clock::Real() {
    // This sleep runs its full length; the overload taking a job has one that a stop can end.
    return Clock{[] { return static_cast<std::uint32_t>(::GetTickCount()); },
                 [](int ms) { ::Sleep(static_cast<DWORD>(ms)); }};
}

Clock Clock::Real(page::PageJob& job) {
    // The clock keeps a reference to the job, so the job must outlive it.
    return Clock{[] { return static_cast<std::uint32_t>(::GetTickCount()); },
                 [&job](int ms) { job.PauseUnlessStopped(ms); }};
}

void Prepare(const Variant& v, MonitorData& data) {
    InstallDecoders(v, data);
    for (const UnitBinding& b : v.units)
        for (const int code : b.codes) {
            // A negative code in a binding stands for the range unit rather than a variable, and
            // must be sorted out before the cast to an index.
            if (code < 0) data.RangeUnit.SetTable(b.table);
            else data.VariableUnit[static_cast<std::size_t>(code)].SetTable(b.table);
        }
}

Readings TakeReadings(const Variant& v, MonitorData& d, std::array<int, 2> chosen) {
    (void)v;
    Readings r;
    // One lock spans all the reads, so the snapshot cannot mix values from before and after a
    // change made under the same lock.
    auto lock = d.Lock();
    for (std::size_t k = 0; k < kVariableCodes; ++k) {
        r.value[k] = d.VariableValue[k].GetFloat();
        r.valueValid[k] = d.VariableValue[k].IsValid();
        r.unit[k] = page::FormatEnumValue(d.VariableUnit[k]);
    }
    r.lower = d.LowerRangeValue.GetFloat();
    r.upper = d.UpperRangeValue.GetFloat();
    r.damping = d.Damping.GetFloat();
    r.rangeUnit = page::FormatEnumValue(d.RangeUnit);
    r.sensorType = d.SensorType.GetInteger();
    // Validity travels with the flags because the number alone cannot tell unread flags from flags
    // that are zero.
    r.levelFlagsValid = d.LevelFlags.IsValid();
    r.levelFlags = d.LevelFlags.GetInteger();
    r.chosen = chosen;
    return r;
}

int ReadEntryData(const WorkerContext& c) {
    const Variant& v = c.variant;
    const EntryRead& e = v.entry;
    page::HostLink& link = c.link;
    link.BeginBusy();
    link.SetProgressRange(e.progressRange);
    int result = 1;
    if (e.handshake) {
        int elapsed = 0;
        result = page::RunDeviceAuthenticity(c.data, link, &elapsed);
        // Only a handshake that took noticeable time moves the progress: 50 ms does not count, 51
        // ms does.
        if (result == 1 && elapsed > kHandshakeStepMs) link.StepProgress();
    }
    // After the first failure the remaining steps do nothing and `result` keeps that failure. An
    // unneeded step leaves it at 1, so an entry with everything already read succeeds without
    // sending. There is no early return, so FinishProgress and EndBusy run in either case.
    const auto step = [&](bool needed, const std::function<int()>& send) {
        if (result != 1 || !needed) return;
        result = send();
        if (result == 1) link.StepProgress();
    };
    step(e.command15 && RangeUnread(c.data), [&] { return link.Send(15, page::Request(0)); });
    step(e.sensorType && c.data.SensorType.IsNotRead(),
         [&] { return SendGuarded202(link, kSensorTypeSubCommand); });
    // The sensor and temperature units stand in for the whole variables request; if both were read
    // before, WhenUnitsUnread skips it.
    const bool unitsUnread =
        c.data.VariableUnit[kSensor].IsNotRead() || c.data.VariableUnit[kTemperature].IsNotRead();
    step(e.variables == EntryRead::Variables::Always ||
             (e.variables == EntryRead::Variables::WhenUnitsUnread && unitsUnread),
         [&] { return SendVariables(c, kEntryCodes); });
    step(e.levelFlags && c.data.LevelFlags.IsNotRead(), [&] { return SendGuarded202(link, kLevelFlagsSubCommand); });
    link.FinishProgress();
    link.EndBusy();
    return result;
}

int RunMonitorTask(const WorkerContext& c) {
    const int result = ReadEntryData(c);
    // Posted before polling starts, so the dialog handles the entry result ahead of the first poll
    // event.
    c.post({EventKind::EntryDone, result, Take(c)});
    if (result == 1) PollValues(c);
    return result;
}

// Below the limit the current is pushed alone and the PV follows at the cycle's end. From the
// limit on both go together, paired with the PV of the cycle before. With PVs of 10.0 and then
// 10.5, the second cycle pushes 10.5 at its end in the first case, and 10.0 at once in the other.
TrendStep DirectTrend::AfterRequestA(float current, float pv, std::size_t firstHistory) {
    TrendStep step;
    if (firstHistory < kTrendPairLimit) {
        step = {TrendStep::Kind::First, current, 0};
        owed_ = true;
    } else {
        step = {TrendStep::Kind::Both, current, previous_};
        owed_ = false;
    }
    // Must come after the step is built, or the pair would carry this cycle's PV instead of the
    // last one's.
    previous_ = pv;
    return step;
}

TrendStep DirectTrend::CycleEnd() {
    // Clearing `owed_` keeps one PV from being pushed twice, and a cycle whose request A failed
    // owes nothing.
    if (!owed_) return {};
    owed_ = false;
    return {TrendStep::Kind::Second, 0, previous_};
}

std::string WithoutNegativeZero(std::string text) {
    // Whole texts are compared, so "-0.0000" becomes "0.0000" while "-0.0001" keeps its sign.
    static constexpr std::array<const char*, 4> kNegativeZeros{"-0.000", "-0.0000", "-0.00000", "-0.000000"};
    for (const char* z : kNegativeZeros)
        if (text == z) return text.substr(1);
    return text;
}

std::optional<std::string> FieldText(const Field& f, const Readings& r, const Variant& v,
                                     const std::function<std::string(const char*)>& text) {
    // What `code` indexes depends on the source: a variable for Value, Unit and Integer, a chooser
    // for the two Chosen sources. The others ignore it.
    const auto code = static_cast<std::size_t>(f.code);
    const auto number = [&](float value) { return WithoutNegativeZero(page::FormatFloat(f.decimals, value)); };
    switch (f.source) {
    case Source::Value: return number(r.value[code]);
    case Source::Unit: return r.unit[code];
    case Source::RangeUnit: return r.rangeUnit;
    case Source::Lower: return number(r.lower);
    case Source::Upper: return number(r.upper);
    case Source::Damping: return number(r.damping);
    case Source::SensorTypeOrTemperature:
        // Types 1 to 3 show a name in place of a number; other values show the temperature
        // reading.
        switch (r.sensorType) {
        case 1: return std::string("Pt100");
        case 2: return std::string("Pt1000");
        case 3: return text("magnetic_flap");
        default: return number(r.value[kTemperature]);
        }
    // The cast cuts off the decimals instead of rounding: 12.9 shows as "12".
    case Source::Integer: return std::to_string(static_cast<int>(r.value[code]));
    case Source::ChosenValue:
    case Source::ChosenUnit: {
        if (code >= v.choosers.size()) return std::nullopt;
        const int chosen = r.chosen[code];
        for (const Choice& row : v.choosers[code].rows) {
            if (row.code != chosen) continue;
            // A choice without a unit yields an empty text, which clears the field. An empty
            // optional would leave the old unit standing.
            if (f.source == Source::ChosenUnit) return row.unit ? r.unit[static_cast<std::size_t>(chosen)] : "";
            return WithoutNegativeZero(page::FormatFloat(row.decimals, r.value[static_cast<std::size_t>(chosen)]));
        }
        // No row has the chosen code, so the field keeps its present text.
        return std::nullopt;
    }
    }
    return std::nullopt;
}

}  // namespace monitor
