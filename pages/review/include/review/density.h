// The review page of the density and concentration meters (ReviewPage09):
// its data table (identity, ranges, the three calibrations' states and the
// density tables its report prints), the read rows (no genuineness
// question), the display with its fixed Chinese trim rows, and the text of
// the local display's variable.
#pragma once

#include "review/report.h"
#include "review/review.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace review::density {

// Sizes of the point tables (a reply whose index lies outside is not stored).
inline constexpr std::size_t kLinePoints = 21;         // table 4
inline constexpr std::size_t kUserPoints = 5;          // table 5
inline constexpr std::size_t kTemperatureRows = 8;     // table 11, and the rows of 13
inline constexpr std::size_t kDensityColumns = 10;     // table 12, and the columns of 13

struct Pair {
    page::CHartItem acquired;
    page::CHartItem calibrated;
};

class DensityData : public page::CDeviceData {
public:
    DensityData();

    // Commands 144 and 145: three sensor set-up codes and a value.
    std::array<page::CHartEnumItem, 3> SensorSetup{page::CHartEnumItem(1), page::CHartEnumItem(1),
                                                  page::CHartEnumItem(1)};
    page::CHartItem SensorSetupValue;
    // Command 202 by table (0 and 255 are ConfigFlags and ConfigCodes).
    page::CHartEnumItem LinePoints = page::CHartEnumItem::Unsigned(1);         // table 2
    page::CHartEnumItem TemperaturePoints = page::CHartEnumItem::Unsigned(1);  // table 1, byte 1
    page::CHartEnumItem DensityPoints = page::CHartEnumItem::Unsigned(1);      // table 1, byte 2
    page::CHartEnumItem UserPoints = page::CHartEnumItem::Unsigned(1);         // table 3
    std::array<Pair, kLinePoints> Line{};                                      // table 4
    std::array<Pair, kUserPoints> User{};                                      // table 5
    std::array<Pair, 2> LowPoint{};    // table 6: density, concentration
    std::array<Pair, 2> HighPoint{};   // table 7
    page::CHartItem DensityZeroShift;          // table 9 point 0
    page::CHartItem SpareFloat;
    page::CHartItem ConcentrationZeroShift;    // table 9 point 1
    page::CHartItem CutOffValue;               // table 10
    page::CHartEnumItem CutOffMode{1};
    std::array<Pair, kTemperatureRows> CompTemperature{};                       // table 11
    std::array<page::CHartItem, kDensityColumns> CompDensity{};                // table 12
    std::array<std::array<page::CHartItem, kDensityColumns>, kTemperatureRows> CompMatrix{};   // 13
    page::CHartItem FrequencyLow, FrequencyHigh;                                // table 48
    page::CHartItem ChangeLimit;                                                // 49
    page::CHartEnumItem TimeLimit = page::CHartEnumItem::Unsigned(1);           // 50
    page::CHartEnumItem InputMedian = page::CHartEnumItem::Unsigned(1);         // 51
    page::CHartEnumItem OutputAverage = page::CHartEnumItem::Unsigned(1);       // 52
    std::array<page::CHartItem, 2> Table54{};
    page::CHartEnumItem Table56Code{1};
    page::CHartItem DryOreDensity;                                              // 57
    page::CHartEnumItem MeasurementCode{1};                                     // 58
    page::CHartEnumItem Table65Code{1};
    // Table 70: the density (point 0) and the concentration (point 1) unit
    // and two values each.
    std::array<page::CHartEnumItem, 2> MeasureUnit{page::CHartEnumItem(1), page::CHartEnumItem(1)};
    std::array<std::array<page::CHartItem, 2>, 2> MeasureValues{};

    // The display variable, density and concentration decimals of 164/165.
    const page::CHartEnumItem& DisplayVariable() const { return DisplayLines[1]; }
};

const Deliverable& ReviewPage09();

// The local display's variable as the report names it ("" for a code the
// table lacks).
std::string GetCodeText(int code);

// The range and the sensor-limit unit table (28 slots, the last 22 empty)
// and the density and concentration unit table (9 entries).
page::CodeTextTable RangeUnits();
page::CodeTextTable MeasureUnits();

// The report's numbers: "%f" cut to `width` characters or filled with
// blanks to it (at most 65), and the first `count` values so, each at width
// 7 and followed by three blanks.
std::string FormatFixedWidth(double value, int width);
std::string JoinFixedWidth(int count, const std::vector<double>& values);
const ReportFamily& Report();

}  // namespace review::density
