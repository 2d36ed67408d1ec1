// The clone block and its file, window-free: building the block from the
// page's items, the clone file (*.cf7) saved and loaded, the check before a
// write, and the counts and checks of the write programs.
#pragma once

#include "clone/clone_data.h"
#include "clone/variant.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace clonepage {

using Block = std::vector<std::uint8_t>;

// Cleared, the present flags of `ticked` (one a group, in the variant's
// group order) at each group's index, the identity
// head and every block row from the items as they stand.
Block BuildBlock(const CloneData& data, const std::vector<bool>& ticked);

// --- the clone file ------------------------------------------------------------------------

inline constexpr std::size_t kFileHeaderSize = 26;
inline constexpr std::size_t kFileTimeSize = 17;
inline constexpr std::size_t kFileHeadSize = kFileHeaderSize + kFileTimeSize;
inline constexpr std::size_t kFileSumSize = 4;
std::size_t FileSize(const Variant& variant);
// The file's bytes: header text, the time "%04d-%02d-%02d %02d:%02d.", the
// block, the sum of its bytes (32-bit, little-endian).
std::vector<std::uint8_t> FileBytes(const Variant& variant, std::span<const std::uint8_t> block, const std::tm& when);
// Written through a temporary file renamed into place: false leaves an
// existing file as it was.
bool SaveCloneFile(const Variant& variant, const std::string& path, std::span<const std::uint8_t> block,
                   const std::tm& when);

enum class LoadStatus { Loaded, CannotOpen, BadFile };
// A file of exactly the variant's size whose sum matches gives its block;
// anything else (short, long, sum wrong) is BadFile and gives none.  The
// header and the time are not examined.
LoadStatus ParseCloneFile(const Variant& variant, std::span<const std::uint8_t> bytes, Block& block);
LoadStatus LoadCloneFile(const Variant& variant, const std::string& path, Block& block);

// --- before a write ------------------------------------------------------------------------

// The block head's refusal: the key and the value it is formatted with.
struct HeadRefusal {
    const char* key;
    std::uint32_t value;
};
std::optional<HeadRefusal> CheckCloneData(const Variant& variant, std::span<const std::uint8_t> block);

std::uint8_t BlockByte(std::span<const std::uint8_t> block, int offset);
float BlockFloat(std::span<const std::uint8_t> block, int offset);
std::uint32_t BlockU32(std::span<const std::uint8_t> block, int offset);
bool Present(const Variant& variant, std::span<const std::uint8_t> block, int groupIndex);

// The write side's count variables from the block.
std::vector<int> WriteCounts(const Variant& variant, std::span<const std::uint8_t> block);
// The program a stage runs for this block.
const WriteProgram& StageProgram(const WriteStage& stage, std::span<const std::uint8_t> block);
// The first check of `program` the block fails (nullptr: none).
const Check* FailedCheck(const WriteProgram& program, std::span<const std::uint8_t> block,
                         std::span<const int> counts);
// How many frames the program sends with these counts.
int PlannedFrames(const WriteProgram& program, std::span<const int> counts);
// Whether a step's frames belong to the group's point table (looped, or
// marked), and how many such frames the program sends.
bool IsPointStep(const WriteStep& step);
int PlannedPoints(const WriteProgram& program, std::span<const int> counts);
// The group's bar range and its share of the host's progress.
int WriteBarRange(const WriteGroup& group, std::span<const std::uint8_t> block, std::span<const int> counts);
int WriteShare(const WriteGroup& group, std::span<const std::uint8_t> block, std::span<const int> counts);

// --- the read side's counts ----------------------------------------------------------------

// The read side's count variables from the items as they stand.
std::vector<int> ReadCounts(const CloneData& data);
bool ReadEnabled(const CloneData& data, const ReadProgram& program);
int PlannedReads(const ReadProgram& program, std::span<const int> counts);
int ReadShare(const CloneData& data, const ReadProgram& program, std::span<const int> counts);
// The group bar's range of an enabled read.
int ReadBarRange(const ReadProgram& program, std::span<const int> counts);

// --- the front checks of a write --------------------------------------------------------

// The first front check (Variant::frontChecks) the block fails for the
// ticked groups (one a group, in the variant's order), with the count a
// CountRange check found; nullopt: the block may be written.
struct FrontRefusal {
    const char* text;
    int value;
};
std::optional<FrontRefusal> FailedFrontCheck(const Variant& variant, std::span<const std::uint8_t> block,
                                             const std::vector<bool>& ticked);

}  // namespace clonepage
