/*
 * Turns a clone's live items into one flat byte block, keeps that block in a file and answers
 * questions about it. BuildBlock fills the block, SaveCloneFile stores it behind a heading and in
 * front of its sum, and LoadCloneFile hands it back once size and sum agree; CheckCloneData
 * compares its identity with the variant. WriteCounts takes the loop counts from the block and
 * ReadCounts from the live items; steps, checks and progress ranges then refer to those counts by
 * index.
 */
#include "clone/clone_block.h"

#include "common/file_failure.h"
#include "common/str_printf.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

namespace clonepage {

namespace clone_block {

// Stores the lowest byte first: 0x1234 in two bytes becomes 34 12. The loop stops at the block's
// end, so a field that runs over it loses its high bytes.
void PutLe(Block& block, std::size_t at, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width && at + i < block.size(); ++i)
        block[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Consecutive items go to places `step` bytes apart: offset 100, step 4 and count 3 fill 100, 104
// and 108.
void PutRow(Block& block, const CloneData& data, const BlockRow& row) {
    for (int i = 0; i < row.count; ++i) {
        const std::size_t at = row.offset + static_cast<std::size_t>(row.step) * static_cast<std::size_t>(i);
        const CloneItem& item = data.Item(row.item + i);
        switch (row.field) {
        case Field::Byte: PutLe(block, at, item.Integer(), 1); break;
        case Field::U16: PutLe(block, at, item.Integer(), 2); break;
        case Field::U32: PutLe(block, at, item.Integer(), 4); break;
        // The item's bytes are taken highest first but the block holds them lowest first: 42 C8 00
        // 00 (100.0) becomes 00 00 C8 42, which BlockFloat reads back. Missing bytes count as
        // zero.
        case Field::Float: {
            const auto bytes = item.Bytes();
            std::uint32_t bits = 0;
            for (std::size_t k = 0; k < 4; ++k) bits = bits << 8 | (k < bytes.size() ? bytes[k] : 0);
            PutLe(block, at, bits, 4);
            break;
        }
        // Raw bytes keep the item's order; row.width fixes the space, so a longer item is cut and
        // a shorter one filled with zeros.
        case Field::Raw: {
            const auto bytes = item.Bytes();
            for (std::size_t k = 0; k < row.width && at + k < block.size(); ++k)
                block[at + k] = k < bytes.size() ? bytes[k] : 0;
            break;
        }
        }
    }
}

// Adds modulo 2^32. FileBytes stores this sum and ParseCloneFile compares it, so changing it makes
// files already saved unreadable.
std::uint32_t Sum(std::span<const std::uint8_t> bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0});
}

// Not a clamp: with limits 2 to 21 and a fallback of 2, a value of 30 gives 2, not 21.
int CountValue(int value, std::uint8_t lo, std::uint8_t hi, std::uint8_t fallback) {
    return value >= lo && value <= hi ? value : fallback;
}

// An index past the list or a negative count gives 0, so a step looped by it runs no times.
int Bounded(const Bound& b, std::span<const int> counts) {
    if (b.var < 0) return b.fixed;
    return static_cast<std::size_t>(b.var) < counts.size() ? std::max(counts[static_cast<std::size_t>(b.var)], 0) : 0;
}

// Strictly rising or strictly falling (a single value is in order).
bool InOrder(std::span<const std::uint8_t> block, int offset, int count) {
    // An empty table counts as out of order, so its check fails.
    if (count <= 0) return false;
    int direction = 0;
    for (int i = 1; i < count; ++i) {
        const float a = BlockFloat(block, offset + 4 * (i - 1));
        const float b = BlockFloat(block, offset + 4 * i);
        // d is 0 for equal neighbours and also when either is NaN, as both comparisons are then
        // false. 1, 2, 2 fails on its second pair; 1, 3, 2 fails because the direction turns from
        // 1 to -1.
        const int d = b > a ? 1 : b < a ? -1 : 0;
        if (d == 0 || (direction != 0 && d != direction)) return false;
        direction = d;
    }
    return true;
}

}  // namespace clone_block

// Flags, head and rows are written in that order, so where places overlap the later one stands. A
// group without an entry in `ticked` keeps 0, which Present takes as absent.
Block BuildBlock(const CloneData& data, const std::vector<bool>& ticked) {
    const Variant& v = data.variant;
    Block block(v.blockSize, 0);
    for (std::size_t i = 0; i < v.groups.size() && i < ticked.size(); ++i) {
        const int index = v.groups[i].index;
        if (index >= 0 && index < v.blockSize) block[static_cast<std::size_t>(index)] = ticked[i] ? 1 : 0;
    }
    {
        // One lock spans the head and all rows, so that the block doesn't mix values from before
        // and after a change made under the same lock.
        const auto lock = data.Lock();
        using clone_block::PutLe;
        PutLe(block, v.head.manufacturerAt, static_cast<std::uint32_t>(data.ManufacturerId.GetInteger()), 2);
        PutLe(block, v.head.deviceTypeAt, static_cast<std::uint32_t>(data.DeviceType.GetInteger()), 2);
        PutLe(block, v.head.deviceIdAt,
              static_cast<std::uint32_t>(data.IdentityBytes[page::kDeviceId].GetInteger()) & 0xFFFFFFu, 4);
        PutLe(block, v.head.identityByteAt, data.Integer(v.head.identityByte), 1);
        PutLe(block, v.head.softwareRevisionAt,
              static_cast<std::uint32_t>(data.IdentityBytes[page::kSoftwareRevision].GetInteger()), 1);
        PutLe(block, v.head.identificationByte1At, data.Integer(v.head.identificationByte1), 1);
        for (const BlockRow& row : v.block) clone_block::PutRow(block, data, row);
    }
    return block;
}

std::size_t FileSize(const Variant& variant) { return kFileHeadSize + variant.blockSize + kFileSumSize; }

// ParseCloneFile accepts the result only at exactly FileSize bytes, so heading and time together
// must fill kFileHeadSize and the block must have the variant's blockSize.
std::vector<std::uint8_t> FileBytes(const Variant& variant, std::span<const std::uint8_t> block, const std::tm& when) {
    std::vector<std::uint8_t> bytes(kFileHeaderSize, 0);
    const std::string header = std::string("TORVAX ") + variant.modelText + " Clone File.";
    // A header as long as the field fills it without a terminating zero.
    std::copy_n(header.begin(), std::min(header.size(), kFileHeaderSize), bytes.begin());
    const std::string time = page::StrPrintf("%04d-%02d-%02d %02d:%02d.", when.tm_year + 1900, when.tm_mon + 1,
                                             when.tm_mday, when.tm_hour, when.tm_min);
    for (std::size_t i = 0; i < kFileTimeSize; ++i) bytes.push_back(i < time.size() ? static_cast<std::uint8_t>(time[i]) : 0);
    bytes.insert(bytes.end(), block.begin(), block.end());
    // The sum covers the block alone, not the heading or the time, and is stored lowest byte
    // first.
    const std::uint32_t sum = clone_block::Sum(block);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(sum >> (8 * i)));
    return bytes;
}

bool SaveCloneFile(const Variant& variant, const std::string& path, std::span<const std::uint8_t> block,
                   const std::tm& when) {
    // The bytes go to a temporary file that takes the target's name only after a complete write,
    // so a failed write leaves an earlier clone file as it was.
    const std::vector<std::uint8_t> bytes = FileBytes(variant, block, when);
    const std::string temporary = path + ".tmp";
    // Each failure notes the system's reason (errno) for the box that tells it.
    {
        // Cleared so that an older error is not reported as the reason. The inner scope closes the
        // stream before the rename, which Windows may refuse for an open file.
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            page::NoteSaveError(errno);
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            // Noted before the close and the removal, since both may change errno.
            page::NoteSaveError(errno);
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
    // The rename's failure stands, whether or not the temporary goes.
    page::NoteSaveError(error.value());
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
}

LoadStatus ParseCloneFile(const Variant& variant, std::span<const std::uint8_t> bytes, Block& block) {
    // Must come first: the subspans below are defined only when the bytes are there. `block` stays
    // untouched unless the sum agrees too.
    if (bytes.size() != FileSize(variant)) return LoadStatus::BadFile;
    const auto body = bytes.subspan(kFileHeadSize, variant.blockSize);
    const auto tail = bytes.subspan(kFileHeadSize + variant.blockSize, kFileSumSize);
    std::uint32_t stored = 0;
    for (int i = 3; i >= 0; --i) stored = stored << 8 | tail[static_cast<std::size_t>(i)];
    if (stored != clone_block::Sum(body)) return LoadStatus::BadFile;
    block.assign(body.begin(), body.end());
    return LoadStatus::Loaded;
}

LoadStatus LoadCloneFile(const Variant& variant, const std::string& path, Block& block) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return LoadStatus::CannotOpen;
    // One byte more than a clone file holds tells a longer file.
    std::vector<std::uint8_t> bytes(FileSize(variant) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short file puts the stream in its fail state, but gcount still tells how much arrived; the
    // size test in ParseCloneFile then refuses it.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ParseCloneFile(variant, bytes, block);
}

// An offset outside the block, -1 included, reads as 0, so callers need no range test of their
// own.
std::uint8_t BlockByte(std::span<const std::uint8_t> block, int offset) {
    return offset >= 0 && static_cast<std::size_t>(offset) < block.size() ? block[static_cast<std::size_t>(offset)] : 0;
}

std::uint32_t BlockU32(std::span<const std::uint8_t> block, int offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | BlockByte(block, offset + i);
    return v;
}

float BlockFloat(std::span<const std::uint8_t> block, int offset) {
    const std::uint32_t bits = BlockU32(block, offset);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Exactly 1 means present, the value BuildBlock writes for a ticked group; any other byte means
// absent.
bool Present(const Variant&, std::span<const std::uint8_t> block, int groupIndex) {
    return BlockByte(block, groupIndex) == 1;
}

// The first mismatch is the one reported, and the unit is tested before the identity: a file wrong
// in both is refused for its unit. A negative pvUnitAt skips the unit test.
std::optional<HeadRefusal> CheckCloneData(const Variant& v, std::span<const std::uint8_t> block) {
    const std::uint32_t manufacturer = BlockByte(block, v.head.manufacturerAt) |
                                       static_cast<std::uint32_t>(BlockByte(block, v.head.manufacturerAt + 1)) << 8;
    const std::uint32_t type = BlockByte(block, v.head.deviceTypeAt) |
                               static_cast<std::uint32_t>(BlockByte(block, v.head.deviceTypeAt + 1)) << 8;
    const std::uint32_t id = BlockU32(block, v.head.deviceIdAt);
    if (v.pvUnitAt >= 0) {
        const std::uint8_t unit = BlockByte(block, v.pvUnitAt);
        if (std::find(v.pvUnits.begin(), v.pvUnits.end(), unit) == v.pvUnits.end())
            return HeadRefusal{"err_file_pv_unit", unit};
    }
    if (manufacturer != v.manufacturer) return HeadRefusal{"err_file_manufacture", manufacturer};
    if (type != v.deviceType) return HeadRefusal{"err_file_device_type", type};
    if (id == 0 || id == 0xFFFFFF) return HeadRefusal{"err_file_long_address", id};
    return std::nullopt;
}

// Results keep the order of v.writeCounts, because bounds refer to them by position. ceilOf can
// only name an earlier count; otherwise the block byte is used.
std::vector<int> WriteCounts(const Variant& v, std::span<const std::uint8_t> block) {
    std::vector<int> counts;
    for (const WriteCount& c : v.writeCounts) {
        if (c.ceilOf >= 0 && static_cast<std::size_t>(c.ceilOf) < counts.size()) {
            const int of = counts[static_cast<std::size_t>(c.ceilOf)];
            // Rounds up, so a partly filled frame counts: 11 points at 4 per frame give (11 + 3) /
            // 4 = 3.
            counts.push_back(c.divisor == 0 ? 0 : (of + c.divisor - 1) / c.divisor);
        } else {
            counts.push_back(clone_block::CountValue(BlockByte(block, c.offset), c.lo, c.hi, c.fallback));
        }
    }
    return counts;
}

// `equals` takes precedence over `bit`, and a bit of 8 or more tests the whole byte for non-zero.
// With flags 0x06, bit 1 picks `on` and bit 0 picks `off`. The result refers into `stage`, which
// must outlive it.
const WriteProgram& StageProgram(const WriteStage& stage, std::span<const std::uint8_t> block) {
    if (stage.flagsAt < 0) return stage.on;
    if (stage.equals >= 0) return BlockByte(block, stage.flagsAt) == stage.equals ? stage.on : stage.off;
    if (stage.bit >= 8) return BlockByte(block, stage.flagsAt) != 0 ? stage.on : stage.off;
    return (BlockByte(block, stage.flagsAt) >> stage.bit & 1) != 0 ? stage.on : stage.off;
}

const Check* FailedCheck(const WriteProgram& program, std::span<const std::uint8_t> block,
                         std::span<const int> counts) {
    for (const Check& c : program.checks) {
        if (c.kind == Check::CountRange) {
            // Tests the raw byte, not `counts`, where WriteCounts has already replaced an
            // out-of-range value by its fallback.
            const int n = BlockByte(block, c.offset);
            if (n < c.lo || n > c.hi) return &c;
            continue;
        }
        const int n = clone_block::Bounded(Var(c.countVar), counts);
        // Each row is judged by itself, so one may rise and the next fall. Zero rows pass, but
        // zero values in a row fail.
        const int rows = c.rowsVar < 0 ? 1 : clone_block::Bounded(Var(c.rowsVar), counts);
        for (int r = 0; r < rows; ++r)
            if (!clone_block::InOrder(block, c.offset + r * c.rowStride, n)) return &c;
    }
    return nullptr;
}

// Nested loops multiply: a single step plus one looped 2 by 5 makes 1 + 10 = 11 frames.
int PlannedFrames(const WriteProgram& program, std::span<const int> counts) {
    int n = 0;
    for (const WriteStep& s : program.steps)
        n += clone_block::Bounded(s.loop, counts) * clone_block::Bounded(s.loop2, counts);
    return n;
}

// A loop driven by a count marks a point step even when that count is 1; a fixed loop must exceed
// 1.
bool IsPointStep(const WriteStep& s) {
    const auto many = [](const Bound& b) { return b.var >= 0 || b.fixed > 1; };
    return s.point || many(s.loop) || many(s.loop2);
}

int PlannedPoints(const WriteProgram& program, std::span<const int> counts) {
    int n = 0;
    for (const WriteStep& s : program.steps)
        if (IsPointStep(s)) n += clone_block::Bounded(s.loop, counts) * clone_block::Bounded(s.loop2, counts);
    return n;
}

// Only the program StageProgram picks for each stage adds to the range. With barMul 2, a count of
// 11 and barAdd 3 a stage adds 25. The result is at least 1, even with nothing to send.
int WriteBarRange(const WriteGroup& group, std::span<const std::uint8_t> block, std::span<const int> counts) {
    int r = 0;
    for (const WriteStage& stage : group.stages) {
        const WriteProgram& p = StageProgram(stage, block);
        if (p.barVar >= 0) r += p.barMul * clone_block::Bounded(Var(p.barVar), counts) + p.barAdd;
        else r += PlannedFrames(p, counts) + p.barExtra;
    }
    return std::max(r, 1);
}

// A fixed share of 0 is valid and stands; only a negative one asks for the computed range.
int WriteShare(const WriteGroup& group, std::span<const std::uint8_t> block, std::span<const int> counts) {
    return group.share >= 0 ? group.share : WriteBarRange(group, block, counts);
}

// Like WriteCounts, but from the live items, with one more form: a scaled count, where 5 with
// scale 2 and plus 1 gives 11.
std::vector<int> ReadCounts(const CloneData& data) {
    std::vector<int> counts;
    const auto lock = data.Lock();
    for (const ReadCount& c : data.variant.readCounts) {
        if (c.ceilOf >= 0 && static_cast<std::size_t>(c.ceilOf) < counts.size()) {
            const int of = counts[static_cast<std::size_t>(c.ceilOf)];
            counts.push_back(c.divisor == 0 ? 0 : (of + c.divisor - 1) / c.divisor);
        } else if (c.scaleOf >= 0) {
            const int of = static_cast<std::size_t>(c.scaleOf) < counts.size() ? counts[static_cast<std::size_t>(c.scaleOf)] : 0;
            counts.push_back(of * c.scale + c.plus);
        } else {
            counts.push_back(clone_block::CountValue(static_cast<int>(data.Integer(c.item)), c.lo, c.hi, c.fallback));
        }
    }
    return counts;
}

bool ReadEnabled(const CloneData& data, const ReadProgram& program) {
    if (program.enableBit < 0) return true;
    const auto lock = data.Lock();
    return (data.Integer(data.variant.functionFlags) >> program.enableBit & 1) != 0;
}

int PlannedReads(const ReadProgram& program, std::span<const int> counts) {
    int n = 0;
    for (const ReadStep& s : program.steps)
        n += clone_block::Bounded(s.loop, counts) * clone_block::Bounded(s.loop2, counts);
    return n;
}

// A disabled program adds nothing to the total. shareExtra may be negative: 5 reads with -1 give
// 4, and the result stops at 0.
int ReadShare(const CloneData& data, const ReadProgram& program, std::span<const int> counts) {
    if (!ReadEnabled(data, program)) return 0;
    if (program.rangeVar >= 0) return std::max(clone_block::Bounded(Var(program.rangeVar), counts) + program.shareExtra, 0);
    return std::max(PlannedReads(program, counts) + program.shareExtra, 0);
}

// Unlike ReadShare, this ignores the enable bit, adds barExtra instead of shareExtra and stops at
// 1.
int ReadBarRange(const ReadProgram& program, std::span<const int> counts) {
    const int base = program.rangeVar >= 0 ? clone_block::Bounded(Var(program.rangeVar), counts)
                                           : PlannedReads(program, counts);
    return std::max(base + program.barExtra, 1);
}

}  // namespace clonepage
