/*
 * Fills the trim area of a clone block with the temperature and density points stored for one
 * device in an SQLite file. ReadTrimDatabase copies the present area and hands it to Lookup, which
 * finds the row by the manufacturer, type and id read from the block itself. Lookup writes counts
 * and doubles into the copy through PutLe and PutDouble, and cells that are NULL keep the block's
 * earlier bytes. The copy goes back only after a match without a database error.
 */
#include "clone/trim_database.h"

#include "clone/clone_block.h"
#include "common/sqlite3_wrapper.h"

#include <array>
#include <cstring>
#include <filesystem>

namespace clonepage {

namespace trim_database {

constexpr int kTempPoints = 8, kDensityPoints = 10;
// Two 4-byte counts, then arrays at full size whatever the counts say: 8 + 8 * 8 = 72, 72 + 64 =
// 136, 136 + 8 * 80 = 776.
constexpr std::size_t kTempPointsAt = 0, kDensityPointsAt = 4, kTempCalibAt = 8, kTempCollectedAt = 72,
                      kDensityCalibAt = 136, kDensityCollectedAt = 776;   // inside the area

// Low byte first on any host: 5 in width 4 becomes 05 00 00 00. Bytes past the end of the area are
// dropped.
void PutLe(std::span<std::uint8_t> area, std::size_t at, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width && at + i < area.size(); ++i)
        area[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A cell that is not NULL replaces the double at `at`.
void PutDouble(const CppSQLite3Query& row, const std::string& column, std::span<std::uint8_t> area, std::size_t at) {
    if (row.FieldIsNull(column.c_str())) return;
    const double value = row.GetDoubleField(column.c_str(), 0.0);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLe(area, at, bits, 8);
}

std::string Row(int n) { return "select * from Table352 where TTNumber=" + std::to_string(n) + ";"; }

// Throws CppSQLite3Exception on any database error.
bool Lookup(const std::string& path, std::span<const std::uint8_t> block, std::span<std::uint8_t> area) {
    CppSQLite3DB db;
    db.SetBusyTimeout(kDatabaseWaitMs);
    db.OpenReadOnly(path);
    // Low byte first: 0x34 at 10 and 0x12 at 11 give 0x1234.
    const long long manufacturer = BlockByte(block, 10) | BlockByte(block, 11) << 8;
    const long long type = BlockByte(block, 12) | BlockByte(block, 13) << 8;
    const long long id = BlockU32(block, 16);
    const int rows = db.QueryInteger("select count(*) from Table352;");
    for (int n = 1; n <= rows; ++n) {
        CppSQLite3Query row = db.RunQuery(Row(n));
        if (row.Eof()) continue;
        // The wrapper's integers as the 32-bit codes they stand for.
        auto code = [&row](const char* column) {
            // Without the step through uint32_t a code above 0x7FFFFFFF would come out negative
            // and never equal the block's value.
            return static_cast<long long>(static_cast<std::uint32_t>(row.GetIntField(column, 0)));
        };
        if (code("ManufactureID") != manufacturer || code("DeviceID") != type || code("LongAddress") != id) continue;
        const auto temps = static_cast<std::int32_t>(row.GetIntField("TempPoints", -1));
        const auto densities = static_cast<std::int32_t>(row.GetIntField("DensityPoints", -1));
        // The counts are stored before the range check, so a matched row with counts out of range
        // still counts as found, but its points are not copied.
        PutLe(area, kTempPointsAt, static_cast<std::uint32_t>(temps), 4);
        PutLe(area, kDensityPointsAt, static_cast<std::uint32_t>(densities), 4);
        // These limits keep each index to one digit in the column names and the last cell at 776 +
        // 8 * 79 = 1408.
        if (temps >= 2 && temps <= kTempPoints && densities >= 1 && densities <= kDensityPoints) {
            for (int i = 0; i < temps; ++i) {
                const auto ti = static_cast<std::size_t>(i);
                PutDouble(row, "TempBDZ" + std::to_string(i), area, kTempCalibAt + 8 * ti);
                PutDouble(row, "TempCJZ" + std::to_string(i), area, kTempCollectedAt + 8 * ti);
                for (int j = 0; j < densities; ++j) {
                    // Rows are always ten cells apart, even with fewer densities: i = 2, j = 3
                    // gives 8 * 23 = 184.
                    const std::size_t cell = 8 * (10 * ti + static_cast<std::size_t>(j));
                    const std::string ij = std::to_string(i) + std::to_string(j);
                    PutDouble(row, "DensityBDZ" + ij, area, kDensityCalibAt + cell);
                    PutDouble(row, "DensityCJZ" + ij, area, kDensityCollectedAt + cell);
                }
            }
        }
        return true;
    }
    return false;
}

}  // namespace trim_database

// The area is filled in a copy and taken over only when the lookup ended
// well, so a database error halfway leaves nothing half-copied.
TrimLookup ReadTrimDatabase(const std::string& path, std::span<std::uint8_t> block) {
    TrimLookup lookup;
    // subspan below needs the whole area to lie inside the block.
    if (block.size() < kTrimAreaAt + kTrimAreaSize) return lookup;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return lookup;
    const auto target = block.subspan(kTrimAreaAt, kTrimAreaSize);
    std::array<std::uint8_t, kTrimAreaSize> area{};
    std::copy(target.begin(), target.end(), area.begin());
    lookup.database = GuardDatabase([&] { lookup.found = trim_database::Lookup(path, block, area); });
    if (!lookup.database.Ok()) lookup.found = false;
    if (lookup.found) std::copy(area.begin(), area.end(), target.begin());
    return lookup;
}

}  // namespace clonepage
