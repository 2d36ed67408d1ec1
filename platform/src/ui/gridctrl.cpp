// The grid control on a QTableWidget without headers: fixed rows and columns
// are ordinary cells that cannot be selected or edited and take the fixed
// colour, so every cell keeps its (row, column) index.
#include <QHeaderView>
#include <QTableWidget>

#include "platform/ui/controls.h"
#include "platform/ui/gridctrl.h"
#include "ui_thread.h"
#include "wnd_impl.h"

using namespace ui_detail;

namespace {

// Wraps a QTableWidget so that callers address cells by row and column and get plain values back.
// State lives in two places: counts and defaults are dynamic properties on the table, while the
// check-box and own-background marks are data roles on the items. A setter that changes a
// table-wide rule stores the property and then runs Restyle, which derives flags and background
// again for the whole grid. Single-cell calls go through Cell for bounds checking. Calls made off
// the UI thread are first carried over to it, because the widget may only be touched there.
constexpr COLORREF kFixedBackColor = 0xD8D8D8;
// Restyle reads this role to choose between a checkable and an editable cell, and the text and
// check setters use it to refuse the wrong kind of cell.
constexpr int kCheckRole = Qt::UserRole + 10;   // the cell is a check box
// Keeps a colour set by SetCellBackColor from being replaced when Restyle applies the default
// background.
constexpr int kOwnBackRole = Qt::UserRole + 11; // the cell has a background of its own

// COLORREF holds red in the low byte, the reverse of the usual RRGGBB reading: 0xFF8000 becomes
// red 0, green 128, blue 255.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QTableWidget* Table(const CWnd* wnd) { return WidgetAs<QTableWidget>(wnd); }

// Gives null for a missing table or an index out of range, so with 3 rows, row 3 is refused. An
// empty position gets a new item, which means that even the const getters may add one. The table
// owns the item after setItem; the range test has to come first, as the table takes no item
// outside its counts.
QTableWidgetItem* Cell(const CWnd* wnd, int row, int column) {
    QTableWidget* t = Table(wnd);
    if (!t || row < 0 || column < 0 || row >= t->rowCount() || column >= t->columnCount()) return nullptr;
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        t->setItem(row, column, item);
    }
    return item;
}

// An unset property reads as 0, so a new grid has no fixed rows until SetFixedRowCount stores a
// number.
int FixedRows(const QTableWidget* t) { return t->property("kvFixedRows").toInt(); }
int FixedColumns(const QTableWidget* t) { return t->property("kvFixedColumns").toInt(); }
bool Editable(const QTableWidget* t) { return t->property("kvEditable").toBool(); }

// Flags and colours of every cell after a change of counts, fixed counts,
// editing or the default colour.
void Restyle(QTableWidget* t) {
    // Stays invalid until SetDefaultCellBackColor has run; the cells then get an empty brush,
    // which GetCellBackColor recognises as "use the default".
    const QColor fallback = t->property("kvDefaultBack").value<QColor>();
    for (int r = 0; r < t->rowCount(); ++r) {
        for (int c = 0; c < t->columnCount(); ++c) {
            QTableWidgetItem* item = t->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                t->setItem(r, c, item);
            }
            // Either count is enough. With one fixed row and one fixed column, (0,3) and (2,0) are
            // fixed and (1,1) is the first free cell.
            const bool fixed = r < FixedRows(t) || c < FixedColumns(t);
            const bool check = item->data(kCheckRole).toBool();
            // Fixed cells stay enabled, since a disabled cell would be drawn greyed out.
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (!fixed) flags |= Qt::ItemIsSelectable;
            if (!fixed && check) flags |= Qt::ItemIsUserCheckable;
            // A check cell never becomes editable, so no text editor can open over its box.
            if (!fixed && !check && Editable(t)) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (fixed) item->setBackground(ToQColor(kFixedBackColor));
            else if (!item->data(kOwnBackRole).toBool())
                item->setBackground(fallback.isValid() ? QBrush(fallback) : QBrush());
        }
    }
}

}  // namespace

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
    return CreateControl(*this, ControlKind::Grid, "", style, rect, parent, id);
}

BOOL CGridCtrl::SetRowCount(int rows) {
    KV_ON_UI(SetRowCount(rows));
    QTableWidget* t = Table(this);
    if (!t || rows < 0) return FALSE;
    // Rows cut off here lose their items with their text and marks; rows added have no items until
    // Restyle creates them.
    t->setRowCount(rows);
    Restyle(t);
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int columns) {
    KV_ON_UI(SetColumnCount(columns));
    QTableWidget* t = Table(this);
    if (!t || columns < 0) return FALSE;
    t->setColumnCount(columns);
    Restyle(t);
    return TRUE;
}

int CGridCtrl::GetRowCount() const {
    KV_ON_UI(GetRowCount());
    QTableWidget* t = Table(this);
    return t ? t->rowCount() : 0;
}

int CGridCtrl::GetColumnCount() const {
    KV_ON_UI(GetColumnCount());
    QTableWidget* t = Table(this);
    return t ? t->columnCount() : 0;
}

BOOL CGridCtrl::SetFixedRowCount(int rows) {
    KV_ON_UI(SetFixedRowCount(rows));
    QTableWidget* t = Table(this);
    if (!t || rows < 0) return FALSE;
    // The number is not limited to the present row count, so it may be set before the rows exist:
    // Restyle applies it as soon as SetRowCount adds them.
    t->setProperty("kvFixedRows", rows);
    Restyle(t);
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int columns) {
    KV_ON_UI(SetFixedColumnCount(columns));
    QTableWidget* t = Table(this);
    if (!t || columns < 0) return FALSE;
    t->setProperty("kvFixedColumns", columns);
    Restyle(t);
    return TRUE;
}

int CGridCtrl::GetFixedRowCount() const {
    KV_ON_UI(GetFixedRowCount());
    QTableWidget* t = Table(this);
    return t ? FixedRows(t) : 0;
}

int CGridCtrl::GetFixedColumnCount() const {
    KV_ON_UI(GetFixedColumnCount());
    QTableWidget* t = Table(this);
    return t ? FixedColumns(t) : 0;
}

BOOL CGridCtrl::IsFixedCell(int row, int column) const {
    KV_ON_UI(IsFixedCell(row, column));
    QTableWidget* t = Table(this);
    // A non-null cell also proves that the table exists, so t needs no test of its own below.
    if (!Cell(this, row, column)) return FALSE;
    return (row < FixedRows(t) || column < FixedColumns(t)) ? TRUE : FALSE;
}

void CGridCtrl::SetEditable(BOOL editable) {
    // The lambda refers to the caller's argument, so OnUi has to finish it before this call
    // returns. With no UI thread present the body simply runs on the calling thread.
    if (!IsUiThread() && HasUiThread()) return OnUi([&] { SetEditable(editable); });
    QTableWidget* t = Table(this);
    if (!t) return;
    t->setProperty("kvEditable", editable != FALSE);
    // The triggers decide which user actions open an editor, the item flags which cells accept
    // one. Both must agree, hence the Restyle afterwards.
    t->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                : QAbstractItemView::NoEditTriggers);
    Restyle(t);
}

BOOL CGridCtrl::IsEditable() const {
    KV_ON_UI(IsEditable());
    QTableWidget* t = Table(this);
    return t && Editable(t) ? TRUE : FALSE;
}

BOOL CGridCtrl::SetCellText(int row, int column, std::string_view text) {
    KV_ON_UI(SetCellText(row, column, text));
    QTableWidgetItem* item = Cell(this, row, column);
    // A check cell shows only its box; text is refused so that it stays as SetCheckCell left it.
    if (!item || item->data(kCheckRole).toBool()) return FALSE;
    item->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return TRUE;
}

std::string CGridCtrl::GetCellText(int row, int column) const {
    KV_ON_UI(GetCellText(row, column));
    QTableWidgetItem* item = Cell(this, row, column);
    return item ? item->text().toUtf8().toStdString() : std::string();
}

// Turns a cell into an unchecked box. Calling it again on a check cell clears the mark, so it is
// not a way to query or preserve the state.
BOOL CGridCtrl::SetCheckCell(int row, int column) {
    KV_ON_UI(SetCheckCell(row, column));
    QTableWidgetItem* item = Cell(this, row, column);
    if (!item) return FALSE;
    // Has to be set before Restyle, which reads it to make the cell checkable and take away
    // editing.
    item->setData(kCheckRole, true);
    item->setText(QString());
    // Qt draws a box only for an item that has a check state, so the unchecked state must be
    // stored explicitly.
    item->setCheckState(Qt::Unchecked);
    Restyle(Table(this));
    return TRUE;
}

BOOL CGridCtrl::IsCheckCell(int row, int column) const {
    KV_ON_UI(IsCheckCell(row, column));
    QTableWidgetItem* item = Cell(this, row, column);
    return item && item->data(kCheckRole).toBool() ? TRUE : FALSE;
}

// Only the kGridCheckMark bit counts; other bits are ignored. SetCheck does the move to the UI
// thread and fails for a cell that is no check box.
BOOL CGridCtrl::SetCellState(int row, int column, UINT state) {
    return SetCheck(row, column, (state & kGridCheckMark) != 0 ? TRUE : FALSE);
}

UINT CGridCtrl::GetCellState(int row, int column) const { return GetCheck(row, column) ? kGridCheckMark : 0u; }

BOOL CGridCtrl::SetCheck(int row, int column, BOOL checked) {
    KV_ON_UI(SetCheck(row, column, checked));
    QTableWidgetItem* item = Cell(this, row, column);
    if (!item || !item->data(kCheckRole).toBool()) return FALSE;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}

// FALSE covers an unchecked box, an ordinary cell and a bad index alike; IsCheckCell tells the
// first two apart.
BOOL CGridCtrl::GetCheck(int row, int column) const {
    KV_ON_UI(GetCheck(row, column));
    QTableWidgetItem* item = Cell(this, row, column);
    return item && item->data(kCheckRole).toBool() && item->checkState() == Qt::Checked ? TRUE : FALSE;
}

void CGridCtrl::SetDefaultCellBackColor(COLORREF color) {
    if (!IsUiThread() && HasUiThread()) return OnUi([&] { SetDefaultCellBackColor(color); });
    QTableWidget* t = Table(this);
    if (!t) return;
    t->setProperty("kvDefaultBack", ToQColor(color));
    Restyle(t);
}

COLORREF CGridCtrl::GetDefaultCellBackColor() const {
    KV_ON_UI(GetDefaultCellBackColor());
    QTableWidget* t = Table(this);
    const QColor c = t ? t->property("kvDefaultBack").value<QColor>() : QColor();
    // White is reported while no default has been set.
    return c.isValid() ? FromQColor(c) : RGB(255, 255, 255);
}

BOOL CGridCtrl::SetCellBackColor(int row, int column, COLORREF color) {
    KV_ON_UI(SetCellBackColor(row, column, color));
    QTableWidgetItem* item = Cell(this, row, column);
    if (!item) return FALSE;
    // Without this mark the next Restyle, for example after adding a row, would put the default
    // colour back.
    item->setData(kOwnBackRole, true);
    item->setBackground(ToQColor(color));
    return TRUE;
}

COLORREF CGridCtrl::GetCellBackColor(int row, int column) const {
    KV_ON_UI(GetCellBackColor(row, column));
    QTableWidgetItem* item = Cell(this, row, column);
    // 0 is also the value of black, so a caller cannot tell a bad index from a black cell.
    if (!item) return 0;
    const QBrush b = item->background();
    // No brush means the cell follows the default, so the answer changes with
    // SetDefaultCellBackColor.
    return b.style() == Qt::NoBrush ? GetDefaultCellBackColor() : FromQColor(b.color());
}

BOOL CGridCtrl::SetCellTextColor(int row, int column, COLORREF color) {
    KV_ON_UI(SetCellTextColor(row, column, color));
    QTableWidgetItem* item = Cell(this, row, column);
    if (!item) return FALSE;
    item->setForeground(ToQColor(color));
    return TRUE;
}

COLORREF CGridCtrl::GetCellTextColor(int row, int column) const {
    KV_ON_UI(GetCellTextColor(row, column));
    QTableWidgetItem* item = Cell(this, row, column);
    if (!item) return 0;
    const QBrush b = item->foreground();
    return b.style() == Qt::NoBrush ? RGB(0, 0, 0) : FromQColor(b.color());
}

BOOL CGridCtrl::SetColumnWidth(int column, int width) {
    KV_ON_UI(SetColumnWidth(column, width));
    QTableWidget* t = Table(this);
    if (!t || column < 0 || column >= t->columnCount() || width < 0) return FALSE;
    t->setColumnWidth(column, width);
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int column) const {
    KV_ON_UI(GetColumnWidth(column));
    QTableWidget* t = Table(this);
    return t && column >= 0 && column < t->columnCount() ? t->columnWidth(column) : 0;
}

BOOL CGridCtrl::SetRowHeight(int row, int height) {
    KV_ON_UI(SetRowHeight(row, height));
    QTableWidget* t = Table(this);
    if (!t || row < 0 || row >= t->rowCount() || height < 0) return FALSE;
    t->setRowHeight(row, height);
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const {
    KV_ON_UI(GetRowHeight(row));
    QTableWidget* t = Table(this);
    return t && row >= 0 && row < t->rowCount() ? t->rowHeight(row) : 0;
}

// The rectangle is relative to the table widget, not its viewport, and its right and bottom edges
// are exclusive. With the viewport at x = 1, a column at 80 and a width of 60, it runs from 81 to
// 141. A cell scrolled off to the left gets negative positions.
CRect CGridCtrl::GetCellRect(int row, int column) const {
    KV_ON_UI(GetCellRect(row, column));
    QTableWidget* t = Table(this);
    QTableWidgetItem* item = Cell(this, row, column);
    if (!t || !item) return CRect();
    // The whole column width and row height, the grid line included.
    const QPoint at = t->viewport()->pos();
    const int x = t->columnViewportPosition(column) + at.x();
    const int y = t->rowViewportPosition(row) + at.y();
    return CRect(x, y, x + t->columnWidth(column), y + t->rowHeight(row));
}

BOOL CGridCtrl::EditCell(int row, int column) {
    KV_ON_UI(EditCell(row, column));
    QTableWidget* t = Table(this);
    QTableWidgetItem* item = Cell(this, row, column);
    // The flag already combines the grid's editable setting with the fixed and check tests of
    // Restyle, so those cells are refused here.
    if (!t || !item || !(item->flags() & Qt::ItemIsEditable)) return FALSE;
    // The edited cell must be the current one, because EndEditing closes the editor by leaving the
    // current cell.
    t->setCurrentItem(item);
    t->editItem(item);
    return TRUE;
}

// Afterwards the grid has no current cell, even if no editor was open.
void CGridCtrl::EndEditing() {
    if (!IsUiThread() && HasUiThread()) return OnUi([&] { EndEditing(); });
    QTableWidget* t = Table(this);
    if (!t) return;
    // Leaving the current cell commits and closes an open editor.
    t->setCurrentItem(nullptr);
}
