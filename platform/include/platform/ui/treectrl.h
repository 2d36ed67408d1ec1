// Tree control: items with texts, item data, states and per-item colours;
// hit-testing; custom background and text colours.  Notifies its parent with
// WM_NOTIFY (NM_CLICK, NM_DBLCLK, TVN_SELCHANGED); on NM_CLICK, GetMessagePos
// gives the click's screen position, as handlers expect.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/wnd.h"

// TreeItem is only declared here, so users of this header can hold and compare item handles but
// must go through CTreeCtrl to read an item.
struct TreeItem;
using HTREEITEM = TreeItem*;
// These three markers are the numbers -65536, -65535 and -65534 cast to pointers. They name a
// place in the tree and point at no item, so they must not be dereferenced.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));

constexpr UINT TVE_COLLAPSE = 1;
constexpr UINT TVE_EXPAND = 2;
// Equal to TVE_COLLAPSE | TVE_EXPAND, so an Expand code has to be compared as a whole: testing the
// TVE_EXPAND bit would also match a toggle.
constexpr UINT TVE_TOGGLE = 3;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
// The union of icon (0x02), label (0x04) and state icon (0x40). Test it with &, since a hit on the
// label alone gives 0x04; indent, button and the space to the right lie outside it.
constexpr UINT TVHT_ONITEM = 0x0046;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPARAM lParam = 0;
};
// The NMHDR comes first so that a WM_NOTIFY handler can cast the header pointer it receives to
// this type once the code shows a tree notification.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};

class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // With the text alone, the item becomes the last one at the top level.
    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    BOOL SetItemText(HTREEITEM item, std::string_view text);
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL EnsureVisible(HTREEITEM item);
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;   // client coordinates
    int SetItemHeight(int height);
    int GetItemHeight() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    // Colour of one item's text (CLR_NONE: the tree's text colour).
    void SetItemTextColor(HTREEITEM item, COLORREF color);
    BOOL ModifyTreeStyle(DWORD remove, DWORD add);
};
