// The top of both sensor configuration pages' template: the frame takes the
// page's numbers and title, every radio stands inside its own group and the
// picture inside the diagram's frame, so the pages built from it show the
// radios where the user picks the mode and the sensor.
#include "sensorcfg/page_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace choice_controls_test {

using namespace sensorcfg;

const ControlTemplate& Find(const std::vector<ControlTemplate>& controls, int id) {
    const auto it = std::find_if(controls.begin(), controls.end(), [id](const ControlTemplate& c) { return c.id == id; });
    EXPECT_NE(it, controls.end()) << id;
    static const ControlTemplate none{};
    return it == controls.end() ? none : *it;
}

bool Inside(const ControlTemplate& inner, const ControlTemplate& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

TEST(SensorChoiceControls, TheFrameTakesThePagesNumbersAndEveryRadioStandsInItsGroup) {
    const ChoiceFrameIds ids{3006, 3005, 3002, 3003, 3007, 3009, 3008};
    const std::vector<ControlTemplate> controls = SensorChoiceControls(ids, "Title");
    ASSERT_EQ(controls.size(), 16u);
    EXPECT_EQ(std::string(Find(controls, ids.title).text), "Title");
    EXPECT_EQ(Find(controls, ids.topLine).style, SS_ETCHEDHORZ);
    EXPECT_EQ(std::string(Find(controls, ids.workGroup).text), "工作模式:");
    EXPECT_EQ(std::string(Find(controls, ids.typeGroup).text), "传感器类型:");
    EXPECT_EQ(std::string(Find(controls, ids.caption).text), "恒流传感器接线示意图");
    EXPECT_EQ(Find(controls, ids.picture).style, SS_BITMAP);
    for (const int radio : kWorkRadios) {
        EXPECT_TRUE(Inside(Find(controls, radio), Find(controls, ids.workGroup))) << radio;
        EXPECT_EQ(Find(controls, radio).style & BS_AUTORADIOBUTTON, BS_AUTORADIOBUTTON) << radio;
    }
    for (const int radio : kTypeRadios) {
        EXPECT_TRUE(Inside(Find(controls, radio), Find(controls, ids.typeGroup))) << radio;
        EXPECT_EQ(Find(controls, radio).style & BS_AUTORADIOBUTTON, BS_AUTORADIOBUTTON) << radio;
    }
    EXPECT_TRUE(Inside(Find(controls, ids.picture), Find(controls, ids.diagramGroup)));
    EXPECT_TRUE(Inside(Find(controls, ids.caption), Find(controls, ids.diagramGroup)));
}

}  // namespace choice_controls_test
