// The review pages whose screens keep fixed Chinese texts in every
// language: ReviewPage11 (a pressure transmitter family, with a button for
// the full read and the custom unit read by the enter job) and ReviewPage14
// (the short review of a vortex flowmeter family: no genuineness question,
// no failure box).  Their data tables, read rows, decoders and displays,
// and their reports, all in Chinese whatever the program's language:
// ReviewPage11's is the pressure report's row in fixed texts (pressure.h),
// ReviewPage14's a short one of its own.
#pragma once

#include "review/pressure.h"
#include "review/report.h"
#include "review/review.h"

#include <array>
#include <cstddef>
#include <string>

namespace review::fixedtext {

struct Pair {
    page::CHartItem acquired;
    page::CHartItem calibrated;
};

// ReviewPage11's table: the pressure family's clone tables.
class PressureTextData : public page::CDeviceData {
public:
    static constexpr std::size_t kLinePoints = 15, kUserPoints = 5, kRows = 7, kColumns = 5;
    PressureTextData();

    page::CHartEnumItem TemperaturePoints = page::CHartEnumItem::Unsigned(1);   // table 1
    page::CHartEnumItem PressurePoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem LinePoints = page::CHartEnumItem::Unsigned(1);          // table 2
    page::CHartEnumItem UserPoints = page::CHartEnumItem::Unsigned(1);          // table 3
    std::array<Pair, kLinePoints> Line{};                                       // table 4
    std::array<Pair, kUserPoints> User{};                                       // table 5
    Pair LowPoint, HighPoint;                                                   // tables 6, 7
    std::array<page::CHartItem, 2> Table8{};
    page::CHartItem ZeroTrim;                                                   // table 9
    page::CHartItem Table10Value;
    page::CHartEnumItem Table10Code{1};
    std::array<Pair, kRows> CompTemperature{};                                  // table 11
    std::array<page::CHartItem, kColumns> CompPoints{};                         // table 12
    std::array<std::array<page::CHartItem, kColumns>, kRows> CompMatrix{};      // table 13
    page::CHartEnumItem Table64Count = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem Table65Code{1};
    page::CHartEnumItem Table66Code{1};
    page::CHartEnumItem Table68Count = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem OutputFlags = page::CHartEnumItem::Flags(1);            // 184/185
};

// ReviewPage14's table: the vortex family's.
class VortexTextData : public page::CDeviceData {
public:
    static constexpr std::size_t kUserPoints = 5;
    VortexTextData();

    page::CHartEnumItem SensorVersion = page::CHartEnumItem::Unsigned(1);       // 202/255 byte 2
    page::CHartEnumItem UserPoints = page::CHartEnumItem::Unsigned(1);          // table 3
    std::array<Pair, kUserPoints> User{};                                       // table 5
    page::CHartItem MeterFactor;                                                // table 11
    page::CHartItem CutOffValue;                                                // table 10
    page::CHartEnumItem DisplayMode{1};                                         // table 49
    page::CHartItem AtmosphericPressure;                                        // table 53
    std::array<page::CHartItem, 2> FlowLimit{};                                 // tables 37, 36
    page::CHartItem Table48Value;
    // The pressure sensor's zero and full points, the temperature sensor's
    // low and high points.
    std::array<Pair, 4> Acquisition{};                                          // tables 26 to 29
    page::CHartItem SmallPressureCutOff;                                        // table 33
    // Command 144 (ValueSetSelector the flow mode, ValueSet0Value[0] the
    // operating density, ValueSet1Value the gas density, pressure and
    // temperature) and command 150 (Cmd150Items) carry the flow settings.
    page::CHartEnumItem Cmd200Code{1};
    page::CHartItem Cmd200Value;
};

const Deliverable& ReviewPage11();
const Deliverable& ReviewPage14();

// The reports.
const ReportFamily& Report11();
const ReportFamily& Report14();
pressure::ReportItems ItemsOf(const PressureTextData& data);
// The user unit of command 239 as ReviewPage11's report writes it: codes
// 26 to 30 give " ", "/", "2", "4", "3".
std::string FormatCustomUnitText(const page::CHartTextItem& item);

// The 36 flow units of ReviewPage14 (the codes and order of the flow unit
// list, its own texts).
page::CodeTextTable VortexFlowUnits();

}  // namespace review::fixedtext
