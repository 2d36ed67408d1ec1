// The left pane of the main frame: the connected instrument as a tree, a
// root item that names the device, one item per menu group and below each
// group the group's pages.  Clicking a page makes the frame show it; while
// the host is busy nothing in the tree can be chosen.
#pragma once

#include <functional>

#include "connect/identity_store.h"
#include "driver/menu_table.h"
#include "pagehost/busy_state.h"
#include "platform/ui/gdi.h"
#include "tree/my_tree_ctrl.h"

namespace korvane {

inline constexpr UINT kPaneId = 3001;
inline constexpr UINT kTreeId = 3000;
inline constexpr int kTreeItemHeight = 26;
inline constexpr COLORREF kPaneBackground = 0xC0C0C0;

class CMyDockablePane : public CWnd {
public:
    // What the pane reads: the menu table of the loaded driver, the
    // connected identity and the busy state.
    struct Sources {
        std::function<const MenuTable&()> table;
        const IdentityStore* identity = nullptr;
        const HostBusyState* busy = nullptr;
    };
    explicit CMyDockablePane(Sources sources);

    // Creates the pane and its tree as a child of `frame`.
    BOOL CreatePane(CWnd* frame);
    CMyTreeCtrl& Tree() { return tree_; }

    void ResetTree();
    void BuildTree();
    void UpdateRootText();
    void SelectFirstItem();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT OnTreeBuild(WPARAM, LPARAM);
    LRESULT OnPaneCommand(WPARAM command, LPARAM);
    LRESULT OnRefreshCursor(WPARAM, LPARAM);
    LRESULT OnItemChosen(WPARAM data, LPARAM extra);
    LRESULT OnContextMenu(WPARAM, LPARAM) { return 0; }
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnSize(UINT type, int cx, int cy);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    DECLARE_MESSAGE_MAP()

private:
    bool IsBusy() const { return sources_.busy && sources_.busy->IsBusy(); }

    Sources sources_;
    CMyTreeCtrl tree_;
    CBrush background_;
};

// The cursor of a window that honours the busy state: the wait cursor while
// busy, else the arrow.  Always handled.
BOOL SetBusyCursor(const HostBusyState* busy);

}  // namespace korvane
