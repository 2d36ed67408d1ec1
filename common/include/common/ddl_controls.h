// Controls bound to data items: an edit box, a combo box, a static text and a
// check box that show items and remember whether the user changed them since
// the program last put a value in (`UserChanged`), so that a page's write
// sequence sends only what the user touched.
//
// Threads: a page's worker may call every operation; the window work runs on
// the UI thread (as every window call does), and the flags and the shown
// value are atomics, so the worker reads what the user did without a race.
// Pass the page data table to ShowVariable when a decoder may be storing
// into the item meanwhile: the item is read under the table's lock, and the
// lock is let go before the window is touched.
#pragma once

#include "common/ddl_text.h"
#include "common/typed_value.h"
#include "common/value_format.h"

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace page {

class CDeviceData;

// What the plug-in families do differently with an edit; a plug-in picks one
// for all its edits (the default is the common form).
struct DDLEditStyle {
    FloatFormat format;                 // how SetFloat formats (fixed three, always automatic, ...)
    bool setFloatKeepsChanged = true;   // false: SetFloat always clears UserChanged
    bool setFloatRepaints = true;
    bool changedTextRepaints = true;
    bool showRepaints = true;           // ShowVariable repaints after enabling
    bool readsTextAlways = false;       // GetFloat reads the text even when unchanged (default-text edits)
    bool singlePrecision = false;       // GetFloat rounds its result to a float
};

class CDDLEdit : public CEdit {
public:
    static constexpr COLORREF kNormalColor = 0xFFFFFF;
    static constexpr COLORREF kReadOnlyColor = 0xF0F0F0;

    CDDLEdit();
    explicit CDDLEdit(const DDLEditStyle& style);
    ~CDDLEdit() override;

    static const char* GetRuntimeClassName() { return "CDDLEdit"; }
    void SetStyle(const DDLEditStyle& style) { style_ = style; }
    const DDLEditStyle& Style() const { return style_; }

    // 1 after a key press or a program's changed text; 0 after a value is shown.
    std::atomic<int> UserChanged{0};

    // Shows the item by its type (ASCII, packed, float, enumeration, unsigned)
    // and clears UserChanged; other types leave text and flag.  The window is
    // enabled in every case.
    void ShowVariable(const CHartItem& item, const CDeviceData* table = nullptr);
    // Keeps `value`, shows it with `decimals` (-1 automatic, "---" when not
    // finite); UserChanged := changed (unless the style always clears).
    void SetFloat(BOOL changed, int decimals, double value);
    // The typed number when UserChanged, else the value last shown (exactly).
    // Text that is not a number, and a shown value that is not finite, are
    // refused: nothing comes back and `why` says what was wrong.
    std::optional<double> GetFloat(ParseError* why = nullptr) const;
    // The value a write sends, by the typed-value rule: what GetFloat gives
    // (the text when changed, else the value shown), refused as empty, not a
    // number, or outside `bounds`; the text stays as typed.  The page tells a
    // refusal with RefusalText.
    TypedValue ReadTyped(std::optional<ValueBounds> bounds = std::nullopt) const;
    void SetChangedText(std::string_view text);
    BOOL IsTextEmpty() const;
    void SetInteger(int value, BOOL changed);
    void SetUnsigned(unsigned value);
    // The character at `position` of the text, 0 at or past its end.
    char GetCharAt(int position) const;
    // The text as request bytes (see ParseVariableText); the refusal if any.
    std::optional<ParseError> ParseVariable(int type, std::span<std::uint8_t> buffer) const;

    // Information pages: parts of a date item, an ASCII item's text; each
    // does nothing for an item of another type, clears UserChanged and
    // enables the window.
    void ShowDateYear(const CHartItem& item);
    void ShowDateMonth(const CHartItem& item);
    void ShowDateDay(const CHartItem& item);
    void ShowAsciiVariable(const CHartItem& item);
    // The typed year less 1900, the typed byte; refused when not a number or
    // outside the byte.
    std::optional<std::uint8_t> GetDateYear(ParseError* why = nullptr) const;
    std::optional<std::uint8_t> GetByteValue(ParseError* why = nullptr) const;

    // 73K5 family: a new normal background, redrawn at once; the value as
    // "%f", "NULL" for an empty text or one that is not a finite number.
    void SetBackColor(COLORREF color);
    std::string GetValueText() const;

    // Print pages: shows a default text and keeps it; UserChanged := 0.
    void SetDefaultText(std::string_view text);
    const std::string& DefaultText() const { return defaultText_; }

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void RepaintNow();
    void ShowDatePart(const CHartItem& item, const char* format, int (*part)(const CHartDateItem&));
    void ShowClearedText(const std::string& text);

    DDLEditStyle style_;
    std::atomic<double> shownValue_{0.0};
    COLORREF normalColor_ = kNormalColor;
    COLORREF readOnlyColor_ = kReadOnlyColor;
    CBrush normalBrush_;
    CBrush readOnlyBrush_;
    std::string defaultText_;
};

// A field's name as its label shows it: the label without blanks and a
// trailing colon ("液化温度:" names "液化温度").
std::string FieldNameOfLabel(std::string_view label);
// The static that labels a control in a dialog template: the nearest one on
// its row to its left; 0 when there is none.
int LabelOfControl(const DialogTemplate& dialog, int controlId);

class CDDLComboBox : public CComboBox {
public:
    CDDLComboBox() = default;
    // The variant bound to one fixed table of the page.
    CDDLComboBox(const CodeText* table, int count) : table_(table), count_(count) {}
    ~CDDLComboBox() override;

    static const char* GetRuntimeClassName() { return "CDDLComboBox"; }

    std::atomic<int> UserChanged{0};

    // Nothing without a table (nor, with `skipEmpty`, for a count of 0);
    // otherwise the list becomes the table's texts in order, each entry's item
    // data its code.
    void FillFromTable(const CodeText* table, int count, bool skipEmpty = false);
    void FillFromTable(CodeTextTable table) { FillFromTable(table.data(), static_cast<int>(table.size())); }
    // The fixed table the combo was built with.
    void FillFromTable() { FillFromTable(table_, count_); }
    // Selects the first entry with `code` (none when no entry has it);
    // UserChanged := 0 either way.
    void SelectByCode(int code);
    // The code of the selection, 0 when nothing is selected.
    int GetSelectedCode() const;
    BOOL IsUserChanged() const { return UserChanged.load(); }
    const CodeText* Table() const { return table_; }
    int Count() const { return count_; }

protected:
    BOOL OnSelchange();
    DECLARE_MESSAGE_MAP()

private:
    const CodeText* table_ = nullptr;
    int count_ = 0;
};

class CDDLStatic : public CStatic {
public:
    ~CDDLStatic() override;
    // `length` packed bytes (at most what `data` holds) unpacked and shown.
    void ShowPackedText(std::span<const std::uint8_t> data, int length);
    // The text of `code` in the table, "NULL" when there is none.
    void ShowCodeText(const CodeText* table, int count, int code);

protected:
    DECLARE_MESSAGE_MAP()
};

class CDDLCheck : public CButton {
public:
    ~CDDLCheck() override;
    std::atomic<int> UserChanged{0};

protected:
    void OnClicked();
    DECLARE_MESSAGE_MAP()
};

}  // namespace page
