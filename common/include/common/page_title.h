// The title handler of the pages that show the host's page title in one
// label: the range and flow pages' label 15011, or the label a page names.
#pragma once

#include <string>

class CWnd;

namespace page {

constexpr int kFlowPageTitleControl = 15011;

// Sets the text of `control` of `dialog` to `title`; returns 1.
int OnPageTitle(CWnd& dialog, const std::string& title, int control = kFlowPageTitleControl);

}  // namespace page
