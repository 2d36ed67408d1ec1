// List control in report view: columns with headings and rows of texts with
// item data.  Notifies its parent with WM_NOTIFY (NM_CLICK, NM_DBLCLK,
// LVN_ITEMCHANGED, and LVN_COLUMNCLICK with the heading's column in
// NMLISTVIEW::iSubItem).
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/wnd.h"

constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr UINT LVNI_ALL = 0;
constexpr UINT LVNI_SELECTED = 2;
constexpr UINT LVIS_SELECTED = 2;
constexpr UINT LVIF_STATE = 8;
constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    int InsertColumn(int column, std::string_view heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnCount() const;
    BOOL SetColumnWidth(int column, int width);
    int InsertItem(int item, std::string_view text);
    BOOL SetItemText(int item, int subItem, std::string_view text);
    std::string GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetNextItem(int start, UINT flags) const;
    int GetSelectionMark() const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    BOOL EnsureVisible(int item, BOOL partialOk);
    // The row at a point in client coordinates, -1 when none.
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    BOOL GetItemRect(int item, RECT* rect, UINT code = 0) const;
    // The sort arrow in a heading: direction 1 ascending, -1 descending, 0
    // none (column ignored).  Only the arrow; the rows are not reordered.
    BOOL SetSortArrow(int column, int direction);
    // The arrow's direction (0 none) and, through `column`, its column (-1 none).
    int GetSortArrow(int* column = nullptr) const;
    // As if the user clicked the heading of `column` (LVN_COLUMNCLICK).
    BOOL ClickColumn(int column);
};
