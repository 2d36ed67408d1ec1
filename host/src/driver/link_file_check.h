// Whether the link file that names the device menu libraries can be read as
// one.  The link file is an INI file; one that is empty, binary or cut off
// inside a line reads as holding no library at all, which would quietly put
// the generic menu in place of an instrument's own library.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "driver/driver_files.h"

namespace korvane {

// The bytes form an INI file: not empty, no NUL byte, at least one section,
// and every line blank, a comment, a closed section header or a key=value
// line, the first of them under a section.
bool IsSoundLinkFile(std::span<const std::uint8_t> bytes);

// The link file's path when it exists and is not sound; empty when it is
// sound or missing (a folder without libraries needs none).
std::string DamagedLinkFile(const DriverFiles& files, const std::string& linkPath);

}  // namespace korvane
