// The heading over the linearisation, temperature compensation and user trim
// rows: the maker's own trims, not a differential pressure trim, on every
// clone page that captions it from the dictionary, in both languages.
#include "clone_page_fixture.h"
#include "sim/clone_firmwares_clonewr.h"
#include "sim/clone_firmwares_clone910.h"
#include "sim/clone_pressure_profiles.h"
#include "sim/density_profile.h"
#include "sim/multivar_profile.h"

#include <ostream>
#include <string>
#include <string_view>

namespace clone_trim_heading_test {

using namespace clone_page_fixture;

constexpr int kTrimHeading = 13017;

struct HeadingCase {
    const char* plugin;
    std::string_view profile;
    const char* menuFile;
    const char* language;
    const char* heading;
};

// Each page in one language, the two languages taken in turn, so that both
// dictionary texts are read and every page is opened once.
const HeadingCase kCases[] = {
    {"ClonePage02", sim::density::kProfileName, "009E004B0002B.men", "CN", "制造商校准:"},
    {"ClonePage03", sim::multivar::kCloneName, "5C3DB7120703B.men", "EN", "Manufacturer trims:"},
    {"ClonePage05", sim::clonepressure::kProfileR51, "5C3DB7110451B.men", "CN", "制造商校准:"},
    {"ClonePage07", sim::b711::kProfileR70, "5C3DB7110470B.men", "EN", "Manufacturer trims:"},
    {"ClonePage08", sim::b711::kProfileR71, "5C3DB7110471B.men", "CN", "制造商校准:"},
    {"ClonePage10", sim::clone910::kLevelName, "5C3DB7130691B.men", "EN", "Manufacturer trims:"},
};

void PrintTo(const HeadingCase& c, std::ostream* out) { *out << c.plugin << " in " << c.language; }

class CloneTrimHeading : public CloneFixture, public ::testing::WithParamInterface<HeadingCase> {};

// The captions are set as the dialog is made, before the page is entered.
TEST_P(CloneTrimHeading, NamesTheMakersTrims) {
    const HeadingCase& c = GetParam();
    Open({c.plugin, c.profile.data(), c.menuFile, c.language, kTitle});
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Text(kTrimHeading), c.heading);
}
INSTANTIATE_TEST_SUITE_P(Pages, CloneTrimHeading, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HeadingCase>& info) {
                             return std::string(info.param.plugin) + info.param.language;
                         });

}  // namespace clone_trim_heading_test
