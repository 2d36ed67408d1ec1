// The test points of a verification record without windows: the grid's
// default layout, the conversion a Collect makes, the theoretical loop
// current, the current error, the checks before printing, the clipping of
// errors for the error curves, the hysteresis and the verdict.  The record
// pages (the one-page record and the template forms) share them.
#pragma once

#include "common/typed_value.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printinfo {

constexpr int kMaxPoints = 6;

// List item data.
enum Travel : int { kTravelUp = 0, kTravelDown = 1, kTravelBoth = 2 };
enum DataType : int { kDataPercentage = 0, kDataPressure = 1 };

// The point grid's columns a typed-value refusal can name.
enum class PointColumn { Percent, Actual, UpError, DownError };

// A cell refused by the typed-value rule; the page words it, naming the
// column's heading and the row (1-6).
struct CellRefusal {
    page::TypedValue read;
    PointColumn column = PointColumn::Percent;
    int row = 0;
};

// A message the page shows: fixed text and caption, a warning or an error
// icon; or, with `cell`, the typed-value refusal of that cell.
struct PointMessage {
    std::string text;
    std::string caption;
    bool error = false;
    std::optional<CellRefusal> cell;
};

// printf "%.0f" of k x 100 / (n - 1) for k < n (n >= 2).
std::vector<std::string> DefaultPercentages(int n);
// printf "%.0f" of lrv + k x (urv - lrv) / (n - 1) for k < n (n >= 2).
std::vector<std::string> DefaultPressures(int n, float lrv, float urv);

// Which "Collect" buttons of rows 1-6 are enabled.
struct CollectButtons {
    std::array<bool, kMaxPoints> up{};
    std::array<bool, kMaxPoints> down{};
    bool operator==(const CollectButtons&) const = default;
};
CollectButtons EnabledCollectButtons(int n, int travel);

// A typed cell as a number: empty reads as 0 (its documented meaning); text
// that is not a finite number is refused (`read` tells why).
struct CellNumber {
    std::optional<double> value;
    bool empty = false;
    page::TypedValue read;
};
CellNumber ReadCell(std::string_view text);
// As the cells of the program's own columns are read for drawing: their
// number in single precision, 0 for one that is not a number.
double CellValue(std::string_view text);

// What a Collect of one row does before it sends anything: the percentage
// the point is at and the converted cell text (shown in the "Actual
// Pressure" cell for data type 0, in the "%" cell for data type 1), or the
// message that refuses it (an empty or unreadable cell, a zero span).
struct CollectPlan {
    double percent = 0.0;
    std::string convertedText;   // printf "%.03f"
    std::optional<PointMessage> refusal;
};
// A cell that is no number keeps the page's own text; one past the
// single-precision range gets the typed-value refusal naming its cell.
CollectPlan PlanCollect(bool down, int dataType, std::string_view percentText, std::string_view pressureText,
                        float lrv, float urv);

// The theoretical loop current in mA at `percent`: linear (transfer
// function 0, and any code but 1) between 3.9 and 21 mA, square root
// (1) between 4 and 21 mA; single precision throughout.
float TheoryCurrent(double percent, int transferFunction);
// The current error in % of the 16 mA span.
double CurrentError(double measured, double theory);
// printf "%.3f".
std::string Fixed3(double value);

// What the checks before printing store for drawing.
struct ValidatedPoints {
    float accuracy = 0.0f;
    int count = 0;
    std::array<double, kMaxPoints> percent{};
    std::array<double, kMaxPoints> upError{};
    std::array<double, kMaxPoints> downError{};
    std::array<float, kMaxPoints> upPlot{};
    std::array<float, kMaxPoints> downPlot{};
};

// The point rows' cell texts as the checks read them.
struct PointCells {
    std::array<std::string, kMaxPoints> percent;
    std::array<std::string, kMaxPoints> upError;
    std::array<std::string, kMaxPoints> downError;
};

struct Validation {
    bool ok = true;
    std::vector<PointMessage> messages;   // shown in this order
    ValidatedPoints points;
};
// The checks before printing with `accuracyText` the stored accuracy.  The
// error cells that the travel prints must hold numbers.
Validation ValidatePoints(int travel, int count, const PointCells& cells, std::string_view accuracyText);

// The accuracy as the record reads it: the number its text starts with; anything that is
// not a finite number reads as 0.
double AccuracyOf(std::string_view text);
// An error clipped for the curve: beyond plus or minus the accuracy it sits
// 0.2 further out.
float ClipError(double error, float accuracy);
// Where a clipped error lies between the ticks at plus and minus the
// accuracy (1 and -1), limited to plus or minus 1.3.  An accuracy of 0 or not
// a number never divides: a zero error lies on the zero line, any other at
// the limit of its sign.
float CurveRatio(float plot, float accuracy);

// The largest |up - down| over the rows 1..count (0 when count is 0).
double Hysteresis(const std::array<std::string, kMaxPoints>& up, const std::array<std::string, kMaxPoints>& down,
                  int count);

// "PASS" unless the absolute value of an error of any of the six rows (both
// travels) is greater than the accuracy.
bool Passes(double accuracy, const std::array<std::string, kMaxPoints>& upErrors,
            const std::array<std::string, kMaxPoints>& downErrors);

// --- the template record forms' evaluation -----------------------------------

// The number the text starts with, in double precision.
double TextValue(std::string_view text);
// The value of largest magnitude, its sign kept; the earlier one stays on
// equal magnitudes; 0 for no values.
double MaxAbs(const double* values, int count);
// The row error of up to three travel groups (1-3): within a group the
// downward error wins equal magnitudes, between groups the earlier group.
double MaxAbsOfGroups(int groups, double up1, double down1, double up2, double down2, double up3, double down3);
// The row hysteresis of up to three groups from each group's |up - down|.
double HysteresisOfGroups(int groups, double h1, double h2, double h3);
// The accuracy class of the largest error relative to `span`: "0.05 级" up to
// "1.5 级", "未知" beyond, for a zero span or for not a number.
std::string AccuracyClass(const double* errors, int count, double span);
// "合格" unless a measured error or hysteresis is greater in magnitude than
// its allowed value (equal passes); every value the number its field's text starts with.
std::string Verdict(std::string_view allowedError, std::string_view measuredError, std::string_view allowedHysteresis,
                    std::string_view measuredHysteresis);
// n values spread evenly from low to high (one point: the low value).
std::vector<double> SpreadValues(int n, double low, double high);
// printf "%f".
std::string Fixed6(double value);

}  // namespace printinfo
