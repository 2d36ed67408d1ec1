/*
 * Does the work on a correction table that needs no window: it defines the two kinds, decodes
 * answers into CorrectionData, checks typed cells, handles the table file and runs the device
 * commands. Every job takes its selectors from the kind, so both tables go through the same code.
 * For a write, CheckTable turns the cells into floats and WriteCorrectionTable sends them; for a
 * read, the decoders installed by the CorrectionData constructor put the answers into its items.
 * Each job returns 1 or 0, stops at the first failed command and closes the progress and busy
 * state on either outcome.
 */
#include "parameters/correction_table.h"

#include "common/genuineness.h"
#include "common/page_settings.h"
#include "common/parameter_record.h"
#include "common/shared_decoders.h"
#include "page_constants.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace parameters {

using namespace page::records;

namespace {

// Row numbers in the file start at 0 and follow the prefix directly: row 2 of the pressure column
// is MEDIA_PRESS2. Changing this would make tables already saved unreadable.
std::string Key(const char* prefix, int row) { return prefix + std::to_string(row); }

}  // namespace

// A function-local static is built at the first call, so the plugins' global page objects can use
// it during start-up whatever the initialisation order. Its address also stays the same, and the
// dialog's template cache uses that address as its key.
const CorrectionKind& PressureCorrection() {
    static const CorrectionKind kind{
        "PFCorrectFactorPage01", 0x46, 0x47, "*.pfd|*.pfd|*.pfd|*.pfd||", "pfd", "*.pfd", "PFTRIM_DATA", "POINTS",
        "MEDIA_PRESS", "CORRECT_FACTOR",
        CorrectionTexts{
            .title = "压力-流量修正系数",
            .applicability = "该功能只适用于液体和压缩气体",
            .firstColumn = "介质压力(kPa)",
            .secondColumn = "修正系数",
            .noCount = "错误：请选择修正点数！",
            .emptyFirst = "错误：介质压力不能为空！",
            .emptySecond = "错误：修正系数不能为空！",
            .notNumberFirst = "错误：介质压力不是有效的数字！",
            .notNumberSecond = "错误：修正系数不是有效的数字！",
            .unordered = "错误：介质压力升降序错误！",
            .saveNoCount = "错误: 请先选择压力-流量修正点数!",
            .cancelQuestion = "提示：是否取消压力-流量修正？",
        }};
    return kind;
}

// Shares the count key and the second-column key with the pressure kind; the section name and the
// first-column key are what tell the two files apart.
const CorrectionKind& TemperatureCorrection() {
    static const CorrectionKind kind{
        "TFCorrectFactorPage01", 0x26, 0x27, "*.tfd|*.tfd|*.tfd|*.tfd||", "tfd", "*.tfd", "TFTRIM_DATA", "POINTS",
        "MEDIA_TEMP", "CORRECT_FACTOR",
        CorrectionTexts{
            .title = "温度-流量修正系数",
            .applicability = "该功能只适用于液体和压缩气体",
            .firstColumn = "介质温度(degC)",
            .secondColumn = "修正系数",
            .noCount = "错误：请选择修正点数！",
            .emptyFirst = "错误：介质温度不能为空！",
            .emptySecond = "错误：修正系数不能为空！",
            .notNumberFirst = "错误：介质温度不是有效的数字！",
            .notNumberSecond = "错误：修正系数不是有效的数字！",
            .unordered = "错误：介质温度升降序错误！",
            .saveNoCount = "错误: 请先选择温度-流量修正点数!",
            .cancelQuestion = "提示：是否取消温度-流量修正？",
        }};
    return kind;
}

// Registers the items and describes where their values lie in the answers. The layout keeps
// pointers to PointCount, First and Second, so the object must stay at its address once built.
CorrectionData::CorrectionData(const CorrectionKind& kind) {
    Register(PointCount);
    Register(First);
    Register(Second);
    RecordLayout layout;
    layout.fields.push_back({kind.countSelector, kIndexAt, FieldKind::Byte, &PointCount});
    RowField first{kind.rowSelector, kFloatA, {}};
    RowField second{kind.rowSelector, kFloatB, {}};
    // The items go in by ascending row, because their place in the list is all that ties them to a
    // row of the device's table.
    for (int row = 0; row < kCorrectionRows; ++row) {
        first.items.push_back(&First[row]);
        second.items.push_back(&Second[row]);
    }
    layout.rows = {std::move(first), std::move(second)};
    InstallRecordDecoders(*this, std::move(layout));
    page::SharedDecoderSet shared;
    shared.cmd169 = true;
    shared.cmd253 = true;
    page::InstallSharedDecoders(*this, shared);
}

// A count that passes is also a valid number of rows, so callers may use it as a loop limit
// without another bound.
bool IsCalibrated(std::int32_t count) { return count >= kFewestPoints && count <= kCorrectionRows; }

// --- file ----------------------------------------------------------------------

std::optional<TableFileLoad> LoadTableFile(const CorrectionKind& kind, const std::string& path,
                                           page::PointFileRefusal& refusal) {
    // The load is all or nothing: the loop stops as soon as the reader refuses something, and a
    // refused file yields no table, even if some rows were read. With a count of 3, rows 0 to 2
    // are fetched, and a row is added only when both its values are present, which keeps the
    // columns paired.
    page::PointFileReader reader(path, kind.section);
    TableFileLoad load;
    if (const std::optional<int> count = reader.Count(kind.countKey, kFewestPoints, kCorrectionRows)) load.points = *count;
    for (int row = 0; row < load.points && !reader.Refused(); ++row) {
        std::optional<std::string> first = reader.Value(Key(kind.firstKey, row));
        std::optional<std::string> second = reader.Value(Key(kind.secondKey, row));
        if (first && second) load.rows.push_back({std::move(*first), std::move(*second)});
    }
    refusal = reader.Refusal();
    if (reader.Refused()) return std::nullopt;
    return load;
}

bool SaveTableFile(const CorrectionKind& kind, const std::string& path, std::span<const TableRow> rows) {
    // Success is what Commit() returns. The count comes from rows.size() while the loop stops at
    // kCorrectionRows, so the caller has to pass no more rows than that for the two to agree;
    // OnSaveTable limits them beforehand.
    page::IniFileSave save(path);
    save.Set(kind.section, kind.countKey, std::to_string(rows.size()));
    for (std::size_t row = 0; row < rows.size() && row < kCorrectionRows; ++row) {
        save.Set(kind.section, Key(kind.firstKey, static_cast<int>(row)), rows[row].first);
        save.Set(kind.section, Key(kind.secondKey, static_cast<int>(row)), rows[row].second);
    }
    return save.Commit();
}

// --- check -----------------------------------------------------------------------

TableCheck CheckTable(std::optional<int> count, std::span<const EditValue> first, std::span<const EditValue> second) {
    TableCheck check;
    if (!count) {
        check.refusal = TableRefusal::NoCount;
        return check;
    }
    // Drops the floats gathered so far, so a refused check never carries part of a table that
    // could be sent.
    const auto refuse = [&check](TableRefusal why, int row, std::optional<page::TypedValue> typed = std::nullopt) {
        check.refusal = why;
        check.row = row;
        check.typed = std::move(typed);
        check.first.clear();
        check.second.clear();
        return check;
    };
    // An empty cell and one that is no number keep the page's own texts; a
    // number past single precision is told as out of range.
    const auto cell = [](const EditValue& e, TableRefusal empty, TableRefusal notNumber,
                         TableRefusal outOfRange) -> std::optional<TableRefusal> {
        // The order of these tests matters. The last one takes in every remaining parse error, so
        // empty and out of range must be sorted out before it; it also stops a value that parsed
        // but is not finite in single precision.
        if (e.empty || (!e.typed && e.typed.error == page::ParseError::Empty)) return empty;
        if (!e.typed && e.typed.error == page::ParseError::OutOfRange) return outOfRange;
        if (!e.typed || !std::isfinite(static_cast<float>(*e.typed.value))) return notNumber;
        return std::nullopt;
    };
    // Limits the count to the cells actually passed, so a larger count cannot index past either
    // span.
    const int n = std::min<int>(*count, static_cast<int>(std::min(first.size(), second.size())));
    for (int row = 0; row < n; ++row) {
        using enum TableRefusal;
        if (const auto why = cell(first[row], EmptyFirst, NotNumberFirst, OutOfRangeFirst))
            return refuse(*why, row, first[row].typed);
        if (const auto why = cell(second[row], EmptySecond, NotNumberSecond, OutOfRangeSecond))
            return refuse(*why, row, second[row].typed);
        const auto a = static_cast<float>(*first[row].typed.value);
        const auto b = static_cast<float>(*second[row].typed.value);
        check.first.push_back(a);
        check.second.push_back(b);
    }
    // Only the first column has to be in order, and it is judged as the floats that will be sent:
    // 100.000001 and 100.000002 typed in two rows are both 100 by then. The refusal concerns the
    // column as a whole, hence row -1.
    if (page::CheckPointOrder(std::span<const float>(check.first)) == 0) return refuse(TableRefusal::Unordered, -1);
    return check;
}

const char* RefusalText(const CorrectionKind& kind, TableRefusal refusal) {
    const CorrectionTexts& t = kind.texts;
    switch (refusal) {
    case TableRefusal::NoCount: return t.noCount;
    case TableRefusal::EmptyFirst: return t.emptyFirst;
    case TableRefusal::NotNumberFirst: return t.notNumberFirst;
    case TableRefusal::EmptySecond: return t.emptySecond;
    case TableRefusal::NotNumberSecond: return t.notNumberSecond;
    // An out-of-range value has no fixed text; OnWrite builds that message from the typed value
    // before it would come here.
    case TableRefusal::OutOfRangeFirst:
    case TableRefusal::OutOfRangeSecond: break;
    case TableRefusal::Unordered: return t.unordered;
    case TableRefusal::None: break;
    }
    return "";
}

// --- jobs --------------------------------------------------------------------------

int EnterCorrection(const CorrectionKind& kind, CorrectionData& data, page::HostLink& link) {
    link.BeginBusy();
    link.SetProgressRange(2);
    int elapsedMs = 0;
    int result = page::RunDeviceAuthenticity(data, link, &elapsedMs) == 1 ? 1 : 0;
    if (result == 1 && elapsedMs > kStepAboveMs) link.StepProgress();
    bool countRead;
    {
        // The lock covers just the look at PointCount and is released before a command is sent. A
        // count already known is not asked for again, so entering the page anew can do without
        // that command.
        const auto lock = data.Lock();
        countRead = !data.PointCount.IsNotRead();
    }
    if (result == 1 && !countRead) {
        result = link.Send(kParameterRead, ReadRequest(kind.countSelector, 0)) == 1 ? 1 : 0;
        if (result == 1) link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

int ReadCorrectionTable(const CorrectionKind& kind, CorrectionData& data, page::HostLink& link, int& rowsRead) {
    rowsRead = 0;
    link.BeginBusy();
    link.SetProgressRange(18);
    int result = link.Send(kParameterRead, ReadRequest(kind.countSelector, 0)) == 1 ? 1 : 0;
    if (result == 1) {
        link.StepProgress();
        std::int32_t count;
        {
            const auto lock = data.Lock();
            count = data.PointCount.GetInteger();
        }
        // A usable count limits the read to the rows in use: with 4 points, five commands go out,
        // one for the count and four for rows. With any other count all kCorrectionRows rows are
        // read, so the page can still show what the device holds.
        const int n = IsCalibrated(count) ? count : kCorrectionRows;
        for (int row = 0; row < n && result == 1; ++row) {
            result = link.Send(kParameterRead, ReadRequest(kind.rowSelector, static_cast<std::uint8_t>(row))) == 1;
            if (result == 1) {
                link.StepProgress();
                ++rowsRead;
            }
        }
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// Sends count 0, then the rows, then the real count. Until the last command the device holds no
// valid count, so a transfer that breaks off does not leave a mix of old and new rows under a
// valid one. For three rows that makes 1 + 3 + 1 = 5 commands, which is the n + 2 of the progress
// range.
int WriteCorrectionTable(const CorrectionKind& kind, page::HostLink& link, std::span<const float> first,
                         std::span<const float> second, int& rowsWritten) {
    rowsWritten = 0;
    const std::size_t n = std::min(first.size(), second.size());
    const std::uint8_t zeroCount[] = {0};
    link.BeginBusy();
    link.SetProgressRange(static_cast<int>(n) + 2);
    int result = link.Send(kParameterWrite, ByteRecord(kind.countSelector, zeroCount)) == 1 ? 1 : 0;
    if (result == 1) link.StepProgress();
    for (std::size_t row = 0; row < n && result == 1; ++row) {
        result = link.Send(kParameterWrite, FloatRecord(kind.rowSelector, static_cast<std::uint8_t>(row), first[row],
                                                        second[row], 0.0f)) == 1;
        if (result == 1) {
            link.StepProgress();
            ++rowsWritten;
        }
    }
    if (result == 1) {
        const std::uint8_t count[] = {static_cast<std::uint8_t>(n)};
        result = link.Send(kParameterWrite, ByteRecord(kind.countSelector, count)) == 1 ? 1 : 0;
        if (result == 1) link.StepProgress();
    }
    link.FinishProgress();
    link.EndBusy();
    return result;
}

// Cancelling writes the count 0 and nothing else; no row is sent.
int CancelCorrection(const CorrectionKind& kind, page::HostLink& link) {
    const std::uint8_t zeroCount[] = {0};
    link.BeginBusy();
    link.SetProgressRange(1);
    const int result = link.Send(kParameterWrite, ByteRecord(kind.countSelector, zeroCount)) == 1 ? 1 : 0;
    if (result == 1) link.StepProgress();
    link.FinishProgress();
    link.EndBusy();
    return result;
}

}  // namespace parameters
