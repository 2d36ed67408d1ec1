// The review pages of the maker's pressure transmitters (ReviewPage04 to
// ReviewPage08): one data table whose point tables are as large as the
// deliverable's firmware keeps them, the read rows, the display and the
// pressure report.  What tells the deliverables apart is data: a row of
// Form() for the page, a row of ReportForm() for its report.
#pragma once

#include "review/report.h"
#include "review/review.h"

#include "sensorcfg/sensor_config.h"

#include <cstddef>
#include <string>
#include <vector>

namespace review::pressure {

enum class Page { Review04, Review05, Review06, Review07, Review08 };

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
    TableSizes sizes;
    bool revisionRows;           // 21047/21049
    bool unitRecordRow;          // command 239 after the four tables
    bool finalAssemblyRow;       // command 16
    bool degFUnit;               // the unit table's entry 33 "degF" (28 entries, else 27)
    bool decimalRevisions;       // 21005..21007 as "%d", else "0x%02X"
    bool dashedIdentification;   // "%04X-%04X-%02X-%02X-%02X-%06X"
    bool fixedUnknownName;       // "未知设备" in place of the text of "unknown"
    bool sixCharUnitRecord;      // 238/239 with a six-character text, else five characters and a code
    bool keeps244;               // three flag bytes of command 244
    int progressTotal;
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

private:
    void Decode202(const page::ReplyData& d, std::size_t shift);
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
};
const ReportForm& ReportFormOf(Page page);
const ReportFamily& Report(Page page);

int ReportProgressTotal(const ReportForm& form, const PressureData& data);
// The excitation current a deliverable's report prints for a code.
double ExcitationCurrent(const ReportForm& form, int code);
// The amplification text: "NULL", "" or the code's text, by work mode.
std::string AmplificationText(const ReportForm& form, int workMode, int excitationMode, int code);

}  // namespace review::pressure
