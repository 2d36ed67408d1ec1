// The framework's own keys of the implementation settings.
#include "platform/implementation_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The expected values are computed from the default prefix instead of written out, so the defaults
// may change as long as the selectors stay the next two values after its second byte.
TEST(FrameworkSettings, SelectorsFollowTheSecondPrefixByte) {
    const korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
    EXPECT_EQ(s.customUnitTextSelector, s.guardPrefix[1] + 1);
    EXPECT_EQ(s.customUnitValueSelector, s.guardPrefix[1] + 2);
}

TEST(FrameworkSettings, ANewPrefixCarriesIntoTheSelectorsNotGivenThemselves) {
    korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
    // The lookup answers std::nullopt for a key that is not given, which leaves that setting to
    // its default or to what the prefix implies. Here "1020" is read as the bytes 0x10 and 0x20,
    // so the selectors become 0x21 and 0x22.
    korvane::ApplyImplementationOverrides(s, [](const char* key) -> std::optional<std::string> {
        // The key arrives as a const char*; without the std::string the comparison would be of
        // pointers, not of text.
        if (std::string(key) == "GUARD_PREFIX") return "1020";
        return std::nullopt;
    });
    EXPECT_EQ(s.customUnitTextSelector, 0x21);
    EXPECT_EQ(s.customUnitValueSelector, 0x22);
}

TEST(FrameworkSettings, GuardPrefixAndSelectorsAreOverridable) {
    korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
    // Values are hexadecimal without a 0x, in either letter case: "a1B2" gives 0xA1 and 0xB2, and
    // "10" means 0x10, not ten.
    const std::map<std::string, std::string> ini = {
        {"GUARD_PREFIX", "a1B2"}, {"CUSTOM_UNIT_TEXT_SELECTOR", "10"}, {"CUSTOM_UNIT_VALUE_SELECTOR", "zz"}};
    korvane::ApplyImplementationOverrides(s, [&](const char* key) -> std::optional<std::string> {
        auto it = ini.find(key);
        if (it == ini.end()) return std::nullopt;
        return it->second;
    });
    EXPECT_EQ(s.guardPrefix[0], 0xA1);
    EXPECT_EQ(s.guardPrefix[1], 0xB2);
    // A selector's own key wins over the prefix, which alone would have made this 0xB3.
    EXPECT_EQ(s.customUnitTextSelector, 0x10);
    // "zz" is no byte: the selector keeps what the new prefix gave it.
    EXPECT_EQ(s.customUnitValueSelector, 0xB4);
}

// The two selectors stay apart from each other and from the prefix byte,
// whatever the file gives: values that would clash are both ignored.
TEST(FrameworkSettings, SelectorsThatWouldClashAreIgnored) {
    struct Case {
        std::map<std::string, std::string> ini;
        std::uint8_t text, value;
    };
    // Without a GUARD_PREFIX the second prefix byte is 0x56 and the selectors are 0x57 and 0x58.
    // The swap shows that the final pair counts: text 58 equals the old value selector, yet passes
    // because that one moves to 57. With "zz" the value selector stays at 0x58, so text 60 is
    // clear of it.
    const Case cases[] = {
        {{{"CUSTOM_UNIT_TEXT_SELECTOR", "58"}}, 0x57, 0x58},                                   // the value selector's
        {{{"CUSTOM_UNIT_VALUE_SELECTOR", "56"}}, 0x57, 0x58},                                  // the prefix byte
        {{{"GUARD_PREFIX", "4B10"}, {"CUSTOM_UNIT_TEXT_SELECTOR", "10"}}, 0x11, 0x12},
        {{{"CUSTOM_UNIT_TEXT_SELECTOR", "60"}, {"CUSTOM_UNIT_VALUE_SELECTOR", "60"}}, 0x57, 0x58},
        {{{"CUSTOM_UNIT_TEXT_SELECTOR", "60"}, {"CUSTOM_UNIT_VALUE_SELECTOR", "zz"}}, 0x60, 0x58},
        // Apart once both are taken: a swap, and a pair moved up by one.
        {{{"CUSTOM_UNIT_TEXT_SELECTOR", "58"}, {"CUSTOM_UNIT_VALUE_SELECTOR", "57"}}, 0x58, 0x57},
        {{{"CUSTOM_UNIT_TEXT_SELECTOR", "58"}, {"CUSTOM_UNIT_VALUE_SELECTOR", "59"}}, 0x58, 0x59},
    };
    for (const Case& c : cases) {
        // Each row starts from fresh defaults, so a selector taken in one row cannot reach the
        // next.
        korvane::ImplementationSettings s = korvane::DefaultImplementationSettings();
        korvane::ApplyImplementationOverrides(s, [&](const char* key) -> std::optional<std::string> {
            const auto it = c.ini.find(key);
            if (it == c.ini.end()) return std::nullopt;
            return it->second;
        });
        // The message shows only the row's first key in map order, so a row needs at least one
        // entry, and rows that share that entry are told apart by their expected values.
        EXPECT_EQ(s.customUnitTextSelector, c.text) << c.ini.begin()->first << "=" << c.ini.begin()->second;
        EXPECT_EQ(s.customUnitValueSelector, c.value) << c.ini.begin()->first << "=" << c.ini.begin()->second;
    }
}

}  // namespace

namespace {

TEST(FrameworkSettings, ChannelBlockMarkHasItsOwnKeyApartFromThePrefix) {
    const korvane::ImplementationSettings defaults = korvane::DefaultImplementationSettings();
    // Works on a copy of the defaults, so the calls below do not affect each other.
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
    // Three digits are not cut down to a byte: neither 0x3C nor 0xC4 is taken, and the default
    // stays.
    EXPECT_EQ(apply({{"CHANNEL_BLOCK_MARK", "3c4"}}), defaults.channelBlockMark) << "not one byte: ignored";
}

}  // namespace
