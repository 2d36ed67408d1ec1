// The maker's point table in its 201/202 letters, as the point-table pages
// keep it: the sub-codes of its fields and where each value stands behind
// the sub-code.
#pragma once

#include "common/device_data.h"
#include "common/reply_frame.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace trimkit {

inline constexpr std::uint8_t kFlagsSub = 0;   // the control and direction bytes
inline constexpr std::uint8_t kCountSub = 3;   // the point count
inline constexpr std::uint8_t kPointSub = 5;   // one point, by index

// The items a page keeps the table in: a point's two values by index.
struct PointTableItems {
    page::CHartItem& control;
    page::CHartItem& direction;
    page::CHartItem& count;
    std::span<page::CHartItem> first;
    std::span<page::CHartItem> second;
};

// The table field of a reply whose sub-code stands at `at` (202: 0; 201: 2,
// behind the guard prefix); a point past `rows` is left alone.  False when
// the sub-code is none of the table's.
bool DecodePointTableField(const PointTableItems& items, const page::ReplyData& d, std::size_t at, int rows);

}  // namespace trimkit
