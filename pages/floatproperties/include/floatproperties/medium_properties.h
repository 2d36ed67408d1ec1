// The medium the float-type flowmeters compute their flow for: the medium
// type (gas or liquid) and a record per medium, read with command 144 (one
// request per medium), written with command 145 (the chosen medium's record),
// and the reset of the totalised flows (command 143).  Window-free: the items,
// their decoders, the requests and the jobs.
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"

#include <cstdint>
#include <optional>

namespace floatproperties {

inline constexpr std::uint8_t kResetTotals = 143;
inline constexpr std::uint8_t kReadMedium = 144;
inline constexpr std::uint8_t kWriteMedium = 145;
enum Medium : std::uint8_t { kLiquid = 0, kGas = 1 };

// The unit bytes are the instrument's own; the page only sends back what it
// read (0 before a read).
class MediumData : public page::CDeviceData {
public:
    MediumData();
    page::CHartEnumItem MediumType = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem GasDensityUnit = page::CHartEnumItem::Unsigned(1);
    page::CHartItem GasDensity{};
    page::CHartEnumItem GasPressureUnit = page::CHartEnumItem::Unsigned(1);
    page::CHartItem GasPressure{};
    page::CHartEnumItem GasTemperatureUnit = page::CHartEnumItem::Unsigned(1);
    page::CHartItem GasTemperature{};
    page::CHartEnumItem LiquidDensityUnit = page::CHartEnumItem::Unsigned(1);
    page::CHartItem LiquidDensity{};
    page::CHartEnumItem FloatDensityUnit = page::CHartEnumItem::Unsigned(1);
    page::CHartItem FloatDensity{};
};

// A record to write: the medium and its values (a liquid has two).
struct MediumRecord {
    Medium medium = kLiquid;
    float values[3]{};
};
// The 18-byte request of command 145: guard prefix, medium, then three
// (unit, float) pairs; a liquid's third pair is zero.
page::Request MediumRequest(const MediumData& data, const MediumRecord& record);

// Command 15 and both records when `force` or not read yet.  1 answered.
int ReadMediumProperties(MediumData& data, page::HostLink& link, bool force);
// The record when given (nothing to send: 1).
int WriteMediumProperties(MediumData& data, page::HostLink& link, const std::optional<MediumRecord>& record);
int ResetTotals(page::HostLink& link);

}  // namespace floatproperties
