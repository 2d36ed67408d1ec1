// What a page dialog built from a template table shares with every other:
// one bound control (CDDLComboBox, CDDLEdit) for each combo box and edit of
// its template, bound to the template's window when the dialog is made, and
// texts by key that a plug-in may carry itself before the dictionary's.
#pragma once

#include "common/ddl_controls.h"
#include "common/host_link.h"
#include "platform/ui/dialog.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace page {

class BoundControls {
public:
    explicit BoundControls(const DialogTemplate& dialogTemplate);

    // Null for an id that is no combo box (edit) of the template.
    CDDLComboBox* Combo(int id) const;
    CDDLEdit* Edit(int id) const;
    // The dialog's DoDataExchange binds them all.
    void Bind(CDataExchange* dx);

    const std::map<int, std::unique_ptr<CDDLComboBox>>& Combos() const { return combos_; }
    const std::map<int, std::unique_ptr<CDDLEdit>>& Edits() const { return edits_; }

private:
    std::map<int, std::unique_ptr<CDDLComboBox>> combos_;
    std::map<int, std::unique_ptr<CDDLEdit>> edits_;
};

// Texts by key that a plug-in carries itself (control texts, messages,
// captions); a key it does not carry is looked up in the dictionary.
using OwnTexts = std::map<std::string, std::string>;

std::string PageText(const HostLink& link, const OwnTexts& own, std::string_view key,
                     LookupMode mode = LookupMode::Plain);
// A message box of a text and a caption by key; the plug-in's own texts
// when it carries either, else the dictionary's.
int PageTextBox(HostLink& link, HWND owner, const OwnTexts& own, std::string_view textKey,
                std::string_view captionKey, unsigned type);

}  // namespace page
