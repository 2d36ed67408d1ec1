// The page data tables that decode replies: the framework's own with each
// form of the shared decoders, and the table of every page variant of every
// page kind.  A reply
// handed to them must be decoded from the bytes inside its byte count alone.
#pragma once

#include <cstdint>
#include <span>

namespace fuzz {

// Decodes `reply` (from its delimiter, as the host hands it to a page) as
// the answer to `command` in table number `table` (taken modulo the number
// of tables), from a heap copy of exactly its size.  Where the reply runs past the frame its byte count gives, the same
// reply with other bytes past the frame must leave the table as the first
// one did.  One table a run keeps each run short.
void CheckReplyDecoders(std::uint8_t table, int command, std::span<const std::uint8_t> reply);

}  // namespace fuzz
