// The framework's own keys of the implementation settings.
#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(FrameworkSettings, DefaultsKeepTheSelectorsApart) {
    const korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
    EXPECT_NE(s.customUnitTextSelector, s.customUnitValueSelector);
    EXPECT_NE(s.customUnitValueSelector, s.guardPrefix[1]);
    EXPECT_NE(s.customUnitTextSelector, s.guardPrefix[1]);
}

TEST(FrameworkSettings, GuardPrefixAndSelectorsAreOverridable) {
    korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
    const std::map<std::string, std::string> ini = {
        {"GUARD_PREFIX", "a1B2"}, {"CUSTOM_UNIT_TEXT_SELECTOR", "10"}, {"CUSTOM_UNIT_VALUE_SELECTOR", "zz"}};
    korvane::ApplyImplementationOverrides(s, [&](const char* key) -> std::optional<std::string> {
        auto it = ini.find(key);
        if (it == ini.end()) return std::nullopt;
        return it->second;
    });
    EXPECT_EQ(s.guardPrefix[0], 0xA1);
    EXPECT_EQ(s.guardPrefix[1], 0xB2);
    EXPECT_EQ(s.customUnitTextSelector, 0x10);
    EXPECT_EQ(s.customUnitValueSelector, korvane::DefaultImplementationSettings().customUnitValueSelector);
}

}  // namespace
