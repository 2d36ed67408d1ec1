// What the basic settings pages of the B712 flow transmitters share: the
// maker's configuration records (read with 202, written with 201, twenty
// bytes), the small-flow cut-off value and its range check, and the read of
// the primary variable's record.
#pragma once

#include "basicset/frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace basicset::flow {

inline constexpr std::uint8_t kCmdConfigWrite = 201;
inline constexpr std::uint8_t kCmdConfigRead = 202;
// Configuration records by sub-command.
inline constexpr std::uint8_t kConfigFlags = 0;    // configuration bytes 1 and 2
inline constexpr std::uint8_t kConfigCutOff = 10;  // mode, 0, unit, value
inline constexpr std::uint8_t kConfigTakeOver = 255;
inline constexpr std::uint8_t kConfigWriteSize = 20;
inline constexpr std::uint8_t kPercentUnit = 57;
// Bit 4 of configuration byte 2: small-flow cut-off on.
inline constexpr std::uint8_t kCutOffEnableBit = 0x10;
inline constexpr float kCutOffMax = 20.0f;

// The read request of a configuration record: guard prefix, sub-command and
// two zero operands.
std::vector<RequestByte> ConfigReadRequest(std::uint8_t subCommand);

// Whether one of the values of command 15 is still unread.
bool PvRecordNotRead(const BasicSetData& data);

// Starts a twenty-byte configuration write: count, guard prefix and
// sub-command.  The caller sets the record's bytes; bytes it leaves are sent
// as zero.
void SetConfigWriteHead(page::HostLink& link, std::uint8_t subCommand);

// Writes `value` as the cut-off value in per cent (201, sub-command 10);
// `step` false sends it without a progress step.
int WriteCutOffValue(WriteContext& c, float value, bool step = true);

// Refuses a changed cut-off value outside 0 to 20 per cent (or not a number)
// with `refusal`.
WriteCheck CutOffRangeCheck(int control, std::string refusal);

}  // namespace basicset::flow
