// The point logic of the record pages, case tables over the frame's functions:
// the grid's defaults, the Collect conversion and its refusals, the theory
// current of both transfer functions, the checks before printing, the
// clipping and placement of errors on the curve, hysteresis and verdict.
#include "printinfo/points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace points_test {

using namespace printinfo;

// Five pressures over 0 to 1 fall at 0, 0.25, 0.5, 0.75 and 1. The expected text for 0.5 is "1",
// so halves go up here; a plain printf "%.0f" would give "0", since it rounds an exact half to
// even.
TEST(PrintInfoPoints, DefaultLayoutsAndButtons) {
    EXPECT_EQ(DefaultPercentages(3), (std::vector<std::string>{"0", "50", "100"}));
    EXPECT_EQ(DefaultPercentages(5), (std::vector<std::string>{"0", "25", "50", "75", "100"}));
    EXPECT_EQ(DefaultPercentages(6), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
    // The whole-number format rounds.
    EXPECT_EQ(DefaultPressures(5, 0.0f, 1.0f), (std::vector<std::string>{"0", "0", "1", "1", "1"}));
    EXPECT_EQ(DefaultPressures(3, -100.0f, 100.0f), (std::vector<std::string>{"-100", "0", "100"}));

    // Two conditions enable a button: its row lies within the point count, and its direction
    // belongs to the travel. Three points going down light the first three down buttons and none
    // of the up buttons.
    const CollectButtons down3 = EnabledCollectButtons(3, kTravelDown);
    EXPECT_EQ(down3.up, (std::array<bool, 6>{}));
    EXPECT_EQ(down3.down, (std::array<bool, 6>{true, true, true, false, false, false}));
    const CollectButtons both6 = EnabledCollectButtons(6, kTravelBoth);
    EXPECT_EQ(both6.up, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(both6.down, both6.up);
    EXPECT_EQ(EnabledCollectButtons(5, kTravelUp).down, (std::array<bool, 6>{}));
}

TEST(PrintInfoPoints, TheoryCurrent) {
    struct Case {
        double percent;
        int transfer;
        const char* shown;
    };
    // Transfer 0 is 4 + 16 * percent / 100, held between 3.9 and 21: -1 % would be 3.84 and shows
    // 3.900, 120 % would be 23.2 and shows 21.000. Transfer 1 takes the square root, so 50 % gives
    // 4 + 16 * 0.7071 = 15.314, and its lower end is 4, not 3.9. Near zero it leaves the root: up
    // to 0.6 % it is the straight line (4.096), at 0.8 % it is back on the root (5.431), and 0.7 %
    // lies on a steep piece joining the two (4.768).
    const Case cases[] = {
        {0, 0, "4.000"},    {100, 0, "20.000"}, {-1, 0, "3.900"},   {120, 0, "21.000"}, {50, 0, "12.000"},
        {0.5, 1, "4.080"},  {0.7, 1, "4.768"},  {50, 1, "15.314"},  {-5, 1, "4.000"},   {150, 1, "21.000"},
        {0.6, 1, "4.096"},  {0.8, 1, "5.431"},  {100, 1, "20.000"},
        // A code other than 0 and 1 takes the linear rule.
        {-1, 7, "3.900"},   {50, 7, "12.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fixed3(TheoryCurrent(c.percent, c.transfer)), c.shown) << c.percent << " % transfer " << c.transfer;
    // The error is a percentage of the 16 mA span, not of the reading: 0.008 / 16 * 100 = 0.050.
    // The sign is kept, so a current below theory gives a negative error.
    EXPECT_EQ(Fixed3(CurrentError(12.008, 12.0)), "0.050");
    EXPECT_EQ(Fixed3(CurrentError(11.984, 12.0)), "-0.100");
}

// The data type decides which cell is read and which way the conversion runs. 25 % of 0 to 200
// becomes pressure 50.000, while pressure -50 in -100 to 100 becomes 25.000 %. Blanks around a
// number are accepted, but a cell of blanks alone counts as empty.
TEST(PrintInfoPoints, CollectPlansAndRefusals) {
    struct Case {
        bool down;
        int dataType;
        const char* percent;
        const char* pressure;
        float lrv, urv;
        const char* converted;   // nullptr: refused with `message`
        const char* message;
    };
    // The wording for an empty cell differs between the up and down directions, so both are listed
    // for each data type. Text after the digits ("12kPa") refuses the whole cell, and "nan" is
    // refused too although many parsers read it as a value.
    const Case cases[] = {
        {false, kDataPercentage, "25", "", 0, 200, "50.000", nullptr},
        {false, kDataPercentage, " 50 ", "", -100, 100, "0.000", nullptr},
        // A zero span only matters where the conversion divides by it.
        {false, kDataPercentage, "50", "", 10, 10, "10.000", nullptr},
        {false, kDataPressure, "", "75", 0, 300, "25.000", nullptr},
        {true, kDataPressure, "", "-50", -100, 100, "25.000", nullptr},
        {false, kDataPercentage, "", "", 0, 100, nullptr, "Percentage data can't be null!"},
        {true, kDataPercentage, "  ", "", 0, 100, nullptr, "Percentage can't be null"},
        {false, kDataPressure, "", "", 0, 100, nullptr, "Actual Pressure data can't be null!"},
        {true, kDataPressure, "", "", 0, 100, nullptr, "Actual Pressure Value can't be null"},
        {false, kDataPercentage, "2O", "", 0, 100, nullptr, "Percentage data is not a number!"},
        {true, kDataPressure, "", "12kPa", 0, 100, nullptr, "Actual Pressure data is not a number!"},
        {false, kDataPressure, "", "nan", 0, 100, nullptr, "Actual Pressure data is not a number!"},
        {false, kDataPressure, "", "5", 20, 20, nullptr,
         "The range is zero (upper range value equals lower range value)!"},
    };
    for (const Case& c : cases) {
        const CollectPlan plan = PlanCollect(c.down, c.dataType, c.percent, c.pressure, c.lrv, c.urv);
        if (c.converted == nullptr) {
            // ASSERT rather than EXPECT, because the next lines dereference the refusal. A failure
            // here ends the test, so the remaining cases do not run.
            ASSERT_TRUE(plan.refusal.has_value()) << c.message;
            EXPECT_EQ(plan.refusal->text, c.message);
            EXPECT_EQ(plan.refusal->caption, "Warning");
            EXPECT_FALSE(plan.refusal->error);
        } else {
            EXPECT_FALSE(plan.refusal.has_value()) << c.percent << "/" << c.pressure;
            EXPECT_EQ(plan.convertedText, c.converted);
        }
    }
    // Past the single-precision range the cell itself is named (the page words it).
    const CollectPlan hugePercent = PlanCollect(false, kDataPercentage, "1e999", "", 0, 100);
    ASSERT_TRUE(hugePercent.refusal && hugePercent.refusal->cell);
    EXPECT_EQ(hugePercent.refusal->cell->column, PointColumn::Percent);
    EXPECT_EQ(hugePercent.refusal->cell->read.error, page::ParseError::OutOfRange);
    // 1e40 fits a double but not a float, whose largest value is about 3.4e38. This case therefore
    // pins the single-precision limit, which 1e999 alone would not do.
    const CollectPlan hugePressure = PlanCollect(true, kDataPressure, "", "-1e40", 0, 100);
    ASSERT_TRUE(hugePressure.refusal && hugePressure.refusal->cell);
    EXPECT_EQ(hugePressure.refusal->cell->column, PointColumn::Actual);
    // The percentage a pressure point is at is the one shown.
    EXPECT_NEAR(PlanCollect(false, kDataPressure, "", "1", 0, 3).percent, 33.333, 1e-9);
}

// Fills the grid from the top row; rows past the end of a list keep their default empty text. The
// loops do not check lengths, so a list must not be longer than the grid has rows.
PointCells Cells(std::vector<const char*> percent, std::vector<const char*> up, std::vector<const char*> down) {
    PointCells c;
    for (std::size_t k = 0; k < percent.size(); ++k) c.percent[k] = percent[k];
    for (std::size_t k = 0; k < up.size(); ++k) c.upError[k] = up[k];
    for (std::size_t k = 0; k < down.size(); ++k) c.downError[k] = down[k];
    return c;
}

TEST(PrintInfoPoints, ChecksBeforePrinting) {
    const std::vector<const char*> e3{"0.01", "0.02", "0.03"};
    struct Case {
        const char* name;
        int travel;
        PointCells cells;
        bool ok;
        std::vector<std::string> messages;
    };
    // Order may rise or fall, and a column of equal values passes, but a repeat after a rise does
    // not. The range check runs even when the order has failed, so 0, -5, 50 yields both messages,
    // order first. Only the error columns of the chosen travel are required.
    const Case cases[] = {
        {"rising", kTravelUp, Cells({"0", "25", "50", "75", "100"}, {"0", "0", "0", "0", "0"}, {}), true, {}},
        {"falling", kTravelUp, Cells({"100", "75", "50", "25", "0"}, {"0", "0", "0", "0", "0"}, {}), true, {}},
        {"equal neighbours after a rise", kTravelUp, Cells({"0", "50", "50"}, e3, {}), false,
         {"Data order is unreasonable!"}},
        {"all equal", kTravelUp, Cells({"50", "50", "50"}, e3, {}), true, {}},
        {"110 passes", kTravelUp, Cells({"0", "50", "110"}, e3, {}), true, {}},
        {"110.5 fails", kTravelUp, Cells({"0", "50", "110.5"}, e3, {}), false, {"Percentage data is unreasonable!"}},
        {"order and range in one", kTravelUp, Cells({"0", "-5", "50"}, e3, {}), false,
         {"Data order is unreasonable!", "Percentage data is unreasonable!"}},
        {"up error missing", kTravelBoth, Cells({"0", "50", "100"}, {"0.1", "", "0.1"}, e3), false,
         {"Error: Up Error data cannot be empty!"}},
        {"down only needs down errors", kTravelDown, Cells({"0", "50", "100"}, {}, e3), true, {}},
        {"down error missing", kTravelDown, Cells({"0", "50", "100"}, e3, {"0.1", "0.1", ""}), false,
         {"Error: Down Error data cannot be empty!"}},
        {"typed percentage not a number", kTravelUp, Cells({"0", "fifty", "100"}, e3, {}), false,
         {"Percentage data is not a number!"}},
    };
    for (const Case& c : cases) {
        // The point count is inferred from the fourth percentage: empty means 3 points, otherwise
        // 5. A new case with 6 points would be checked as 5 unless this line changes too.
        const int n = c.cells.percent[3].empty() ? 3 : 5;
        const Validation v = ValidatePoints(c.travel, n, c.cells, "0.1");
        EXPECT_EQ(v.ok, c.ok) << c.name;
        std::vector<std::string> texts;
        for (const PointMessage& m : v.messages) texts.push_back(m.text);
        // Comparing whole lists checks the order of the messages and also that a passing case
        // produces none.
        EXPECT_EQ(texts, c.messages) << c.name;
    }
    // An error cell the travel prints must be a number; the first refused is named.
    struct Named {
        int travel;
        PointCells cells;
        PointColumn column;
        int row;
        page::ParseError error;
    };
    // Rows are counted from 1, so the "x" at index 1 is reported as row 2. In the down-only case
    // the bad up cells are ignored, and the row named is the first bad down cell.
    const Named named[] = {
        {kTravelUp, Cells({"0", "50", "100"}, {"0.1", "x", "0.1"}, {}), PointColumn::UpError, 2,
         page::ParseError::NotANumber},
        {kTravelBoth, Cells({"0", "50", "100"}, e3, {"0.1", "0.1", "nan"}), PointColumn::DownError, 3,
         page::ParseError::NotANumber},
        {kTravelDown, Cells({"0", "50", "100"}, {"x", "x", "x"}, {"1e999", "0", "0"}), PointColumn::DownError, 1,
         page::ParseError::OutOfRange},
        {kTravelUp, Cells({"0", "1e999", "100"}, e3, {}), PointColumn::Percent, 2, page::ParseError::OutOfRange},
    };
    for (const Named& c : named) {
        const Validation v = ValidatePoints(c.travel, 3, c.cells, "0.1");
        EXPECT_FALSE(v.ok);
        ASSERT_EQ(v.messages.size(), 1u);
        ASSERT_TRUE(v.messages[0].cell.has_value());
        EXPECT_EQ(v.messages[0].cell->column, c.column);
        EXPECT_EQ(v.messages[0].cell->row, c.row);
        EXPECT_EQ(v.messages[0].cell->read.error, c.error);
    }
    // With no points there is nothing to refuse, even though both travels are asked for and the
    // cells are empty. The accuracy text "NULL" reads as 0 instead of failing the check.
    const Validation empty = ValidatePoints(kTravelBoth, 0, PointCells{}, "NULL");
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.points.accuracy, 0.0f);
}

TEST(PrintInfoPoints, ClippingAndCurvePlacement) {
    const Validation v = ValidatePoints(kTravelBoth, 3, Cells({"0", "50", "100"}, {"0.25", "-0.1", "0.1"},
                                                              {"-0.3", "0.05", "0"}),
                                        "0.1");
    ASSERT_TRUE(v.ok);
    EXPECT_FLOAT_EQ(v.points.accuracy, 0.1f);
    // An error beyond the accuracy is not cut back to the limit but drawn at a fixed 0.2 past it:
    // 0.25 against 0.1 becomes 0.1 + 0.2 = 0.3. An error equal to the limit stays where it is, as
    // the third up point shows.
    EXPECT_FLOAT_EQ(v.points.upPlot[0], 0.3f);
    EXPECT_FLOAT_EQ(v.points.upPlot[1], -0.1f);
    EXPECT_FLOAT_EQ(v.points.upPlot[2], 0.1f);
    EXPECT_FLOAT_EQ(v.points.downPlot[0], -0.3f);
    EXPECT_FLOAT_EQ(v.points.downPlot[1], 0.05f);

    struct Case {
        float plot, accuracy, ratio;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Within the limit the ratio is plot / accuracy, so 0.05 / 0.1 is 0.5. Beyond it the ratio is
    // fixed at 1.3 with the sign of the error; 0.3 / 0.1 gives 1.3, not 3.
    const Case cases[] = {
        {0.1f, 0.1f, 1.0f},   {-0.1f, 0.1f, -1.0f}, {0.3f, 0.1f, 1.3f},  {0.05f, 0.1f, 0.5f},
        // An accuracy of 0 or not a number never divides.
        {0.0f, 0.0f, 0.0f},   {0.2f, 0.0f, 1.3f},   {-0.2f, 0.0f, -1.3f}, {0.0f, nan, 0.0f}, {0.4f, nan, 1.3f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CurveRatio(c.plot, c.accuracy), c.ratio) << c.plot << " / " << c.accuracy;
    EXPECT_FLOAT_EQ(ClipError(0.5, 0.0f), 0.2f);
    EXPECT_FLOAT_EQ(ClipError(-0.5, 0.0f), -0.2f);
    EXPECT_FLOAT_EQ(ClipError(0.0, 0.0f), 0.0f);
    EXPECT_EQ(AccuracyOf("NULL"), 0.0);
    EXPECT_EQ(AccuracyOf("nan"), 0.0);
    EXPECT_EQ(AccuracyOf(" 0.075"), 0.075);
}

TEST(PrintInfoPoints, HysteresisAndVerdict) {
    const std::array<std::string, 6> up{"10.5", "50.25", "90", "", "", ""};
    const std::array<std::string, 6> down{"10", "50", "91", "", "", "77"};
    // Hysteresis is the largest absolute difference between up and down over the first n rows. The
    // differences are 0.5, 0.25 and 1, so three rows give 1.0 and two give 0.5. The lone "77" in
    // row six lies outside the count and has no effect.
    EXPECT_DOUBLE_EQ(Hysteresis(up, down, 3), 1.0);
    EXPECT_DOUBLE_EQ(Hysteresis(up, down, 2), 0.5);
    EXPECT_DOUBLE_EQ(Hysteresis(up, down, 0), 0.0);

    // All six rows enter, whatever the point count.
    const std::array<std::string, 6> small{"0.05", "-0.1", "", "", "", ""};
    const std::array<std::string, 6> beyond{"", "", "", "", "", "-0.11"};
    // The limit is inclusive and applies to the magnitude: -0.1 passes at 0.1, while -0.11 in the
    // last row fails. Empty cells are skipped, so with a limit of 0 a blank grid still passes but
    // an error of 0.05 does not.
    EXPECT_TRUE(Passes(0.1, small, {}));
    EXPECT_FALSE(Passes(0.1, small, beyond));
    EXPECT_FALSE(Passes(0.0, small, {}));
    EXPECT_TRUE(Passes(0.0, {}, {}));
}

}  // namespace points_test
