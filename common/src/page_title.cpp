/*
 * Puts a title into one dialog control and returns 1.
 */
#include "common/page_title.h"

#include "platform/ui/wnd.h"

namespace page {

int OnPageTitle(CWnd& dialog, const std::string& title, int control) {
    dialog.SetDlgItemText(control, title);
    return 1;
}

}  // namespace page
