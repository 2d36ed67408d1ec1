// Control ids and data tables of the template record page (PrintInfoPage02):
// the tab host (template 9003) and its two record forms, the general form
// (template 9000) and form 1 (template 9002).  The two forms share most ids.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace printinfo::tpl {

constexpr int kHostTemplateId = 9003;
constexpr int kGeneralTemplateId = 9000;
constexpr int kForm1TemplateId = 9002;
constexpr int kEditCursor = 9001;

// The tab host.
constexpr int kTitle = 9030;
constexpr int kTabs = 9209;
constexpr int kHostRule = 9152;
constexpr int kHostLine = 9163;
constexpr int kFirstHelpText = 9166;
// The user guide under the tabs (dialog units): where text k stands across,
// how wide it is, and whether it is the left one of a row of the two-column
// class table (texts 20 to 29), whose right one shares its line.
constexpr int kHelpTop = 655;
struct HelpPlace {
    int x, cx;
    bool leftOfPair;
};
constexpr HelpPlace HelpPlaceOf(std::size_t k) {
    if (k >= 20 && k < 30) return k % 2 == 0 ? HelpPlace{19, 62, true} : HelpPlace{85, 120, false};
    return {9, 553, false};
}

// Record fields of both forms.
constexpr int kRecordNumber = 1001;
constexpr int kAccuracyClassField = 1005;
constexpr int kRangeField = 1008;
constexpr int kTemperature = 1009;
constexpr int kHumidity = 1010;
constexpr int kAllowedError = 1131;
constexpr int kMeasuredError = 1132;
constexpr int kAllowedHysteresis = 1134;
constexpr int kMeasuredHysteresis = 1135;
constexpr int kConclusion = 1129;
constexpr int kVerifier = 1143;
constexpr int kReviewer = 1144;
constexpr int kReviewDate = 1149;
constexpr int kVerifyDate = 1150;
constexpr int kClassDisplay = 9162;

// Grid columns: the first id of each ten-row column.
constexpr int kSourceColumn = 1019;    // source (general) or standard pressure (form 1)
constexpr int kTheoryColumn = 1029;    // theoretical output (general) or current (form 1)
constexpr int kErrorColumn = 1099;
constexpr int kHysteresisColumn = 1109;
constexpr int kRows = 10;

// Buttons.
constexpr int kOutputReport = 1145;
constexpr int kCompute = 1147;
constexpr int kClearForm = 1148;
constexpr int kSaveInterface = 1157;
constexpr int kLoadInterface = 1158;
constexpr int kChooseTemplate = 1165;
constexpr int kSpread = 1166;

// Lists.
constexpr int kGroupsList = 1154;
constexpr int kPointsList = 1159;
constexpr int kTypeList = 1160;
constexpr int kTemplatePath = 1119;

// Labels.
constexpr int kSourceHeading = 1163;
constexpr std::array<int, 4> kUnitLabels{9120, 9121, 9122, 9123};
constexpr std::array<int, 2> kBracketUnitLabels{9124, 9125};
constexpr int kForm1ErrorHeading = 9095;
constexpr int kConclusionSentence = 9115;
constexpr int kNote = 9160;

// The general form's collected value of group g (0-2), row p, direction d
// (0 up, 1 down), and the button that collects it.
constexpr int GeneralTarget(int g, int p, int d) { return 1039 + 20 * g + 10 * d + p; }
constexpr std::array<std::array<int, 2>, 3> kGeneralButtonBlocks{{{9000, 9010}, {9020, 9040}, {9050, 9060}}};
constexpr int GeneralButton(int g, int p, int d) { return kGeneralButtonBlocks[g][d] + p; }

// Form 1: the up and down pressure, current and percent-error columns and
// the collect buttons.
struct Form1Travel {
    int pressure, current, percent, button;
};
constexpr std::array<Form1Travel, 2> kForm1Travels{{{1039, 1049, 1079, 9010}, {1059, 1069, 1089, 9040}}};

// Keyword -> field of the report templates, in replacement order.
struct KeywordField {
    int field;
    const char* keyword;
};
const std::vector<KeywordField>& TemplateKeywordTable();
// The unit keyword, replaced after the table.
inline constexpr const char* kUnitKeyword = "TUNIT";

// The texts an interface data file keeps, in writing order (the general
// form adds the template path), and its combo boxes.
std::vector<int> InterfaceTextFields(bool general);
std::vector<int> InterfaceCombos(bool general);

// The static help texts of the tab host, in reading order.
const std::vector<const char*>& HelpTexts();

}  // namespace printinfo::tpl
