// Radio helpers of work_mode.h (templates over the table size).
#pragma once

#include "platform/ui/wnd.h"

namespace parameters {

template <std::size_t N>
void CheckCodeRadio(CWnd& dialog, const std::array<CodeRadio, N>& table, std::int32_t code) {
    for (const CodeRadio& r : table) dialog.CheckDlgButton(r.radio, r.code == code ? BST_CHECKED : BST_UNCHECKED);
}

template <std::size_t N>
std::optional<std::uint8_t> CheckedCode(const CWnd& dialog, const std::array<CodeRadio, N>& table) {
    for (const CodeRadio& r : table)
        if (dialog.IsDlgButtonChecked(r.radio) == BST_CHECKED) return r.code;
    return std::nullopt;
}

}  // namespace parameters
