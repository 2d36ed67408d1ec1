// The grid control: counts and fixed cells, in-place editing as a user
// types, check-box cells, colours, sizes, and a grid made in code.
#include <string>

#include "platform/ui/gridctrl.h"
#include "ui_test_support.h"

// Named for this file, not anonymous: in a unity build several test files
// share one translation unit, and with it one anonymous namespace.
namespace grid_test {

// These tests set up a grid inside a dialog and check it through its own getters after direct
// calls and simulated typing. The fixture gives each test a new grid of four rows and three
// columns, with row 0 and column 0 fixed, so the cells open to editing run from (1, 1) to (3, 2).
// Editing is not switched on by the fixture; a test that needs it must call SetEditable first.
constexpr int kGrid = 4001;

const DialogTemplate kTemplate{
    4000, 400, 200, WS_POPUP, "Grid", {{kGrid, ControlKind::Grid, 5, 5, 380, 180, WS_BORDER, ""}}};

class GridTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ShowModeless(dlg_, kTemplate);
        CDataExchange dx(&dlg_, FALSE);
        // The dialog is a plain CDialog with no exchange function of its own, so the member is
        // tied to its control by hand. This must precede the calls on grid_ below.
        DDX_Control(&dx, kGrid, grid_);
        grid_.SetRowCount(4);
        grid_.SetColumnCount(3);
        // The fixed counts are set after the totals, so the rows and columns they refer to already
        // exist.
        grid_.SetFixedRowCount(1);
        grid_.SetFixedColumnCount(1);
    }
    void TearDown() override {
        // The window goes before the base class cleans up, while the members dlg_ and grid_ are
        // still alive.
        dlg_.DestroyWindow();
        UiTest::TearDown();
    }
    CDialog dlg_;
    CGridCtrl grid_;
};

TEST_F(GridTest, CountsTextsAndFixedCells) {
    EXPECT_EQ(grid_.GetRowCount(), 4);
    EXPECT_EQ(grid_.GetColumnCount(), 3);
    EXPECT_EQ(grid_.GetFixedRowCount(), 1);
    EXPECT_EQ(grid_.GetFixedColumnCount(), 1);
    // One fixed coordinate is enough: (0, 2) is in the fixed row and (3, 0) in the fixed column.
    EXPECT_TRUE(grid_.IsFixedCell(0, 2));
    EXPECT_TRUE(grid_.IsFixedCell(3, 0));
    EXPECT_FALSE(grid_.IsFixedCell(1, 1));
    EXPECT_TRUE(grid_.SetCellText(0, 1, "标题"));
    EXPECT_EQ(grid_.GetCellText(0, 1), "标题");
    // With four rows the last index is 3, so 4 is the first one refused. A write outside the grid
    // returns false and does not enlarge it.
    EXPECT_FALSE(grid_.SetCellText(4, 0, "past the rows"));
    EXPECT_FALSE(grid_.SetCellText(0, -1, "before the columns"));
    EXPECT_EQ(grid_.GetCellText(9, 9), "");
    // A smaller count drops the cells past it; a larger one brings empty cells.
    grid_.SetCellText(3, 2, "last");
    grid_.SetRowCount(3);
    grid_.SetRowCount(4);
    EXPECT_EQ(grid_.GetCellText(3, 2), "");
}

TEST_F(GridTest, InPlaceEditingOnlyWhenOnAndNeverInFixedCells) {
    grid_.SetCellText(1, 1, "1.5");
    EXPECT_FALSE(uitest::TypeIntoGridCell(&grid_, 1, 1, "2")) << "editing is off";
    grid_.SetEditable(TRUE);
    EXPECT_TRUE(grid_.IsEditable());
    ASSERT_TRUE(uitest::TypeIntoGridCell(&grid_, 1, 1, "2.75"));
    EXPECT_EQ(grid_.GetCellText(1, 1), "2.75");
    // Editing is still on here, so these two refusals come from the fixed row and the fixed column
    // alone.
    EXPECT_FALSE(uitest::TypeIntoGridCell(&grid_, 0, 1, "x"));
    EXPECT_FALSE(uitest::TypeIntoGridCell(&grid_, 2, 0, "x"));
    grid_.SetEditable(FALSE);
    EXPECT_FALSE(grid_.EditCell(1, 1));
}

TEST_F(GridTest, CheckBoxCellsCarryTheirMarkNotText) {
    grid_.SetEditable(TRUE);
    ASSERT_TRUE(grid_.SetCheckCell(2, 2));
    EXPECT_TRUE(grid_.IsCheckCell(2, 2));
    EXPECT_FALSE(grid_.SetCellText(2, 2, "text"));
    EXPECT_FALSE(grid_.EditCell(2, 2)) << "a check box has no editor";
    // The mark is one bit of the cell state, so it is masked out before comparing. GetCheck
    // follows the same bit: clearing the whole state below also clears the check.
    EXPECT_EQ(grid_.GetCellState(2, 2) & kGridCheckMark, 0u);
    ASSERT_TRUE(uitest::ToggleGridCheck(&grid_, 2, 2));
    EXPECT_TRUE(grid_.GetCheck(2, 2));
    EXPECT_EQ(grid_.GetCellState(2, 2) & kGridCheckMark, kGridCheckMark);
    grid_.SetCellState(2, 2, 0);
    EXPECT_FALSE(grid_.GetCheck(2, 2));
    EXPECT_FALSE(grid_.SetCheck(1, 1, TRUE)) << "not a check-box cell";
    EXPECT_FALSE(grid_.GetCheck(1, 1));
}

TEST_F(GridTest, ColoursWidthsAndHeights) {
    // A colour value holds blue, green and red from high byte to low, so 0xE0FFFF is red 255,
    // green 255, blue 224.
    grid_.SetDefaultCellBackColor(0xE0FFFF);
    EXPECT_EQ(grid_.GetDefaultCellBackColor(), 0xE0FFFFu);
    EXPECT_EQ(grid_.GetCellBackColor(1, 1), 0xE0FFFFu);
    EXPECT_NE(grid_.GetCellBackColor(0, 1), 0xE0FFFFu) << "fixed cells keep their own colour";
    // The cell gets its own colour before the default changes, which shows that a new default
    // reaches only cells without one.
    grid_.SetCellBackColor(2, 1, RGB(255, 0, 0));
    grid_.SetDefaultCellBackColor(RGB(0, 255, 0));
    EXPECT_EQ(grid_.GetCellBackColor(2, 1), RGB(255, 0, 0)) << "a cell's own colour stays";
    EXPECT_EQ(grid_.GetCellBackColor(1, 1), RGB(0, 255, 0));
    grid_.SetCellTextColor(1, 2, RGB(0, 0, 255));
    EXPECT_EQ(grid_.GetCellTextColor(1, 2), RGB(0, 0, 255));
    ASSERT_TRUE(grid_.SetColumnWidth(2, 101));
    ASSERT_TRUE(grid_.SetRowHeight(3, 20));
    EXPECT_EQ(grid_.GetColumnWidth(2), 101);
    EXPECT_EQ(grid_.GetRowHeight(3), 20);
    // Three columns have the indexes 0 to 2, so 3 is out of range.
    EXPECT_FALSE(grid_.SetColumnWidth(3, 10));
    EXPECT_EQ(grid_.GetCellRect(3, 2).Width(), 101);
    EXPECT_EQ(grid_.GetCellRect(3, 2).Height(), 20);
    EXPECT_TRUE(uitest::RenderToPng(&dlg_, uitest::OutputPath("ui/grid.png")));
}

TEST_F(GridTest, MadeInCode) {
    CGridCtrl made;
    // This grid is a local and is gone before TearDown destroys the dialog that is its parent.
    ASSERT_TRUE(made.Create(CRect(0, 0, 100, 60), &dlg_, 4002));
    made.SetRowCount(2);
    made.SetColumnCount(2);
    made.SetCellText(1, 1, "ok");
    EXPECT_EQ(made.GetCellText(1, 1), "ok");
    EXPECT_EQ(dlg_.GetDlgItem(4002), &made);
}

}  // namespace grid_test
