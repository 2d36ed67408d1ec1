// The review pages of the multi-parameter flow transmitters (ReviewPage02,
// ReviewPage03): the page's data table with the configuration tables of
// command 202 and the parameter records of commands 203/204, the read rows,
// the display and the report.
#pragma once

#include "review/report.h"
#include "review/review.h"

#include <array>
#include <map>
#include <vector>

namespace review::multivar {

// The second firmware (ReviewPage03) keeps fewer parameter records and
// the code byte of table 10.
enum class Firmware { First, Second };

// Sizes of the tables the page holds.
inline constexpr std::size_t kLinePoints = 15;
inline constexpr std::size_t kUserPoints = 5;
inline constexpr std::size_t kCompTemperatures = 7;
inline constexpr std::size_t kCompPressures = 5;

// The two values of a table row (a point).
struct Row {
    page::CHartItem a;
    page::CHartItem b;
};

class MultivarData : public page::CDeviceData {
public:
    explicit MultivarData(Firmware firmware);

    // Command 202 (and the echo of 201).  Table 0 and 255 are the shared
    // decoder's (ConfigFlags: trim states and configuration byte;
    // ConfigCodes: embedded software revision and variant code).
    page::CHartEnumItem TempPoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem PressurePoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem LinePoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem UserPoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem SmallSignalCode = page::CHartEnumItem::Unsigned(1);
    page::CHartItem SmallSignalValue;
    std::array<Row, kLinePoints> Line{};
    std::array<Row, kUserPoints> User{};
    std::array<Row, kCompTemperatures> CompTemperature{};
    std::array<page::CHartItem, kCompPressures> CompPressure{};
    std::array<std::array<page::CHartItem, kCompPressures>, kCompTemperatures> CompCell{};
    page::CHartEnumItem Amplification = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem ExcitationMode = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem ExcitationCode = page::CHartEnumItem::Unsigned(1);

    // Command 204 by selector: the floats at data bytes 4, 9, 14, the bytes
    // at data bytes 1..10, the rows of the tabular selectors.
    page::CHartItem& Float(std::uint8_t selector, int at);
    page::CHartEnumItem& Byte(std::uint8_t selector, int at);
    Row& TableRow(std::uint8_t selector, std::size_t row);
    page::CHartEnumItem WorkType{1};
    page::CHartEnumItem FlowUnit{1};
    page::CHartEnumItem TemperatureMode = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem PressureMode = page::CHartEnumItem::Unsigned(1);

    const Firmware firmware;

private:
    void InstallDecoders();

    std::map<std::uint8_t, std::array<page::CHartItem, 3>> floats_;
    std::map<std::uint8_t, std::array<page::CHartEnumItem, 11>> bytes_;
    std::map<std::uint8_t, std::vector<Row>> rows_;
};

const Deliverable& ReviewPage02();
const Deliverable& ReviewPage03();

// Parts the tests look at.
int ReportProgressTotal(const MultivarData& data);
const ReportFamily& Report(Firmware firmware);
// The excitation current in mA of an excitation-current code.
float ExcitationCurrent(int code);
// The amplification's text ("" for a code without one).
std::string AmplificationText(int code);

}  // namespace review::multivar
