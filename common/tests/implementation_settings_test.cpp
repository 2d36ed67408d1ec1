#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct SettingsRestore {
    hart::ImplementationSettings saved = hart::GetImplementationSettings();
    ~SettingsRestore() { hart::SetImplementationSettings(saved); }
};

TEST(ImplementationSettings, DefaultsKeepTheSelectorsApart) {
    const hart::ImplementationSettings s;
    EXPECT_NE(s.customUnitTextSelector, s.customUnitValueSelector);
    EXPECT_NE(s.customUnitValueSelector, s.guardPrefix[1]);
    EXPECT_NE(s.customUnitTextSelector, s.guardPrefix[1]);
}

TEST(ImplementationSettings, OverridesAreTakenWhenWellFormed) {
    SettingsRestore restore;
    hart::SetImplementationSettings({});
    const std::map<std::string, std::string> ini = {
        {"GuardPrefix", "a1B2"}, {"CustomUnitTextSelector", "10"}, {"CustomUnitValueSelector", "zz"}};
    const auto s = hart::ApplyImplementationSettings([&](const char* key) -> std::optional<std::string> {
        auto it = ini.find(key);
        if (it == ini.end()) return std::nullopt;
        return it->second;
    });
    EXPECT_EQ(s.guardPrefix[0], 0xA1);
    EXPECT_EQ(s.guardPrefix[1], 0xB2);
    EXPECT_EQ(s.customUnitTextSelector, 0x10);
    EXPECT_EQ(s.customUnitValueSelector, hart::ImplementationSettings{}.customUnitValueSelector);
    EXPECT_EQ(hart::GetImplementationSettings().guardPrefix[0], 0xA1);
}

TEST(ImplementationSettings, MalformedValuesKeepTheDefaults) {
    SettingsRestore restore;
    hart::SetImplementationSettings({});
    for (const char* bad : {"", "4B5", "4B567", "XYZW", "4B 6"}) {
        const auto s = hart::ApplyImplementationSettings(
            [&](const char* key) -> std::optional<std::string> {
                if (std::string(key) == "GuardPrefix") return std::string(bad);
                return std::nullopt;
            });
        EXPECT_EQ(s.guardPrefix, hart::ImplementationSettings{}.guardPrefix) << bad;
    }
}

}  // namespace
