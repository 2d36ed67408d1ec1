// The two-point linearisation page kind without windows: the page's data
// table with its decoders (command 33's resistance, the two-point table of
// 201/202 sub-code 80), the read and write sequences, the write's checks and
// the templates of the page and of its collection dialog.
#pragma once

#include "common/collect_dialog.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/typed_value.h"
#include "platform/ui/dialog.h"

#include <array>
#include <optional>
#include <string>

namespace linearisation {

enum Task : int {
    kTaskRead = 2,
    kTaskWrite = 3,
    kTaskEnter = 7,
};

enum Control : int {
    kTitle = 2002,
    kReEnterButton = 2003,
    kEnterFailedNote = 2004,
    kTopLine = 2006,
    kReadButton = 2045,
    kWriteButton = 2046,
    kCollectLow = 2047,
    kCollectHigh = 2048,
    kCollectedLow = 2049,
    kCollectedHigh = 2050,
    kCalibrationLow = 2051,
    kCalibrationHigh = 2052,
    kCollectedHeader = 2054,
    kCalibrationHeader = 2055,
    kLowLabel = 2056,
    kHighLabel = 2057,
};

inline constexpr unsigned kValueCursor = 2005;
inline constexpr int kPoints = 2;

// The edits of point 0 (low) and 1 (high).
struct PointIds {
    int collected;
    int calibration;
    int collect;
};
inline PointIds Point(int p) {
    return p == 0 ? PointIds{kCollectedLow, kCalibrationLow, kCollectLow}
                  : PointIds{kCollectedHigh, kCalibrationHigh, kCollectHigh};
}

class LinearisationData : public page::CDeviceData {
public:
    LinearisationData();
    page::CHartEnumItem SensorResistanceUnit{1};
    page::CHartItem SensorResistance;
    std::array<page::CHartItem, kPoints> CollectedValue{};
    std::array<page::CHartItem, kPoints> CalibrationValue{};
    std::array<page::CHartEnumItem, 2> IdentityCode{page::CHartEnumItem::Unsigned(1), page::CHartEnumItem::Unsigned(1)};
};

// The page's decoders: 33 by its own slot mapping, 201, 202 and 169.
void InstallDecoders(LinearisationData& data);

// What a sequence leaves for the page.
struct PointsView {
    std::array<double, kPoints> collected{};
    std::array<double, kPoints> calibration{};
    bool showPoints = false;
    bool writeAllowed = true;
    std::optional<bool> showPage;
    bool failed = false;   // "send_failed" to show
};

// Mode 1 reads what is not read yet; mode 2 everything.
enum class ReadMode { Missing = 1, All = 2 };
int ReadPoints(LinearisationData& data, page::HostLink& link, ReadMode mode, PointsView& view);

struct PointValues {
    std::array<float, kPoints> collected{};
    std::array<float, kPoints> calibration{};
};
int WritePoints(LinearisationData& data, page::HostLink& link, const PointValues& values, PointsView& view);

// The four edits' texts and values as a write reads them
// (CDDLEdit::ReadTyped) in the order collected low, collected high,
// calibration low, calibration high.
struct PointInput {
    std::array<std::string, 4> text{};
    std::array<page::TypedValue, 4> value{};
};
// The first edit refused: an empty one has the page's own text; any other
// refusal is told by the typed-value rule, naming the edit.
struct WriteRefusal {
    std::size_t edit = 0;   // index into PointInput
    page::TypedValue refused;
    bool Empty() const { return refused.error == page::ParseError::Empty; }
};
std::optional<WriteRefusal> CheckPoints(const PointInput& in, PointValues& out);

const DialogTemplate& PageTemplate();
// The collection dialog: template, value edit, the host's single try while
// reading, the three-decimal value without a negative zero.
const page::CollectDialogSpec& CollectSpec();
// One pass of the collection: device variable 11 in all four slots.
page::CollectPoll ResistancePoll(LinearisationData& data);

}  // namespace linearisation
