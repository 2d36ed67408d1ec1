// The maker's configuration tables as the review families read them: the
// reply of 202 (a read) and the echo of 201 (a write, everything two bytes
// later) carry a table number in their first byte, then the table's bytes.
// Which item each table fills, and at which byte, is a family's data (a
// ConfigTables); one decoder reads every family's.
#pragma once

#include "common/device_data.h"
#include "common/reply_frame.h"

#include <array>
#include <cstdint>
#include <vector>

namespace review {

// Which replies a field is read from.
enum class From { Read, Echo, Both };

enum class Stored { Integer, Float };

// One value at a fixed byte of a table.
struct TableField {
    std::uint8_t table;
    std::uint8_t at;
    Stored kind;
    page::CHartItem* item;
    From from = From::Both;
};

// A table of rows: byte 1 is the row, `items[row]` takes the value at `at`;
// a row past the items stores nothing.
struct TableRows {
    std::uint8_t table;
    std::uint8_t at;
    Stored kind;
    std::vector<page::CHartItem*> items;
    From from = From::Both;
};

// Three floats at 4, 9 and 14 that fill entries 3g .. 3g + 2 of a row (those
// the row has), g the group.  In a table of several rows, byte 1 chooses the
// row.
enum class Group {
    First,        // always group 0
    RowByte,      // byte 1 (a table of one row)
    Byte2,        // byte 2, read once the row is known to be there
    Byte2Always,  // byte 2, read before the row is looked at
};
struct TableBlock {
    std::uint8_t table;
    std::vector<std::vector<page::CHartItem*>> rows;
    bool rowByByte1;
    Group group;
    From from = From::Both;
};

struct ConfigTables {
    std::vector<TableField> fields;
    std::vector<TableRows> rows;
    std::vector<TableBlock> blocks;
    // Byte 1 is read for every table, not only where a row needs it: what a
    // reply must carry to be whole.
    bool rowByteAlways = true;

    void Integer(std::uint8_t table, std::uint8_t at, page::CHartItem& item, From from = From::Both) {
        fields.push_back({table, at, Stored::Integer, &item, from});
    }
    void Float(std::uint8_t table, std::uint8_t at, page::CHartItem& item, From from = From::Both) {
        fields.push_back({table, at, Stored::Float, &item, from});
    }
    // The echo of table 0 (the trim flags at 1 and 2) and, with `codes`, of
    // table 255 (the codes at 1 and 3): the shared decoder has the read's
    // replies of both.
    void SharedTableEchoes(page::CDeviceData& data, bool codes) {
        Integer(0, 1, data.ConfigFlags[0], From::Echo);
        Integer(0, 2, data.ConfigFlags[1], From::Echo);
        if (!codes) return;
        Integer(255, 1, data.ConfigCodes[0], From::Echo);
        Integer(255, 3, data.ConfigCodes[1], From::Echo);
    }
    // The point counts: table 1 the compensation's two (at 1 and 2), table
    // 2 the linearisation's, table 3 the user trim's where the family has it.
    void PointCounts(page::CHartItem& temperature, page::CHartItem& second, page::CHartItem& line,
                     page::CHartItem* user) {
        Integer(1, 1, temperature);
        Integer(1, 2, second);
        Integer(2, 1, line);
        if (user != nullptr) Integer(3, 1, *user);
    }
    // Two floats at 4 and 9.
    void Pair(std::uint8_t table, page::CHartItem& first, page::CHartItem& second, From from = From::Both) {
        Float(table, 4, first, from);
        Float(table, 9, second, from);
    }
    // The pressure trims: tables 6 and 7 the lower and upper trim points and
    // 8 the temperature parameters (two floats each), 9 the zero trim (at 4),
    // 10 the cut-off mode (at 1) and value (at 4).
    void PressureTrims(std::array<page::CHartItem*, 2> lower, std::array<page::CHartItem*, 2> upper,
                       std::array<page::CHartItem*, 2> parameters, page::CHartItem& zero, page::CHartItem& cutOffMode,
                       page::CHartItem& cutOffValue) {
        Pair(6, *lower[0], *lower[1]);
        Pair(7, *upper[0], *upper[1]);
        Pair(8, *parameters[0], *parameters[1]);
        Float(9, 4, zero);
        Integer(10, 1, cutOffMode);
        Float(10, 4, cutOffValue);
    }
    // Rows of two floats at 4 and 9, taken from the members `first` and
    // `second` of each entry.
    template <typename Range, typename Entry>
    void PairRows(std::uint8_t table, Range& entries, page::CHartItem Entry::*first, page::CHartItem Entry::*second,
                  From from = From::Both) {
        TableRows a{table, 4, Stored::Float, {}, from}, b{table, 9, Stored::Float, {}, from};
        for (Entry& e : entries) {
            a.items.push_back(&(e.*first));
            b.items.push_back(&(e.*second));
        }
        rows.push_back(std::move(a));
        rows.push_back(std::move(b));
    }
    // A block table of one row (`row` its items), or of the rows of `matrix`.
    template <typename Row>
    void Block(std::uint8_t table, Row& row, Group group, From from = From::Both) {
        blocks.push_back({table, {ItemsOf(row)}, false, group, from});
    }
    template <typename Matrix>
    void MatrixBlock(std::uint8_t table, Matrix& matrix, Group group, From from = From::Both) {
        TableBlock b{table, {}, true, group, from};
        for (auto& row : matrix) b.rows.push_back(ItemsOf(row));
        blocks.push_back(std::move(b));
    }

    template <typename Range>
    static std::vector<page::CHartItem*> ItemsOf(Range& items) {
        std::vector<page::CHartItem*> out;
        for (page::CHartItem& item : items) out.push_back(&item);
        return out;
    }
};

// Stores what one reply carries; `shift` 0 for 202's reply, 2 for 201's echo.
void DecodeConfigTable(const ConfigTables& tables, const page::ReplyData& d, std::size_t shift);

// Puts the decoders of `tables` into the table's slot of 202, after the
// shared 202 decoder where the table has one, and, with `echo`, into the
// slot of 201.
void InstallConfigTables(page::CDeviceData& data, ConfigTables tables, bool echo);

}  // namespace review
