#include <string>
#include <utility>
#include <vector>

namespace reach_walk {

// Pages the reach walk still finds at fault, each named by its plug-in (the
// device menu library by its name) with what the walk saw on it.  Take a page
// off this list once it is mended; KORVANE_REACH_AWAITING=1 checks them all.
const std::vector<std::pair<std::string, std::string>> kPagesAwaitingReach = {
    {"BasicSetPage08", "English: the untranslated headings 量程设置/输出设置/液晶显示/小信号切除 need 17 px of height, have 16"},
    {"BasicSetPage13", "English: its untranslated headings and labels (写保护设置: and others) need 17 px of height, have 16"},
    {"BasicSetPage14", "English: untranslated headings need 17 px of height, have 16; controls that cover one another in both languages"},
    {"BasicSetPage15", "English: untranslated headings need 17 px of height, have 16; controls that cover one another in both languages"},
};

}  // namespace reach_walk
