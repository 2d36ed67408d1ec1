// The review page of the level meters with length units (ReviewPage10):
// its data table on the density page's frame, the read rows after the
// genuineness question, the decoders of commands 128 and 202, and the
// display (dashed identification, decimal revisions, four trim rows).  Its
// report is the pressure report's row for the level meters (pressure.h).
#pragma once

#include "review/pressure.h"
#include "review/review.h"

#include <array>
#include <cstddef>

namespace review::levelmeter {

inline constexpr std::size_t kLinePoints = 15;         // table 4
inline constexpr std::size_t kTemperatureRows = 7;     // tables 11 and 13
inline constexpr std::size_t kCompPoints = 3;          // table 12, and the columns of 13

struct Pair {
    page::CHartItem acquired;
    page::CHartItem calibrated;
};

class LevelMeterData : public page::CDeviceData {
public:
    LevelMeterData();

    // Command 128 bytes 0 to 10 are Cmd129Bytes, 11 and 12 Cmd128Codes, 13
    // the range unit.  Command 202 by table (0 and 255: ConfigFlags,
    // ConfigCodes).
    page::CHartEnumItem TemperaturePoints = page::CHartEnumItem::Unsigned(1);   // table 1
    page::CHartEnumItem PressurePoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem LinePoints = page::CHartEnumItem::Unsigned(1);          // table 2
    std::array<Pair, kLinePoints> Line{};                                       // table 4
    Pair LowPoint, HighPoint;                                                   // tables 6, 7
    std::array<page::CHartItem, 2> Table8{};
    page::CHartItem ZeroTrim;                                                   // table 9
    page::CHartItem Table10Value;
    page::CHartEnumItem Table10Code{1};
    std::array<Pair, kTemperatureRows> CompTemperature{};                       // table 11
    std::array<page::CHartItem, kCompPoints> CompPoints{};                      // table 12
    std::array<std::array<page::CHartItem, kCompPoints>, kTemperatureRows> CompMatrix{};   // table 13
    // Command 200: by the echoed selector 1, a code and a float.
    page::CHartEnumItem Cmd200Code{1};
    page::CHartItem Cmd200Value;
    std::array<page::CHartEnumItem, 3> Cmd244Flags{page::CHartEnumItem::Flags(1), page::CHartEnumItem::Flags(1),
                                                   page::CHartEnumItem::Flags(1)};
};

const Deliverable& ReviewPage10();

// What the pressure report reads of this table.
pressure::ReportItems ItemsOf(const LevelMeterData& data);

}  // namespace review::levelmeter
