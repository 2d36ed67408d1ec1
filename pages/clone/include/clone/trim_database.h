// The trim record of a density transmitter: a row of a local SQLite
// database supplied with the installation (table Table352), copied into the
// block's trim area after a complete read.  Nothing here writes the
// database or creates its file.
#pragma once

#include "common/sqlite3_wrapper.h"

#include <cstdint>
#include <span>
#include <string>

namespace clonepage {

// Where the trim area stands in the block, and its size.
inline constexpr std::size_t kTrimAreaAt = 840;
inline constexpr std::size_t kTrimAreaSize = 1416;

// What a lookup found: a row copied, or none; `database` says why a file
// that is there could not be read (another program holding it past the
// wait, a damaged file, no database, no table of its kind).
struct TrimLookup {
    bool found = false;
    DatabaseOutcome database;
};

// Looks up the first row numbered 1 to the row count whose manufacturer,
// device type and device id equal the block's head (bytes 10, 12, 16) and
// copies its counts and, when they are plausible, its point tables into the
// trim area.  No file, no such row or a database error: the block stays as
// it was, and only the error is more than "no record".
TrimLookup ReadTrimDatabase(const std::string& path, std::span<std::uint8_t> block);

}  // namespace clonepage
