/*
 * Edit fields that show device values and turn typed text back into numbers, date bytes or reply
 * buffers. Each field holds the text on screen, the number last passed to SetFloat and the
 * UserChanged flag. The flag decides whether GetFloat and ReadTyped parse the text or return the
 * kept number, unless the style asks for the text at all times. Code that sets text therefore has
 * to leave the flag in the matching state.
 */
#include "common/str_printf.h"
#include "common/ddl_controls.h"
#include "common/device_data.h"

#include "platform/ui/app.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

namespace page {

BEGIN_MESSAGE_MAP(CDDLEdit, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CDDLEdit::CDDLEdit() : CDDLEdit(DDLEditStyle{}) {}

CDDLEdit::CDDLEdit(const DDLEditStyle& style) : style_(style) {
    // CtlColor hands these brushes out without creating new ones, so they have to live as long as
    // the control.
    normalBrush_.CreateSolidBrush(normalColor_);
    readOnlyBrush_.CreateSolidBrush(readOnlyColor_);
}

CDDLEdit::~CDDLEdit() = default;

void CDDLEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Any key that arrives here sets the flag, an arrow key as well as a digit, and it is set
    // before the edit control acts on the key.
    UserChanged = 1;
    CEdit::OnKeyDown(key, repeat, flags);
}

HBRUSH CDDLEdit::CtlColor(CDC* dc, UINT) {
    // Runs on the UI thread, as does every change of the brushes.
    if (GetStyle() & ES_READONLY) {
        // Read-only is tested before disabled, so a field that is both gets the read-only colours.
        dc->SetBkColor(readOnlyColor_);
        return readOnlyBrush_;
    }
    if (!IsWindowEnabled()) return nullptr;   // the system's colours
    dc->SetBkColor(normalColor_);
    return normalBrush_;
}

void CDDLEdit::RepaintNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void CDDLEdit::ShowVariable(const CHartItem& item, const CDeviceData* table) {
    std::optional<ItemDisplay> shown;
    {
        // The lock covers only the conversion of the item. The window calls below run after its
        // release, so painting does not hold up whoever fills the table.
        std::unique_lock<std::recursive_mutex> lock;
        if (table != nullptr) lock = table->Lock();
        shown = DisplayOfItem(item);
    }
    // An item without a display form leaves text and flag as they were, yet the field is still
    // enabled below.
    if (shown) {
        if (shown->isFloat) {
            SetFloat(FALSE, shown->decimals, shown->value);
        } else {
            SetWindowText(shown->text);
        }
        UserChanged = 0;
    }
    EnableWindow(TRUE);
    if (style_.showRepaints) RepaintNow();
}

void CDDLEdit::SetFloat(BOOL changed, int decimals, double value) {
    // The unrounded number is kept beside the text: 1.23456 shown with two decimals still comes
    // back from GetFloat as 1.23456 while the field is unedited. A value that is not finite is
    // kept too, and GetFloat then reports NotANumber.
    shownValue_ = value;
    SetWindowText(std::isfinite(value) ? FormatFloat(decimals, value, style_.format) : std::string(kNoValueText));
    // The flag survives only if the caller passes exactly 1 and the style allows it; otherwise
    // this call clears it.
    UserChanged = (changed == 1 && style_.setFloatKeepsChanged) ? 1 : 0;
    if (style_.setFloatRepaints) RepaintNow();
}

std::optional<double> CDDLEdit::GetFloat(ParseError* why) const {
    std::optional<double> result;
    if (UserChanged.load() != 0 || style_.readsTextAlways) {
        const TypedNumber typed = ParseTypedNumber(GetWindowText());
        if (!typed.value) {
            if (why != nullptr) *why = typed.error;
            return std::nullopt;
        }
        result = typed.value;
    } else {
        const double shown = shownValue_.load();
        if (!std::isfinite(shown)) {
            if (why != nullptr) *why = ParseError::NotANumber;
            return std::nullopt;
        }
        result = shown;
    }
    // Rounds to what a four-byte float can hold: 0.1 comes back as about 0.100000001.
    if (style_.singlePrecision) result = static_cast<double>(static_cast<float>(*result));
    return result;
}

TypedValue CDDLEdit::ReadTyped(std::optional<ValueBounds> bounds) const {
    // Makes the same choice of source as GetFloat, so both agree on which number the field stands
    // for.
    if (UserChanged.load() != 0 || style_.readsTextAlways) {
        TypedValue typed = ReadTypedValue(GetWindowText(), bounds);
        // The digits typed, as GetFloat keeps them (0.1 stays 0.1 until sent).
        if (typed) typed.value = GetFloat().value_or(*typed.value);
        return typed;
    }
    TypedValue typed;
    typed.bounds = bounds;
    const std::optional<double> shown = GetFloat();
    if (!shown) return typed;   // a value shown as "---" is no number to send
    // Both limits belong to the range: a shown value equal to low or high passes.
    if (bounds && (*shown < bounds->low || *shown > bounds->high)) {
        typed.error = ParseError::OutOfRange;
        return typed;
    }
    typed.value = shown;
    return typed;
}

// Blanks are trimmed before the colon is looked for and again after it is cut: " Range : " becomes
// "Range :", then "Range ", then "Range". Only one colon goes, so "Tag::" gives "Tag:".
std::string FieldNameOfLabel(std::string_view label) {
    std::string name(label);
    const auto trimBlanks = [&name] {
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        std::size_t first = 0;
        while (first < name.size() && std::isspace(static_cast<unsigned char>(name[first]))) ++first;
        name.erase(0, first);
    };
    trimBlanks();
    for (const std::string_view colon : {std::string_view(":"), std::string_view("\xEF\xBC\x9A")}) {
        if (name.size() >= colon.size() && name.compare(name.size() - colon.size(), colon.size(), colon) == 0) {
            name.erase(name.size() - colon.size());
            break;
        }
    }
    trimBlanks();
    return name;
}

// Picks the nearest static text to the left in the same row, and returns 0 if the control or such
// a text is not found.
int LabelOfControl(const DialogTemplate& dialog, int controlId) {
    const auto& controls = dialog.controls;
    const auto control = std::find_if(controls.begin(), controls.end(),
                                      [controlId](const ControlTemplate& c) { return c.id == controlId; });
    if (control == controls.end()) return 0;
    const ControlTemplate* label = nullptr;
    for (const ControlTemplate& c : controls) {
        // A label may reach two units into the control: one at x 10 with width 50 ends at 60 and
        // still fits a control at x 58.
        const bool leftOf = c.kind == ControlKind::Static && c.x + c.cx <= control->x + 2;
        // The rows must truly overlap. A label at y 10 with height 8 does not match a control that
        // starts at y 18.
        const bool sameRow = c.y < control->y + control->cy && control->y < c.y + c.cy;
        if (leftOf && sameRow && (label == nullptr || c.x > label->x)) label = &c;
    }
    return label == nullptr ? 0 : label->id;
}

void CDDLEdit::SetChangedText(std::string_view text) {
    SetWindowText(text);
    // Marks the text as an edit, so that GetFloat parses it instead of returning the number kept
    // by SetFloat.
    UserChanged = 1;
    if (style_.changedTextRepaints) RepaintNow();
}

BOOL CDDLEdit::IsTextEmpty() const { return GetWindowTextLength() == 0 ? TRUE : FALSE; }

void CDDLEdit::SetInteger(int value, BOOL changed) {
    SetWindowText(StrPrintf("%d", value));
    UserChanged = changed == 1 ? 1 : 0;
}

void CDDLEdit::SetUnsigned(unsigned value) {
    SetWindowText(StrPrintf("%u", value));
    // The kept number is not updated here, so the flag is what makes GetFloat read this text.
    UserChanged = 1;
}

char CDDLEdit::GetCharAt(int position) const {
    const std::string text = GetWindowText();
    // The negative test comes first, as the cast would turn -1 into a huge index.
    if (position < 0 || static_cast<std::size_t>(position) >= text.size()) return 0;
    return text[static_cast<std::size_t>(position)];
}

std::optional<ParseError> CDDLEdit::ParseVariable(int type, std::span<std::uint8_t> buffer) const {
    return ParseVariableText(GetWindowText(), type, buffer);
}

void CDDLEdit::ShowClearedText(const std::string& text) {
    SetWindowText(text);
    UserChanged = 0;
    EnableWindow(TRUE);
}

// Shared by the three date fields, which differ only in format and getter; month 3 appears as
// "03". An item of another type or class leaves the field untouched.
void CDDLEdit::ShowDatePart(const CHartItem& item, const char* format, int (*part)(const CHartDateItem&)) {
    if (item.Type() != kDateValue) return;
    const auto* date = dynamic_cast<const CHartDateItem*>(&item);
    if (date == nullptr) return;
    ShowClearedText(StrPrintf(format, part(*date)));
}

void CDDLEdit::ShowDateYear(const CHartItem& item) {
    ShowDatePart(item, "%04d", [](const CHartDateItem& d) { return d.GetYear(); });
}

void CDDLEdit::ShowDateMonth(const CHartItem& item) {
    ShowDatePart(item, "%02d", [](const CHartDateItem& d) { return d.GetMonth(); });
}

void CDDLEdit::ShowDateDay(const CHartItem& item) {
    ShowDatePart(item, "%02d", [](const CHartDateItem& d) { return d.GetDay(); });
}

void CDDLEdit::ShowAsciiVariable(const CHartItem& item) {
    if (item.Type() != kAsciiText) return;
    const std::optional<ItemDisplay> shown = DisplayOfItem(item);
    if (shown) ShowClearedText(shown->text);
}

std::optional<std::uint8_t> CDDLEdit::GetDateYear(ParseError* why) const {
    // The byte counts years from 1900: "2024" gives 124, and 1900 to 2155 is the accepted range.
    return ParseByteField(GetWindowText(), 1900, why);
}

std::optional<std::uint8_t> CDDLEdit::GetByteValue(ParseError* why) const {
    return ParseByteField(GetWindowText(), 0, why);
}

void CDDLEdit::SetBackColor(COLORREF color) {
    // The brush is read by the colour request on the UI thread: change it there.
    RunOnUiThread([this, color] {
        // Stops early so that setting the same colour again costs no new brush and no repaint.
        if (color == normalColor_) return;
        normalColor_ = color;
        // The old brush is released before its object takes a new one, and the repaint comes last
        // so that CtlColor finds colour and brush in step.
        normalBrush_.DeleteObject();
        normalBrush_.CreateSolidBrush(color);
        RepaintNow();
    });
}

std::string CDDLEdit::GetValueText() const {
    // Reads the window text whatever UserChanged says; "1.5" comes back as "1.500000".
    const TypedNumber typed = ParseTypedNumber(GetWindowText());
    if (!typed.value) return std::string(kNoEntryText);
    return StrPrintf("%f", *typed.value);
}

void CDDLEdit::SetDefaultText(std::string_view text) {
    defaultText_ = std::string(text);
    SetWindowText(text);
    UserChanged = 0;
}

}  // namespace page
