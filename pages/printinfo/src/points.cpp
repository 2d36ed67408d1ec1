/*
 * Holds the arithmetic and rules of the verification records, working on cell texts and plain
 * numbers without touching a window. One point goes through PlanCollect, which turns the entered
 * value into a percentage and a converted text, then through TheoryCurrent and CurrentError for
 * the expected current and the error. Before printing, ValidatePoints reads the whole grid and
 * yields messages or the numbers for the record and its curve. The last part serves the template
 * record forms: largest errors over the groups, accuracy class and verdict. No function keeps
 * state between calls.
 */
#include "printinfo/points.h"

#include "common/typed_value.h"
#include "common/value_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace printinfo {

namespace points {

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// "%.0f" with halves away from zero, as the record's whole numbers are shown
// (0.5 shows 1), and never "-0".
std::string Whole(double value) { return Format("%.0f", std::round(value) + 0.0); }

PointMessage Warning(std::string text) { return PointMessage{std::move(text), "Warning", false, std::nullopt}; }
PointMessage Error(std::string text) { return PointMessage{std::move(text), "Error", true, std::nullopt}; }
// The text stays empty because CPrintInfoDlg::ShowMessage builds it from the refusal. Row 0 means
// the caller still has to fill in the row, as Collect does.
PointMessage Typed(const page::TypedValue& read, PointColumn column, int row = 0, bool error = false) {
    return PointMessage{{}, error ? "Error" : "Warning", error, CellRefusal{read, column, row}};
}

}  // namespace points

std::vector<std::string> DefaultPercentages(int n) {
    std::vector<std::string> texts;
    // Testing n >= 2 in the loop condition keeps n - 1 from being a zero divisor; fewer points
    // give an empty list. Five points give 0, 25, 50, 75, 100.
    for (int k = 0; k < n && n >= 2; ++k) texts.push_back(points::Whole(k * 100.0 / (n - 1)));
    return texts;
}

std::vector<std::string> DefaultPressures(int n, float lrv, float urv) {
    std::vector<std::string> texts;
    if (n < 2) return texts;
    // Worked out in double, so the steps don't pick up float rounding. The texts are whole
    // numbers: a range of 0 to 10 with five points shows 0, 3, 5, 8, 10.
    const double step = (static_cast<double>(urv) - lrv) / (n - 1);
    for (int k = 0; k < n; ++k) texts.push_back(points::Whole(lrv + k * step));
    return texts;
}

CollectButtons EnabledCollectButtons(int n, int travel) {
    CollectButtons b;
    for (int k = 0; k < kMaxPoints; ++k) {
        b.up[k] = k < n && travel != kTravelDown;
        b.down[k] = k < n && travel != kTravelUp;
    }
    return b;
}

// Three outcomes: an empty cell has the value 0.0 and the empty flag, a number has its value, and
// anything else has no value but keeps the reading with its error. A caller that must refuse empty
// cells has to test the flag, not the value.
CellNumber ReadCell(std::string_view text) {
    if (points::Trimmed(text).empty()) return CellNumber{0.0, true, {}};
    const page::TypedValue read = page::ReadTypedValue(text);
    return CellNumber{read.value, false, read};
}

double CellValue(std::string_view text) { return page::ReadTypedValue(text).value.value_or(0.0); }

CollectPlan PlanCollect(bool down, int dataType, std::string_view percentText, std::string_view pressureText,
                        float lrv, float urv) {
    CollectPlan plan;
    const double span = static_cast<double>(urv) - lrv;
    if (dataType == kDataPressure) {
        const CellNumber pressure = ReadCell(pressureText);
        if (pressure.empty) {
            plan.refusal = points::Warning(down ? "Actual Pressure Value can't be null" : "Actual Pressure data can't be null!");
        } else if (!pressure.value && pressure.read.error == page::ParseError::OutOfRange) {
            plan.refusal = points::Typed(pressure.read, PointColumn::Actual);
        } else if (!pressure.value) {
            plan.refusal = points::Warning("Actual Pressure data is not a number!");
        } else if (span == 0.0 || !std::isfinite(span)) {
            plan.refusal = points::Warning("The range is zero (upper range value equals lower range value)!");
        } else {
            // On a range of 0 to 200 a pressure of 50 gives 25.000 %. The zero span was refused
            // above, so the division is defined.
            plan.percent = (*pressure.value - lrv) / span * 100.0;
            plan.convertedText = points::Format("%.03f", plan.percent);
            // The theory current is computed from the shown text, as a
            // percentage typed there would be.
            plan.percent = TextValue(plan.convertedText);
        }
        return plan;
    }
    const CellNumber percent = ReadCell(percentText);
    if (percent.empty) {
        plan.refusal = points::Warning(down ? "Percentage can't be null" : "Percentage data can't be null!");
    } else if (!percent.value && percent.read.error == page::ParseError::OutOfRange) {
        plan.refusal = points::Typed(percent.read, PointColumn::Percent);
    } else if (!percent.value) {
        plan.refusal = points::Warning("Percentage data is not a number!");
    } else {
        // The opposite conversion: 25 % on a range of 0 to 200 gives 50.000. No division by the
        // span happens here, so a zero span needs no refusal and simply gives the lower range
        // value.
        plan.percent = *percent.value;
        plan.convertedText = points::Format("%.03f", *percent.value / 100.0 * span + lrv);
    }
    return plan;
}

float TheoryCurrent(double percent, int transferFunction) {
    const float p = static_cast<float>(percent);
    if (transferFunction == 1) {
        // Square root with a low cut: up to 0.006 the fraction stays linear, from there to 0.008 a
        // steep line climbs to about 0.09, and from 0.008 on the root takes over at about 0.089.
        // So 25 % gives a fraction of 0.5 and 12 mA.
        float x = p / 100.0f;
        if (x <= 0.0f) x = 0.0f;
        else if (x > 0.006f && x < 0.008f) x = (x - 0.006f) * 42.0f + 0.006f;
        else if (x >= 0.008f) x = std::sqrt(x);
        const float current = 4.0f + 16.0f * x;
        return std::clamp(current, 4.0f, 21.0f);
    }
    // Linear output: 25 % gives 8 mA. The lower limit is 3.9 mA here and 4 mA for the square root;
    // both stop at 21 mA, so 110 % gives 21 and not 21.6.
    const float current = 4.0f + 16.0f * p / 100.0f;
    if (current < 3.9f) return 3.9f;
    if (current > 21.0f) return 21.0f;
    return current;
}

// Percent of the 16 mA span, since 0.0625 is 1/16: 12.016 mA measured against 12 mA is an error of
// 0.1.
double CurrentError(double measured, double theory) { return (measured - theory) * 0.0625 * 100.0; }

std::string Fixed3(double value) { return points::Format("%.3f", value); }

double AccuracyOf(std::string_view text) {
    const double value = page::LeadingNumber(text);
    return std::isfinite(value) ? value : 0.0;
}

float ClipError(double error, float accuracy) {
    if (error > accuracy) return accuracy + 0.2f;
    if (error < -accuracy) return -accuracy - 0.2f;
    return static_cast<float>(error);
}

float CurveRatio(float plot, float accuracy) {
    // Without a usable accuracy there is nothing to divide by, so a non-zero value goes straight
    // to the edge at 1.3 and zero stays on the axis.
    if (accuracy == 0.0f || !std::isfinite(accuracy)) {
        if (plot == 0.0f) return 0.0f;
        return plot > 0.0f ? 1.3f : -1.3f;
    }
    return std::clamp(plot / accuracy, -1.3f, 1.3f);
}

// The checks on single cells return at the first bad one, so one box is shown. The order and range
// checks at the end work on the numbers and may both add a message.
Validation ValidatePoints(int travel, int count, const PointCells& cells, std::string_view accuracyText) {
    Validation v;
    const int n = std::clamp(count, 0, kMaxPoints);
    for (int k = 0; k < n; ++k) {
        if ((travel == kTravelUp || travel == kTravelBoth) && points::Trimmed(cells.upError[k]).empty()) {
            v.ok = false;
            v.messages.push_back(points::Error("Error: Up Error data cannot be empty!"));
            return v;
        }
        if ((travel == kTravelDown || travel == kTravelBoth) && points::Trimmed(cells.downError[k]).empty()) {
            v.ok = false;
            v.messages.push_back(points::Error("Error: Down Error data cannot be empty!"));
            return v;
        }
    }
    for (int k = 0; k < n; ++k) {
        const CellNumber percent = ReadCell(cells.percent[k]);
        if (!percent.value) {
            v.ok = false;
            v.messages.push_back(percent.read.error == page::ParseError::OutOfRange
                                     ? points::Typed(percent.read, PointColumn::Percent, k + 1)
                                     : points::Warning("Percentage data is not a number!"));
            return v;
        }
    }
    // An error the record prints is a number (never drawn as 0 for a word).
    for (int k = 0; k < n; ++k) {
        // Pairs each direction's cell with whether the travel prints it, so text in an unused
        // direction doesn't block the record.
        const std::pair<bool, std::pair<const std::string*, PointColumn>> errors[] = {
            {travel == kTravelUp || travel == kTravelBoth, {&cells.upError[k], PointColumn::UpError}},
            {travel == kTravelDown || travel == kTravelBoth, {&cells.downError[k], PointColumn::DownError}}};
        for (const auto& [printed, cell] : errors) {
            if (!printed) continue;
            const page::TypedValue read = page::ReadTypedValue(*cell.first);
            if (read) continue;
            v.ok = false;
            v.messages.push_back(points::Typed(read, cell.second, k + 1, true));
            return v;
        }
    }
    ValidatedPoints& p = v.points;
    p.accuracy = static_cast<float>(AccuracyOf(accuracyText));
    p.count = n;
    // Fills the rows beyond the count too; a cell without a number becomes 0 there.
    for (int k = 0; k < kMaxPoints; ++k) {
        p.percent[k] = static_cast<float>(ReadCell(cells.percent[k]).value.value_or(0.0));
        p.upError[k] = CellValue(cells.upError[k]);
        p.downError[k] = CellValue(cells.downError[k]);
    }
    for (int k = 0; k < n; ++k) {
        p.upPlot[k] = ClipError(p.upError[k], p.accuracy);
        p.downPlot[k] = ClipError(p.downError[k], p.accuracy);
    }
    // The percentages must climb strictly or never climb. 0, 50, 100 and 100, 50, 50, 0 pass; 0,
    // 50, 50, 100 fails both tests.
    bool rising = true;
    bool neverRising = true;
    for (int k = 1; k < n; ++k) {
        if (p.percent[k] > p.percent[k - 1]) neverRising = false;
        else rising = false;
    }
    if (!rising && !neverRising) {
        v.ok = false;
        v.messages.push_back(points::Warning("Data order is unreasonable!"));
    }
    for (int k = 0; k < n; ++k) {
        if (p.percent[k] > 110.0 || p.percent[k] < 0.0) {
            v.ok = false;
            v.messages.push_back(points::Warning("Percentage data is unreasonable!"));
            break;
        }
    }
    return v;
}

double Hysteresis(const std::array<std::string, kMaxPoints>& up, const std::array<std::string, kMaxPoints>& down,
                  int count) {
    // Takes the largest distance between the two directions over the first count rows; a cell that
    // holds no number counts as 0.
    double largest = 0.0;
    for (int k = 0; k < std::clamp(count, 0, kMaxPoints); ++k) {
        const double d = std::fabs(CellValue(up[k]) - CellValue(down[k]));
        if (k == 0 || d > largest) largest = d;
    }
    return largest;
}

bool Passes(double accuracy, const std::array<std::string, kMaxPoints>& upErrors,
            const std::array<std::string, kMaxPoints>& downErrors) {
    // Goes through kMaxPoints rows whatever the point count is. An error equal to the accuracy
    // still passes.
    for (int k = 0; k < kMaxPoints; ++k) {
        if (std::fabs(page::LeadingNumber(upErrors[k])) > accuracy ||
            std::fabs(page::LeadingNumber(downErrors[k])) > accuracy)
            return false;
    }
    return true;
}

// --- the template record forms' evaluation -----------------------------------

double TextValue(std::string_view text) { return page::LeadingNumber(text); }

// Returns the value with its sign, not its magnitude: 0.1, -0.3, 0.3 gives -0.3, as a tie keeps
// the first. No values give 0.
double MaxAbs(const double* values, int count) {
    double held = 0.0;
    for (int k = 0; k < count; ++k)
        if (std::fabs(values[k]) > std::fabs(held)) held = values[k];
    return held;
}

double MaxAbsOfGroups(int groups, double up1, double down1, double up2, double down2, double up3, double down3) {
    // On equal magnitudes the down value wins within a group, while between groups the earlier one
    // is kept.
    const auto larger = [](double up, double down) { return std::fabs(down) < std::fabs(up) ? up : down; };
    double r = larger(up1, down1);
    if (groups >= 2) {
        const double r2 = larger(up2, down2);
        if (std::fabs(r) < std::fabs(r2)) r = r2;
    }
    if (groups >= 3) {
        const double r3 = larger(up3, down3);
        if (std::fabs(r) < std::fabs(r3)) r = r3;
    }
    return r;
}

// Compares with sign, unlike MaxAbsOfGroups. With 0.02, 0.05 and 0.03, one group gives 0.02 and
// two or three give 0.05.
double HysteresisOfGroups(int groups, double h1, double h2, double h3) {
    double v = h1;
    if (groups >= 2 && !(h1 > h2)) v = h2;
    if (groups >= 3 && !(h3 < v)) v = h3;
    return v;
}

std::string AccuracyClass(const double* errors, int count, double span) {
    if (span == 0.0) return "未知";
    std::vector<double> relative;
    // Tested for each value because MaxAbs would pass over a NaN: comparisons with it are false.
    for (int k = 0; k < count; ++k) {
        relative.push_back(std::fabs(errors[k] / span));
        // An error that is not a number has no class.
        if (std::isnan(relative.back())) return "未知";
    }
    const double b = MaxAbs(relative.data(), count);
    static constexpr std::pair<double, const char*> kClasses[] = {
        {0.0005, "0.05 级"}, {0.00075, "0.075 级"}, {0.001, "0.1 级"}, {0.0025, "0.25 级"},
        {0.005, "0.5 级"},   {0.01, "1.0 级"},      {0.015, "1.5 级"}};
    // The limits must stay in ascending order, as the first one that holds is returned. An error
    // of 0.01 over a span of 16 is 0.000625 and gets the 0.075 class; above 0.015 there is none.
    for (const auto& [limit, text] : kClasses)
        if (b <= limit) return text;
    return "未知";
}

std::string Verdict(std::string_view allowedError, std::string_view measuredError, std::string_view allowedHysteresis,
                    std::string_view measuredHysteresis) {
    // Only magnitudes count, and a value equal to its limit passes.
    if (std::fabs(TextValue(measuredError)) > std::fabs(TextValue(allowedError))) return "不合格";
    if (std::fabs(TextValue(measuredHysteresis)) > std::fabs(TextValue(allowedHysteresis))) return "不合格";
    return "合格";
}

std::vector<double> SpreadValues(int n, double low, double high) {
    std::vector<double> values;
    if (n <= 0) return values;
    // A single point has no step and yields just the low value; five points from 4 to 20 give 4,
    // 8, 12, 16, 20.
    const double step = n > 1 ? (high - low) / (n - 1) : 0.0;
    for (int k = 0; k < n; ++k) values.push_back(k * step + low);
    return values;
}

std::string Fixed6(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

}  // namespace printinfo
