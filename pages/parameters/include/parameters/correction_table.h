// A correction table of the multi-parameter flow transmitters: 2 to 10 rows
// of a medium value and a correction factor, held in parameter records (a
// count selector and a row selector), and its table file.  What one table
// differs in from another (selectors, file keys, texts) is a
// CorrectionKind; the page, the jobs and the file code are the same.
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"
#include "common/point_file.h"
#include "common/typed_value.h"
#include "common/value_format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace parameters {

inline constexpr int kCorrectionRows = 10;
inline constexpr int kFewestPoints = 2;

// The page's own texts (the correction pages show Chinese texts compiled in).
struct CorrectionTexts {
    const char* title;
    const char* applicability;
    const char* firstColumn;        // heading of the value column
    const char* secondColumn;       // heading of the factor column
    const char* noCount;            // Write with no count chosen
    const char* emptyFirst;
    const char* emptySecond;
    const char* notNumberFirst;     // a value that is no finite number
    const char* notNumberSecond;
    const char* unordered;          // values neither rising nor falling
    const char* saveNoCount;        // Save with no count chosen
    const char* cancelQuestion;
};

struct CorrectionKind {
    const char* pageId;
    std::uint8_t countSelector;
    std::uint8_t rowSelector;
    const char* fileFilter;         // for the file dialogs
    const char* fileExtension;      // without the dot
    const char* fileName;           // the name the dialogs propose
    const char* section;
    const char* countKey;
    const char* firstKey;           // followed by the row index from 0
    const char* secondKey;
    CorrectionTexts texts;
};

// The medium-pressure table (count selector 0x46, row selector 0x47, *.pfd).
const CorrectionKind& PressureCorrection();
// The medium-temperature table (count selector 0x26, row selector 0x27, *.tfd).
const CorrectionKind& TemperatureCorrection();

// The page's items: the count and each row's value and factor.
class CorrectionData : public page::CDeviceData {
public:
    explicit CorrectionData(const CorrectionKind& kind);
    page::CHartEnumItem PointCount = page::CHartEnumItem::Unsigned(1);
    std::array<page::CHartItem, kCorrectionRows> First{};
    std::array<page::CHartItem, kCorrectionRows> Second{};
};

bool IsCalibrated(std::int32_t count);

// --- the table file ----------------------------------------------------------

struct TableRow {
    std::string first;
    std::string second;
};
struct TableFileLoad {
    int points = 0;               // the file's count, 2 .. the page's rows
    std::vector<TableRow> rows;   // as written in the file, one for each point
};
// The rows as text, unchecked (Write checks them), the file taken whole: a
// count of 2 .. the page's rows and both texts of every row it promises;
// otherwise nothing, with `refusal` saying what is wrong.
std::optional<TableFileLoad> LoadTableFile(const CorrectionKind& kind, const std::string& path,
                                           page::PointFileRefusal& refusal);
// The count and the rows in one atomic write; every other key of the file
// stays (rows past the count an earlier save left too: the count says how
// many rows there are).  False: the file is unchanged.
bool SaveTableFile(const CorrectionKind& kind, const std::string& path, std::span<const TableRow> rows);

// --- the write's input check -------------------------------------------------

// What an edit holds: its text empty, and the value read from it by the
// typed-value rule (with the reason when it is refused).
struct EditValue {
    bool empty = true;
    page::TypedValue typed;
};
enum class TableRefusal {
    None, NoCount, EmptyFirst, NotNumberFirst, OutOfRangeFirst, EmptySecond, NotNumberSecond, OutOfRangeSecond,
    Unordered
};
struct TableCheck {
    TableRefusal refusal = TableRefusal::None;
    int row = -1;                 // the row refused
    std::optional<page::TypedValue> typed;   // the refused cell's reading (told when out of range)
    std::vector<float> first;     // the table to write when nothing is refused
    std::vector<float> second;
};
// Rows in order, the value before the factor of each; then the values must
// rise or fall strictly.  `count` nothing: no count chosen.
TableCheck CheckTable(std::optional<int> count, std::span<const EditValue> first, std::span<const EditValue> second);
// The page's own text of a refusal; empty for one out of range, which the
// typed-value rule tells naming the column.
const char* RefusalText(const CorrectionKind& kind, TableRefusal refusal);

// --- jobs (worker) -----------------------------------------------------------

// The genuineness check, then the count when not read.  1 answered.
int EnterCorrection(const CorrectionKind& kind, CorrectionData& data, page::HostLink& link);
// The count, then its rows (all ten when the count is no table's);
// `rowsRead` counts the rows answered.
int ReadCorrectionTable(const CorrectionKind& kind, CorrectionData& data, page::HostLink& link, int& rowsRead);
// Count 0, the rows in order, then the count; `rowsWritten` counts the rows
// answered.
int WriteCorrectionTable(const CorrectionKind& kind, page::HostLink& link, std::span<const float> first,
                         std::span<const float> second, int& rowsWritten);
// The count 0: the instrument then corrects nothing.
int CancelCorrection(const CorrectionKind& kind, page::HostLink& link);

}  // namespace parameters
