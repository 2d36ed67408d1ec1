// Static, button, edit, combo box, list box, progress bar and spin button.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>

#include "control_widgets.h"
#include "gdi_impl.h"
#include "platform/ui/controls.h"
#include "ui_thread.h"
#include "wnd_impl.h"

using namespace ui_detail;

namespace {
// Backs the control classes with Qt widgets while keeping a window-message interface. Each Create
// goes through CreateControl, which makes the widget, attaches it to the object and then shows or
// hides it. Many methods only pack their arguments into SendMessage, and the work happens in the
// class's DefWindowProc; others pass KV_ON_UI first and then touch the widget themselves. Methods
// find their widget through WidgetAs and must cope with getting null. Style bits, bitmap handles
// and the spin button's range, position and buddy are kept in Impl(), not in the widget.
QString ToQt(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQt(const QString& s) { return s.toUtf8().toStdString(); }

// A picture given to a static that is not on the screen is decoded when the
// static first shows or is drawn: a page sets up the pictures of every page
// it may show, and most of them are never shown.
class PictureOnFirstShow : public QObject {
public:
    // The label is the QObject parent, so a picture that is never shown goes away together with
    // its label.
    PictureOnFirstShow(QLabel* label, GdiBitmap::Picture picture) : QObject(label), picture_(std::move(picture)) {
        setObjectName(kName);
        label->installEventFilter(this);
    }
    static void Cancel(QLabel* label) {
        // The class has no Q_OBJECT macro, so findChild cannot tell it from another QObject by
        // type. The object name does that, and no other direct child of the label may carry it.
        if (auto* waiting = label->findChild<PictureOnFirstShow*>(kName, Qt::FindDirectChildrenOnly)) delete waiting;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Paint) return false;
        auto* label = static_cast<QLabel*>(watched);
        // The filter comes off before the pixmap is set, so the events that follow do not decode
        // the picture again.
        label->removeEventFilter(this);
        label->setPixmap(QPixmap::fromImage(picture_.Decode()));
        // Deletion waits for the event loop because this object's own method is still running.
        // Without its name, the spent object can no longer be found by Cancel in the meantime,
        // where it could hide a newer one.
        setObjectName(QString());
        deleteLater();
        return false;   // the label draws the picture it now has
    }

private:
    static constexpr const char* kName = "korvane_picture_on_first_show";
    GdiBitmap::Picture picture_;
};

// Places items in sorted order when the box sorts (CBS_SORT / LBS_SORT).
int SortedIndex(const QStringList& items, const QString& text) {
    // Relies on the items being in order already, since the scan stops at the first greater one.
    // Equal texts count as smaller, so a duplicate lands after those present: "pear" into
    // {"Apple", "Pear"} gives 2, "Banana" gives 1.
    int i = 0;
    while (i < items.size() && QString::compare(items[i], text, Qt::CaseInsensitive) <= 0) ++i;
    return i;
}
}  // namespace

// Shared by the Create methods of the control classes. The rectangle is in the parent's client
// coordinates, and FALSE comes back if there is no parent widget, the object already has a window,
// or no widget could be made.
BOOL CreateControl(CWnd& control, ControlKind kind, std::string_view text, DWORD style, const RECT& rect,
                   CWnd* parent, UINT id) {
    return OnUi([&]() -> BOOL {
        QWidget* parentWidget = ParentClientWidget(parent);
        if (!parentWidget || control.m_hWnd.load()) return FALSE;
        // A string_view need not end in a null character, while CreateControlWidget takes a C
        // string, so the text is copied first.
        const std::string t(text);
        QWidget* w = CreateControlWidget(kind, t.c_str(), style, parentWidget);
        if (!w) return FALSE;
        // The right and bottom edges are exclusive: {10, 20, 110, 45} gives a widget at (10, 20)
        // that is 100 wide and 25 high.
        w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        Attach(&control, w, kind, static_cast<int>(id), style);
        if (style & WS_DISABLED) w->setEnabled(false);
        // Showing comes last, so the widget first appears with its geometry, its attached object
        // and its enabled state in place.
        w->setVisible((style & WS_VISIBLE) != 0);
        return TRUE;
    });
}

// ---------------------------------------------------------------------------
BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::Static, text ? text : "", style, rect, parent, id);
}

// Returns the handle set before, or null. Nothing is freed here, so the old bitmap remains the
// caller's concern.
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    KV_ON_UI(SetBitmap(bitmap));
    HBITMAP old = Impl()->bitmap;
    Impl()->bitmap = bitmap;
    if (auto* label = WidgetAs<QLabel>(this)) {
        // A picture still waiting from an earlier call must go first, or it would replace the new
        // one when the label is shown.
        PictureOnFirstShow::Cancel(label);
        GdiBitmap::Picture picture = bitmap ? bitmap->Snapshot() : GdiBitmap::Picture{};
        if (!bitmap) {
            label->clear();
        } else if (picture.Decoded() || label->isVisible()) {
            label->setPixmap(QPixmap::fromImage(bitmap->Image()));
        } else {
            // Clears what the label showed before. The waiting object then sets the new picture on
            // the first show or paint; the label owns it, so the pointer is not kept.
            label->clear();
            new PictureOnFirstShow(label, std::move(picture));
        }
    }
    return old;
}

HBITMAP CStatic::GetBitmap() const {
    KV_ON_UI(GetBitmap());
    return Impl()->bitmap;
}

// ---------------------------------------------------------------------------
BOOL CButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::Button, text ? text : "", style, rect, parent, id);
}

// SendMessage is not a const method, hence the cast. The query itself, BM_GETCHECK, changes
// nothing in the button.
int CButton::GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0); }
void CButton::Click() { SendMessage(BM_CLICK, 0, 0); }

HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
    KV_ON_UI(SetBitmap(bitmap));
    HBITMAP old = Impl()->bitmap;
    Impl()->bitmap = bitmap;
    if (auto* button = WidgetAs<QAbstractButton>(this)) {
        if (bitmap) {
            button->setIcon(QIcon(QPixmap::fromImage(bitmap->Image())));
            // Qt would otherwise scale a large picture down to the style's default icon size, so
            // the icon size follows the bitmap.
            button->setIconSize(bitmap->Size());
        } else {
            button->setIcon(QIcon());
        }
    }
    return old;
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* button = WidgetAs<QAbstractButton>(this);
    switch (message) {
    case BM_GETCHECK:
        // A plain push button is not checkable and therefore reads as BST_UNCHECKED, as does an
        // object without a widget.
        return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (button && button->isCheckable()) {
            Quiet quiet(this);
            // An exclusive group would refuse to clear its checked button.
            QButtonGroup* group = button->group();
            // The group's state is remembered so that exclusivity is restored only where it was
            // lifted. Radio buttons get their group when a dialog builds its controls from a
            // template.
            const bool exclusive = group && group->exclusive();
            if (exclusive && wParam == BST_UNCHECKED) group->setExclusive(false);
            // Two states are supported: BST_CHECKED sets the mark, and any other value asks for it
            // to be cleared.
            button->setChecked(wParam == BST_CHECKED);
            if (exclusive && wParam == BST_UNCHECKED) group->setExclusive(true);
        }
        return 0;
    case BM_CLICK:
        // click() acts as a user's press does, so the button's clicked signal is emitted and a
        // checkable button changes its state.
        if (button && button->isEnabled()) button->click();
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::Edit, "", style, rect, parent, id);
}

void CEdit::SetLimitText(UINT maxChars) { SendMessage(EM_LIMITTEXT, maxChars, 0); }

UINT CEdit::GetLimitText() const {
    KV_ON_UI(GetLimitText());
    // The limit is kept by KLineEdit alone. For a multi-line edit, EM_LIMITTEXT stores nothing and
    // the fixed value below is the answer.
    if (auto* e = dynamic_cast<const KLineEdit*>(WidgetAs<QLineEdit>(this))) return static_cast<UINT>(e->UserLimit());
    return 0x7FFFFFFE;
}

BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly, 0)); }

void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }

void CEdit::GetSel(int& start, int& end) const {
    KV_ON_UI(GetSel(start, end));
    // Both outputs are set even without a widget, so a caller never reads uninitialised values.
    start = end = 0;
    if (auto* e = WidgetAs<QLineEdit>(this)) {
        if (e->hasSelectedText()) {
            start = e->selectionStart();
            end = e->selectionEnd();
        } else {
            // With nothing selected, start and end both give the caret position, so start == end
            // means an empty selection. The multi-line branch needs no such case, because
            // QTextCursor already reports its position for both.
            start = end = e->cursorPosition();
        }
    } else if (auto* m = WidgetAs<QPlainTextEdit>(this)) {
        start = m->textCursor().selectionStart();
        end = m->textCursor().selectionEnd();
    }
}

void CEdit::ReplaceSel(std::string_view text, BOOL) {
    KV_ON_UI(ReplaceSel(text, FALSE));
    // Both Qt calls replace the selected text, or insert at the caret if nothing is selected.
    if (auto* e = WidgetAs<QLineEdit>(this)) e->insert(ToQt(text));
    else if (auto* m = WidgetAs<QPlainTextEdit>(this)) m->insertPlainText(ToQt(text));
}

int CEdit::GetLineCount() const {
    KV_ON_UI(GetLineCount());
    // Counts text blocks, which are separated by line breaks. A long line wrapped over several
    // rows counts once, and an empty document has one block.
    if (auto* m = WidgetAs<QPlainTextEdit>(this)) return m->document()->blockCount();
    return 1;
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* line = WidgetAs<QLineEdit>(this);
    auto* multi = WidgetAs<QPlainTextEdit>(this);
    switch (message) {
    case EM_LIMITTEXT:
        // 0 means the largest length.  Only what the user types is held to
        // it; a longer text the program sets stays whole.
        if (auto* e = dynamic_cast<KLineEdit*>(line))
            e->SetUserLimit(wParam == 0 ? KLineEdit::kLargestLimit
                                        : static_cast<int>(std::min<WPARAM>(wParam, KLineEdit::kLargestLimit)));
        return 0;
    case EM_SETREADONLY:
        if (line) line->setReadOnly(wParam != 0);
        if (multi) multi->setReadOnly(wParam != 0);
        // The style bit follows the widget's own flag, so code that looks at the style sees the
        // current state and not the one given at creation.
        if (wParam) Impl()->style |= ES_READONLY;
        else Impl()->style &= ~ES_READONLY;
        if (Impl()->widget) Impl()->widget->update();
        return TRUE;
    case EM_SETSEL: {
        // SetSel converts a negative start to a huge unsigned WPARAM. Going back through the
        // signed intptr_t restores it, so -1 arrives here as -1.
        const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        const int end = static_cast<int>(lParam);
        if (line) {
            const int length = static_cast<int>(line->text().size());
            if (start < 0) {
                line->deselect();
            } else {
                // A negative or too large end means the end of the text. Qt wants a start and a
                // length: for a text of 5 characters, start 2 and end -1 give to = 5 and
                // setSelection(2, 3).
                const int to = (end < 0 || end > length) ? length : end;
                line->setSelection(std::min(start, length), to - std::min(start, length));
            }
        } else if (multi) {
            QTextCursor c = multi->textCursor();
            // characterCount() includes the final paragraph separator, which is not a valid caret
            // position, so the last usable one is one less.
            const int length = multi->document()->characterCount() - 1;
            if (start < 0) {
                c.clearSelection();
            } else {
                c.setPosition(std::min(start, length));
                // The first setPosition moves both anchor and caret; KeepAnchor then moves only
                // the caret, which makes the selection between them.
                c.setPosition((end < 0 || end > length) ? length : end, QTextCursor::KeepAnchor);
            }
            // textCursor() returned a copy, so the change has no effect on the edit until it is
            // set back.
            multi->setTextCursor(c);
        }
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::ComboBox, "", style, rect, parent, id);
}

int CComboBox::AddString(std::string_view text) {
    // The message carries a bare pointer, so the text needs a terminating null and must live until
    // SendMessage returns.
    const std::string t(text);
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str())));
}

// Unlike AddString, this keeps to the given position even in a box with CBS_SORT. A negative index
// or one past the end appends.
int CComboBox::InsertString(int index, std::string_view text) {
    KV_ON_UI(InsertString(index, text));
    auto* c = WidgetAs<QComboBox>(this);
    if (!c) return CB_ERR;
    Quiet quiet(this);
    const int at = (index < 0 || index > c->count()) ? c->count() : index;
    c->insertItem(at, ToQt(text));
    return at;
}

int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index, 0)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }
int CComboBox::GetCount() const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(const_cast<CComboBox*>(this)->SendMessage(CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// An index out of range comes back as CB_ERR converted to DWORD_PTR. An item whose data was never
// set gives 0.
DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int CComboBox::GetLBText(int index, std::string& text) const {
    KV_ON_UI(GetLBText(index, text));
    auto* c = WidgetAs<QComboBox>(this);
    // On a bad index the caller's string is left as it was. On success the result is the length in
    // UTF-8 bytes, not in characters.
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    text = FromQt(c->itemText(index));
    return static_cast<int>(text.size());
}

std::string CComboBox::GetLBText(int index) const {
    std::string t;
    GetLBText(index, t);
    return t;
}

int CComboBox::FindStringExact(int startAfter, std::string_view text) const {
    KV_ON_UI(FindStringExact(startAfter, text));
    auto* c = WidgetAs<QComboBox>(this);
    if (!c) return CB_ERR;
    const QString t = ToQt(text);
    const int n = c->count();
    // Visits each item once, beginning after startAfter and wrapping round, so startAfter itself
    // is tried last. With three items, -1 gives the order 0, 1, 2, and 1 gives 2, 0, 1. An empty
    // box skips the loop, which also avoids the division by zero.
    for (int k = 1; k <= n; ++k) {
        const int i = (startAfter + k + n) % n;
        if (QString::compare(c->itemText(i), t, Qt::CaseInsensitive) == 0) return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int startAfter, std::string_view text) {
    KV_ON_UI(SelectString(startAfter, text));
    auto* c = WidgetAs<QComboBox>(this);
    if (!c) return CB_ERR;
    const QString t = ToQt(text);
    const int n = c->count();
    for (int k = 1; k <= n; ++k) {
        const int i = (startAfter + k + n) % n;
        // Matches the beginning of the item, where FindStringExact wants the whole text. The
        // selection changes only on a match.
        if (c->itemText(i).startsWith(t, Qt::CaseInsensitive)) return SetCurSel(i);
    }
    return CB_ERR;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* c = WidgetAs<QComboBox>(this);
    if (!c) return CWnd::DefWindowProc(message, wParam, lParam);
    // For the messages that carry an index in wParam, the signed cast brings back -1, which the
    // range checks below then catch.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // Lives until the method returns, so it spans the widget changes made by the cases below.
    Quiet quiet(this);
    switch (message) {
    case CB_ADDSTRING: {
        const QString t = QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : "");
        int at = c->count();
        // Sorting takes place here and not in the widget, so it applies to a direct CB_ADDSTRING
        // as well as to AddString.
        if (Impl()->style & CBS_SORT) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
            at = SortedIndex(items, t);
        }
        // Read before the insertion, because Qt selects the first item put into an empty box and
        // moves the current index by itself. With item 2 selected, inserting at 1 must leave 3
        // selected; inserting at 4 leaves 2.
        const int selected = c->currentIndex();
        c->insertItem(at, t);
        // A new item never selects itself.
        c->setCurrentIndex(selected < 0 ? -1 : (at <= selected ? selected + 1 : selected));
        return at;
    }
    case CB_DELETESTRING:
        if (index < 0 || index >= c->count()) return CB_ERR;
        c->removeItem(index);
        // The answer is the number of items left, so 0 after deleting the last one is a success.
        return c->count();
    case CB_RESETCONTENT:
        c->clear();
        return 0;
    case CB_GETCOUNT:
        return c->count();
    case CB_GETCURSEL:
        return c->currentIndex() < 0 ? CB_ERR : c->currentIndex();
    case CB_SETCURSEL:
        if (index < 0 || index >= c->count()) {
            // Passing -1 is the usual way to clear the selection. It returns CB_ERR too, so that
            // value does not always mean a failure.
            c->setCurrentIndex(-1);
            return CB_ERR;
        }
        c->setCurrentIndex(index);
        return index;
    case CB_SETITEMDATA:
        if (index < 0 || index >= c->count()) return CB_ERR;
        c->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)), Qt::UserRole);
        return 0;
    case CB_GETITEMDATA:
        if (index < 0 || index >= c->count()) return CB_ERR;
        return static_cast<LRESULT>(c->itemData(index, Qt::UserRole).toULongLong());
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::ListBox, "", style, rect, parent, id);
}

int CListBox::AddString(std::string_view text) {
    const std::string t(text);
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str())));
}

// The position is taken as given, without regard to LBS_SORT; a negative index or one past the end
// appends.
int CListBox::InsertString(int index, std::string_view text) {
    KV_ON_UI(InsertString(index, text));
    auto* l = WidgetAs<QListWidget>(this);
    if (!l) return LB_ERR;
    Quiet quiet(this);
    const int at = (index < 0 || index > l->count()) ? l->count() : index;
    l->insertItem(at, ToQt(text));
    return at;
}

int CListBox::DeleteString(UINT index) {
    KV_ON_UI(DeleteString(index));
    auto* l = WidgetAs<QListWidget>(this);
    if (!l || static_cast<int>(index) >= l->count()) return LB_ERR;
    Quiet quiet(this);
    // takeItem removes the item from the list and hands over its ownership, so it has to be
    // deleted here.
    delete l->takeItem(static_cast<int>(index));
    return l->count();
}

void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT, 0, 0); }
int CListBox::GetCount() const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCOUNT, 0, 0)); }
int CListBox::GetCurSel() const { return static_cast<int>(const_cast<CListBox*>(this)->SendMessage(LB_GETCURSEL, 0, 0)); }
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
int CListBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
DWORD_PTR CListBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

std::string CListBox::GetText(int index) const {
    KV_ON_UI(GetText(index));
    auto* l = WidgetAs<QListWidget>(this);
    if (!l || index < 0 || index >= l->count()) return {};
    return FromQt(l->item(index)->text());
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* l = WidgetAs<QListWidget>(this);
    if (!l) return CWnd::DefWindowProc(message, wParam, lParam);
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    Quiet quiet(this);
    switch (message) {
    case LB_ADDSTRING: {
        const QString t = QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : "");
        int at = l->count();
        // The texts are collected anew for each added item, so filling a sorted box costs more the
        // longer it grows.
        if (Impl()->style & LBS_SORT) {
            QStringList items;
            for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
            at = SortedIndex(items, t);
        }
        l->insertItem(at, t);
        return at;
    }
    case LB_RESETCONTENT:
        l->clear();
        return 0;
    case LB_GETCOUNT:
        return l->count();
    case LB_GETCURSEL: {
        // Asks for the selection and not the current row, since a QListWidget can have a current
        // row that is not selected.
        const auto selected = l->selectedItems();
        return selected.isEmpty() ? LB_ERR : l->row(selected.first());
    }
    case LB_SETCURSEL:
        if (index < 0 || index >= l->count()) {
            l->clearSelection();
            // Clearing the selection alone would leave the current row where it was, so both are
            // reset.
            l->setCurrentRow(-1);
            return LB_ERR;
        }
        l->setCurrentRow(index);
        return index;
    case LB_SETITEMDATA:
        if (index < 0 || index >= l->count()) return LB_ERR;
        l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return 0;
    case LB_GETITEMDATA:
        if (index < 0 || index >= l->count()) return LB_ERR;
        return static_cast<LRESULT>(l->item(index)->data(Qt::UserRole).toULongLong());
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::Progress, "", style, rect, parent, id);
}

void CProgressCtrl::SetRange(short lower, short upper) { SetRange32(lower, upper); }

void CProgressCtrl::SetRange32(int lower, int upper) {
    KV_ON_UI(SetRange32(lower, upper));
    // An upper bound below the lower one is raised to it: (10, 5) becomes the range 10 to 10.
    if (auto* p = WidgetAs<QProgressBar>(this)) p->setRange(lower, std::max(lower, upper));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    KV_ON_UI(GetRange(lower, upper));
    lower = upper = 0;
    if (auto* p = WidgetAs<QProgressBar>(this)) {
        lower = p->minimum();
        upper = p->maximum();
    }
}

int CProgressCtrl::SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos), 0)); }

int CProgressCtrl::GetPos() const {
    KV_ON_UI(GetPos());
    auto* p = WidgetAs<QProgressBar>(this);
    // QProgressBar reports one less than its minimum until it has been given a value, so -1 for a
    // range from 0. Callers get the minimum instead.
    return p ? std::max(p->value(), p->minimum()) : 0;
}

// SetPos returns the position before the change, and so does this. The sum is clamped to the range
// in PBM_SETPOS.
int CProgressCtrl::OffsetPos(int delta) { return SetPos(GetPos() + delta); }

int CProgressCtrl::SetStep(int step) {
    KV_ON_UI(SetStep(step));
    auto* p = WidgetAs<QProgressBar>(this);
    if (!p) return 0;
    // The step is kept as a dynamic property on the widget and counts as 10 until set. PBM_STEPIT
    // reads the same property with the same default, so the two must change together.
    const int old = p->property("kvStep").isValid() ? p->property("kvStep").toInt() : 10;
    p->setProperty("kvStep", step);
    return old;
}

int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT, 0, 0)); }

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto* p = WidgetAs<QProgressBar>(this);
    if (!p) return CWnd::DefWindowProc(message, wParam, lParam);
    const int old = std::max(p->value(), p->minimum());
    switch (message) {
    case PBM_SETPOS:
        // QProgressBar ignores a value outside its range, so the position is clamped to the
        // nearest bound first.
        p->setValue(std::clamp(static_cast<int>(static_cast<std::intptr_t>(wParam)), p->minimum(), p->maximum()));
        return old;
    case PBM_SETRANGE:
        // Both bounds are packed into lParam, the lower in the low word. The 16-bit signed casts
        // keep negative bounds: 0xFFF6 is read as -10.
        p->setRange(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                    static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        return 0;
    case PBM_STEPIT: {
        const int step = p->property("kvStep").isValid() ? p->property("kvStep").toInt() : 10;
        int next = old + step;
        // Stepping past the end wraps to the start, as the originals do.
        if (next > p->maximum()) next = p->minimum() + (next - p->maximum());
        // Catches what wrapping does not: a negative step stops at the minimum, and a step larger
        // than the range ends at the maximum.
        p->setValue(std::clamp(next, p->minimum(), p->maximum()));
        return old;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateControl(*this, ControlKind::Spin, "", style, rect, parent, id);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    KV_ON_UI(SetRange32(lower, upper));
    // The bounds are stored as given and may be reversed, such as 100 to 0. The position is not
    // adjusted until it is next set or stepped.
    Impl()->spinLower = lower;
    Impl()->spinUpper = upper;
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    KV_ON_UI(GetRange32(lower, upper));
    lower = Impl()->spinLower;
    upper = Impl()->spinUpper;
}

namespace {
void ShowInBuddy(WndImpl* impl) {
    // The buddy is any CWnd and gets the number as its window text, but only with UDS_SETBUDDYINT.
    if (impl->buddy && (impl->style & UDS_SETBUDDYINT)) impl->buddy->SetWindowText(std::to_string(impl->spinPos));
}
}  // namespace

int CSpinButtonCtrl::SetPos32(int pos) {
    KV_ON_UI(SetPos32(pos));
    WndImpl* impl = Impl();
    const int old = impl->spinPos;
    // std::clamp needs its bounds in order, and the range may be reversed. With 100 to 0,
    // SetPos32(120) gives 100.
    const int lo = std::min(impl->spinLower, impl->spinUpper), hi = std::max(impl->spinLower, impl->spinUpper);
    impl->spinPos = std::clamp(pos, lo, hi);
    ShowInBuddy(impl);
    return old;
}

int CSpinButtonCtrl::GetPos32() const {
    KV_ON_UI(GetPos32());
    return Impl()->spinPos;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    KV_ON_UI(SetBuddy(buddy));
    CWnd* old = Impl()->buddy;
    Impl()->buddy = buddy;
    // The spin button is placed by the buddy's own coordinates, so the two must share a parent
    // widget for this to line up.
    if (buddy && (Impl()->style & UDS_ALIGNRIGHT) && Impl()->widget && buddy->Impl()->widget) {
        // Sit inside the buddy's right edge, the buddy giving up the room.
        QWidget* b = buddy->Impl()->widget.data();
        QWidget* s = Impl()->widget.data();
        // At most half of the buddy is taken. The buddy shrinks first because the next line uses
        // its new width: at x = 10 and 100 wide, with a spin button of 16, it becomes 84 wide and
        // the button sits at x = 94.
        const int w = std::min(s->width(), b->width() / 2);
        b->resize(b->width() - w, b->height());
        s->setGeometry(b->x() + b->width(), b->y(), w, b->height());
    }
    // A new buddy shows the current position at once, without waiting for the first change.
    ShowInBuddy(Impl());
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
    KV_ON_UI(GetBuddy());
    return Impl()->buddy;
}

// Takes the same path as an arrow press, so the parent is asked and may refuse; SetPos32 does not
// ask.
void CSpinButtonCtrl::Step(int delta) {
    KV_ON_UI(Step(delta));
    SpinStep(this, delta);
}

namespace ui_detail {
// An arrow press: UDN_DELTAPOS to the parent (a nonzero answer refuses the
// change), then the new position, shown in the buddy.
void SpinStep(CWnd* spin, int delta) {
    WndImpl* impl = spin->Impl();
    // The up arrow moves toward the upper bound, whichever way round the range is.
    const int direction = impl->spinUpper >= impl->spinLower ? 1 : -1;
    NMUPDOWN nm;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = impl->spinPos;
    nm.iDelta = delta * direction;
    if (NotifyParentNm(spin, &nm.hdr) != 0) return;
    const int lo = std::min(impl->spinLower, impl->spinUpper), hi = std::max(impl->spinLower, impl->spinUpper);
    // iDelta is read again after the notification, so a parent that changes it in the structure
    // changes the size of the step.
    impl->spinPos = std::clamp(impl->spinPos + nm.iDelta, lo, hi);
    ShowInBuddy(impl);
}
}  // namespace ui_detail
