// The 20-byte parameter records of the multi-parameter flow transmitters,
// written with command 203 and read with command 204 by selector and index
// byte.  Each record is kept as written (all 20 bytes) under the name
// ParameterRecordName(selector, row); a table selector keeps one record a
// row, every other selector one record, whatever its index byte (which then
// carries a value).  Command 204 answers the record from its byte 2 on.
//
// Tests set and read the records directly (SetParameter*, Parameter*).
#pragma once

#include "sim/device_profile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim::parameters {

inline constexpr std::size_t kRecordSize = 20;

// A selector the instrument knows: `rows` 0 for a single record, else the
// number of table rows its index byte may name; `highestIndex` limits the
// index byte of a single record that carries a value there.
struct Selector {
    std::uint8_t selector;
    std::uint8_t rows = 0;
    std::optional<std::uint8_t> highestIndex{};
};

std::string ParameterRecordName(std::uint8_t selector, std::uint8_t row = 0);

// The record's index byte and floats (A at 6, B at 11, C at 16).
std::uint8_t ParameterIndex(const DeviceState& state, std::uint8_t selector, std::uint8_t row = 0);
float ParameterFloat(const DeviceState& state, std::uint8_t selector, std::uint8_t row, std::size_t at);
std::vector<std::uint8_t> ParameterBytes(const DeviceState& state, std::uint8_t selector, std::uint8_t row = 0);
void SetParameterIndex(DeviceState& state, std::uint8_t selector, std::uint8_t row, std::uint8_t index);
void SetParameterFloats(DeviceState& state, std::uint8_t selector, std::uint8_t row, float a, float b, float c = 0.0f);

// What a written record does beyond being kept (the work mode changes the
// primary variable); called after the record is stored.
using AfterWrite = std::function<void(DeviceState&, std::uint8_t selector)>;

// Commands 203 and 204 over `selectors`: guard prefix, write protection
// (the "pv" record), known selector and row, the index limit.
void AddParameterCommands(DeviceProfile& profile, std::vector<Selector> selectors, AfterWrite afterWrite = {});

}  // namespace sim::parameters
