// The device tree pane: a root naming the connected instrument, one node per
// menu group and one leaf per page.  A click on a leaf's label or icon sends
// WM_TREE_ITEM_CHOSEN (1136) with the item's selection value up to the frame;
// nothing in the tree can be chosen while the host is busy.
#pragma once

#include "connect/identity_store.h"
#include "driver/menu_table.h"
#include "pagehost/busy_state.h"
#include "platform/ui/treectrl.h"
#include "platform/ui/wnd.h"

namespace korvane {

inline constexpr UINT kMsgTreeItemChosen = 1136;
inline constexpr int kPaneId = 3001;
inline constexpr int kTreeId = 3000;

class CMyTreeCtrl : public CTreeCtrl {
protected:
    BOOL OnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()
};

class CMyDockablePane : public CWnd {
public:
    CMyDockablePane(const MenuTable& table, const IdentityStore& identity, const HostBusyState& busy);

    // Creates the pane (caption "HART") and its tree over the whole client area.
    BOOL CreatePane(CWnd* parent, const RECT& rect);

    void ResetTree();
    void BuildTree();
    void UpdateRootText();
    void SelectFirstItem();
    CMyTreeCtrl& Tree() { return tree_; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT OnTreeBuild(WPARAM, LPARAM);
    LRESULT OnPaneCommand(WPARAM command, LPARAM);
    LRESULT OnRefreshCursor(WPARAM, LPARAM);
    LRESULT OnRefreshRoot(WPARAM, LPARAM);
    LRESULT OnItemChosen(WPARAM item, LPARAM lParam);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    const MenuTable& table_;
    const IdentityStore& identity_;
    const HostBusyState& busy_;
    CMyTreeCtrl tree_;
};

}  // namespace korvane
