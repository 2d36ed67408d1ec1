// Control ids of the verification record page (template 9000).
#pragma once

#include <array>

namespace printinfo {

constexpr int kTemplateId = 9000;
constexpr int kEditCursor = 9001;

constexpr int kTitle = 9030;
constexpr int kRuleTop = 9152;
constexpr int kRuleInfo = 9153;
constexpr int kRuleTest = 9154;
constexpr int kRuleButtons = 9155;
constexpr int kEnterFailedNote = 9151;
constexpr int kReEnter = 9150;

constexpr int kHeadTransmitter = 19113;
constexpr int kHeadPrinting = 19112;
constexpr int kHeadTest = 19114;
constexpr int kPercentSign = 19110;
constexpr int kPvUnitNote = 19122;
constexpr int kUpHeading = 19118;
constexpr int kDownHeading = 19108;

// Labels and read-only edits of the transmitter information, in order:
// product SN, sensor range, range, transfer function, damping.
constexpr std::array<int, 5> kInfoLabels{19049, 19047, 19046, 19048, 19111};
constexpr std::array<int, 5> kInfoEdits{19074, 19075, 19076, 19077, 19078};
constexpr int kProductSn = 19074;
constexpr int kSensorRange = 19075;
constexpr int kRange = 19076;
constexpr int kTransferFunction = 19077;
constexpr int kDamping = 19078;

// Labels of the record fields (the edits are in record_fields.h).
constexpr std::array<int, 9> kRecordLabels{19079, 19033, 19034, 19119, 19120, 19121, 19036, 19038, 19044};

// The three lists and their labels.
constexpr int kTravelLabel = 19109;
constexpr int kTravelList = 19032;
constexpr int kDataTypeLabel = 19030;
constexpr int kDataTypeList = 19019;
constexpr int kPointsLabel = 19031;
constexpr int kPointsList = 19018;

// The point grid: nine columns of seven cells (row 0 the headers).
enum Column : int {
    kColPercent = 0,
    kColActual,
    kColUpPressure,
    kColDownPressure,
    kColTheory,
    kColUpMa,
    kColDownMa,
    kColUpError,
    kColDownError,
    kColumnCount
};
constexpr int kRowCount = 7;
constexpr std::array<std::array<int, kRowCount>, kColumnCount> kCells{{
    {19011, 19012, 19013, 19014, 19015, 19016, 19017},
    {19050, 19051, 19052, 19055, 19056, 19057, 19058},
    {19059, 19060, 19061, 19062, 19063, 19064, 19065},
    {19140, 19141, 19142, 19143, 19144, 19145, 19146},
    {19066, 19067, 19068, 19069, 19070, 19071, 19072},
    {19073, 19084, 19085, 19086, 19087, 19088, 19089},
    {19090, 19091, 19092, 19093, 19094, 19095, 19096},
    {19147, 19148, 19149, 19150, 19151, 19152, 19153},
    {19154, 19155, 19156, 19157, 19158, 19159, 19160},
}};
// The cell of `column` in point row `row` (1-6; 0 the header).
constexpr int Cell(int column, int row) { return kCells[column][row]; }

// Rules around the grid: eight across, ten down.
constexpr int kFirstGridRule = 19161;
constexpr int kGridRuleCount = 18;

// "Collect" buttons of the point rows 1-6.
constexpr std::array<int, 6> kCollectUp{19000, 19001, 19002, 19003, 19039, 19040};
constexpr std::array<int, 6> kCollectDown{19004, 19005, 19006, 19025, 19041, 19042};

constexpr int kRead = 19053;
constexpr int kPrint = 19054;

}  // namespace printinfo
