/*
 * Stores one sub-coded field of a point-table reply in the page's items and tells the caller
 * whether the sub-code was a known one.
 */
#include "trimkit/point_table_replies.h"

namespace trimkit {

bool DecodePointTableField(const PointTableItems& items, const page::ReplyData& d, std::size_t at, int rows) {
    const std::optional<std::uint8_t> sub = d.Byte(at);
    if (!sub) return false;
    switch (*sub) {
    case kFlagsSub:
        d.Integer(items.control, at + 1);
        d.Integer(items.direction, at + 2);
        return true;
    case kCountSub: d.Integer(items.count, at + 1); return true;
    // With at = 0 the index stands at byte 1 and the two floats at bytes 4 and 9. A missing or too
    // large index stores nothing but still returns true, because the sub-code itself was
    // recognised.
    case kPointSub: {
        const std::optional<std::uint8_t> index = d.Byte(at + 1);
        // A point the page has no row for is left alone.
        if (!index || *index >= rows) return true;
        const std::size_t i = *index;
        if (i >= items.first.size() || i >= items.second.size()) return true;
        d.Float(items.first[i], at + 4);
        d.Float(items.second[i], at + 9);
        return true;
    }
    default: return false;
    }
}

}  // namespace trimkit
