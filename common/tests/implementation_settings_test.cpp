#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct SettingsRestore {
    korvane::ImplementationSettings saved = korvane::GetImplementationSettings();
    ~SettingsRestore() { korvane::SetImplementationSettings(saved); }
};

TEST(ImplementationSettings, DefaultsKeepTheSelectorsApart) {
    const korvane::ImplementationSettings s;
    EXPECT_NE(s.customUnitTextSelector, s.customUnitValueSelector);
    EXPECT_NE(s.customUnitValueSelector, s.guardPrefix[1]);
    EXPECT_NE(s.customUnitTextSelector, s.guardPrefix[1]);
}

TEST(ImplementationSettings, OverridesAreTakenWhenWellFormed) {
    SettingsRestore restore;
    korvane::SetImplementationSettings({});
    const std::map<std::string, std::string> ini = {
        {"GUARD_PREFIX", "a1B2"}, {"CUSTOM_UNIT_TEXT_SELECTOR", "10"}, {"CUSTOM_UNIT_VALUE_SELECTOR", "zz"}};
    korvane::ApplyImplementationOverrides(korvane::MutableImplementationSettings(),
                                          [&](const char* key) -> std::optional<std::string> {
                                              auto it = ini.find(key);
                                              if (it == ini.end()) return std::nullopt;
                                              return it->second;
                                          });
    const auto& s = korvane::GetImplementationSettings();
    EXPECT_EQ(s.guardPrefix[0], 0xA1);
    EXPECT_EQ(s.guardPrefix[1], 0xB2);
    EXPECT_EQ(s.customUnitTextSelector, 0x10);
    EXPECT_EQ(s.customUnitValueSelector, korvane::ImplementationSettings{}.customUnitValueSelector);
    EXPECT_EQ(korvane::GetImplementationSettings().guardPrefix[0], 0xA1);
}

TEST(ImplementationSettings, MalformedValuesKeepTheDefaults) {
    SettingsRestore restore;
    korvane::SetImplementationSettings({});
    for (const char* bad : {"", "4B5", "4B567", "XYZW", "4B6"}) {
        korvane::ImplementationSettings s;
        korvane::ApplyImplementationOverrides(s, [&](const char* key) -> std::optional<std::string> {
            if (std::string(key) == "GUARD_PREFIX") return std::string(bad);
            return std::nullopt;
        });
        EXPECT_EQ(s.guardPrefix, korvane::ImplementationSettings{}.guardPrefix) << bad;
    }
}

}  // namespace
