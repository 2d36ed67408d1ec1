/*
 * Gives a dialog page its bound controls and its own texts, by passing the page's link, window and
 * text table to the shared helpers.
 */
#include "common/bound_page_dlg.h"

#include "common/page_ui.h"

namespace page {

CBoundPageDlg::CBoundPageDlg(const DialogTemplate& dialogTemplate, const OwnTexts& ownTexts, UINT jobDoneMessage)
    : CPageDlg(dialogTemplate, jobDoneMessage), controls_(dialogTemplate), ownTexts_(ownTexts) {}

std::string CBoundPageDlg::Text(std::string_view key, LookupMode mode) const {
    return PageText(Link(), ownTexts_, key, mode);
}

int CBoundPageDlg::PageMessageBox(std::string_view textKey, std::string_view captionKey, unsigned type) {
    return PageTextBox(Link(), GetSafeHwnd(), ownTexts_, textKey, captionKey, type);
}

int CBoundPageDlg::PageFailureBox(std::string_view textKey, std::string_view captionKey, unsigned type) {
    // The failure box gets finished texts rather than keys, so both are looked up here, own texts
    // first.
    return ShowFailureBox(Link(), GetSafeHwnd(), Text(textKey), Text(captionKey), type);
}

void CBoundPageDlg::DoDataExchange(CDataExchange* dx) {
    CPageDlg::DoDataExchange(dx);
    controls_.Bind(dx);
}

}  // namespace page
