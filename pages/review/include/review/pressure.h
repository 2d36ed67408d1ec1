// The review pages of the maker's pressure transmitters (ReviewPage04 to
// ReviewPage08): one data table whose point tables are as large as the
// deliverable's firmware keeps them, the read rows, the display and the
// pressure report.  What tells the deliverables apart is data: a row of
// Form() for the page, a row of ReportForm() for its report.  The level
// meters' page (ReviewPage10) and the fixed-text pressure page
// (ReviewPage11) keep tables of their own but write this report: each gives
// the report its items (ReportItems) and has a row of ReportForm().
#pragma once

#include "review/report.h"
#include "review/review.h"

#include "sensorcfg/sensor_config.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

namespace review::pressure {

// Review10 and Review11 are rows of the report only: their pages are
// levelmeter.h's and fixedtext.h's (no PageForm, no PressureData).
enum class Page { Review04, Review05, Review06, Review07, Review08, Review10, Review11 };

// The sizes of the page's point tables (a reply whose index lies outside
// is not stored).
struct TableSizes {
    std::size_t linePoints;
    std::size_t userPoints;
    std::size_t temperatures;   // rows of the compensation table
    std::size_t pressures;      // its columns
};

// How the page of a deliverable differs.
struct PageForm {
    const char* pageId;
    const char* pageIdCaption;   // the caption of the page-id box
    TableSizes sizes;
    bool revisionRows;           // 21047/21049
    bool unitRecordRow;          // command 239 after the four tables
    bool degFUnit;               // the unit table's entry 33 "degF" (28 entries, else 27)
    bool decimalRevisions;       // 21005..21007 as "%d", else "0x%02X"
    bool dashedIdentification;   // "%04X-%04X-%02X-%02X-%02X-%06X"
    bool fixedUnknownName;       // "未知设备" in place of the text of "unknown"
    bool sixCharUnitRecord;      // 238/239 with a six-character text, else five characters and a code
    bool keeps244;               // three flag bytes of command 244
    int handshakeStepAboveMs;
};
const PageForm& Form(Page page);

struct Row {
    page::CHartItem a;
    page::CHartItem b;
};

class PressureData : public page::CDeviceData {
public:
    explicit PressureData(Page page);

    // Command 202 (and the echo of 201) by table.  Tables 0 and 255 are the
    // shared decoder's (ConfigFlags: the trim states and the configuration
    // byte; ConfigCodes: embedded software revision and variant code).
    page::CHartEnumItem TempPoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem PressurePoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem LinePoints = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem UserPoints = page::CHartEnumItem::Unsigned(1);
    std::vector<Row> Line;             // table 4: collected, calibrated
    std::vector<Row> User;             // table 5
    Row LowerTrim;                     // table 6
    Row UpperTrim;                     // table 7
    Row TemperatureParameters;         // table 8: A, B
    page::CHartItem ZeroTrim;          // table 9
    page::CHartEnumItem CutOffMode = page::CHartEnumItem::Unsigned(1);   // table 10
    page::CHartItem CutOffValue;
    std::vector<Row> CompTemperature;  // table 11: first, second value of a row
    std::vector<page::CHartItem> CompPressure;               // table 12, by column
    std::vector<std::vector<page::CHartItem>> CompCell;      // table 13, [row][column]
    page::CHartEnumItem Amplification = page::CHartEnumItem::Unsigned(1);   // table 64 ('@')
    page::CHartEnumItem ExcitationMode = page::CHartEnumItem::Unsigned(1);  // 65 ('A')
    page::CHartEnumItem WorkMode = page::CHartEnumItem::Unsigned(1);        // 66 ('B')
    page::CHartEnumItem ExcitationCode = page::CHartEnumItem::Unsigned(1);  // 68 ('D')
    // Command 184: bit 4, the output carries the primary variable too.
    page::CHartEnumItem OutputFlags = page::CHartEnumItem::Flags(1);
    std::array<page::CHartEnumItem, 3> Cmd244Flags{page::CHartEnumItem::Flags(1), page::CHartEnumItem::Flags(1),
                                                   page::CHartEnumItem::Flags(1)};

    const Page which;
};

const Deliverable& Deliverable04();
const Deliverable& Deliverable05();
const Deliverable& Deliverable06();
const Deliverable& Deliverable07();
const Deliverable& Deliverable08();
const Deliverable& DeliverableOf(Page page);

// The range and sensor-limit unit table: 28 entries, or 27 without "degF".
page::CodeTextTable UnitTable(bool degF);

// --- the report -------------------------------------------------------------

// How a deliverable's report differs: a row of this table per deliverable.
enum class TrimHeadings {
    Dictionary,   // print63 and print68
    Chinese,      // the program's own Chinese headings, in every language
    None,         // the second layout: no heading lines
};
enum class AmplificationTexts {
    BridgeByExcitation,   // the voltage-fed and current-fed bridges' texts
    Fine,                 // the 4917TR front end's texts for every mode
    BridgeWideMode4,      // as the bridges', with all eight codes in work mode 4
};
// What the point values are and how the trim sections print them.
enum class Quantity {
    Pressure,            // kPa, shown in the range unit's pressure scale
    CapacitanceLevel,    // mm from collected pF: lengths, the pF column, one
                         // compensation group of three columns
};
// A fixed text in place of a dictionary key (the pages whose reports look
// up no dictionary text).
struct KeyText {
    std::string_view key;
    std::string_view text;
};
struct ReportForm {
    TableSizes limits;            // the counts of tables 1 to 3 are held to these
    int fixedProgress;            // the fixed part of the progress total
    bool outputVariables;         // command 184 and its line
    bool displayLines;            // command 164 and the display lines
    bool sensorFrontEnd;          // tables 66, 65, 68, 64 and their lines
    bool userCalibration;         // the section, and table 3 among the pre-reads
    TrimHeadings trimHeadings;
    bool failedPointGoesOn;       // a failed point request skips the point only
    const sensorcfg::CurrentScale* currentScale;   // ExcitationCurrentFromCode
    std::uint8_t twoMilliampCode; // printed as 2.0 by its line
    AmplificationTexts amplification;
    const char* saveTitle = "Save";   // the save dialog's title
    Quantity quantity = Quantity::Pressure;
    // The trim sections' texts in place of their keys; empty: the
    // dictionary's.
    std::span<const KeyText> fixedTexts = {};
};
const ReportForm& ReportFormOf(Page page);
const ReportFamily& Report(Page page);

// The items the report reads beside the universal ones, wherever the
// page's table keeps them (a pair: the values at reply bytes 4 and 9).
// Null where the deliverable has none; its form row leaves their lines out.
struct ItemPair {
    const page::CHartItem* a = nullptr;
    const page::CHartItem* b = nullptr;
};
struct ReportItems {
    const page::CHartItem* linePoints = nullptr;       // table 2
    const page::CHartItem* tempPoints = nullptr;       // table 1
    const page::CHartItem* pressurePoints = nullptr;
    const page::CHartItem* userPoints = nullptr;       // table 3
    std::vector<ItemPair> line;                        // table 4
    std::vector<ItemPair> user;                        // table 5
    ItemPair lowerTrim, upperTrim;                     // tables 6, 7
    ItemPair temperatureParameters;                    // table 8
    const page::CHartItem* zeroTrim = nullptr;         // table 9
    const page::CHartItem* cutOffMode = nullptr;       // table 10
    const page::CHartItem* cutOffValue = nullptr;
    std::vector<ItemPair> compTemperature;             // table 11
    std::vector<const page::CHartItem*> compPressure;  // table 12, by column
    std::vector<std::vector<const page::CHartItem*>> compCell;   // table 13, [row][column]
    const page::CHartItem* amplification = nullptr;    // tables 64, 65, 66, 68
    const page::CHartItem* excitationMode = nullptr;
    const page::CHartItem* workMode = nullptr;
    const page::CHartItem* excitationCode = nullptr;
    const page::CHartItem* outputFlags = nullptr;      // command 184
};
ReportItems ItemsOf(const PressureData& data);

// A table's pairs as the report reads them: the members holding the values
// at bytes 4 and 9.
template <class P>
std::vector<ItemPair> PairsOf(std::span<const P> pairs, page::CHartItem P::*a, page::CHartItem P::*b) {
    std::vector<ItemPair> out;
    for (const P& p : pairs) out.push_back({&(p.*a), &(p.*b)});
    return out;
}
// The compensation table's pressures (table 12) and cells (table 13, by
// row) from a page's items.
template <class Points, class Matrix>
void SetCompensation(ReportItems& items, const Points& points, const Matrix& matrix) {
    for (const page::CHartItem& item : points) items.compPressure.push_back(&item);
    for (const auto& row : matrix) {
        items.compCell.emplace_back();
        for (const page::CHartItem& item : row) items.compCell.back().push_back(&item);
    }
}

// The report of a deliverable over the items its table gives (the
// deliverables of other tables make theirs with this, and may put their own
// head or first section in its place).
using ReportItemsOf = std::function<ReportItems(const page::CDeviceData&)>;
ReportFamily MakeReport(Page page, ReportItemsOf items);

int ReportProgressTotal(const ReportForm& form, const ReportItems& items, const page::CDeviceData& data);
int ReportProgressTotal(const ReportForm& form, const PressureData& data);
// The excitation current a deliverable's report prints for a code.
double ExcitationCurrent(const ReportForm& form, int code);
// The amplification text: "NULL", "" or the code's text, by work mode.
std::string AmplificationText(const ReportForm& form, int workMode, int excitationMode, int code);

}  // namespace review::pressure
