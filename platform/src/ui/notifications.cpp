// Qt signals become control notifications here, and only here: a click is
// BN_CLICKED, a changed edit EN_CHANGE, a user's choice in a combo box
// CBN_SELCHANGE, and so on, sent to the parent as WM_COMMAND or WM_NOTIFY.
// Programmatic changes made by the layer (inside a Quiet scope) notify nothing,
// except where the originals do (an edit's EN_CHANGE on SetWindowText).
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "control_widgets.h"
#include "platform/ui/controls.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/treectrl.h"
#include "wnd_impl.h"

namespace ui_detail {

// Declared outside the unnamed namespace so that it names the ui_detail function with external
// linkage, not a new one local to this file.
void SpinStep(CWnd* spin, int delta);

namespace {

// Runs `f` with the window that now owns `widget` (an object may be bound
// to the control after the connection was made).
template <class F>
auto WithWnd(QWidget* widget, F f) {
    // The returned callable takes no arguments, which Qt accepts for a signal that carries some. A
    // handler that needs the signal's values must connect its own lambda, as the tree control
    // does.
    return [widget, f] {
        if (CWnd* wnd = WndOfWidget(widget)) f(wnd);
    };
}

void Command(QWidget* widget, UINT code) {
    // The window is looked up when the signal fires, and NotifyParent then drops the call if the
    // control is quiet or detached.
    if (CWnd* wnd = WndOfWidget(widget)) NotifyParent(wnd, code);
}

}  // namespace

// Attach calls this once per widget, so the callbacks must not hold on to a window, only to the
// widget. Each connection has the control as its context object and ends when the control is
// destroyed.
void ConnectNotifications(CWnd*, QWidget* widget, ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
        if (auto* b = qobject_cast<QAbstractButton*>(widget))
            QObject::connect(b, &QAbstractButton::clicked, b, [widget] { Command(widget, BN_CLICKED); });
        break;
    case ControlKind::Edit:
        // One control kind covers two widgets, single-line and multi-line, and both report the
        // same EN_CHANGE.
        if (auto* e = qobject_cast<QLineEdit*>(widget)) {
            QObject::connect(e, &QLineEdit::textChanged, e, [widget] { Command(widget, EN_CHANGE); });
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) {
            QObject::connect(m, &QPlainTextEdit::textChanged, m, [widget] { Command(widget, EN_CHANGE); });
        }
        break;
    case ControlKind::ComboBox:
        if (auto* c = qobject_cast<KComboBox*>(widget)) {
            // Qt emits this for changes made in code as well as by the user. Only the quiet count
            // checked in NotifyParent tells them apart, so code that fills or selects silently
            // must raise it first.
            QObject::connect(c, &QComboBox::currentIndexChanged, c, [widget] { Command(widget, CBN_SELCHANGE); });
            QObject::connect(c, &QComboBox::editTextChanged, c, [widget] { Command(widget, CBN_EDITCHANGE); });
            // Opening and closing the list are reported through callback members of KComboBox, not
            // through signals, so assigning them again replaces these.
            c->onDropDown = [widget] { Command(widget, CBN_DROPDOWN); };
            c->onCloseUp = [widget] { Command(widget, CBN_CLOSEUP); };
        }
        break;
    case ControlKind::ListBox:
        if (auto* l = qobject_cast<QListWidget*>(widget)) {
            QObject::connect(l, &QListWidget::currentRowChanged, l, [widget] { Command(widget, LBN_SELCHANGE); });
            QObject::connect(l, &QListWidget::itemDoubleClicked, l, [widget] { Command(widget, LBN_DBLCLK); });
        }
        break;
    case ControlKind::ListCtrl:
        if (auto* t = qobject_cast<QTreeWidget*>(widget)) {
            QObject::connect(t, &QTreeWidget::currentItemChanged, t, WithWnd(widget, [t](CWnd* wnd) {
                NMLISTVIEW nm;
                nm.hdr.code = LVN_ITEMCHANGED;
                // The row is read from the widget because WithWnd passes no signal arguments. It
                // is -1 when nothing is current, for example after the list is emptied, so
                // handlers must check it before using it as an index.
                nm.iItem = t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
                nm.uNewState = LVIS_SELECTED;
                nm.uChanged = LVIF_STATE;
                NotifyParentNm(wnd, &nm.hdr);
            }));
        }
        break;
    case ControlKind::TreeCtrl:
        if (auto* t = qobject_cast<QTreeWidget*>(widget)) {
            QObject::connect(t, &QTreeWidget::currentItemChanged, t,
                             [widget](QTreeWidgetItem* now, QTreeWidgetItem* before) {
                                 CWnd* wnd = WndOfWidget(widget);
                                 // The widget may have no window bound to it at this moment, in
                                 // which case the change is not reported.
                                 if (!wnd) return;
                                 NMTREEVIEW nm;
                                 nm.hdr.code = TVN_SELCHANGED;
                                 // The item handle is the Qt item pointer itself, so it is valid
                                 // only as long as the item exists. It is null when no item is
                                 // current.
                                 nm.itemNew.hItem = reinterpret_cast<HTREEITEM>(now);
                                 // The item's data value is kept in column 0 under Qt::UserRole.
                                 // Only the new item carries it here, while the old one is given
                                 // by handle alone.
                                 nm.itemNew.lParam = now ? static_cast<LPARAM>(now->data(0, Qt::UserRole).toLongLong()) : 0;
                                 nm.itemOld.hItem = reinterpret_cast<HTREEITEM>(before);
                                 NotifyParentNm(wnd, &nm.hdr);
                             });
        }
        break;
    case ControlKind::Tab:
        if (auto* t = qobject_cast<KTabControl*>(widget)) {
            // The signal comes from the inner tab bar, but the context and the window lookup use
            // the outer control, which is the widget that was registered.
            QObject::connect(t->bar, &QTabBar::currentChanged, t, WithWnd(widget, [](CWnd* wnd) {
                NMHDR nm;
                // Only the code is set here, since NotifyParentNm fills in the sender's handle and
                // id.
                nm.code = TCN_SELCHANGE;
                NotifyParentNm(wnd, &nm);
            }));
        }
        break;
    case ControlKind::Spin:
        if (auto* s = qobject_cast<KSpin*>(widget)) {
            // The arrows send no notification from here. They call SpinStep with +1 for up and -1
            // for down.
            QObject::connect(s->up, &QToolButton::clicked, s, WithWnd(widget, [](CWnd* wnd) {
                SpinStep(wnd, +1);
            }));
            QObject::connect(s->down, &QToolButton::clicked, s, WithWnd(widget, [](CWnd* wnd) {
                SpinStep(wnd, -1);
            }));
        }
        break;
    default:
        break;
    }
}

}  // namespace ui_detail
