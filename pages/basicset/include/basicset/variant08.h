// BasicSetPage08: the main-window basic settings page of the density and
// concentration meters (dialog 2000).
#pragma once

#include "basicset/frame.h"

#include <span>
#include <string_view>

namespace basicset {

const Variant& Variant08();

// The family's data table: the frame's items plus the records only this
// instrument has.
class DensityData : public BasicSetData {
public:
    DensityData();
    page::CHartEnumItem ConcentrationKind{1};     // record 56
    page::CHartEnumItem MeasuredQuantity{1};      // record 58
    page::CHartItem Record8First;                 // record 8, decoded, not shown
    page::CHartItem Record8Second;
    page::CHartEnumItem SensorTemperatureUnit{1}; // command 200, variable 4
    page::CHartItem SensorTemperature;
};

// The range units offered for a measured quantity and concentration kind.
std::span<const page::CodeText> DensityRangeUnits(int measuredQuantity, int concentrationKind);
// The transfer function as the page shows it (an unknown code: empty).
std::string_view TransferFunctionText(int code);
// The progress range of a write: the requests the changed controls cause.
int DensityWriteProgress(const ControlSnapshot& controls);
// Restore from the instrument's backup, then every page's data invalid
// (host broadcast) and the built-in success note.  Refused while a job of
// the page runs.  Returns 1 when done: the page then reads everything again;
// a refusal by the instrument shows its report and changes nothing.
int RestoreDensityBackup(page::HostLink& link, const PageUi& ui, bool jobRunning,
                         const SpecialDampingValues& values = DefaultSpecialDamping());

// Texts the page carries itself, by the keys its sequences use.
inline constexpr const char* kCutOffRangeKey = "density_cut_off_out_of_range";
inline constexpr const char* kErrorCaptionKey = "density_error";
inline constexpr const char* kRestoreDoneKey = "density_restore_done";
inline constexpr const char* kNoteCaptionKey = "density_note";
inline constexpr std::string_view kCutOffRangeError = "错误: 小信号切除值范围超限!";
inline constexpr std::string_view kErrorCaption = "错误";
inline constexpr std::string_view kRestoreDone = "提示: 数据恢复成功!";
inline constexpr std::string_view kNoteCaption = "提示";

}  // namespace basicset

namespace basicset::v08 {

using namespace basicset::ids;

enum Control : int {
    kDensityDecimals = 12007,
    kDisplayVariable = 12008,
    kConcentrationDecimals = 12009,
    kCutOffEnable = 12010,
    kCutOffValue = 12011,
    kCutOffMode = 12014,
    kTemperatureDisplay = 12015,
    kFaultCurrent = 12018,
    kTemperatureCorrection = 12019,
    kTransferText = 12057,
    kTitle = 2002,
    kReEnterButton = 2003,
    kEnterFailedNote = 2004,
    kTitleRule = 2006,
};

}  // namespace basicset::v08
