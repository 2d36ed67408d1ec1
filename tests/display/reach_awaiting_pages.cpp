#include <string>
#include <utility>
#include <vector>

namespace reach_walk {

// Pages the reach walk still finds at fault, each named by its plug-in (the
// device menu library by its name) with what the walk saw on it.  Take a page
// off this list once it is mended; KORVANE_REACH_AWAITING=1 checks them all.
const std::vector<std::pair<std::string, std::string>> kPagesAwaitingReach = {
    {"ClonePage01", "the label 13038 (\"Clone to a new transmitter:\") reaches 4 px into the note 13043 beside it"},
    {"ClonePage02", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage03", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage04", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage05", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage06", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage07", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage08", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage09", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage10", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage11", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage12", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"ClonePage13", "the label 13038 reaches 4 px into the note 13043 beside it"},
    {"InformationPage04", "the installation combos 8045/8049/8053 run into the labels right of them; 8047/8051/8055 are cut 4 px by the page's right edge"},
    {"MonitorPage07", "the percent row's labels 24017/24043 (38 px tall) reach 2 px into the next row's labels 24025/24034"},
};

}  // namespace reach_walk
