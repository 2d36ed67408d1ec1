// CWnd's window operations over the QWidget it stands for.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstring>

#include "control_widgets.h"
#include "ui_thread.h"
#include "wnd_impl.h"

using namespace ui_detail;

namespace {
// The widget that last took the focus. Being a QPointer it turns null by itself when the widget is
// deleted, so GetFocus can fall back on it without meeting a dead pointer.
QPointer<QWidget> g_lastFocus;

// Takes the length from the view, which need not end in a zero byte. Text is UTF-8 on the
// program's side and UTF-16 in Qt, so lengths differ between the two.
QString ToQt(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQt(const QString& s) { return s.toUtf8().toStdString(); }
}  // namespace

namespace ui_detail {
void NoteFocus(QWidget* w) { g_lastFocus = w; }
}  // namespace ui_detail

CWnd::CWnd() : impl_(std::make_unique<WndImpl>(this)) {}

// The flag goes up before the teardown starts, so that code run by it can tell a dying object from
// a live one. The derived parts are already gone here: a virtual call made from now on reaches
// CWnd's own version.
CWnd::~CWnd() {
    if (impl_->handle) {
        impl_->destroying = true;
        DestroyWindow();
    }
}

BOOL CWnd::Create(const char*, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, nullptr, windowName, style, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char*, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id) {
    // Off the UI thread the macro returns from here with the result of the same call made over
    // there, so the lines below run on the UI thread, or on the caller's when there is none. The
    // caller waits meanwhile, which keeps its rect and strings valid.
    KV_ON_UI(CreateEx(exStyle, nullptr, windowName, style, rect, parent, id));
    // One object stands for one window at a time: a second create fails and leaves the first
    // window as it was.
    if (impl_->handle) return FALSE;
    QWidget* parentWidget = ParentClientWidget(parent);
    // Without WS_CHILD a missing parent is allowed, and the widget becomes a top-level window.
    if ((style & WS_CHILD) && !parentWidget) return FALSE;
    auto* widget = new QWidget(parentWidget);
    // RECT holds edges while Qt wants a size: left 10 and right 110 give a width of 100.
    widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    widget->setProperty("kvText", QString::fromUtf8(windowName ? windowName : ""));
    // Attached before it is shown, so that events raised by show() find the widget already tied to
    // this object.
    Attach(this, widget, ControlKind::Custom, static_cast<int>(id), style);
    impl_->exStyle = exStyle;
    if (style & WS_DISABLED) widget->setEnabled(false);
    if (style & WS_VISIBLE) widget->show();
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    KV_ON_UI(DestroyWindow());
    if (!impl_->handle) return FALSE;
    // The WM_DESTROY handler may delete the widget; the QPointer then reads null and the block
    // below is skipped.
    QPointer<QWidget> widget = impl_->widget;
    bool handled = false;
    DispatchFromQt(this, WM_DESTROY, 0, 0, &handled);
    if (widget) {
        widget->hide();
        // Children first: their objects learn that their windows are gone.
        const auto children = widget->findChildren<QWidget*>();
        // findChildren goes down through all levels, so controls nested in other controls are
        // detached too. This object is left out, as its own detach has to come last.
        for (QWidget* child : children) {
            if (CWnd* c = WndOfWidget(child); c && c != this) DetachWindow(c, true);
        }
        // Deleted only once control is back in the event loop, because this call may come from one
        // of the widget's own event handlers.
        widget->deleteLater();
    }
    // Nothing after this may touch a member, hence the constant result.
    DetachWindow(this, true);   // may delete this
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    KV_ON_UI(SubclassDlgItem(id, parent));
    if (!parent || impl_->handle) return FALSE;
    CWnd* current = parent->GetDlgItem(static_cast<int>(id));
    if (!current || current == this) return current == this;
    // All that is needed from the old object is copied out first: it may be gone once the parent
    // lets go of it below, and `from` with it.
    WndImpl* from = current->Impl();
    QWidget* widget = from->widget.data();
    const ControlKind kind = from->kind;
    const DWORD style = from->style;
    // These values live in the object and not in the widget, so they would be lost with the
    // placeholder. Text, position and enabled state stay with the widget and need no copy.
    impl_->buddy = from->buddy;
    impl_->spinLower = from->spinLower;
    impl_->spinUpper = from->spinUpper;
    impl_->spinPos = from->spinPos;
    impl_->bitmap = from->bitmap;
    impl_->font = from->font;
    // The placeholder made from the template goes; the object takes its place.
    DetachWindow(current, false);
    // Erasing the entry gives up the parent's hold on the placeholder. The detach has to come
    // before it, since a CWnd that still has a handle destroys its window in its destructor.
    if (WndImpl* parentImpl = parent->Impl()) {
        auto& owned = parentImpl->ownedChildren;
        for (auto it = owned.begin(); it != owned.end(); ++it) {
            if (it->get() == current) {
                owned.erase(it);
                break;
            }
        }
    }
    Attach(this, widget, kind, static_cast<int>(id), style);
    return TRUE;
}

HWND CWnd::Detach() {
    KV_ON_UI(Detach());
    // Read before the detach, while the object still has it. The widget is not destroyed here.
    HWND h = impl_->handle;
    DetachWindow(this, false);
    return h;
}

// ---------------------------------------------------------------------------
int CWnd::GetDlgCtrlID() const {
    KV_ON_UI(GetDlgCtrlID());
    return impl_->id;
}

int CWnd::SetDlgCtrlID(int id) {
    KV_ON_UI(SetDlgCtrlID(id));
    int old = impl_->id;
    impl_->id = id;
    return old;
}

CWnd* CWnd::GetParent() const {
    KV_ON_UI(GetParent());
    if (!impl_->widget) return nullptr;
    return NearestWnd(impl_->widget->parentWidget());
}

CWnd* CWnd::GetTopLevelParent() const {
    KV_ON_UI(GetTopLevelParent());
    if (!impl_->widget) return nullptr;
    return NearestWnd(impl_->widget->window());
}

CWnd* CWnd::GetDlgItem(int id) const {
    KV_ON_UI(GetDlgItem(id));
    if (!impl_->widget) return nullptr;
    // Only direct children are searched: a control inside another control is not found from the
    // dialog. Where two share an id, the first in Qt's child order wins.
    const auto children = impl_->widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        CWnd* c = WndOfWidget(child);
        if (c && c->Impl()->id == id) return c;
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
    KV_ON_UI(IsChild(wnd));
    if (!wnd || !impl_->widget || !wnd->impl_->widget) return FALSE;
    // True at any depth within the same window; a widget does not count as its own child.
    return impl_->widget->isAncestorOf(wnd->impl_->widget.data()) ? TRUE : FALSE;
}

BOOL CWnd::IsWindow() const {
    KV_ON_UI(IsWindow());
    return impl_->handle ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
void CWnd::SetWindowText(std::string_view text) {
    KV_ON_UI(SetWindowText(text));
    QWidget* w = impl_->widget.data();
    if (!w) return;
    QString t = ToQt(text);
    // The order of these tests has to match GetWindowText, so that a text is read back from the
    // place it was written to.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(t);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(t);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(t);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An unchanged text leaves the caret and the selection where the user has them.
        if (edit->text() == t) return;
        if (auto* limited = dynamic_cast<KLineEdit*>(edit)) limited->SetTextWhole(t);
        else edit->setText(t);
        // From its first character, the caret before it, as the native edit
        // shows a set text: Qt leaves the caret at the end, which scrolls a
        // text wider than the edit to its tail ("lot calibrated" for "Not
        // calibrated", "00.00000000" for 100.00000000).
        edit->setCursorPosition(0);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        // Qt parts lines with a single "\n", the callers with "\r\n". GetWindowText turns them
        // back, so "a\r\nb" is held as three characters and returned as four.
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        multi->setPlainText(t);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable()) combo->setEditText(t);
    } else if (w->isWindow() || impl_->isDialog) {
        w->setWindowTitle(t);
        w->setProperty("kvText", t);
    } else {
        // A plain widget has no text of its own, so a property holds it. Setting a property draws
        // nothing, hence the update().
        w->setProperty("kvText", t);
        w->update();
    }
}

std::string CWnd::GetWindowText() const {
    KV_ON_UI(GetWindowText());
    QWidget* w = impl_->widget.data();
    if (!w) return {};
    if (auto* label = qobject_cast<QLabel*>(w)) return FromQt(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return FromQt(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) return FromQt(group->title());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromQt(edit->text());
    if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        QString t = multi->toPlainText();
        t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        return FromQt(t);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) return FromQt(combo->currentText());
    if (impl_->isDialog || w->isWindow()) return FromQt(w->windowTitle());
    return FromQt(w->property("kvText").toString());
}

int CWnd::GetWindowText(char* buffer, int size) const {
    if (!buffer || size <= 0) return 0;
    std::string t = GetWindowText();
    // One byte is kept for the terminator: "abcdef" into a buffer of 4 gives "abc" and returns 3.
    // Sizes count bytes of UTF-8, not characters.
    const auto n = static_cast<int>(std::min<std::size_t>(t.size(), static_cast<std::size_t>(size - 1)));
    std::memcpy(buffer, t.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

// In bytes of UTF-8, with each line break of a multi-line edit counted as two.
int CWnd::GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }

void CWnd::SetDlgItemText(int id, std::string_view text) {
    KV_ON_UI(SetDlgItemText(id, text));
    if (CWnd* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(int id) const {
    KV_ON_UI(GetDlgItemText(id));
    CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : std::string();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
    SetDlgItemText(id, isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value));
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    std::string t = GetDlgItemText(id);
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // At least one digit must have been read, but text after the number is let through: "12 mm"
    // gives 12. "abc" fails, and so does "-5" unless isSigned is set. As failure also returns 0,
    // only `translated` tells it from a real zero.
    bool ok = end && end != t.c_str() && (isSigned || v >= 0);
    if (translated) *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
    KV_ON_UI(CheckDlgButton(id, check));
    if (CWnd* item = GetDlgItem(id)) item->SendMessage(BM_SETCHECK, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    KV_ON_UI(IsDlgButtonChecked(id));
    CWnd* item = GetDlgItem(id);
    return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    KV_ON_UI(CheckRadioButton(firstId, lastId, checkId));
    // Walks the whole range, so the ids of a group must be consecutive; ids without a control are
    // passed over.
    for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    KV_ON_UI(GetCheckedRadioButton(firstId, lastId));
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id)) return id;
    return 0;
}

// ---------------------------------------------------------------------------
BOOL CWnd::EnableWindow(BOOL enable) {
    KV_ON_UI(EnableWindow(enable));
    QWidget* w = impl_->widget.data();
    if (!w) return FALSE;
    // This attribute marks a widget disabled in its own right. isEnabled() would also be false
    // under a disabled parent, and the returned former state would then be wrong.
    const bool wasDisabled = w->testAttribute(Qt::WA_ForceDisabled);
    w->setEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    KV_ON_UI(IsWindowEnabled());
    QWidget* w = impl_->widget.data();
    // A control in a disabled dialog still counts as enabled here, unless it was disabled itself.
    return w && !w->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int cmd) {
    KV_ON_UI(ShowWindow(cmd));
    QWidget* w = impl_->widget.data();
    if (!w) return FALSE;
    // The widget's own flag, not what is on the screen: a control counts as shown even while its
    // dialog is hidden. IsWindowVisible asks for the parents too.
    const bool wasVisible = !w->isHidden();
    if (cmd == SW_HIDE) {
        w->hide();
    } else {
        // Has to be set before show(), which looks at it when deciding whether to activate the
        // window.
        if (cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWNA) w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
        if (cmd == SW_SHOW || cmd == SW_SHOWNORMAL) w->raise();
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    KV_ON_UI(IsWindowVisible());
    QWidget* w = impl_->widget.data();
    return w && w->isVisible() ? TRUE : FALSE;
}

DWORD CWnd::GetStyle() const {
    KV_ON_UI(GetStyle());
    QWidget* w = impl_->widget.data();
    // The stored copy of these two bits may be out of date, as the widget can be shown or disabled
    // without it. They are taken from the widget below, and so is an edit's read-only bit.
    DWORD style = impl_->style & ~(WS_VISIBLE | WS_DISABLED);
    if (!w) return style;
    if (!w->isHidden()) style |= WS_VISIBLE;
    if (w->testAttribute(Qt::WA_ForceDisabled)) style |= WS_DISABLED;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) style = edit->isReadOnly() ? (style | ES_READONLY) : (style & ~ES_READONLY);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(w))
        style = multi->isReadOnly() ? (style | ES_READONLY) : (style & ~ES_READONLY);
    return style;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    KV_ON_UI(ModifyStyle(remove, add, 0));
    QWidget* w = impl_->widget.data();
    if (!w) return FALSE;
    const DWORD before = GetStyle();
    // Removal comes first, so a bit named in both `remove` and `add` ends up set.
    const DWORD after = (before & ~remove) | add;
    impl_->style = after;
    // The exclusive or leaves only the bits that changed, so the widget is touched only for a real
    // change. Style bits other than the three tested here are just stored.
    if ((before ^ after) & WS_VISIBLE) w->setVisible((after & WS_VISIBLE) != 0);
    if ((before ^ after) & WS_DISABLED) w->setEnabled((after & WS_DISABLED) == 0);
    if (impl_->kind == ControlKind::Edit && ((before ^ after) & ES_READONLY))
        SendMessage(EM_SETREADONLY, (after & ES_READONLY) ? TRUE : FALSE, 0);
    return before != after ? TRUE : FALSE;
}

DWORD CWnd::GetExStyle() const {
    KV_ON_UI(GetExStyle());
    return impl_->exStyle;
}

// ---------------------------------------------------------------------------
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    KV_ON_UI(MoveWindow(x, y, width, height, repaint));
    if (QWidget* w = impl_->widget.data()) w->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void CWnd::MoveWindow(const RECT& r, BOOL repaint) { MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint); }

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    KV_ON_UI(SetWindowPos(insertAfter, x, y, cx, cy, flags));
    QWidget* w = impl_->widget.data();
    if (!w) return FALSE;
    // The SWP_NO flags work by exclusion: with flags 0 the window is moved, resized and, if
    // insertAfter is null, raised. Showing comes last, so that it appears in its new place.
    if (!(flags & SWP_NOMOVE)) w->move(x, y);
    if (!(flags & SWP_NOSIZE)) w->resize(std::max(0, cx), std::max(0, cy));
    if (!(flags & SWP_NOZORDER) && !insertAfter) w->raise();
    if (flags & SWP_HIDEWINDOW) w->hide();
    if (flags & SWP_SHOWWINDOW) {
        if (flags & SWP_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
    }
    return TRUE;
}

void CWnd::GetWindowRect(RECT* rect) const {
    KV_ON_UI(GetWindowRect(rect));
    QWidget* w = impl_->widget.data();
    if (!rect) return;
    if (!w) {
        *rect = RECT{};
        return;
    }
    // Right and bottom lie just past the last pixel: an 80 by 20 widget at (100, 50) gives 100,
    // 50, 180, 70.
    const QPoint origin = w->mapToGlobal(QPoint(0, 0));
    *rect = CRect(origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height());
}

void CWnd::GetClientRect(RECT* rect) const {
    KV_ON_UI(GetClientRect(rect));
    if (!rect) return;
    // Client() is asked only while the widget lives; without one the rectangle is empty.
    QWidget* c = impl_->widget ? impl_->Client() : nullptr;
    *rect = c ? CRect(0, 0, c->width(), c->height()) : CRect();
}

void CWnd::ClientToScreen(POINT* p) const {
    KV_ON_UI(ClientToScreen(p));
    QWidget* c = impl_->widget ? impl_->Client() : nullptr;
    // Without a window the point stays as it was.
    if (!p || !c) return;
    const QPoint g = c->mapToGlobal(QPoint(p->x, p->y));
    p->x = g.x();
    p->y = g.y();
}

void CWnd::ClientToScreen(RECT* r) const {
    if (!r) return;
    // Both corners go through the POINT version, which carries itself to the UI thread, so no
    // KV_ON_UI is needed here.
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *r = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::ScreenToClient(POINT* p) const {
    KV_ON_UI(ScreenToClient(p));
    QWidget* c = impl_->widget ? impl_->Client() : nullptr;
    if (!p || !c) return;
    const QPoint l = c->mapFromGlobal(QPoint(p->x, p->y));
    p->x = l.x();
    p->y = l.y();
}

void CWnd::ScreenToClient(RECT* r) const {
    if (!r) return;
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *r = CRect(a.x, a.y, b.x, b.y);
}

// ---------------------------------------------------------------------------
void CWnd::Invalidate(BOOL) {
    KV_ON_UI(Invalidate(TRUE));
    // Only asks for a paint: Qt draws later from the event loop and merges several requests into
    // one. UpdateWindow paints before it returns.
    if (QWidget* w = impl_->widget.data()) w->update();
}

void CWnd::InvalidateRect(const RECT* rect, BOOL) {
    KV_ON_UI(InvalidateRect(rect, TRUE));
    QWidget* w = impl_->widget.data();
    if (!w) return;
    if (rect) w->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else w->update();
}

void CWnd::UpdateWindow() {
    KV_ON_UI(UpdateWindow());
    if (QWidget* w = impl_->widget.data(); w && w->isVisible()) w->repaint();
}

BOOL CWnd::RedrawWindow(const RECT* rect, const void*, UINT flags) {
    KV_ON_UI(RedrawWindow(rect, nullptr, flags));
    QWidget* w = impl_->widget.data();
    if (!w) return FALSE;
    // Without RDW_UPDATENOW the marked part waits for the event loop.
    if (flags & RDW_INVALIDATE) InvalidateRect(rect, TRUE);
    if ((flags & RDW_UPDATENOW) && w->isVisible()) w->repaint();
    return TRUE;
}

void CWnd::SetRedraw(BOOL redraw) {
    KV_ON_UI(SetRedraw(redraw));
    // Turning updates back on makes Qt repaint the widget, so changes made in between show without
    // a further Invalidate.
    if (QWidget* w = impl_->widget.data()) w->setUpdatesEnabled(redraw != FALSE);
}

// ---------------------------------------------------------------------------
CWnd* CWnd::SetFocus() {
    KV_ON_UI(SetFocus());
    // Asked before the focus moves, as it is the return value.
    CWnd* previous = GetFocus();
    if (QWidget* w = impl_->widget.data()) {
        w->setFocus(Qt::OtherFocusReason);
        g_lastFocus = w;
    }
    return previous;
}

CWnd* CWnd::GetFocus() {
    return ui_detail::OnUi([]() -> CWnd* {
        QWidget* w = QApplication::focusWidget();
        // Qt reports no focus widget while none of the program's windows is active; the last one
        // noted then stands in.
        if (!w) w = g_lastFocus.data();
        return NearestWnd(w);
    });
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    KV_ON_UI(SetFont(font, redraw));
    // Only the pointer is kept, so the font must outlive its use here. A null font clears it but
    // leaves the widget's look alone, and GetFont then describes the widget's own font.
    impl_->font = font;
    if (QWidget* w = impl_->widget.data(); w && font) ApplyFont(w, font);
}

CFont* CWnd::GetFont() const {
    KV_ON_UI(GetFont());
    if (impl_->font) return impl_->font;
    QWidget* w = impl_->widget.data();
    if (!w) return nullptr;
    const QFont f = w->font();
    LOGFONT lf;
    // A negative height means the size of the characters without the extra leading. Qt gives no
    // pixel size for a font set in points, which is then converted at 96 dpi: 9 points give 12
    // pixels and lfHeight -12.
    lf.lfHeight = -(f.pixelSize() > 0 ? f.pixelSize() : static_cast<int>(f.pointSizeF() * 96 / 72 + 0.5));
    lf.lfWeight = f.weight();
    lf.lfItalic = f.italic() ? 1 : 0;
    const QByteArray face = f.family().toUtf8();
    std::strncpy(lf.lfFaceName, face.constData(), sizeof(lf.lfFaceName) - 1);
    // The object owns this font and replaces it on the next such call, so the returned pointer
    // holds only until then and the caller must not delete it.
    impl_->ownFont = std::make_unique<CFont>();
    impl_->ownFont->CreateFontIndirect(&lf);
    return impl_->ownFont.get();
}
