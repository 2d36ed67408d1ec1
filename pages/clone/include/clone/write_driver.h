// The write driver of the later clone pages (ClonePage07 to ClonePage13) and
// their shared group writers, as tables with one row per page.
//
// The driver is the engine's write-all with a row of its own per page: how
// the page speaks (dictionary keys or fixed Chinese texts), which identity
// fields of the block it compares with the new transmitter, how it counts
// the host's progress (a total computed from the ticked groups, a fixed total
// with a fixed position after each group, or none), what follows each group,
// whether the final failure message may follow a writer's own, and how the
// controls come back after a write.
//
// The writers (range, point tables and their switch-off, basic settings,
// information, sensor configuration, custom functions) are written once and
// take a page's row: offsets, counts and limits, masks, closing sub-commands
// and pauses, texts.  A page plugs in with ApplyWriteDriver: it names its
// page, and every group whose box the driver's row lists gets its writer,
// its "not read" refusal, its progress share and its place in the front's
// order.  Groups whose writer lies elsewhere (WriterKind::Own) keep the
// write program the page gave them.
#pragma once

#include "clone/variant.h"

#include "common/unit_conversion.h"

#include <cstdint>
#include <string>
#include <vector>

namespace clonepage {

enum class DriverPage : std::uint8_t { P07, P08, P09, P10, P11, P12, P13 };

// The host's progress over the groups.
enum class DriverProgress : std::uint8_t {
    Computed,    // the sum of the ticked groups' shares
    Fixed,       // a fixed total, a fixed position after each group that succeeds
    None,        // no total set for the groups
};

// Which writer a group of the driver's row runs.
enum class WriterKind : std::uint8_t {
    Range, SensorConfig, Linearisation, TempCompensation, UserTrim, BasicSettings, Information, CustomFunctions,
    Own,   // written by a program the page brings itself
};

struct DriverGroup {
    int box;
    WriterKind writer;
    int position = -1;                 // DriverProgress::Fixed, and ClonePage08's positions
    const char* notReadKey = nullptr;  // the front's refusal by key ...
    const char* label = nullptr;       // ... or the fixed text quoting this label
    int presentAt = -1;                // the block byte that re-enables the box after a write (-1: always)
    std::string refusal{};             // the fixed text made from `label`
};

// The writers' check messages: dictionary keys with a caption of the key
// `caption` (nullptr: an empty caption), or fixed texts with a fixed caption.
struct CheckTexts {
    bool literal = false;
    const char* caption = nullptr;
};

struct WriteDriver {
    DriverPage page;
    PageTexts texts;
    // The identity fields compared with the new transmitter (block offsets,
    // -1: not compared); compare false: none at all.
    bool compare = true;
    std::int16_t manufacturerAt = 8, deviceTypeAt = 10, identityByteAt = 16, softwareRevisionAt = -1;
    DriverProgress progress = DriverProgress::Computed;
    int fixedTotal = 0;
    // After each group that succeeds: the host's bar set to the group's fixed position.
    bool positionAfterGroup = false;
    // The final failure message is suppressed when a writer has shown one.
    bool finalOnce = false;
    // After a write, each box enabled only when its group's present flag is 1,
    // and the select-all button stays disabled.
    bool enableByPresence = false;
    CheckTexts checks;
    std::vector<DriverGroup> groups;   // in write order
    std::vector<int> frontOrder;       // boxes, in the order the front checks them
};

const WriteDriver& WriteDriverOf(DriverPage page);

// --- the writers' rows -------------------------------------------------------------------------

// The range writer's forms.
enum class RangeOrder : std::uint8_t {
    FallbackTo132,   // 44; refused: the sensor limits converted and 132 in its place; then 35
    ThenCheck132,    // 44, 35 when 44 succeeded, the sensor-limit check, 132 when both succeeded
    LimitsBefore35,  // 44, 132 when 44 succeeded, 35 when 132 succeeded
    SerialLast,      // 44, 35, 49 through the host's request buffer
    SerialFirst,     // 49, 44, 35
};
enum class LimitConversion : std::uint8_t { Pressure, Length };

struct RangeRow {
    RangeOrder order;
    int barRange;
    std::int16_t unitAt, upperAt, lowerAt;
    std::int16_t upperLimitAt = -1, lowerLimitAt = -1;
    std::int16_t serialAt = -1;
    LimitConversion conversion = LimitConversion::Pressure;
    page::PressureFactorBuild build{};
};
const RangeRow& RangeRowOf(DriverPage page);

// The count variables the writers loop by, in this order, taken from the
// block by WriteCountsOf(page).
enum DriverCount : int { kLinPoints = 0, kTempPoints, kPressurePoints, kPressureFrames, kTrimPoints, kDriverCounts };
std::vector<WriteCount> WriteCountsOf(DriverPage page);

// One writer's program for a page (empty when the page has no such group).
WriteGroup WriterOf(DriverPage page, WriterKind writer);

// Fills the variant's write side from the driver's row of `page`: the
// driver, its texts, count variables and front order, and for each group of
// the row the writer, the share and the "not read" refusal.  The variant's
// groups keep their (read) order; the write-all takes the row's order.
void ApplyWriteDriver(Variant& variant, DriverPage page);

}  // namespace clonepage
