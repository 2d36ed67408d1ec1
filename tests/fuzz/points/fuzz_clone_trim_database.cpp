// ClonePage02's trim record lookup: the database file beside the program,
// supplied with the installation and possibly damaged or foreign.
//
// Input: the first byte chooses the form.  Even: the rest is the database
// file as it stands on disk.  Odd: a table Table352 is made from the rest
// (row numbers, identity, counts and values taken from the bytes, NULL where
// a byte says so) so that the lookup reaches its row reading.
//
// What must hold: the lookup never throws; it changes no byte of the block
// outside 840 to 2255; when it finds nothing the block is as it was; the
// database file is not written (its bytes stay the same).
#include "clone/trim_database.h"
#include "common/sqlite3_wrapper.h"
#include "point_file_checks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A value of the table from the input: NULL, a small integer or a real.
std::string Value(std::span<const std::uint8_t>& in) {
    if (in.empty()) return "NULL";
    const std::uint8_t b = in.front();
    in = in.subspan(1);
    if (b == 0xFF) return "NULL";
    if (b >= 0xF0) return std::to_string((b - 0xF0) * 1.5);
    return std::to_string(b);
}

void MakeTable(const std::string& path, std::span<const std::uint8_t> in) {
    CppSQLite3DB db;
    db.Open(path);
    std::string columns = "TTNumber, ManufactureID, DeviceID, LongAddress, TempPoints, DensityPoints";
    for (int i = 0; i < 8; ++i) {
        columns += ", TempBDZ" + std::to_string(i) + ", TempCJZ" + std::to_string(i);
        for (int j = 0; j < 10; ++j)
            columns += ", DensityBDZ" + std::to_string(i) + std::to_string(j) + ", DensityCJZ" + std::to_string(i) +
                       std::to_string(j);
    }
    db.Execute("create table Table352 (" + columns + ");");
    const std::size_t cells = 6 + 8 * 2 + 80 * 2;
    for (int row = 0; row < 4 && !in.empty(); ++row) {
        std::string values = Value(in);
        // The identity matches the block's when its byte is 0.
        const std::uint8_t match = in.empty() ? 0 : in.front();
        if (!in.empty()) in = in.subspan(1);
        values += match == 0 ? ", 158, 75, 4660" : ", " + std::to_string(match) + ", 75, 4660";
        for (std::size_t c = 4; c < cells; ++c) values += ", " + Value(in);
        db.Execute("insert into Table352 values (" + values + ");");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = fuzz::PointFilePath("db");
    std::filesystem::remove(path);
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        fuzz::WriteWholeFile(path, rest);
    } else {
        try {
            MakeTable(path, rest);
        } catch (const CppSQLite3Exception&) {
            return 0;   // an input the table cannot be made of
        }
    }
    const std::vector<std::uint8_t> file = ReadAll(path);
    std::vector<std::uint8_t> block(2256, 0x5A);
    const std::uint8_t head[] = {0x9E, 0, 0x4B, 0, 0, 0, 0x34, 0x12, 0, 0};
    std::copy(std::begin(head), std::end(head), block.begin() + 10);
    const std::vector<std::uint8_t> before = block;
    bool found = false;
    try {
        found = clonepage::ReadTrimDatabase(path, block).found;
    } catch (...) {
        FUZZ_CHECK(false, "the lookup threw");
    }
    FUZZ_CHECK(std::equal(block.begin(), block.begin() + 840, before.begin()), "the lookup changed the block head");
    if (!found) FUZZ_CHECK(block == before, "a lookup without a record changed the block");
    FUZZ_CHECK(ReadAll(path) == file, "the lookup changed the database file");
    return 0;
}
