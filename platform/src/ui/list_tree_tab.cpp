// List control (report view), tree control and tab control.
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include "control_widgets.h"
#include "gdi_impl.h"
#include "platform/ui/controls.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/treectrl.h"
#include "ui_thread.h"
#include "wnd_impl.h"

using namespace ui_detail;

namespace {
// Implements the list and tree controls on QTreeWidget and the tab control on the tab bar inside
// KTabControl. A call first moves to the UI thread, then looks up the widget and checks its index
// or handle, and gives a neutral result such as FALSE, -1, null or empty text if either is
// missing. List rows are top-level items addressed by index, while tree handles are the item
// pointers themselves and are searched for before use. Many changes made by code run under a Quiet
// guard; SelectItem and ChooseTab do without it because they are meant to notify. Styles, colours
// and item height are kept in Impl() beside the widget.
QString ToQt(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQt(const QString& s) { return s.toUtf8().toStdString(); }
// Caller data sits under this role in column 0, for list rows and tree items alike.
constexpr int kDataRole = Qt::UserRole;
constexpr int kColorRole = Qt::UserRole + 1;

// Gives null for a missing tree as well as for a bad index, so callers need to test only the row.
QTreeWidgetItem* Row(QTreeWidget* t, int item) {
    return (t && item >= 0 && item < t->topLevelItemCount()) ? t->topLevelItem(item) : nullptr;
}

// A click on a heading tells the parent LVN_COLUMNCLICK, as the native list
// does; connected once, with the first column.
void NotifyColumnClicks(QTreeWidget* t) {
    // The mark is kept on the widget because InsertColumn calls this for each new column; a second
    // connection would send the parent two notifications per click.
    if (t->property("kvColumnClick").toBool()) return;
    t->setProperty("kvColumnClick", true);
    t->header()->setSectionsClickable(true);
    // The tree is the context object, so the connection ends with it. The window is looked up at
    // click time and not captured, as it may no longer be attached by then.
    QObject::connect(t->header(), &QHeaderView::sectionClicked, t, [t](int section) {
        CWnd* wnd = WndOfWidget(t);
        if (wnd == nullptr) return;
        NMLISTVIEW nm;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iSubItem = section;
        NotifyParentNm(wnd, &nm.hdr);
    });
}
}  // namespace

// ---------------------------------------------------------------------------
BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::ListCtrl, "", style, rect, parent, id);
}

// The style is stored even when there is no widget, and the previous one is returned. Of its bits,
// only two reach the widget: full-row selection, and grid lines, which appear as alternating row
// colours.
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    KV_ON_UI(SetExtendedStyle(exStyle));
    const DWORD old = Impl()->listExStyle;
    Impl()->listExStyle = exStyle;
    if (auto* t = WidgetAs<QTreeWidget>(this)) {
        t->setSelectionBehavior((exStyle & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                                  : QAbstractItemView::SelectItems);
        t->setAlternatingRowColors(exStyle & LVS_EX_GRIDLINES);
    }
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const {
    KV_ON_UI(GetExtendedStyle());
    return Impl()->listExStyle;
}

// Returns the index the column really got. A negative or too large position appends: with 3
// columns, both -1 and 7 give 3. The last parameter is ignored.
int CListCtrl::InsertColumn(int column, std::string_view heading, int format, int width, int) {
    KV_ON_UI(InsertColumn(column, heading, format, width, -1));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t) return -1;
    const int count = t->columnCount();
    const int at = (column < 0 || column > count) ? count : column;
    QStringList labels;
    // The headings are collected before the count changes, then written back as a whole with the
    // new one in its place.
    for (int i = 0; i < count; ++i) labels << t->headerItem()->text(i);
    labels.insert(at, ToQt(heading));
    t->setColumnCount(count + 1);
    // Existing cells move one column to the right.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = t->topLevelItem(r);
        // Runs from the right so that no text is overwritten before it is copied. With 3 columns
        // and an insert at 1, column 3 takes the text of 2, then 2 that of 1, and 1 is cleared.
        // Only text moves; the caller data stays in column 0.
        for (int c = count; c > at; --c) item->setText(c, item->text(c - 1));
        item->setText(at, QString());
    }
    t->setHeaderLabels(labels);
    const Qt::Alignment align = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                                                 : Qt::AlignLeft;
    t->headerItem()->setTextAlignment(at, align | Qt::AlignVCenter);
    // The header alignment does not reach the rows, so it is also kept under the column number for
    // InsertItem to apply to new rows.
    t->setProperty(("kvAlign" + std::to_string(at)).c_str(), static_cast<int>(align));
    // A negative width leaves the width Qt gave the column.
    if (width >= 0) t->setColumnWidth(at, width);
    NotifyColumnClicks(t);
    return at;
}

// A positive direction means ascending, a negative one descending; 0 or a negative column hides
// the arrow. A column past the end fails even when the direction is 0, because the range is tested
// first.
BOOL CListCtrl::SetSortArrow(int column, int direction) {
    KV_ON_UI(SetSortArrow(column, direction));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t || column >= t->columnCount()) return FALSE;
    QHeaderView* header = t->header();
    if (direction == 0 || column < 0) {
        header->setSortIndicatorShown(false);
        return TRUE;
    }
    // Only the arrow: the rows stay in the order the owner put them.
    header->setSortIndicator(column, direction > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    header->setSortIndicatorShown(true);
    return TRUE;
}

// Returns 1 for ascending, -1 for descending and 0 for no arrow. The column is set to -1 up front,
// so it is defined on the early return too; a null pointer is allowed.
int CListCtrl::GetSortArrow(int* column) const {
    KV_ON_UI(GetSortArrow(column));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (column != nullptr) *column = -1;
    if (!t || !t->header()->isSortIndicatorShown()) return 0;
    if (column != nullptr) *column = t->header()->sortIndicatorSection();
    return t->header()->sortIndicatorOrder() == Qt::AscendingOrder ? 1 : -1;
}

BOOL CListCtrl::ClickColumn(int column) {
    KV_ON_UI(ClickColumn(column));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t || column < 0 || column >= t->columnCount() || !t->header()->sectionsClickable()) return FALSE;
    // Emits the header's own signal, so the handler connected by NotifyColumnClicks runs just as
    // for a mouse click and the parent gets LVN_COLUMNCLICK.
    t->header()->sectionClicked(column);
    return TRUE;
}

BOOL CListCtrl::DeleteColumn(int column) {
    KV_ON_UI(DeleteColumn(column));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t || column < 0 || column >= t->columnCount()) return FALSE;
    QStringList labels;
    for (int i = 0; i < t->columnCount(); ++i)
        if (i != column) labels << t->headerItem()->text(i);
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = t->topLevelItem(r);
        // Runs from the left, the mirror of InsertColumn. Deleting column 1 of 4 copies 2 to 1 and
        // 3 to 2; the last column is then dropped by the smaller count, which is why that comes
        // after the loop.
        for (int c = column; c + 1 < t->columnCount(); ++c) item->setText(c, item->text(c + 1));
    }
    t->setColumnCount(t->columnCount() - 1);
    t->setHeaderLabels(labels);
    return TRUE;
}

int CListCtrl::GetColumnCount() const {
    KV_ON_UI(GetColumnCount());
    auto* t = WidgetAs<QTreeWidget>(this);
    return t ? t->columnCount() : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    KV_ON_UI(SetColumnWidth(column, width));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t || column < 0 || column >= t->columnCount()) return FALSE;
    t->setColumnWidth(column, width);
    return TRUE;
}

// Returns the row's real index; a negative or too large position appends. The text goes to column
// 0, the other columns are filled by SetItemText.
int CListCtrl::InsertItem(int item, std::string_view text) {
    KV_ON_UI(InsertItem(item, text));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t) return -1;
    Quiet quiet(this);
    const int at = (item < 0 || item > t->topLevelItemCount()) ? t->topLevelItemCount() : item;
    auto* row = new QTreeWidgetItem;
    row->setText(0, ToQt(text));
    for (int c = 0; c < t->columnCount(); ++c) {
        const QVariant align = t->property(("kvAlign" + std::to_string(c)).c_str());
        // The property is missing for a column that InsertColumn did not set up, and such a cell
        // keeps Qt's default alignment.
        if (align.isValid()) row->setTextAlignment(c, static_cast<Qt::Alignment>(align.toInt()) | Qt::AlignVCenter);
    }
    t->insertTopLevelItem(at, row);
    return at;
}

BOOL CListCtrl::SetItemText(int item, int subItem, std::string_view text) {
    KV_ON_UI(SetItemText(item, subItem, text));
    auto* t = WidgetAs<QTreeWidget>(this);
    QTreeWidgetItem* row = Row(t, item);
    // Column 0 is accepted even when the tree reports no columns, so a row's main text can be set
    // before any heading exists.
    if (!row || subItem < 0 || subItem >= std::max(1, t->columnCount())) return FALSE;
    row->setText(subItem, ToQt(text));
    return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
    KV_ON_UI(GetItemText(item, subItem));
    QTreeWidgetItem* row = Row(WidgetAs<QTreeWidget>(this), item);
    // A column past the end needs no test: the item has no text there and returns an empty string.
    return row && subItem >= 0 ? FromQt(row->text(subItem)) : std::string();
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    KV_ON_UI(SetItemData(item, data));
    QTreeWidgetItem* row = Row(WidgetAs<QTreeWidget>(this), item);
    if (!row) return FALSE;
    row->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    KV_ON_UI(GetItemData(item));
    QTreeWidgetItem* row = Row(WidgetAs<QTreeWidget>(this), item);
    // 0 stands for a bad index, for a row without data and for a stored 0.
    return row ? static_cast<DWORD_PTR>(row->data(0, kDataRole).toULongLong()) : 0;
}

BOOL CListCtrl::DeleteItem(int item) {
    KV_ON_UI(DeleteItem(item));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!Row(t, item)) return FALSE;
    Quiet quiet(this);
    // takeTopLevelItem hands ownership back to the caller, so the row has to be deleted here. The
    // rows below move up by one, which a loop deleting by index must allow for.
    delete t->takeTopLevelItem(item);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    KV_ON_UI(DeleteAllItems());
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t) return FALSE;
    Quiet quiet(this);
    t->clear();
    return TRUE;
}

int CListCtrl::GetItemCount() const {
    KV_ON_UI(GetItemCount());
    auto* t = WidgetAs<QTreeWidget>(this);
    return t ? t->topLevelItemCount() : 0;
}

// The search starts after the given row, so -1 begins at row 0 and passing the last result back
// finds the next. Only LVNI_SELECTED is looked at: with rows 1 and 4 selected, the results are 1,
// 4 and then -1. Without that flag the following row is returned.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    KV_ON_UI(GetNextItem(start, flags));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t) return -1;
    for (int i = start + 1; i < t->topLevelItemCount(); ++i) {
        if (!(flags & LVNI_SELECTED) || t->topLevelItem(i)->isSelected()) return i;
    }
    return -1;
}

int CListCtrl::GetSelectionMark() const {
    KV_ON_UI(GetSelectionMark());
    auto* t = WidgetAs<QTreeWidget>(this);
    // This is the current row, which can differ from the selected ones: deselecting through
    // SetItemState leaves it in place.
    return t && t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
}

// Only LVIS_SELECTED has an effect, and only when the mask names it. Other bits are ignored and
// still return TRUE.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    KV_ON_UI(SetItemState(item, state, mask));
    auto* t = WidgetAs<QTreeWidget>(this);
    QTreeWidgetItem* row = Row(t, item);
    if (!row) return FALSE;
    if (mask & LVIS_SELECTED) {
        Quiet quiet(this);
        // Selecting also makes the row current, so that GetSelectionMark and keyboard movement
        // start from it. Whether this selects the row depends on the selection mode, hence the
        // explicit setSelected after it.
        if (state & LVIS_SELECTED) t->setCurrentItem(row);
        row->setSelected(state & LVIS_SELECTED);
    }
    return TRUE;
}

// The second argument is ignored, so a partly visible row is scrolled to like a hidden one.
BOOL CListCtrl::EnsureVisible(int item, BOOL) {
    KV_ON_UI(EnsureVisible(item, FALSE));
    auto* t = WidgetAs<QTreeWidget>(this);
    QTreeWidgetItem* row = Row(t, item);
    if (!row) return FALSE;
    t->scrollToItem(row);
    return TRUE;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    KV_ON_UI(HitTest(point, flags));
    auto* t = WidgetAs<QTreeWidget>(this);
    // The point is taken in viewport coordinates, the same ones GetItemRect returns.
    QTreeWidgetItem* row = t ? t->itemAt(QPoint(point.x, point.y)) : nullptr;
    if (flags) *flags = row ? 4u /* on the item's label */ : 1u;
    return row ? t->indexOfTopLevelItem(row) : -1;
}

BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT) const {
    KV_ON_UI(GetItemRect(item, rect, 0));
    auto* t = WidgetAs<QTreeWidget>(this);
    QTreeWidgetItem* row = Row(t, item);
    if (!row || !rect) return FALSE;
    QRect r = t->visualItemRect(row);
    r.setLeft(0);
    // The width is that of all columns together, whatever part is visible. QRect's right edge is
    // inclusive and CRect's exclusive: a header 300 wide gives 299 here and 300 in the result.
    r.setRight(t->header()->length() - 1);
    *rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

// ---------------------------------------------------------------------------
namespace {
QTreeWidgetItem* ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM HandleOf(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }
// These values are markers and not item pointers, so they must be sorted out before ItemOf's
// result is dereferenced.
bool IsSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || !h; }

// Handles given by callers are only trusted once found in the tree.
bool Contains(QTreeWidget* t, HTREEITEM h) {
    // The search compares addresses only and does not dereference the handle, so a handle to a
    // deleted item can be passed in. It walks the whole tree, which makes each call that checks a
    // handle linear in the number of items.
    if (!t || IsSpecial(h)) return false;
    QTreeWidgetItemIterator it(t);
    for (; *it; ++it)
        if (*it == ItemOf(h)) return true;
    return false;
}
}  // namespace

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::TreeCtrl, "", style, rect, parent, id);
}

// A null parent or any of the special values means the top level; an unknown parent fails with
// null. An "after" item that is unknown or belongs to another parent is no failure, the new item
// then goes last.
HTREEITEM CTreeCtrl::InsertItem(std::string_view text, HTREEITEM parent, HTREEITEM after) {
    KV_ON_UI(InsertItem(text, parent, after));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t) return nullptr;
    if (!IsSpecial(parent) && !Contains(t, parent)) return nullptr;
    Quiet quiet(this);
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQt(text));
    // Items made after SetItemHeight need the height as well, since that method only sets it on
    // those already present.
    if (Impl()->itemHeight > 0) item->setSizeHint(0, QSize(0, Impl()->itemHeight));
    // Top-level items hang on Qt's invisible root, so one insertChild serves both cases.
    QTreeWidgetItem* p = IsSpecial(parent) ? t->invisibleRootItem() : ItemOf(parent);
    int index = p->childCount();
    // With children A, B and C, TVI_FIRST gives index 0, "after B" gives 2, and TVI_LAST or null
    // keeps the count, 3. A top-level item reports a null parent and not the invisible root, which
    // is why the comparison switches to nullptr there.
    if (after == TVI_FIRST) index = 0;
    else if (!IsSpecial(after) && Contains(t, after) && ItemOf(after)->parent() == (IsSpecial(parent) ? nullptr : p))
        index = p->indexOfChild(ItemOf(after)) + 1;
    p->insertChild(index, item);
    return HandleOf(item);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    KV_ON_UI(DeleteItem(item));
    auto* t = WidgetAs<QTreeWidget>(this);
    // Has to come before Contains, which refuses TVI_ROOT as a special value.
    if (item == TVI_ROOT) return DeleteAllItems();
    if (!Contains(t, item)) return FALSE;
    Quiet quiet(this);
    // The destructor takes the item out of the tree and deletes its children too, so handles to
    // any of them are invalid from here on.
    delete ItemOf(item);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    KV_ON_UI(DeleteAllItems());
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t) return FALSE;
    Quiet quiet(this);
    t->clear();
    return TRUE;
}

// Counts items at all levels, including those below collapsed parents, by walking the tree.
UINT CTreeCtrl::GetCount() const {
    KV_ON_UI(GetCount());
    auto* t = WidgetAs<QTreeWidget>(this);
    UINT n = 0;
    if (t)
        for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
    return n;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, std::string_view text) {
    KV_ON_UI(SetItemText(item, text));
    if (!Contains(WidgetAs<QTreeWidget>(this), item)) return FALSE;
    ItemOf(item)->setText(0, ToQt(text));
    return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    KV_ON_UI(GetItemText(item));
    return Contains(WidgetAs<QTreeWidget>(this), item) ? FromQt(ItemOf(item)->text(0)) : std::string();
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    KV_ON_UI(SetItemData(item, data));
    if (!Contains(WidgetAs<QTreeWidget>(this), item)) return FALSE;
    // Widened to a 64-bit type that QVariant knows; GetItemData narrows it back to DWORD_PTR.
    ItemOf(item)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    KV_ON_UI(GetItemData(item));
    return Contains(WidgetAs<QTreeWidget>(this), item)
               ? static_cast<DWORD_PTR>(ItemOf(item)->data(0, kDataRole).toULongLong())
               : 0;
}

// The mask selects what changes and the state gives the new value: TVIS_BOLD in the mask but not
// in the state removes bold, while a bit in the state alone does nothing.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    KV_ON_UI(SetItemState(item, state, mask));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!Contains(t, item)) return FALSE;
    QTreeWidgetItem* i = ItemOf(item);
    if (mask & TVIS_BOLD) {
        // The item's font is copied and only its weight changed, so its other attributes survive.
        QFont f = i->font(0);
        f.setBold(state & TVIS_BOLD);
        i->setFont(0, f);
    }
    if (mask & TVIS_EXPANDED) i->setExpanded(state & TVIS_EXPANDED);
    if (mask & TVIS_SELECTED) {
        // Selecting through the state is done under the guard, unlike SelectItem, which leaves the
        // notification to go out.
        Quiet quiet(this);
        if (state & TVIS_SELECTED) t->setCurrentItem(i);
        i->setSelected(state & TVIS_SELECTED);
    }
    return TRUE;
}

// Built from the item itself, so it also reflects what the user expanded or selected. Bits other
// than bold, expanded and selected are not reported.
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    KV_ON_UI(GetItemState(item, mask));
    if (!Contains(WidgetAs<QTreeWidget>(this), item)) return 0;
    QTreeWidgetItem* i = ItemOf(item);
    UINT s = 0;
    if (i->font(0).bold()) s |= TVIS_BOLD;
    if (i->isExpanded()) s |= TVIS_EXPANDED;
    if (i->isSelected()) s |= TVIS_SELECTED;
    return s & mask;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    KV_ON_UI(GetRootItem());
    auto* t = WidgetAs<QTreeWidget>(this);
    return t && t->topLevelItemCount() ? HandleOf(t->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    KV_ON_UI(GetChildItem(item));
    auto* t = WidgetAs<QTreeWidget>(this);
    // Null and TVI_ROOT ask for the first top-level item, so a walk over the tree can start here
    // without a separate GetRootItem.
    if (item == TVI_ROOT || !item) return GetRootItem();
    if (!Contains(t, item)) return nullptr;
    return ItemOf(item)->childCount() ? HandleOf(ItemOf(item)->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    KV_ON_UI(GetNextSiblingItem(item));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!Contains(t, item)) return nullptr;
    QTreeWidgetItem* i = ItemOf(item);
    // parent() is null for a top-level item, whose siblings are the children of the invisible
    // root.
    QTreeWidgetItem* p = i->parent() ? i->parent() : t->invisibleRootItem();
    const int index = p->indexOfChild(i) + 1;
    return index < p->childCount() ? HandleOf(p->child(index)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    KV_ON_UI(GetParentItem(item));
    if (!Contains(WidgetAs<QTreeWidget>(this), item)) return nullptr;
    // Null means a top-level item as well as an unknown handle.
    return HandleOf(ItemOf(item)->parent());
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    KV_ON_UI(GetSelectedItem());
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t) return nullptr;
    // Reads the selection and not the current item: after SelectItem with null, Qt still has a
    // current item, but this returns null.
    const auto selected = t->selectedItems();
    return selected.isEmpty() ? nullptr : HandleOf(selected.first());
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
    KV_ON_UI(GetFirstVisibleItem());
    auto* t = WidgetAs<QTreeWidget>(this);
    // The item under the viewport's top left corner, so the answer follows the scroll position;
    // null if the tree is empty.
    return t ? HandleOf(t->itemAt(QPoint(1, 1))) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
    KV_ON_UI(GetNextVisibleItem(item));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!Contains(t, item)) return nullptr;
    // The next row in display order: children of a collapsed item are passed over, but a row
    // scrolled out of view still counts. The last row gives null.
    return HandleOf(t->itemBelow(ItemOf(item)));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    KV_ON_UI(SelectItem(item));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!t) return FALSE;
    if (!item) {
        t->clearSelection();
        return TRUE;
    }
    if (!Contains(t, item)) return FALSE;
    t->setCurrentItem(ItemOf(item));   // TVN_SELCHANGED, as for the originals
    // Depending on the selection mode, making an item current need not select it, and
    // GetSelectedItem reads the selection.
    ItemOf(item)->setSelected(true);
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    KV_ON_UI(Expand(item, code));
    if (!Contains(WidgetAs<QTreeWidget>(this), item)) return FALSE;
    QTreeWidgetItem* i = ItemOf(item);
    // The code is compared as a whole and not as bits. TVE_TOGGLE expands a collapsed item;
    // whatever matches neither case collapses it.
    const bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !i->isExpanded());
    i->setExpanded(expand);
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    KV_ON_UI(EnsureVisible(item));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!Contains(t, item)) return FALSE;
    t->scrollToItem(ItemOf(item));
    return TRUE;
}

// With textOnly the rectangle covers the label, otherwise the full viewport width at the item's
// height.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
    KV_ON_UI(GetItemRect(item, rect, textOnly));
    auto* t = WidgetAs<QTreeWidget>(this);
    if (!rect || !Contains(t, item)) return FALSE;
    QRect r = t->visualItemRect(ItemOf(item));
    // Qt returns an empty rectangle for an item that is not laid out, such as a child of a
    // collapsed parent.
    if (r.isEmpty()) return FALSE;
    if (textOnly) {
        // TreeLabelRight is an exclusive edge while QRect's is inclusive. A label ending at 80 is
        // stored as 79, and the + 1 below restores 80.
        r.setRight(TreeLabelRight(t, ItemOf(item)) - 1);
    } else {
        r.setLeft(0);
        r.setRight(t->viewport()->width() - 1);
    }
    *rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    KV_ON_UI(HitTest(point, flags));
    auto* t = WidgetAs<QTreeWidget>(this);
    // Set before the first return, so the flags are also defined when there is no widget or no
    // item at the point.
    if (flags) *flags = TVHT_NOWHERE;
    if (!t) return nullptr;
    QTreeWidgetItem* item = t->itemAt(QPoint(point.x, point.y));
    if (!item) return nullptr;
    const QRect cell = t->visualItemRect(item);
    const int labelRight = TreeLabelRight(t, item);
    // For an item with children whose cell starts at 40 and an indentation of 20, x from 20 to 39
    // is the button and anything less is indentation. A childless item has no button, so its whole
    // left part is indentation.
    if (flags) {
        if (point.x < cell.left()) {
            // Left of the label: the expand button sits in the last indentation step.
            const bool onButton = item->childCount() > 0 && point.x >= cell.left() - t->indentation();
            *flags = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        } else if (point.x < labelRight) {
            *flags = TVHT_ONITEMLABEL;
        } else {
            *flags = TVHT_ONITEMRIGHT;
        }
    }
    return HandleOf(item);
}

int CTreeCtrl::SetItemHeight(int height) {
    KV_ON_UI(SetItemHeight(height));
    auto* t = WidgetAs<QTreeWidget>(this);
    const int old = Impl()->itemHeight;
    Impl()->itemHeight = height;
    if (t) {
        // With uniform heights Qt measures one row and uses it for all, which would not follow the
        // size hints of the single items.
        t->setUniformRowHeights(false);
        for (QTreeWidgetItemIterator it(t); *it; ++it) (*it)->setSizeHint(0, QSize(0, height));
    }
    return old;
}

int CTreeCtrl::GetItemHeight() const {
    KV_ON_UI(GetItemHeight());
    auto* t = WidgetAs<QTreeWidget>(this);
    // A height set by the caller wins; otherwise it is worked out from the font, so a font 16 high
    // gives 20.
    if (Impl()->itemHeight > 0) return Impl()->itemHeight;
    return t ? QFontMetrics(t->font()).height() + 4 : 0;
}

COLORREF CTreeCtrl::SetBkColor(COLORREF color) {
    KV_ON_UI(SetBkColor(color));
    const COLORREF old = Impl()->treeBk;
    // The caller's value is stored, not the colour shown. CLR_NONE therefore comes back as
    // CLR_NONE from the next call, and passing it in again restores the default white.
    Impl()->treeBk = color;
    if (auto* t = WidgetAs<QTreeWidget>(this)) {
        // The palette is changed on a copy and set again, which keeps its other colours, such as
        // the text colour from SetTextColor.
        QPalette p = t->palette();
        p.setColor(QPalette::Base, color == CLR_NONE ? QColor(Qt::white) : ToQColor(color));
        t->setPalette(p);
    }
    return old;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF color) {
    KV_ON_UI(SetTextColor(color));
    const COLORREF old = Impl()->treeText;
    // Kept as given, like the background, so a returned CLR_NONE can be passed back to restore
    // black.
    Impl()->treeText = color;
    if (auto* t = WidgetAs<QTreeWidget>(this)) {
        QPalette p = t->palette();
        p.setColor(QPalette::Text, color == CLR_NONE ? QColor(Qt::black) : ToQColor(color));
        t->setPalette(p);
    }
    return old;
}

void CTreeCtrl::SetItemTextColor(HTREEITEM item, COLORREF color) {
    KV_ON_UI(SetItemTextColor(item, color));
    if (!Contains(WidgetAs<QTreeWidget>(this), item)) return;
    // Removing the role, rather than storing black, lets the item follow the tree's text colour
    // from SetTextColor again.
    if (color == CLR_NONE) ItemOf(item)->setData(0, Qt::ForegroundRole, QVariant());
    else ItemOf(item)->setForeground(0, ToQColor(color));
}

BOOL CTreeCtrl::ModifyTreeStyle(DWORD remove, DWORD add) {
    KV_ON_UI(ModifyTreeStyle(remove, add));
    // Removal comes first, so a bit named in both arguments ends up set: style 5 with remove 1 and
    // add 3 gives 7.
    Impl()->style = (Impl()->style & ~remove) | add;
    if (auto* t = WidgetAs<QTreeWidget>(this))
        t->setRootIsDecorated(Impl()->style & (TVS_HASBUTTONS | TVS_LINESATROOT));
    return TRUE;
}

// ---------------------------------------------------------------------------
BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::Tab, "", style, rect, parent, id);
}

int CTabCtrl::InsertItem(int item, std::string_view text) {
    KV_ON_UI(InsertItem(item, text));
    auto* t = WidgetAs<KTabControl>(this);
    if (!t) return -1;
    Quiet quiet(this);
    // A negative index appends, and QTabBar does the same with one past the end, so the returned
    // index can differ from the one passed.
    const int at = t->bar->insertTab(item < 0 ? t->bar->count() : item, ToQt(text));
    t->Layout();
    return at;
}

BOOL CTabCtrl::DeleteItem(int item) {
    KV_ON_UI(DeleteItem(item));
    auto* t = WidgetAs<KTabControl>(this);
    if (!t || item < 0 || item >= t->bar->count()) return FALSE;
    // Removing the current tab makes QTabBar choose another one. The guard covers that change,
    // which the user did not make.
    Quiet quiet(this);
    t->bar->removeTab(item);
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
    KV_ON_UI(DeleteAllItems());
    auto* t = WidgetAs<KTabControl>(this);
    if (!t) return FALSE;
    Quiet quiet(this);
    while (t->bar->count()) t->bar->removeTab(0);
    return TRUE;
}

int CTabCtrl::GetItemCount() const {
    KV_ON_UI(GetItemCount());
    auto* t = WidgetAs<KTabControl>(this);
    return t ? t->bar->count() : 0;
}

int CTabCtrl::GetCurSel() const {
    KV_ON_UI(GetCurSel());
    auto* t = WidgetAs<KTabControl>(this);
    return t ? t->bar->currentIndex() : -1;
}

// Returns the tab that was current before. An index out of range gives -1 and leaves the selection
// alone.
int CTabCtrl::SetCurSel(int item) {
    KV_ON_UI(SetCurSel(item));
    auto* t = WidgetAs<KTabControl>(this);
    if (!t || item < 0 || item >= t->bar->count()) return -1;
    Quiet quiet(this);
    const int old = t->bar->currentIndex();
    t->bar->setCurrentIndex(item);
    return old;
}

std::string CTabCtrl::GetItemText(int item) const {
    KV_ON_UI(GetItemText(item));
    auto* t = WidgetAs<KTabControl>(this);
    return t && item >= 0 && item < t->bar->count() ? FromQt(t->bar->tabText(item)) : std::string();
}

BOOL CTabCtrl::GetItemRect(int item, RECT* rect) const {
    KV_ON_UI(GetItemRect(item, rect));
    auto* t = WidgetAs<KTabControl>(this);
    if (!t || !rect || item < 0 || item >= t->bar->count()) return FALSE;
    // The position is relative to the tab bar, not to the whole control.
    const QRect r = t->bar->tabRect(item);
    *rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

// Converts between the control's outer rectangle and the page area inside it, in place. With a bar
// 24 high, (0, 0, 200, 100) shrinks to (2, 25, 198, 98), and a call with larger set turns that
// back into the first. The two branches must keep the same margins or the round trip fails.
void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) const {
    KV_ON_UI(AdjustRect(larger, rect));
    auto* t = WidgetAs<KTabControl>(this);
    if (!t || !rect) return;
    const int bar = t->BarHeight();
    if (larger) {
        rect->left -= 2;
        rect->right += 2;
        rect->top -= bar + 1;
        rect->bottom += 2;
    } else {
        rect->left += 2;
        rect->right -= 2;
        rect->top += bar + 1;
        rect->bottom -= 2;
    }
}

// The counterpart of SetCurSel for acting as the user. QTabBar signals only a real change, so
// choosing the tab that is already current notifies nobody.
void CTabCtrl::ChooseTab(int item) {
    KV_ON_UI(ChooseTab(item));
    auto* t = WidgetAs<KTabControl>(this);
    if (t && item >= 0 && item < t->bar->count()) t->bar->setCurrentIndex(item);   // notifies as a click does
}
