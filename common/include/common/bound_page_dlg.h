// A page dialog built from a template table: its bound controls (one combo
// box or edit object for each of the template's) and its texts by key, the
// plug-in's own before the dictionary's.
#pragma once

#include "common/bound_controls.h"
#include "common/page_dlg.h"

#include <string>
#include <string_view>

namespace page {

class CBoundPageDlg : public CPageDlg {
public:
    // `ownTexts` is kept by reference: the plug-in's records outlive the dialog.
    CBoundPageDlg(const DialogTemplate& dialogTemplate, const OwnTexts& ownTexts, UINT jobDoneMessage = WM_JOB_DONE);

    // The bound controls (null for an id that is not one).
    CDDLComboBox* Combo(int id) { return controls_.Combo(id); }
    CDDLEdit* Edit(int id) { return controls_.Edit(id); }

    // A text by key: the plug-in's own when it carries one, else the dictionary's.
    std::string Text(std::string_view key, LookupMode mode = LookupMode::Plain) const;
    // A message box of a text and a caption by key, each looked up as Text does.
    int PageMessageBox(std::string_view textKey, std::string_view captionKey, unsigned type);
    // The failure box after a failed job (ShowFailureBox), its text and
    // caption by key as Text looks them up.
    int PageFailureBox(std::string_view textKey, std::string_view captionKey, unsigned type);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    const BoundControls& Controls() const { return controls_; }

private:
    BoundControls controls_;
    const OwnTexts& ownTexts_;
};

}  // namespace page
