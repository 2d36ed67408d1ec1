// Short forms for writing a variant's tables (variant.h): decode rows, frame
// bytes and checks as the Parts tabulate them.
#pragma once

#include "clone/variant.h"

namespace clonepage::tables {

// --- decode rows ---------------------------------------------------------------------------

// A one-byte field of a selector's reply.
inline DecodeRow Byte(std::uint8_t command, int selector, std::uint8_t at, ItemId item) {
    DecodeRow r{command};
    r.selector = static_cast<std::int16_t>(selector);
    r.at = at;
    r.item = item;
    return r;
}
inline DecodeRow Masked(std::uint8_t command, int selector, std::uint8_t at, ItemId item, std::uint8_t mask) {
    DecodeRow r = Byte(command, selector, at, item);
    r.mask = mask;
    return r;
}
// A float of a selector's reply.
inline DecodeRow Value(std::uint8_t command, int selector, std::uint8_t at, ItemId item) {
    DecodeRow r = Byte(command, selector, at, item);
    r.width = 4;
    return r;
}
// A float of a table row: the row index at data byte 1, `count` rows.
inline DecodeRow Point(std::uint8_t command, int selector, std::uint8_t at, ItemId item, std::uint8_t count) {
    DecodeRow r = Value(command, selector, at, item);
    r.count = count;
    r.indexAt = 1;
    return r;
}
// Element `k` of a block of three floats of a five-element table: the block
// at data byte 1.
inline DecodeRow Chunk(std::uint8_t command, int selector, std::uint8_t at, ItemId item, std::uint8_t k) {
    DecodeRow r = Value(command, selector, at, item);
    r.count = 5;
    r.indexAt = 1;
    r.stride = 3;
    r.add = k;
    return r;
}
// Column 3b + k of row r of a seven-by-five matrix: r at data byte 1, b at 2.
inline DecodeRow Cell(std::uint8_t command, int selector, std::uint8_t at, ItemId item, std::uint8_t k) {
    DecodeRow r = Value(command, selector, at, item);
    r.count = 35;
    r.indexAt = 1;
    r.stride = 5;
    r.index2At = 2;
    r.subStride = 3;
    r.add = k;
    r.subLimit = 5;
    return r;
}
// A field of a reply without selector.
inline DecodeRow Plain(std::uint8_t command, std::uint8_t at, std::uint8_t width, ItemId item) {
    DecodeRow r{command};
    r.at = at;
    r.width = width;
    r.item = item;
    return r;
}
// The same field in a write's echo: the guard prefix first, so every
// position two bytes later.
inline DecodeRow Echo(std::uint8_t command, DecodeRow r) {
    r.command = command;
    r.selectorAt = static_cast<std::uint8_t>(r.selectorAt + 2);
    r.at = static_cast<std::uint8_t>(r.at + 2);
    if (r.indexAt >= 0) r.indexAt = static_cast<std::int8_t>(r.indexAt + 2);
    if (r.index2At >= 0) r.index2At = static_cast<std::int8_t>(r.index2At + 2);
    return r;
}

// --- frame bytes ---------------------------------------------------------------------------

inline Put C(std::uint8_t at, std::uint8_t value, std::uint8_t len = 1) {
    Put p{at, Src::Const};
    p.value = value;
    p.len = len;
    return p;
}
inline Put B(std::uint8_t at, std::int16_t off, std::uint8_t stride = 0) {
    Put p{at, Src::Byte, off};
    p.stride = stride;
    return p;
}
inline Put Cm(std::uint8_t at, std::int16_t off) { return Put{at, Src::Complement, off}; }
inline Put F(std::uint8_t at, std::int16_t off, std::uint8_t stride = 0, std::uint8_t stride2 = 0) {
    Put p{at, Src::Float, off};
    p.stride = stride;
    p.stride2 = stride2;
    return p;
}
inline Put Raw(std::uint8_t at, std::int16_t off, std::uint8_t len) {
    Put p{at, Src::Raw, off};
    p.len = len;
    return p;
}
inline Put U24(std::uint8_t at, std::int16_t off) { return Put{at, Src::U24, off}; }
inline Put Or(std::uint8_t at, std::int16_t off, std::int16_t other) {
    Put p{at, Src::OrByte, off};
    p.other = other;
    return p;
}
inline Put L(std::uint8_t at) { return Put{at, Src::Loop}; }
inline Put L2(std::uint8_t at) { return Put{at, Src::Loop2}; }
inline Put V(std::uint8_t at, int var) {
    Put p{at, Src::Var};
    p.value = static_cast<std::uint8_t>(var);
    return p;
}
// (read byte `which` & keep) | set | (block byte `from` & fromMask).
inline Put RB(std::uint8_t at, std::uint8_t which, std::uint8_t keep, std::uint8_t set, std::int16_t from = -1,
              std::uint8_t fromMask = 0) {
    Put p{at, Src::ReadBack};
    p.value = which;
    p.keep = keep;
    p.set = set;
    p.other = from;
    p.fromMask = fromMask;
    return p;
}

// --- checks --------------------------------------------------------------------------------

inline Check Count(const char* key, std::int16_t offset, std::uint8_t lo, std::uint8_t hi) {
    Check c{Check::CountRange, key, offset};
    c.lo = lo;
    c.hi = hi;
    return c;
}
inline Check Order(const char* key, std::int16_t offset, int countVar, int rowsVar = -1, std::uint8_t rowStride = 0) {
    Check c{Check::Order, key, offset};
    c.countVar = static_cast<std::int8_t>(countVar);
    c.rowsVar = static_cast<std::int8_t>(rowsVar);
    c.rowStride = rowStride;
    return c;
}

}  // namespace clonepage::tables
