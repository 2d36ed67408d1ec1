// The device tree control.  A click on an item's icon or label chooses the
// item: the tree selects it and tells its parent (the pane) the item's data.
// A click on the expand button, the indentation or empty space chooses
// nothing; expanding and collapsing work as usual.
#pragma once

#include "platform/ui/treectrl.h"

namespace korvane {

// Sent upward with the chosen item's data (root -1, group -2, page
// (group << 16) + item).
inline constexpr UINT kMsgTreeItemChosen = 1136;

class CMyTreeCtrl : public CTreeCtrl {
public:
    // The data of an item as the signed value it was stored as.
    int ItemData(HTREEITEM item) const { return static_cast<int>(static_cast<std::intptr_t>(GetItemData(item))); }

protected:
    void OnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};

}  // namespace korvane
