// The trim record of a density transmitter: a row of a local SQLite
// database supplied with the installation (table Table352), copied into the
// block's trim area after a complete read.  Nothing here writes the
// database or creates its file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace clonepage {

// Where the trim area stands in the block, and its size.
inline constexpr std::size_t kTrimAreaAt = 840;
inline constexpr std::size_t kTrimAreaSize = 1416;

// Looks up the first row numbered 1 to the row count whose manufacturer,
// device type and device id equal the block's head (bytes 10, 12, 16) and
// copies its counts and, when they are plausible, its point tables into the
// trim area.  No file, no such row or any database error: the block stays
// as it was.  True when a row was copied.
bool ReadTrimDatabase(const std::string& path, std::span<std::uint8_t> block);

}  // namespace clonepage
