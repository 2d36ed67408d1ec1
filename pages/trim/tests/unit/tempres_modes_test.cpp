// The collection-mode byte: each combo sets its own nibble and keeps the other.
#include "trim/tempres_trim.h"

#include <gtest/gtest.h>

namespace trim_test::tempres_modes {

using namespace trim;

TEST(TempPresModeByte, EachNibbleFromItsCombo) {
    struct Case {
        std::uint8_t last;
        std::optional<int> code;
        std::uint8_t pressure, temperature;
    };
    const Case cases[] = {
        {0x00, 1, 0x10, 0x01}, {0xF3, 0, 0x03, 0xF0}, {0x35, 1, 0x35, 0x35}, {0x22, std::nullopt, 0x02, 0x20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PressureModeByte(c.last, c.code), c.pressure) << int(c.last);
        EXPECT_EQ(TemperatureModeByte(c.last, c.code), c.temperature) << int(c.last);
    }
}

}  // namespace trim_test::tempres_modes
