// A grid of cells: a fixed number of rows and columns, the first rows and
// columns fixed (titles: drawn apart, never edited), the others edited in
// place when editing is on.  A cell may be a check box (no text, a check
// mark the user toggles).  Cells carry their own background and text
// colours; columns and rows their own width and height in pixels.  The
// grid sends its parent no notification; the owner reads the cells when it
// needs them.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/wnd.h"

// The draw state of a check-box cell: its check mark.
constexpr UINT kGridCheckMark = 0x400;

class CGridCtrl : public CWnd {
public:
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER);

    // Rows and columns; cells past a smaller count go away, new ones are empty.
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int columns);
    int GetRowCount() const;
    int GetColumnCount() const;
    // The first `rows` rows and `columns` columns are fixed.
    BOOL SetFixedRowCount(int rows);
    BOOL SetFixedColumnCount(int columns);
    int GetFixedRowCount() const;
    int GetFixedColumnCount() const;
    BOOL IsFixedCell(int row, int column) const;

    // In-place editing of the cells that are not fixed and not check boxes.
    void SetEditable(BOOL editable);
    BOOL IsEditable() const;

    BOOL SetCellText(int row, int column, std::string_view text);
    std::string GetCellText(int row, int column) const;

    // A check-box cell: no text, its check mark in the draw state.
    BOOL SetCheckCell(int row, int column);
    BOOL IsCheckCell(int row, int column) const;
    BOOL SetCellState(int row, int column, UINT state);   // kGridCheckMark: checked
    UINT GetCellState(int row, int column) const;
    BOOL SetCheck(int row, int column, BOOL checked);
    BOOL GetCheck(int row, int column) const;

    // The background of every cell that is not fixed and has no colour of its own.
    void SetDefaultCellBackColor(COLORREF color);
    COLORREF GetDefaultCellBackColor() const;
    BOOL SetCellBackColor(int row, int column, COLORREF color);
    COLORREF GetCellBackColor(int row, int column) const;
    BOOL SetCellTextColor(int row, int column, COLORREF color);
    COLORREF GetCellTextColor(int row, int column) const;

    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    BOOL SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;

    // The cell's rectangle in client coordinates (empty when out of range).
    CRect GetCellRect(int row, int column) const;
    // Opens the in-place editor on an editable cell (as a double-click
    // would); false when the cell cannot be edited.
    BOOL EditCell(int row, int column);
    // Closes an open editor, keeping what was typed.
    void EndEditing();
};
