// The two level pages (73K5 and B713) share their range, output and alarm
// sections: every caption of them reads its own dictionary text on both
// pages, in both languages, and the page's own sections keep theirs.
#include "page_fixture.h"

#include <tuple>

namespace level_sections_test {

using namespace page_test;

struct Caption {
    int id;
    const char* cn;
    const char* en;
};

// The captions of the shared sections, group captions and labels alike.
const Caption kShared[] = {
    {12021, "量程设置:", "Range:"},
    {12027, "量程单位:", "Range unit:"},
    {12028, "量程下限:", "LRV:"},
    {12029, "量程上限:", "URV:"},
    {12022, "输出设置:", "Output:"},
    {12030, "阻尼时间:", "Damping:"},
    {12034, "显示1:", "Display 1:"},
    {12035, "显示1小数位数:", "Display 1 decimals:"},
    {12036, "显示2:", "Display 2:"},
    {12037, "显示2小数位数:", "Display 2 decimals:"},
    {12062, "故障保护:", "Fault protection:"},
    {12033, "故障电流:", "Fault current:"},
    {12040, "第1浮子报警下限:", "Float 1 lower alarm limit:"},
    {12042, "第1浮子报警上限:", "Float 1 upper alarm limit:"},
};

const PageSetup kPages[] = {
    {"BasicSetPage01", "73k5", "5C3D73C50101B.men"},
    {"BasicSetPage02", "b713", "5C3DB7130601B.men"},
};

class LevelSectionsTest : public PageFixture,
                          public testing::WithParamInterface<std::tuple<int, std::string>> {};

TEST_P(LevelSectionsTest, EachCaptionOfTheSharedSectionsReadsItsOwnText) {
    const auto& [page, language] = GetParam();
    PageSetup setup = kPages[page];
    setup.language = language;
    Open(setup);
    Enter();
    Settle();
    for (const Caption& c : kShared)
        EXPECT_EQ(Text(c.id), language == "EN" ? c.en : c.cn) << setup.plugin << " " << c.id;
    // The page's own first section stays its own.
    EXPECT_EQ(Text(12020), language == "EN" ? "Write protection:" : "写保护设置:") << setup.plugin;
}

INSTANTIATE_TEST_SUITE_P(Pages, LevelSectionsTest,
                         testing::Combine(testing::Values(0, 1), testing::Values("CN", "EN")));

}  // namespace level_sections_test
