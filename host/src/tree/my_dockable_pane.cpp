/*
 * Shows the connected instrument's menu as a tree and tells the frame which page was chosen. What
 * it displays comes through Sources, each part of which may be absent: no table leaves only the
 * root, no identity gives a default one, no busy state counts as idle. Messages from outside
 * arrive at the On handlers, which call the public methods. A click travels from the tree to
 * OnItemChosen and from there to the parent, with the busy state checked before the press and
 * again before the forwarding.
 */
#include "tree/my_dockable_pane.h"

#include <algorithm>

#include "app/lang_font_objects.h"
#include "dictionary/dictionary_files.h"
#include "dictionary/text_keys.h"
#include "pagehost/host_shell.h"
#include "pagehost/page_host.h"
#include "platform/ui/resources.h"
#include "tree/root_text.h"

namespace korvane {

namespace {
constexpr DWORD kTreeStyles = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
}  // namespace

BOOL SetBusyCursor(const HostBusyState* busy) {
    const bool waiting = busy && busy->IsBusy();
    SetCursor(LoadStandardCursor(waiting ? IDC_WAIT : IDC_ARROW));
    return TRUE;
}

BEGIN_MESSAGE_MAP(CMyDockablePane, CWnd)
    ON_MESSAGE(kMsgTreeBuild, &CMyDockablePane::OnTreeBuild)
    ON_MESSAGE(kMsgPaneCommand, &CMyDockablePane::OnPaneCommand)
    ON_MESSAGE(kMsgRefreshCursor, &CMyDockablePane::OnRefreshCursor)
    ON_MESSAGE(kMsgTreeItemChosen, &CMyDockablePane::OnItemChosen)
    ON_MESSAGE(WM_CONTEXTMENU, &CMyDockablePane::OnContextMenu)
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMyDockablePane::CMyDockablePane(Sources sources) : sources_(std::move(sources)) {
    background_.CreateSolidBrush(kPaneBackground);
}

BOOL CMyDockablePane::CreatePane(CWnd* frame) {
    // The rectangle is only a starting size; OnSize fits the tree to the pane whenever that
    // changes.
    if (!CreateEx(0, nullptr, "HART", WS_CHILD | WS_VISIBLE, CRect(0, 0, 350, 200), frame, kPaneId)) return FALSE;
    CRect client;
    GetClientRect(&client);
    if (!tree_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_SHOWSELALWAYS | kTreeStyles, client, this,
                      kTreeId))
        return FALSE;
    ResetTree();
    tree_.SetItemHeight(kTreeItemHeight);
    tree_.SetFont(HostLangFont(GetLanguage() == "EN" ? 18 : 16), TRUE);
    return TRUE;
}

// Leaves a single root with the plain device name and no identity code; BuildTree replaces it.
void CMyDockablePane::ResetTree() {
    tree_.ModifyTreeStyle(0, kTreeStyles);
    tree_.DeleteAllItems();
    tree_.SetBkColor(kPaneBackground);
    HTREEITEM root = tree_.InsertItem(LookupText(keys::kHartDev));
    tree_.SetItemData(root, static_cast<DWORD_PTR>(kSelectRoot));
}

void CMyDockablePane::BuildTree() {
    tree_.DeleteAllItems();
    // One copy serves the whole label, so its fields are all taken from the same snapshot.
    const HartIdentity identity = sources_.identity ? sources_.identity->Snapshot() : HartIdentity{};
    HTREEITEM root = tree_.InsertItem(MakeRootText(LookupText(keys::kHartDev), identity), TVI_ROOT, TVI_LAST);
    tree_.SetItemData(root, static_cast<DWORD_PTR>(kSelectRoot));
    if (sources_.table) {
        // The function is called anew for each build, so the tree follows whichever table it
        // returns at that moment.
        const MenuTable& table = sources_.table();
        // The count is held to the slots the array has: with 8 slots, a count of 10 gives 8 and a
        // count of -1 gives 0.
        const int groups = std::clamp(table.groupCount, 0, static_cast<int>(table.groups.size()));
        for (int g = 0; g < groups; ++g) {
            const MenuGroup& group = table.groups[static_cast<std::size_t>(g)];
            HTREEITEM groupItem = tree_.InsertItem(group.name, root, TVI_LAST);
            tree_.SetItemData(groupItem, static_cast<DWORD_PTR>(kSelectGroup));
            const int items = std::clamp(group.itemCount, 0, static_cast<int>(group.items.size()));
            for (int i = 0; i < items; ++i) {
                HTREEITEM page = tree_.InsertItem(group.items[static_cast<std::size_t>(i)].title, groupItem, TVI_LAST);
                // Group 2, item 3 is stored as (2 << 16) + 3 = 131075, the number the frame later
                // receives when this page is chosen.
                tree_.SetItemData(page, static_cast<DWORD_PTR>(MakeSelection(g, i)));
            }
            tree_.Expand(groupItem, TVE_EXPAND);
        }
    }
    tree_.Expand(root, TVE_EXPAND);
}

// Renames the root without a rebuild, so the selection and the open groups stay as they are.
void CMyDockablePane::UpdateRootText() {
    HTREEITEM root = tree_.GetRootItem();
    if (!root) return;
    const HartIdentity identity = sources_.identity ? sources_.identity->Snapshot() : HartIdentity{};
    tree_.SetItemText(root, MakeRootText(LookupText(keys::kHartDev), identity));
}

void CMyDockablePane::SelectFirstItem() {
    HTREEITEM root = tree_.GetRootItem();
    HTREEITEM group = root ? tree_.GetChildItem(root) : nullptr;
    HTREEITEM page = group ? tree_.GetChildItem(group) : nullptr;
    // Reached when the tree, its first group or that group's page list is empty; later groups are
    // not searched.
    if (!page) return;
    tree_.SelectItem(page);
    // Goes straight to the parent and not through OnItemChosen, so the busy check there does not
    // apply to this choice.
    if (CWnd* parent = GetParent()) parent->SendMessage(kMsgTreeItemChosen, static_cast<WPARAM>(tree_.ItemData(page)));
}

BOOL CMyDockablePane::PreTranslateMessage(MSG* msg) {
    // Nothing in the tree may be chosen while a transaction runs.
    if (msg && msg->message == WM_LBUTTONDOWN && IsBusy() &&
        (msg->hwnd == m_hWnd.load() || msg->hwnd == tree_.m_hWnd.load()))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

LRESULT CMyDockablePane::OnTreeBuild(WPARAM, LPARAM) {
    BuildTree();
    return 0;
}

LRESULT CMyDockablePane::OnPaneCommand(WPARAM command, LPARAM) {
    switch (static_cast<int>(command)) {
    case kPaneSelectFirstItem: SelectFirstItem(); break;
    case kPaneRefreshCursor: SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd.load())); break;
    case kPaneResetTree: ResetTree(); break;
    case kPaneUpdateRootText: UpdateRootText(); break;
    default: break;
    }
    return 0;
}

LRESULT CMyDockablePane::OnRefreshCursor(WPARAM, LPARAM) {
    // Sent as the system would send it, so OnSetCursor stays the one place that picks the pane's
    // cursor.
    SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd.load()));
    return 0;
}

LRESULT CMyDockablePane::OnItemChosen(WPARAM data, LPARAM extra) {
    // A click that slipped past the pre-translation still chooses nothing.
    if (IsBusy()) return 0;
    if (CWnd* parent = GetParent()) parent->SendMessage(kMsgTreeItemChosen, data, extra);
    return 0;
}

BOOL CMyDockablePane::OnSetCursor(CWnd*, UINT, UINT) { return SetBusyCursor(sources_.busy); }

void CMyDockablePane::OnSize(UINT, int cx, int cy) {
    // The tree has no window yet when the pane gets its first sizes during creation.
    if (tree_.GetSafeHwnd()) tree_.MoveWindow(0, 0, cx, cy);
}

// The handle is used after this call returns, so the brush is a member that lives as long as the
// pane and is not made anew for each request.
HBRUSH CMyDockablePane::OnCtlColor(CDC*, CWnd*, UINT) { return static_cast<HBRUSH>(background_.GetSafeHandle()); }

}  // namespace korvane
