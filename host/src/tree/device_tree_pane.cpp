/*
 * Shows the device menu as a tree and passes the chosen item up to the frame. CreatePane makes the
 * window and a tree with a bare root; BuildTree then fills it from the menu table and the
 * connected identity. A click goes from the tree's reflected notification to the pane as
 * kMsgTreeItemChosen, and the pane sends the same message on to its own parent. Table, identity
 * and busy state are held by reference, so their owners must outlive the pane.
 */
#include "tree/device_tree_pane.h"

#include "app/lang_font_objects.h"
#include "dictionary/dictionary_files.h"
#include "dictionary/text_keys.h"
#include "pagehost/host_shell.h"
#include "pagehost/page_host.h"
#include "platform/ui/resources.h"
#include "tree/tree_root_text.h"

namespace korvane {

namespace {
constexpr COLORREF kTreeBackground = RGB(192, 192, 192);
constexpr int kItemHeight = 26;
// The tree's text is a step larger than the dialogs': 16 in Chinese, 18 in
// English (whose face runs smaller).
constexpr int kChineseTreeFontHeight = 16;
constexpr int kEnglishTreeFontHeight = 18;
constexpr DWORD kTreeLines = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
}  // namespace

BEGIN_MESSAGE_MAP(CMyTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &CMyTreeCtrl::OnClick)
END_MESSAGE_MAP()

BOOL CMyTreeCtrl::OnClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // The point comes in screen coordinates, while HitTest expects those of the tree's client
    // area.
    CPoint point = GetMessagePoint();
    ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    // Only the label or an icon chooses: the expand button, the indentation
    // and empty space leave the choice as it was.
    if (item != nullptr && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) != 0) {
        // Selecting comes first, so the new item is already highlighted while the parent handles
        // the message.
        SelectItem(item);
        if (CWnd* parent = GetParent())
            parent->SendMessage(kMsgTreeItemChosen, static_cast<WPARAM>(GetItemData(item)),
                                static_cast<LPARAM>(GetItemData(item)));
    }
    return FALSE;  // the control goes on expanding and collapsing as usual
}

BEGIN_MESSAGE_MAP(CMyDockablePane, CWnd)
    ON_MESSAGE(kMsgTreeBuild, &CMyDockablePane::OnTreeBuild)
    ON_MESSAGE(kMsgPaneCommand, &CMyDockablePane::OnPaneCommand)
    ON_MESSAGE(kMsgRefreshCursor, &CMyDockablePane::OnRefreshCursor)
    ON_MESSAGE(kMsgTreeItemChosen, &CMyDockablePane::OnItemChosen)
    ON_MESSAGE(kMsgTreeRefreshRoot, &CMyDockablePane::OnRefreshRoot)
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMyDockablePane::CMyDockablePane(const MenuTable& table, const IdentityStore& identity, const HostBusyState& busy)
    : table_(table), identity_(identity), busy_(busy) {}

BOOL CMyDockablePane::CreatePane(CWnd* parent, const RECT& rect) {
    // WS_CHILD needs a parent, so without one the pane is created as a top-level window.
    if (!Create(nullptr, "HART", (parent != nullptr ? WS_CHILD : 0) | WS_VISIBLE, rect, parent, kPaneId))
        return FALSE;
    RECT client{};
    GetClientRect(&client);
    if (!tree_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | kTreeLines | TVS_SHOWSELALWAYS, client, this,
                      kTreeId))
        return FALSE;
    ResetTree();
    tree_.SetItemHeight(kItemHeight);
    // The language is read for the font only here; ResetTree and BuildTree leave the font as it
    // is.
    tree_.SetFont(HostLangFont(HostDictionary().IsEnglish() ? kEnglishTreeFontHeight : kChineseTreeFontHeight), TRUE);
    return TRUE;
}

void CMyDockablePane::ResetTree() {
    tree_.ModifyTreeStyle(0, kTreeLines);
    tree_.DeleteAllItems();
    tree_.SetBkColor(kTreeBackground);
    HTREEITEM root = tree_.InsertItem(LookupText(keys::kHartDev));
    tree_.SetItemData(root, static_cast<DWORD_PTR>(kSelectRoot));
}

// Starts from an empty tree, so the old selection and all item handles taken before the call are
// gone.
void CMyDockablePane::BuildTree() {
    tree_.DeleteAllItems();
    HTREEITEM root = tree_.InsertItem(TreeRootText(identity_.Snapshot()), TVI_ROOT, TVI_LAST);
    tree_.SetItemData(root, static_cast<DWORD_PTR>(kSelectRoot));
    // The counts come from the table and are capped at the kMax limits; a count of zero or less
    // adds nothing.
    for (int g = 0; g < table_.groupCount && g < kMaxMenuGroups; ++g) {
        const MenuGroup& group = table_.groups[static_cast<std::size_t>(g)];
        HTREEITEM node = tree_.InsertItem(group.name, root, TVI_LAST);
        tree_.SetItemData(node, static_cast<DWORD_PTR>(kSelectGroup));
        for (int i = 0; i < group.itemCount && i < kMaxMenuItems; ++i) {
            HTREEITEM leaf = tree_.InsertItem(group.items[static_cast<std::size_t>(i)].title, node, TVI_LAST);
            tree_.SetItemData(leaf, static_cast<DWORD_PTR>(MakeSelection(g, i)));
        }
        // A node opens only once it has children, so it is expanded after its leaves are in.
        tree_.Expand(node, TVE_EXPAND);
    }
    tree_.Expand(root, TVE_EXPAND);
}

void CMyDockablePane::UpdateRootText() {
    // Changes the label in place, which keeps the selection and the open nodes; an empty tree is
    // left alone.
    if (HTREEITEM root = tree_.GetRootItem()) tree_.SetItemText(root, TreeRootText(identity_.Snapshot()));
}

// Only the first group is looked at: when it has no pages nothing is chosen, even if a later group
// has some.
void CMyDockablePane::SelectFirstItem() {
    HTREEITEM root = tree_.GetRootItem();
    HTREEITEM group = root != nullptr ? tree_.GetChildItem(root) : nullptr;
    HTREEITEM item = group != nullptr ? tree_.GetChildItem(group) : nullptr;
    if (item == nullptr) return;
    tree_.SelectItem(item);
    // SelectItem alone does not send kMsgTreeItemChosen, so the pane calls the handler that a
    // click would reach.
    OnItemChosen(static_cast<WPARAM>(tree_.GetItemData(item)), static_cast<LPARAM>(tree_.GetItemData(item)));
}

LRESULT CMyDockablePane::OnTreeBuild(WPARAM, LPARAM) {
    BuildTree();
    return 0;
}

LRESULT CMyDockablePane::OnPaneCommand(WPARAM command, LPARAM) {
    switch (static_cast<int>(command)) {
    case kPaneSelectFirstItem: SelectFirstItem(); break;
    case kPaneRefreshCursor: OnRefreshCursor(0, 0); break;
    case kPaneResetTree: ResetTree(); break;
    case kPaneUpdateRootText: UpdateRootText(); break;
    default: break;
    }
    return 0;
}

LRESULT CMyDockablePane::OnRefreshRoot(WPARAM, LPARAM) {
    UpdateRootText();
    return 0;
}

LRESULT CMyDockablePane::OnRefreshCursor(WPARAM, LPARAM) {
    // The handler uses none of its arguments; the direct call changes the cursor at once, without
    // waiting for the mouse to move.
    OnSetCursor(this, 0, 0);
    return 0;
}

LRESULT CMyDockablePane::OnItemChosen(WPARAM item, LPARAM lParam) {
    if (CWnd* parent = GetParent()) parent->SendMessage(kMsgTreeItemChosen, item, lParam);
    return 0;
}

BOOL CMyDockablePane::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadStandardCursor(busy_.IsBusy() ? IDC_WAIT : IDC_ARROW));
    return TRUE;
}

void CMyDockablePane::OnSize(UINT, int cx, int cy) {
    // A size message can arrive during the pane's creation, before the tree has a window.
    if (tree_.GetSafeHwnd() != nullptr) tree_.MoveWindow(0, 0, cx, cy);
}

namespace {
// Covers the left and right buttons only; mouse moves, the wheel and the middle button give false
// and go on to the tree.
bool IsMouseButton(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return true;
    default: return false;
    }
}
}  // namespace

BOOL CMyDockablePane::PreTranslateMessage(MSG* msg) {
    // During a transaction a click in the tree would start a page switch:
    // the press, its release and a double-click's second press alike, any
    // of which would move the highlight or complete a click.
    if (msg != nullptr && IsMouseButton(msg->message) && busy_.IsBusy() &&
        (msg->hwnd == GetSafeHwnd() || msg->hwnd == tree_.GetSafeHwnd()))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

}  // namespace korvane
