// The review pages of the level transmitters with floats (ReviewPage13, and
// ReviewPage01, the build that also keeps the inspection record) and of the
// float-type flowmeters (ReviewPage12): one data table in three forms, the
// read rows (no genuineness question, a progress range of 7), the display
// and the reports.
#pragma once

#include "review/report.h"
#include "review/review.h"

#include <array>
#include <optional>
#include <string>

namespace review::level {

enum class Form {
    Level,        // ReviewPage13
    LevelDebug,   // ReviewPage01: the inspection record and two more report reads
    Flow,         // ReviewPage12: flow units, 16 points, table 10, the medium
};

// The user trim points a form holds (table 5 indexes 0 .. n - 1).
std::size_t PointCapacity(Form form);
inline constexpr std::size_t kMaxPoints = 16;

// The selectors of command 144/145 the level family keeps a float for.
inline constexpr std::array<std::uint8_t, 9> kLevelSelectors{1, 2, 5, 6, 7, 8, 9, 10, 11};

class LevelData : public page::CDeviceData {
public:
    explicit LevelData(Form form);

    // Command 202 tables 3 and 255 (table 0 is ConfigFlags: the trim state
    // flags and the configuration byte; table 255's bytes 1 and 3 are
    // ConfigCodes).
    page::CHartEnumItem UserPoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem SensorVersion = page::CHartEnumItem::Unsigned(1);
    std::array<page::CHartItem, kMaxPoints> PointA{};
    std::array<page::CHartItem, kMaxPoints> PointB{};
    page::CHartItem CutOff;   // table 10 (the flow form)

    // Command 144/145 by selector (the level forms); only the selectors of
    // kLevelSelectors are stored.
    page::CHartItem& LevelValue(std::uint8_t selector) { return levelValues_[selector]; }
    const page::CHartItem& LevelValue(std::uint8_t selector) const { return levelValues_[selector]; }

    // The 16-byte sensor block of commands 146 and 147.
    std::array<page::CHartEnumItem, 5> BlockBytes{};
    page::CHartEnumItem MagnetPole{1};
    page::CHartEnumItem SignalAmplitude = page::CHartEnumItem::Unsigned(2);
    page::CHartEnumItem DeadZone = page::CHartEnumItem::Unsigned(2);
    page::CHartEnumItem FloatSpacing = page::CHartEnumItem::Unsigned(2);
    page::CHartEnumItem Block12 = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem WorkMode{1};
    page::CHartEnumItem AmplitudeMode{1};
    page::CHartEnumItem Block15 = page::CHartEnumItem::Unsigned(1);

    // The medium factor of the flow report, 1.0 until a report computes it.
    double MediumFactor = 1.0;

    const Form form;

private:
    void InstallDecoders();
    void DecodeBlock(const page::ReplyData& d, bool whole);

    std::array<page::CHartItem, 12> levelValues_{};
};

const Deliverable& ReviewPage13();
const Deliverable& ReviewPage01();
const Deliverable& ReviewPage12();

// Parts the tests look at.
// The five LCD character codes of the custom unit as text.
std::string FormatCustomUnitText(const page::CHartTextItem& item);
// The report's progress total.
int ReportProgressTotal(const LevelData& data);
// The flow report's medium factor from the command-144 values held; nothing
// when it cannot be formed (a negative root, a zero divisor, not finite).
std::optional<double> MediumFactorOf(const LevelData& data);
// The dictionary key of a display variable code by the configuration byte
// ("" for a code the table lacks).
std::string DisplayVariableKey(int configByte, int code);
const ReportFamily& Report(Form form);

}  // namespace review::level
