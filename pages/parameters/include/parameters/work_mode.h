// The work mode of the multi-parameter flow transmitters (selector 31 of the
// parameter record): what the instrument puts out as its primary variable.
// The work-mode page and the multi-parameter page share its radios, its
// read and its write (the record, then commands 1, 14 and 15, which refresh
// what the mode changes in every loaded page).
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"

#include <array>
#include <cstdint>
#include <optional>

class CWnd;

namespace parameters {

inline constexpr std::uint8_t kWorkModeSelector = 31;
// The index byte of a read of selectors 31, 32 and 33.
inline constexpr std::uint8_t kValueReadIndex = 4;

enum WorkModeCode : std::uint8_t { kModeFlow = 0, kModeDp = 1, kModePressure = 2, kModeTemperature = 3 };

struct CodeRadio {
    std::uint8_t code;
    int radio;
    const char* text;  // the template's Chinese text
    const char* key;
};
// In the order the radios are tested: differential pressure first.
inline constexpr std::array<CodeRadio, 4> kWorkModeRadios{{{kModeDp, 19097, "差压", "dp"},
                                                           {kModePressure, 19102, "压力", "gp"},
                                                           {kModeTemperature, 19103, "温度", "temperature"},
                                                           {kModeFlow, 19104, "流量", "flow"}}};

// Checks the radio of `code` in `table` and clears the others (a code
// outside the table clears all).
template <std::size_t N>
void CheckCodeRadio(CWnd& dialog, const std::array<CodeRadio, N>& table, std::int32_t code);
// The code of the checked radio; nothing when none is checked.
template <std::size_t N>
std::optional<std::uint8_t> CheckedCode(const CWnd& dialog, const std::array<CodeRadio, N>& table);

// Selector 31 read when `force` or not read yet; 1 answered (or nothing to
// read), 0 failed.  No busy state or progress.
int ReadWorkModeRecord(const page::CHartItem& workMode, page::CDeviceData& data, page::HostLink& link, bool force);
// The work-mode record, then commands 1, 14 and 15, one progress step
// after each answered command; 0 at the first failure.
int WriteWorkModeSteps(page::HostLink& link, std::uint8_t code);

}  // namespace parameters

#include "parameters/work_mode_radios.inl"
