// Making the Qt widget and the placeholder object of each control kind.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "control_widgets.h"
#include "platform/ui/controls.h"
#include "platform/ui/gridctrl.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/tabctrl.h"
#include "platform/ui/treectrl.h"
#include "wnd_impl.h"

KTabControl::KTabControl(QWidget* parent) : QWidget(parent) {
    // Made before the bar, so the bar starts above it in the stacking order.
    panel = new QFrame(this);
    static_cast<QFrame*>(panel)->setFrameShape(QFrame::StyledPanel);
    bar = new KTabBar(this);
    // The panel's frame already draws the edge under the tabs.
    bar->setDrawBase(false);
    bar->setExpanding(false);
    Layout();
}

int KTabControl::BarHeight() const {
    // The second term is a floor for a bar without tabs, whose size hint says little: a font 16
    // pixels high gives at least 28.
    return std::max(bar->sizeHint().height(), bar->fontMetrics().height() + 12);
}

void KTabControl::Layout() {
    const int h = BarHeight();
    bar->setGeometry(0, 0, width(), h);
    // The panel starts one pixel under the bar so the frame joins the tabs. With a bar of 28 and a
    // height of 200 it begins at 27 and is 173 high, ending exactly at 200. A control shorter than
    // its bar gets a panel of height 0.
    panel->setGeometry(0, h - 1, width(), std::max(0, height() - h + 1));
    // Keeps the tabs in front on the shared pixel row.
    panel->lower();
}

KSpin::KSpin(QWidget* parent, bool horizontal) : QWidget(parent) {
    up = new QToolButton(this);
    down = new QToolButton(this);
    up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
    // Holding an arrow keeps stepping.
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout order gives the places: down is left of up when horizontal and below it when
    // vertical.
    if (horizontal) {
        layout->addWidget(down);
        layout->addWidget(up);
    } else {
        layout->addWidget(up);
        layout->addWidget(down);
    }
    // Lets the two buttons share the whole control instead of keeping their preferred size.
    up->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    down->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

namespace {

QLabel* MakeStatic(const QString& text, DWORD style, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The type is one value in the low bits, not a set of flags, so it is masked and compared
    // whole. The line, rectangle and bitmap types return early and ignore the text.
    const DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_ETCHEDHORZ:
        label->setFrameShape(QFrame::HLine);
        label->setFrameShadow(QFrame::Sunken);
        return label;
    case SS_ETCHEDVERT:
        label->setFrameShape(QFrame::VLine);
        label->setFrameShadow(QFrame::Sunken);
        return label;
    case SS_ETCHEDFRAME:
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Sunken);
        return label;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_BLACKFRAME: {
        // A solid rule (one pixel high in the usual use) or frame.
        QPalette p = label->palette();
        // The rectangles are filled with the Window role, while the frame is drawn with
        // WindowText, which is black for all three.
        p.setColor(QPalette::Window, type == SS_GRAYRECT ? QColor(128, 128, 128) : QColor(0, 0, 0));
        p.setColor(QPalette::WindowText, QColor(0, 0, 0));
        label->setPalette(p);
        if (type == SS_BLACKFRAME) {
            label->setFrameShape(QFrame::Box);
        } else {
            // A label does not fill its own background unless told to, and the rectangle would
            // stay invisible.
            label->setAutoFillBackground(true);
        }
        return label;
    }
    case SS_BITMAP:
        label->setAlignment(Qt::AlignCenter);
        // The picture is stretched to the control unless the style asks for centring or for its
        // real size.
        label->setScaledContents(!(style & SS_CENTERIMAGE) && !(style & SS_REALSIZEIMAGE));
        return label;
    default:
        break;
    }
    label->setText(text);
    Qt::Alignment align = Qt::AlignLeft;
    if (type == SS_CENTER) align = Qt::AlignHCenter;
    else if (type == SS_RIGHT) align = Qt::AlignRight;
    // On a text label SS_CENTERIMAGE means vertical centring; otherwise the text starts at the
    // top.
    align |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(align);
    label->setWordWrap(true);
    // Otherwise Qt would guess the format, and text that looks like markup would be rendered
    // rather than shown as written.
    label->setTextFormat(Qt::PlainText);
    if (style & SS_SUNKEN) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
    }
    return label;
}

QWidget* MakeButton(const QString& text, DWORD style, QWidget* parent) {
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX: {
        auto* box = new QGroupBox(text, parent);
        // A group box covers the area of the controls it frames, often as their sibling; clicks
        // must pass through to them.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return new KCheckBox(text, parent);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* radio = new KRadioButton(text, parent);
        radio->setAutoExclusive(false);   // grouped by the template's WS_GROUP runs
        return radio;
    }
    default: {
        auto* button = new QPushButton(text, parent);
        // In a dialog Qt makes push buttons auto-default, so the focused one would take over
        // Enter. Here just the button styled BS_DEFPUSHBUTTON is the default.
        button->setAutoDefault(false);
        button->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        if (style & BS_FLAT) button->setFlat(true);
        return button;
    }
    }
}

QWidget* MakeEdit(const QString& text, DWORD style, QWidget* parent) {
    if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setPlainText(text);
        edit->setReadOnly(style & ES_READONLY);
        // Without ES_AUTOHSCROLL long lines wrap at the control's width.
        edit->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        // Tab moves on to the next control instead of entering a tab character.
        edit->setTabChangesFocus(true);
        if (style & (ES_CENTER | ES_RIGHT)) {
            // A plain text edit has no alignment setting of its own, so it goes through the
            // document's default option. The option is a copy and must be set back.
            QTextOption option = edit->document()->defaultTextOption();
            option.setAlignment((style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignRight);
            edit->document()->setDefaultTextOption(option);
        }
        return edit;
    }
    auto* edit = new KLineEdit(text, parent);
    edit->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    if (style & ES_CENTER) edit->setAlignment(Qt::AlignCenter);
    else if (style & ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (style & (ES_UPPERCASE | ES_NUMBER))
        edit->setValidator(new KEditValidator(edit, style & ES_UPPERCASE, style & ES_NUMBER));
    edit->setTextMargins(1, 0, 1, 0);
    return edit;
}

QWidget* MakeTree(DWORD style, QWidget* parent, bool report) {
    // One widget class serves both the report list and the tree; the flag decides which behaviour
    // it gets.
    auto* tree = new KTreeWidget(parent);
    // Choosing by label only belongs to the tree; a report row can be pressed anywhere.
    tree->selectsOnLabel = !report;
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (report) {
        // Makes the tree look like a flat list, with no expand buttons or indentation for them.
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        // Lets the view measure one row for all, which matters for long lists.
        tree->setUniformRowHeights(true);
        // A report list starts without columns.
        tree->setColumnCount(0);
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionsMovable(false);
        tree->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
    } else {
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setRootIsDecorated(style & (TVS_HASBUTTONS | TVS_LINESATROOT));
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setExpandsOnDoubleClick(true);
    }
    return tree;
}

// Declared ahead because CreateControlWidget calls it before its definition.
QWidget* MakeControlWidget(ControlKind kind, const char* text, DWORD style, QWidget* parent);

}  // namespace

namespace ui_detail {

QWidget* CreateControlWidget(ControlKind kind, const char* text, DWORD style, QWidget* parent) {
    // Qt::WheelFocus contains the bits of StrongFocus, so the test below compares the whole masked
    // value. A mere non-zero test would also match click-only or tab-only widgets and widen their
    // policy.
    QWidget* widget = MakeControlWidget(kind, text, style, parent);
    // The wheel never moves the keyboard focus, as on the native controls:
    // a combo box turned under the pointer would take the focus and with it
    // the wheel, and change its choice.
    if (widget && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    return widget;
}

}  // namespace ui_detail

namespace {

QWidget* MakeControlWidget(ControlKind kind, const char* text, DWORD style, QWidget* parent) {
    // Control text is UTF-8, and a null pointer counts as empty.
    const QString t = QString::fromUtf8(text ? text : "");
    switch (kind) {
    case ControlKind::Static: return MakeStatic(t, style, parent);
    case ControlKind::Button: return MakeButton(t, style, parent);
    case ControlKind::Edit: return MakeEdit(t, style, parent);
    case ControlKind::ComboBox: {
        auto* combo = new KComboBox(parent);
        // The combo type is a number in the low two bits. CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST
        // is 3, so testing the bit alone would make the fixed list editable as well.
        combo->setEditable((style & 0x3) == CBS_DROPDOWN);
        return combo;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSortingEnabled(style & LBS_SORT);
        return list;
    }
    case ControlKind::ListCtrl: return MakeTree(style, parent, true);
    case ControlKind::TreeCtrl: return MakeTree(style, parent, false);
    case ControlKind::Progress: {
        auto* bar = new QProgressBar(parent);
        // The starting range of a native progress bar.
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        if (style & PBS_VERTICAL) bar->setOrientation(Qt::Vertical);
        return bar;
    }
    case ControlKind::Tab: return new KTabControl(parent);
    case ControlKind::Spin: return new KSpin(parent, style & UDS_HORZ);
    case ControlKind::Grid: {
        auto* grid = new QTableWidget(parent);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        return grid;
    }
    case ControlKind::Custom: {
        auto* w = new QWidget(parent);
        // A plain widget has no text of its own, so the text is kept as a property.
        w->setProperty("kvText", t);
        return w;
    }
    }
    // Reached for a kind without a case; CreateControlWidget checks for null before it touches the
    // focus policy.
    return nullptr;
}

}  // namespace

namespace ui_detail {

// Makes just the object, with no widget attached yet; the caller owns it.
std::unique_ptr<CWnd> MakeControlObject(ControlKind kind) {
    switch (kind) {
    case ControlKind::Static: return std::make_unique<CStatic>();
    case ControlKind::Button: return std::make_unique<CButton>();
    case ControlKind::Edit: return std::make_unique<CEdit>();
    case ControlKind::ComboBox: return std::make_unique<CComboBox>();
    case ControlKind::ListBox: return std::make_unique<CListBox>();
    case ControlKind::ListCtrl: return std::make_unique<CListCtrl>();
    case ControlKind::TreeCtrl: return std::make_unique<CTreeCtrl>();
    case ControlKind::Progress: return std::make_unique<CProgressCtrl>();
    case ControlKind::Tab: return std::make_unique<CTabCtrl>();
    case ControlKind::Spin: return std::make_unique<CSpinButtonCtrl>();
    case ControlKind::Custom: return std::make_unique<CWnd>();
    case ControlKind::Grid: return std::make_unique<CGridCtrl>();
    }
    // An unlisted kind still gets a usable plain window object, so the result is not null.
    return std::make_unique<CWnd>();
}

void LayoutTabControl(CWnd* tab) {
    // Does nothing when the widget is gone or is not a tab control, since the cast then gives
    // null.
    if (auto* t = qobject_cast<KTabControl*>(tab->Impl()->widget.data())) t->Layout();
}

}  // namespace ui_detail
