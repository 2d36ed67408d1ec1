// The framework's own keys of the implementation settings.
#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(FrameworkSettings, SelectorsFollowTheSecondPrefixByte) {
    const korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
    EXPECT_EQ(s.customUnitTextSelector, s.guardPrefix[1] + 1);
    EXPECT_EQ(s.customUnitValueSelector, s.guardPrefix[1] + 2);
}

TEST(FrameworkSettings, ANewPrefixCarriesIntoTheSelectorsNotGivenThemselves) {
    korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
    korvane::ApplyImplementationOverrides(s, [](const char* key) -> std::optional<std::string> {
        if (std::string(key) == "GUARD_PREFIX") return "1020";
        return std::nullopt;
    });
    EXPECT_EQ(s.customUnitTextSelector, 0x21);
    EXPECT_EQ(s.customUnitValueSelector, 0x22);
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
    // "zz" is no byte: the selector keeps what the new prefix gave it.
    EXPECT_EQ(s.customUnitValueSelector, 0xB4);
}

}  // namespace

namespace {

TEST(FrameworkSettings, ChannelBlockMarkHasItsOwnKeyApartFromThePrefix) {
    const korvane::ImplementationSettings defaults = korvane::DefaultImplementationSettings();
    const auto apply = [&](std::map<std::string, std::string> ini) {
        korvane::ImplementationSettings s = defaults;
        korvane::ApplyImplementationOverrides(s, [&](const char* key) -> std::optional<std::string> {
            auto it = ini.find(key);
            if (it == ini.end()) return std::nullopt;
            return it->second;
        });
        return s.channelBlockMark;
    };
    EXPECT_EQ(apply({{"CHANNEL_BLOCK_MARK", "3c"}}), 0x3C);
    EXPECT_EQ(apply({{"GUARD_PREFIX", "1020"}}), defaults.channelBlockMark) << "a new prefix leaves the mark";
    EXPECT_EQ(apply({{"CHANNEL_BLOCK_MARK", "3c4"}}), defaults.channelBlockMark) << "not one byte: ignored";
}

}  // namespace
