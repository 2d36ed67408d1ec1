/*
 * Creates the objects behind a dialog's combo boxes and edit fields from its template, then ties
 * them to the real controls during data exchange. It also looks up page texts, where the page's
 * own table goes before the host's language texts.
 */
#include "common/bound_controls.h"

#include "common/page_ui.h"
#include "platform/ui/msgbox.h"

namespace page {

BoundControls::BoundControls(const DialogTemplate& dialogTemplate) {
    for (const ControlTemplate& c : dialogTemplate.controls) {
        if (c.kind == ControlKind::ComboBox) combos_[c.id] = std::make_unique<CDDLComboBox>();
        if (c.kind == ControlKind::Edit) edits_[c.id] = std::make_unique<CDDLEdit>();
    }
}

// Returns null for an id that is not in the template or belongs to another kind of control; the
// object stays owned here.
CDDLComboBox* BoundControls::Combo(int id) const {
    const auto it = combos_.find(id);
    return it == combos_.end() ? nullptr : it->second.get();
}

CDDLEdit* BoundControls::Edit(int id) const {
    const auto it = edits_.find(id);
    return it == edits_.end() ? nullptr : it->second.get();
}

void BoundControls::Bind(CDataExchange* dx) {
    for (auto& [id, combo] : combos_) DDX_Control(dx, id, *combo);
    for (auto& [id, edit] : edits_) DDX_Control(dx, id, *edit);
}

std::string PageText(const HostLink& link, const OwnTexts& own, std::string_view key, LookupMode mode) {
    const auto it = own.find(std::string(key));
    if (it == own.end()) return link.GetLangText(key, mode);
    // The host applies the mode to its own texts; for a page text the colon has to be added here.
    return mode == LookupMode::AppendColon ? it->second + ":" : it->second;
}

int PageTextBox(HostLink& link, HWND owner, const OwnTexts& own, std::string_view textKey,
                std::string_view captionKey, unsigned type) {
    // One own text is enough to leave the host's message box; PageText still fetches the other
    // from the host.
    const bool carried = own.count(std::string(textKey)) != 0 || own.count(std::string(captionKey)) != 0;
    if (!carried) return LangMessageBox(link, owner, textKey, captionKey, type);
    return ::MessageBox(owner, PageText(link, own, textKey), PageText(link, own, captionKey), type);
}

}  // namespace page
