/*
 * Feeds raw override strings to ApplyImplementationOverrides and checks that a setting changes
 * only when its text passes validation, while rejected text leaves the default in place. The two
 * table tests share one pattern: a reader callback answers a single key with the row's value, and
 * the resulting field is compared. Expected fallbacks come from a default-constructed
 * ImplementationSettings, so the tables hold no copies of the defaults.
 */
#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <map>

namespace korvane {
namespace {

TEST(ImplementationSettings, DictionaryShiftOverride)
{
    const ImplementationSettings defaults;
    struct Case { std::optional<std::string> value; std::uint8_t expected; };
    const Case cases[] = {
        {std::nullopt, defaults.dictionaryShift},
        {"17", 17},
        {"0x7F", 0x7F},
        {"255", 255},
        {"1", 1},
        {"0", defaults.dictionaryShift},     // would make the file plain text
        {"256", defaults.dictionaryShift},
        {"-3", defaults.dictionaryShift},
        {"12abc", defaults.dictionaryShift},
        {"", defaults.dictionaryShift},
        {"0x", defaults.dictionaryShift},
        {"010", 10},                          // decimal, not octal
    };
    for (const auto& c : cases) {
        // Fresh settings for each row, so a value accepted earlier cannot pass for the result of a
        // row that is rejected.
        ImplementationSettings s;
        ApplyImplementationOverrides(s, [&](const char* key) -> std::optional<std::string> {
            return std::string(key) == "DICT_SHIFT" ? c.value : std::nullopt;
        });
        EXPECT_EQ(s.dictionaryShift, c.expected) << (c.value ? *c.value : "(none)");
    }
}

// The minimum-power code must never read as an ordinary test current.
TEST(ImplementationSettings, MinimumPowerCodeOverride)
{
    const std::string kept = ImplementationSettings{}.minimumPowerCurrentCode;
    // The form counts as well as the number: 3.25 equals the accepted 3.2500 in value but has four
    // characters, so it is refused.
    struct Case { std::string value; std::string expected; };
    const Case cases[] = {
        {"3.2500", "3.2500"},
        {"0.0000", kept},   // 0 leaves fixed-current mode
        {"3.8000", kept},   // an ordinary test current
        {"12.000", kept},
        {"3.25", kept},     // not six characters
        {"3.25ab", kept},
        {"-1.000", kept},
    };
    for (const auto& c : cases) {
        ImplementationSettings s;
        ApplyImplementationOverrides(s, [&](const char* key) -> std::optional<std::string> {
            return std::string(key) == "MINIMUM_POWER_CURRENT_CODE" ? std::optional(c.value) : std::nullopt;
        });
        EXPECT_EQ(s.minimumPowerCurrentCode, c.expected) << c.value;
    }
}

TEST(ImplementationSettings, NoReaderKeepsDefaults)
{
    ImplementationSettings s;
    ApplyImplementationOverrides(s, nullptr);
    EXPECT_EQ(s.dictionaryShift, ImplementationSettings{}.dictionaryShift);
    // The shared settings must not have shift 0 either, since that shift leaves the text
    // unchanged.
    EXPECT_NE(GetImplementationSettings().dictionaryShift, 0);
}

}  // namespace
}  // namespace korvane
