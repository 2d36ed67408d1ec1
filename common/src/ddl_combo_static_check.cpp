/*
 * Lets dialog controls show values by code and remember that the user touched them. The combo box
 * keeps each entry's code as item data, so a selection maps back to a code without the table.
 * SelectByCode searches the items present, so the list has to be filled first.
 */
#include "common/ddl_controls.h"

#include <cstring>

namespace page {

// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDDLComboBox, CComboBox)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, &CDDLComboBox::OnSelchange)
END_MESSAGE_MAP()

CDDLComboBox::~CDDLComboBox() = default;

BOOL CDDLComboBox::OnSelchange() {
    UserChanged = 1;
    return FALSE;   // the parent dialog hears of the change too
}

void CDDLComboBox::FillFromTable(const CodeText* table, int count, bool skipEmpty) {
    // With skipEmpty a table of no entries leaves the old list standing; without it the list is
    // emptied.
    if (table == nullptr || (skipEmpty && count == 0)) return;
    ResetContent();
    for (int i = 0; i < count; ++i) {
        const CodeText& entry = table[i];
        // strnlen keeps the read inside the array when a text fills it without a closing zero.
        const int at = AddString(std::string_view(entry.text, strnlen(entry.text, sizeof entry.text)));
        // The position comes from AddString because a sorted list may insert elsewhere. Code -1 is
        // stored as 0xFFFFFFFF and cast back to -1 when read.
        if (at >= 0) SetItemData(at, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(entry.code)));
    }
    table_ = table;
    count_ = count;
}

void CDDLComboBox::SelectByCode(int code) {
    // An unknown code thus ends with no selection instead of the previous one.
    SetCurSel(-1);
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        if (static_cast<int>(GetItemData(i)) == code) {
            SetCurSel(i);
            break;
        }
    }
    UserChanged = 0;
}

int CDDLComboBox::GetSelectedCode() const {
    const int at = GetCurSel();
    // No selection reads the same as an entry whose code is 0.
    if (at < 0) return 0;
    return static_cast<int>(GetItemData(at));
}

// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDDLStatic, CStatic)
END_MESSAGE_MAP()

CDDLStatic::~CDDLStatic() = default;

void CDDLStatic::ShowPackedText(std::span<const std::uint8_t> data, int length) {
    SetWindowText(UnpackedText(data, length));
}

void CDDLStatic::ShowCodeText(const CodeText* table, int count, int code) {
    SetWindowText(CodeTextOrNull(table, count, code));
}

// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDDLCheck, CButton)
    ON_BN_CLICKED_REFLECT(&CDDLCheck::OnClicked)
END_MESSAGE_MAP()

CDDLCheck::~CDDLCheck() = default;

void CDDLCheck::OnClicked() { UserChanged = 1; }

}  // namespace page
