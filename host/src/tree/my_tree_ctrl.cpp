/*
 * Turns a click into a choice: the notification is reflected back to the control, which hit-tests
 * the point, selects the item and only then reports its data to the parent.
 */
#include "tree/my_tree_ctrl.h"

namespace korvane {

BEGIN_MESSAGE_MAP(CMyTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT(NM_CLICK, &CMyTreeCtrl::OnClick)
END_MESSAGE_MAP()

void CMyTreeCtrl::OnClick(NMHDR*, LRESULT* result) {
    *result = 0;
    CPoint point = GetMessagePoint();
    ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (!item || !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) return;
    SelectItem(item);
    if (CWnd* parent = GetParent()) parent->SendMessage(kMsgTreeItemChosen, static_cast<WPARAM>(ItemData(item)));
}

}  // namespace korvane
