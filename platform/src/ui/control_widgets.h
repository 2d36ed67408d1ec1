// The Qt widgets that stand for controls whose shape Qt has no single widget
// for (private to the layer).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QValidator>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <functional>

// A combo box that tells before its list drops down.
//
// A font change makes a combo box build its drop-down list (a view, its
// scroll bars and a frame) only to hand the list the font, and every page
// gives its combo boxes the page font when it is made, for lists that mostly
// never drop down.  While the list is not built, the font reaches it when it
// first drops down.
class KComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    std::function<void()> onCloseUp;
    void showPopup() override {
        if (onDropDown) onDropDown();
        if (listFontPending_) {
            listFontPending_ = false;
            QEvent fontChange(QEvent::FontChange);
            QComboBox::changeEvent(&fontChange);
        }
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (onCloseUp) onCloseUp();
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange && !ListBuilt()) {
            listFontPending_ = true;
            QWidget::changeEvent(event);
            return;
        }
        QComboBox::changeEvent(event);
    }

private:
    // The list's frame is the combo box's only frame child.
    bool ListBuilt() const { return findChild<QFrame*>(QString(), Qt::FindDirectChildrenOnly) != nullptr; }
    bool listFontPending_ = false;
};

// A row of tabs takes the wheel, to go from tab to tab, only while it holds
// the keyboard focus, like every control that chooses with the wheel (the
// bridge's rule, which sees the tab control but not its row of tabs):
// otherwise the wheel goes on to the view, and a tab under the pointer never
// changes the form shown.
class KTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;
protected:
    void wheelEvent(QWheelEvent* event) override {
        if (hasFocus()) QTabBar::wheelEvent(event);
        else event->ignore();
    }
};

// Tabs over a panel; owners place child dialogs in the panel.
class KTabControl : public QWidget {
    Q_OBJECT
public:
    explicit KTabControl(QWidget* parent);
    QTabBar* bar;
    QWidget* panel;
    void Layout();
    // The height of the row of tabs, also before the first tab exists.
    int BarHeight() const;
};

// Two arrow buttons.
class KSpin : public QWidget {
    Q_OBJECT
public:
    KSpin(QWidget* parent, bool horizontal);
    QToolButton* up;
    QToolButton* down;
};

// Check boxes and radio buttons take a click anywhere on the control, as
// their users expect, not only on the mark and the caption: a template often
// makes the control wider than its caption.
template <class Button>
class KWholeRectButton : public Button {
public:
    using Button::Button;
protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};
using KCheckBox = KWholeRectButton<QCheckBox>;
using KRadioButton = KWholeRectButton<QRadioButton>;

// Upper-case and digits-only edits.
class KEditValidator : public QValidator {
public:
    KEditValidator(QObject* parent, bool upper, bool digits) : QValidator(parent), upper_(upper), digits_(digits) {}
    State validate(QString& input, int&) const override {
        if (digits_) {
            for (QChar c : input)
                if (!c.isDigit()) return Invalid;
        }
        if (upper_) input = input.toUpper();
        return Acceptable;
    }
private:
    bool upper_, digits_;
};

// A single-line edit whose text limit holds for what the user types and
// pastes only: text the program sets is taken whole, and the user may
// shorten such a text but not lengthen it.  A template's text shows from its
// first character, as CWnd::SetWindowText shows a text the program sets.
class KLineEdit : public QLineEdit {
public:
    static constexpr int kLargestLimit = 32767;
    KLineEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
        Fit();
        setCursorPosition(0);
        connect(this, &QLineEdit::textChanged, this, [this] { Fit(); });
    }
    void SetUserLimit(int limit) {
        limit_ = limit;
        Fit();
    }
    int UserLimit() const { return limit_; }
    void SetTextWhole(const QString& text) {
        setMaxLength(std::max(limit_, static_cast<int>(std::min<qsizetype>(text.size(), kLargestLimit))));
        setText(text);
    }
private:
    // Never below the text it holds, which the edit would cut.
    void Fit() { setMaxLength(std::max(limit_, static_cast<int>(text().size()))); }
    int limit_ = kLargestLimit;
};

// Where a tree item's label ends, in the tree's viewport: the text as it is
// drawn (the item's own font, else the tree's) and the margins around it.
inline int TreeLabelRight(const QTreeWidget* tree, QTreeWidgetItem* item) {
    const QRect cell = tree->visualItemRect(item);
    const QVariant own = item->data(0, Qt::FontRole);
    const QFontMetrics metrics(own.isValid() ? own.value<QFont>() : tree->font());
    return cell.left() + metrics.horizontalAdvance(item->text(0)) + 6;
}

// The tree control (not the report list, which shares the widget) selects as
// the native tree control without full-row selection does: a press chooses an
// item on its label only; on the indentation or
// right of the text it leaves the selection as it was (the expand button
// still opens and closes), and dragging with the button held selects
// nothing.  The program takes a click on a label for a choice, so the
// highlight then always names the item chosen.
class KTreeWidget : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    bool selectsOnLabel = false;

    // Whether a press at `pos` (viewport coordinates) misses every label:
    // on an item's row beside its text, or on its indentation.
    bool BesideLabel(const QPoint& pos) const {
        QTreeWidgetItem* item = itemAt(pos);
        if (item == nullptr) return false;   // empty space: the view clears nothing either
        const QRect cell = visualItemRect(item);
        if (pos.x() < cell.left()) {
            // The expand button sits in the last indentation step.
            const bool onButton = item->childCount() > 0 && pos.x() >= cell.left() - indentation();
            return !onButton;
        }
        return pos.x() >= TreeLabelRight(this, item);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (selectsOnLabel && BesideLabel(e->position().toPoint())) {
            pressedBeside_ = true;
            e->accept();
            return;
        }
        pressedBeside_ = false;
        QTreeWidget::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (selectsOnLabel && BesideLabel(e->position().toPoint())) {
            pressedBeside_ = true;
            e->accept();
            return;
        }
        QTreeWidget::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (selectsOnLabel && (e->buttons() & Qt::LeftButton)) {
            e->accept();
            return;
        }
        QTreeWidget::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (pressedBeside_) {
            pressedBeside_ = false;
            e->accept();
            return;
        }
        QTreeWidget::mouseReleaseEvent(e);
    }

private:
    bool pressedBeside_ = false;
};
