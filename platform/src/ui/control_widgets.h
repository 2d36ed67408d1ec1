// The Qt widgets that stand for controls whose shape Qt has no single widget
// for (private to the layer).
#pragma once

#include <QComboBox>
#include <QTabBar>
#include <QToolButton>
#include <QValidator>
#include <QWidget>

#include <functional>

// A combo box that tells before its list drops down.
class KComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    std::function<void()> onCloseUp;
    void showPopup() override {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (onCloseUp) onCloseUp();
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
