// CDialog: modal and modeless dialogs built from a template.
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/controls.h"
#include "ui_thread.h"
#include "wnd_impl.h"

using namespace ui_detail;

// Builds dialogs from templates and runs them, modal or modeless. Create makes the window,
// attaches it, builds the controls and then calls OnInitDialog, whose default fills the controls
// through UpdateData and DoDataExchange. DoModal wraps Create and blocks until EndDialog or the
// closing of the window ends it. Enter, Escape and WM_CLOSE are turned into WM_COMMAND, so they
// reach OnOK and OnCancel by the same message map as a button. The DDX functions at the end copy
// one value each, in the direction held by the CDataExchange.
CRect DialogUnitsToPixels(const RECT& r) {
    // Integer division drops the fraction: 186 by 95 units gives 279 by 154 pixels.
    return CRect(r.left * 6 / 4, r.top * 13 / 8, r.right * 6 / 4, r.bottom * 13 / 8);
}

namespace {

CRect ControlRect(const ControlTemplate& c) {
    // The edges are converted, not the width, so controls that touch in the template still touch
    // in pixels. With x = 7 and cx = 15 the edges are 10 and 33, a width of 23, where converting
    // 15 alone would give 22.
    const CRect px = DialogUnitsToPixels(CRect(c.x, c.y, c.x + c.cx, c.y + c.cy));
    return px;
}

// Builds the template's controls on the dialog's widget; each gets a
// placeholder object until DDX_Control binds a member to it.
void BuildControls(CWnd* dialog, const DialogTemplate& tpl) {
    WndImpl* impl = dialog->Impl();
    QWidget* parent = impl->widget.data();
    QButtonGroup* radios = nullptr;
    CWnd* previous = nullptr;
    for (const ControlTemplate& c : tpl.controls) {
        QWidget* w = CreateControlWidget(c.kind, c.text, c.style, parent);
        if (!w) continue;
        CRect r = ControlRect(c);
        if (c.kind == ControlKind::ComboBox) {
            // The template gives the height with the list dropped down; the
            // closed box is one line high.
            r.bottom = r.top + std::min(r.Height(), std::max(w->sizeHint().height(), 21));
        }
        w->setGeometry(r.left, r.top, r.Width(), r.Height());
        std::unique_ptr<CWnd> object = MakeControlObject(c.kind);
        // Attaching has to come before SetBuddy below, which reads the widget of the spin button.
        Attach(object.get(), w, c.kind, c.id, c.style | WS_CHILD);
        if (c.style & WS_DISABLED) w->setEnabled(false);
        if (c.style & CTL_HIDDEN) w->hide();
        // Radio buttons are exclusive within a run that starts at WS_GROUP.
        if (c.style & WS_GROUP) radios = nullptr;
        const DWORD bs = c.style & BS_TYPEMASK;
        if (c.kind == ControlKind::Button && (bs == BS_RADIOBUTTON || bs == BS_AUTORADIOBUTTON)) {
            if (!radios) {
                radios = new QButtonGroup(parent);
                radios->setExclusive(true);
            }
            radios->addButton(static_cast<QAbstractButton*>(w));
        } else if (c.kind != ControlKind::Static) {
            // A static between two radio buttons does not end the run, but any other control does.
            radios = nullptr;
        }
        // The automatic buddy is the control built just before this one, so the order in the
        // template matters.
        if (c.kind == ControlKind::Spin && (c.style & UDS_AUTOBUDDY) && previous) {
            static_cast<CSpinButtonCtrl*>(object.get())->SetBuddy(previous);
        }
        previous = object.get();
        // The dialog owns the object from here on. Moving the unique_ptr does not move the object,
        // so previous stays valid.
        impl->ownedChildren.push_back(std::move(object));
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
// Only the template's address is kept, so the template must live at least until the dialog has
// been created.
CDialog::CDialog(const DialogTemplate& tpl, CWnd* parent) : m_template(&tpl), m_pParentWnd(parent) {}
CDialog::~CDialog() = default;

BOOL CDialog::Create(CWnd* parent) {
    if (!m_template) return FALSE;
    return Create(*m_template, parent ? parent : m_pParentWnd);
}

BOOL CDialog::Create(const DialogTemplate& tpl, CWnd* parent) {
    KV_ON_UI(Create(tpl, parent));
    // An object holds one window at a time; it must be destroyed before Create can succeed again.
    if (Impl()->handle) return FALSE;
    m_template = &tpl;
    m_pParentWnd = parent;
    QWidget* parentWidget = ParentClientWidget(parent);
    const bool child = (tpl.style & WS_CHILD) != 0;
    if (child && !parentWidget) return FALSE;
    QWidget* w = nullptr;
    if (child) {
        w = new QWidget(parentWidget);
        // An explicit hide keeps Qt from showing the page by itself when its parent is shown.
        w->hide();
    } else {
        auto* d = new QDialog(parentWidget ? parentWidget->window() : nullptr);
        d->setSizeGripEnabled(false);
        w = d;
    }
    Impl()->isDialog = true;
    // Set before the controls are built, because child widgets inherit the font and a combo box's
    // height depends on its size hint.
    w->setFont(DialogFont(tpl.fontFace, tpl.fontPoints));
    const CRect size = DialogUnitsToPixels(CRect(0, 0, tpl.cx, tpl.cy));
    if (child) w->resize(size.Width(), size.Height());
    else w->setFixedSize(size.Width(), size.Height());
    w->setWindowTitle(QString::fromUtf8(tpl.caption ? tpl.caption : ""));
    Attach(this, w, ControlKind::Custom, 0, tpl.style);
    BuildControls(this, tpl);
    // OnInitDialog may be overridden and may close or destroy the dialog. The QPointer turns null
    // if the widget is deleted, so it can be checked afterwards.
    QPointer<QWidget> guard(w);
    const BOOL focusFirst = OnInitDialog();
    if (!guard || !Impl()->handle) return FALSE;   // destroyed during initialisation
    // A child dialog (a page in the frame's view) is part of the window that
    // holds it, as a dialog made as a control is: it takes no focus of its
    // own when it is made.  The focus stays where the user put it (the tree
    // item clicked); given to the page's first control, a combo box, it
    // would take the next wheel notch or arrow key as a new choice.  A page
    // that wants the focus somewhere puts it there itself.
    if (focusFirst && !child) NextDlgCtrl();
    // A modal dialog is not shown here; exec() in DoModal does that.
    if ((tpl.style & WS_VISIBLE) && !Impl()->modal) w->show();
    return TRUE;
}

std::intptr_t CDialog::DoModal() {
    KV_ON_UI(DoModal());
    if (!m_template || Impl()->handle) return -1;
    // Set before Create, which leaves the showing to exec() for a modal dialog, and before
    // OnInitDialog, where EndDialog may already be called.
    Impl()->modal = true;
    Impl()->endRequested = false;
    // The answer if the dialog goes away without a call to EndDialog.
    Impl()->modalResult = IDCANCEL;
    if (!Create(*m_template, m_pParentWnd)) {
        Impl()->modal = false;
        return -1;
    }
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(Impl()->widget.data());
    // If OnInitDialog has already ended the dialog, exec() must not start, as nothing would end it
    // again.
    if (dialog && !Impl()->endRequested) {
        dialog->setModal(true);
        dialog->exec();
    }
    const int result = Impl()->modalResult;
    // The window may have been destroyed while the dialog ran, so the handle is checked first.
    if (Impl()->handle) DestroyWindow();
    Impl()->modal = false;
    return result;
}

void CDialog::EndDialog(int result) {
    KV_ON_UI(EndDialog(result));
    Impl()->modalResult = result;
    Impl()->endRequested = true;
    if (auto* dialog = qobject_cast<QDialog*>(Impl()->widget.data()); dialog && Impl()->modal) {
        dialog->done(result);
    } else if (Impl()->widget) {
        // A modeless dialog is only hidden. Its window and controls stay until DestroyWindow is
        // called.
        Impl()->widget->hide();
    }
}

BOOL CDialog::IsModal() const {
    KV_ON_UI(IsModal());
    return Impl()->modal ? TRUE : FALSE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    // TRUE lets Create give the focus to the first control. An override that sets the focus itself
    // returns FALSE.
    return TRUE;
}

void CDialog::OnOK() {
    // The members are filled while the controls still exist, so a caller of DoModal can read them
    // after it returns.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL save) {
    KV_ON_UI(UpdateData(save));
    // With save TRUE, values go from the controls to the members; with FALSE, the other way.
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::MapDialogRect(RECT* rect) const {
    if (rect) *rect = DialogUnitsToPixels(*rect);
}

void CDialog::NextDlgCtrl() const {
    KV_ON_UI(NextDlgCtrl());
    QWidget* w = Impl()->widget.data();
    if (!w) return;
    // Starts from the dialog's own widget, not from the focused control, so it finds the first
    // enabled tab stop. Qt's focus chain is a ring through the whole window: the ancestor test
    // skips widgets outside the dialog, and coming back to w ends the search.
    QWidget* target = w->nextInFocusChain();
    while (target && target != w && !(target->focusPolicy() & Qt::TabFocus && target->isEnabled() && w->isAncestorOf(target)))
        target = target->nextInFocusChain();
    if (target && target != w) {
        target->setFocus(Qt::TabFocusReason);
        NoteFocus(target);
    }
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control) control->SetFocus();
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    if (msg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        // Sent even if the dialog has no cancel button; lParam is then 0.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    cancel ? reinterpret_cast<LPARAM>(cancel->m_hWnd.load()) : 0);
        return TRUE;
    }
    if (msg->wParam != VK_RETURN) return FALSE;
    CWnd* focus = WndOfHandle(msg->hwnd);
    if (focus && focus != this) {
        if (auto* button = qobject_cast<QPushButton*>(focus->Impl()->widget.data())) {
            // Enter presses the focused push button rather than the default one. If it is
            // disabled, the key is used up without effect.
            if (button->isEnabled()) button->click();
            return TRUE;
        }
        // Such an edit takes Enter as a line break, so the key is passed on to it.
        if (qobject_cast<QPlainTextEdit*>(focus->Impl()->widget.data()) && (focus->GetStyle() & ES_WANTRETURN))
            return FALSE;
    }
    // The default push button, or IDOK.
    int id = IDOK;
    CWnd* button = nullptr;
    const auto children = Impl()->widget->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    for (QPushButton* b : children) {
        if (b->isDefault()) {
            button = WndOfWidget(b);
            if (button) id = button->GetDlgCtrlID();
            break;
        }
    }
    if (!button) button = GetDlgItem(IDOK);
    // A disabled default button blocks Enter. Without a button at all, the command is still sent
    // with IDOK.
    if (button && !button->IsWindowEnabled()) return TRUE;
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                button ? reinterpret_cast<LPARAM>(button->m_hWnd.load()) : 0);
    return TRUE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // Closing the window counts as Cancel, so an override of OnCancel can keep the dialog
        // open.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // The exchange runs on each UpdateData, but a control is bound only the first time; after that
    // it has a window.
    if (!dx || !dx->m_pDlgWnd || control.m_hWnd.load()) return;
    control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    if (dx->m_bSaveAndValidate) value = dx->m_pDlgWnd->GetDlgItemText(id);
    else dx->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    if (dx->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        const int v = static_cast<int>(dx->m_pDlgWnd->GetDlgItemInt(id, &ok, TRUE));
        // Text that is not a number leaves the member at its old value.
        if (ok) value = v;
    } else {
        dx->m_pDlgWnd->SetDlgItemText(id, std::to_string(value));
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->m_bSaveAndValidate) value = static_cast<int>(dx->m_pDlgWnd->IsDlgButtonChecked(id));
    else dx->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    CWnd* item = dx->m_pDlgWnd->GetDlgItem(id);
    if (!item) return;
    // With nothing selected the member becomes CB_ERR, and writing that back as an index clears
    // the selection again.
    if (dx->m_bSaveAndValidate) index = static_cast<int>(item->SendMessage(CB_GETCURSEL, 0, 0));
    else item->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
