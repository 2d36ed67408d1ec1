// Command numbers, reply layout and texts that several trim procedures
// share (internal to the trim frame).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trim {

inline constexpr std::uint8_t kCmdSensor = 14;   // sensor serial number and limits
inline constexpr std::uint8_t kCmdRange = 15;    // range unit, values and write protect
inline constexpr std::uint8_t kCmdZero = 43;     // set the primary variable zero
inline constexpr std::uint8_t kCmdWrite = 201;   // the maker's write (ConfigWrite)
inline constexpr std::uint8_t kCmdRead = 202;    // the maker's read (ConfigRead)

// The operand that addresses the concentration page's values in 201/202.
inline constexpr std::uint8_t kValuesChannel = 1;

// One slot of a command 33 reply: code, unit, float.
inline constexpr std::size_t kSlotSize = 6;

inline constexpr const char* kErrorCaption = "错误";

}  // namespace trim
