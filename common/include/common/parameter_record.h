// The 20-byte parameter record of the multi-parameter flow transmitters, as
// the parameter pages write and read it and the review pages read it:
// command 203 writes one record, command 204 reads one by its selector and
// index byte.  Which items a selector carries is a page's data (a
// RecordLayout); the byte positions and the request forms are here once.
//
//   byte 0-1 guard prefix, 2 selector, 3 index byte (table row, a single
//   value or a code), 4-5, float A at 6, 10, float B at 11, 15, float C at 16.
//
// The reply of 203 carries the record from its first data byte, the reply of
// 204 from record byte 2 on (the selector first).
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"
#include "common/reply_frame.h"

#include <cstdint>
#include <span>
#include <vector>

namespace page::records {

inline constexpr std::uint8_t kParameterWrite = 203;
inline constexpr std::uint8_t kParameterRead = 204;
inline constexpr std::uint8_t kRecordSize = 20;
inline constexpr std::uint8_t kReadRequestSize = 5;
inline constexpr std::uint8_t kSelectorAt = 2;
inline constexpr std::uint8_t kIndexAt = 3;
inline constexpr std::uint8_t kFloatA = 6;
inline constexpr std::uint8_t kFloatB = 11;
inline constexpr std::uint8_t kFloatC = 16;

// A read of `selector` with `index` (byte 4 zero).
page::Request ReadRequest(std::uint8_t selector, std::uint8_t index);
// A record of up to three floats; bytes 4, 5, 10 and 15 are zero.
page::Request FloatRecord(std::uint8_t selector, std::uint8_t index, float a, float b = 0.0f, float c = 0.0f);
// A record of single bytes from byte 3 on; every later byte up to 19 is
// zero, so no byte of an earlier request goes out with it.
page::Request ByteRecord(std::uint8_t selector, std::span<const std::uint8_t> fromIndexByte);

// Where an item of a selector lies in the record.
enum class FieldKind {
    Byte,        // one byte as an integer
    Float,       // four bytes, big-endian IEEE single
    HighNibble,  // the byte's bits 4-7, kept in place (0x10, not 1)
    LowNibble,   // the byte's bits 0-3
};
struct Field {
    std::uint8_t selector;
    std::uint8_t at;  // record byte
    FieldKind kind;
    page::CHartItem* item;
};
// A table selector: the index byte is the row, `items[row]` takes the float
// at `at`; a row past the items stores nothing.
struct RowField {
    std::uint8_t selector;
    std::uint8_t at;
    std::vector<page::CHartItem*> items;
};
struct RecordLayout {
    std::vector<Field> fields;
    std::vector<RowField> rows;
};

// Stores what one record carries into the layout's items.  `dataAtByte0` is
// the data position of record byte 0 (0 for 203, -2 for 204); only bytes
// the reply carries are read.
void DecodeRecord(const RecordLayout& layout, const page::ReplyData& d, int dataAtByte0);
// Puts the 203 and 204 decoders of `layout` into the table's slots.
void InstallRecordDecoders(page::CDeviceData& data, RecordLayout layout);

}  // namespace page::records
