// The point and table files the pages save and load (trim points, user trim
// points, temperature trim points, correction tables): INI text with one
// section, a point count and values under keys numbered from 0.  A user
// keeps, copies, edits and mixes these files up, and a calibration written
// from a half-read table is a calibration of zeros; so a load takes a file
// whole or not at all.  One reader rule for every page: the file must be
// readable, hold the page's section with its count, the count must be a
// whole number within the page's range, and every value the count promises
// must be there and be a number or blank.  The first thing wrong is kept,
// named in one box with the file, and the page keeps its table as it was.
#pragma once

#include "common/file_failure.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace page {

class HostLink;

enum class PointFileFault {
    None,
    Unreadable,      // the file cannot be opened or read (`reason`: the system's)
    Foreign,         // no count under the page's section: not this page's kind of file
    CountOutOfRange, // the count is no whole number within lowest .. highest
    ValueMissing,    // a value the count promises is not in the file
    ValueNotNumber,  // a value is neither blank nor a finite number
};

struct PointFileRefusal {
    PointFileFault fault = PointFileFault::None;
    std::string section;
    std::string key;    // the count's or the value's key
    std::string text;   // what the file holds there
    int count = 0;      // the count read (ValueMissing)
    int lowest = 0;     // the page's range (CountOutOfRange)
    int highest = 0;
    int error = 0;      // errno of the failed open or read (Unreadable)
};

// Reads one point file; the first refusal stops every later read.
class PointFileReader {
public:
    PointFileReader(std::string path, std::string section);

    // The count under `key`, a whole number ("5", " 5", "5.000") within
    // lowest .. highest.  A missing key makes the file foreign.
    std::optional<int> Count(const std::string& key, int lowest, int highest);
    // A value the count promises: it must be in the file, and be a finite
    // number or empty (a point not filled in yet, as the pages save it).
    // Every value of every point file is a number: a text that is none
    // would only be refused later, by a write that has begun.
    std::optional<std::string> Value(const std::string& key);
    // The values under key(0) .. key(count - 1), as Value reads each; all
    // of them, or those before the one refused.
    std::vector<std::string> Values(const std::function<std::string(int)>& key, int count);

    bool Refused() const { return refusal_.fault != PointFileFault::None; }
    const PointFileRefusal& Refusal() const { return refusal_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string section_;
    PointFileRefusal refusal_;
};

// The value under `key`, or nothing when the file or the key is missing (a
// key present with an empty value is an empty text).
std::optional<std::string> ReadIniValue(const std::string& section, const std::string& key, const std::string& path);

// The one box text of a refused file, naming the file and what is wrong.
std::string PointFileRefusalText(const TextLookup& text, const std::string& path,
                                 const PointFileRefusal& refusal);
std::string PointFileRefusalText(const HostLink& link, const std::string& path, const PointFileRefusal& refusal);

}  // namespace page
