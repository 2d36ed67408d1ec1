// The fonts the monitor pages give their controls: the single-output and
// flow-sensor pages make their own SimSun fonts (labels 14 high, values 16
// high at weight 500) in both languages; MonitorPage07 takes the language's
// face with its value fields 16 high.
#include "monitor_fixture.h"

#include "platform/ui/gdi.h"

#include <cstring>

namespace monitor_fonts_test {

using namespace monitor_test;

struct FontCase {
    PageSetup page;
    const char* language;
    int control;
    const char* face;
    int height;
    int weight;
};

std::ostream& operator<<(std::ostream& os, const FontCase& c) {
    return os << c.page.plugin << " " << c.language << " " << c.control;
}

class MonitorFonts : public MonitorFixture, public testing::WithParamInterface<FontCase> {};

TEST_P(MonitorFonts, ControlCarriesThePagesFont) {
    const FontCase& c = GetParam();
    Open(c.page, c.language);
    CWnd* control = Control(c.control);
    ASSERT_NE(control, nullptr);
    CFont* font = control->GetFont();
    ASSERT_NE(font, nullptr);
    LOGFONT lf;
    ASSERT_NE(font->GetLogFont(&lf), 0);
    EXPECT_STREQ(lf.lfFaceName, c.face);
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWeight, c.weight);
}

const PageSetup k03{"MonitorPage03", "b711r07", "5C3DB7110407B.men", 24007};
const PageSetup k04{"MonitorPage04", "b711r11", "5C3DB7110411B.men", 24007};
const PageSetup k07{"MonitorPage07", "density", "009E004B0002B.men", 24007};
const PageSetup k08{"MonitorPage08", "vortex", "5C3DB7140101B.men", 24007};
const PageSetup k10{"MonitorPage10", "vortex-v2", "5C3DB7140102B.men", 24007};

INSTANTIATE_TEST_SUITE_P(
    Pages, MonitorFonts,
    testing::Values(FontCase{k04, "EN", 24015, "宋体", 14, FW_NORMAL},   // label
                    FontCase{k04, "EN", 24007, "宋体", 16, 500},         // value
                    FontCase{k04, "CN", 24029, "宋体", 16, 500},
                    FontCase{k03, "EN", 24019, "宋体", 14, FW_NORMAL},
                    FontCase{k03, "EN", 24010, "宋体", 16, 500},
                    FontCase{k03, "EN", 24025, "宋体", 16, 500},         // its range labels take the value font
                    FontCase{k07, "CN", 24015, "宋体", 14, FW_NORMAL},
                    FontCase{k07, "CN", 24032, "宋体", 16, FW_NORMAL},
                    FontCase{k07, "EN", 24032, "Times New Roman", 16, FW_NORMAL},
                    FontCase{k08, "EN", 24021, "宋体", 14, FW_NORMAL},   // Chinese-only page, English session
                    FontCase{k08, "EN", 24038, "宋体", 14, FW_NORMAL},   // a selection box
                    FontCase{k08, "EN", 24035, "宋体", 16, 500},
                    FontCase{k10, "EN", 24035, "宋体", 14, FW_NORMAL}),
    [](const testing::TestParamInfo<FontCase>& info) {
        return std::string(info.param.page.plugin) + "_" + info.param.language + "_" + std::to_string(info.param.control);
    });

}  // namespace monitor_fonts_test
