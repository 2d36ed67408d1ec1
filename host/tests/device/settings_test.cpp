/*
 * Checks how implementation settings are overridden by hexadecimal text, from an in-memory reader
 * or an ini file. ApplyImplementationOverrides changes the settings object it is given and returns
 * how many overrides it accepted. SetImplementationSettings and LoadImplementationOverrides change
 * the settings shared by the whole process, so the cases that use them put the defaults back at
 * the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "device/hart_identity.h"
#include "platform/implementation_settings.h"

namespace korvane {
namespace {

SettingReader Reader(std::map<std::string, std::string> values) {
    // The map moves into the closure, so the reader owns its values and can outlive this call. An
    // absent key gives nullopt, which differs from a key with an empty value.
    return [values = std::move(values)](const char* key) -> std::optional<std::string> {
        const auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(ImplementationSettings, IdentificationRequestAsksForTheIdentificationRecord) {
    const auto request = IdentificationRequest();
    EXPECT_EQ(request[2], 0xFF);  // the sub-command the reply echoes
}

TEST(ImplementationSettings, OverridesFromConfig) {
    ImplementationSettings s = DefaultImplementationSettings();
    // Blanks between digits and mixed case are both accepted.
    EXPECT_EQ(ApplyImplementationOverrides(s, Reader({{"IDENTIFICATION_REQUEST", "a1 B2c3d4e5"}})), 1);
    EXPECT_EQ(s.identificationRequest, (std::array<std::uint8_t, 5>{0xA1, 0xB2, 0xC3, 0xD4, 0xE5}));

    std::string table;
    // Writes two digits per entry, 00 to 0F over and over, so entry 17 is 01.
    for (int i = 0; i < 256; ++i) table += "0" + std::string(1, "0123456789ABCDEF"[i % 16]);
    EXPECT_EQ(ApplyImplementationOverrides(s, Reader({{"MENU_SCRAMBLE_TABLE", table}})), 1);
    EXPECT_EQ(s.menuScrambleTable[17], 1);

    SetImplementationSettings(s);
    EXPECT_EQ(IdentificationRequest()[0], 0xA1);
    SetImplementationSettings(DefaultImplementationSettings());
}

TEST(ImplementationSettings, MalformedOverridesKeepTheBuiltInValues) {
    const ImplementationSettings defaults = DefaultImplementationSettings();
    // The request must be exactly five bytes: four, six, a non-hex digit and an odd digit count
    // are all refused. The one-byte table is refused too, hence the count of 0.
    for (const char* bad : {"", "A1B2C3D4", "A1B2C3D4E5F6", "A1B2C3D4EG", "A1B2C3D4E"}) {
        ImplementationSettings s = defaults;
        EXPECT_EQ(ApplyImplementationOverrides(s, Reader({{"IDENTIFICATION_REQUEST", bad},
                                                                  {"MENU_SCRAMBLE_TABLE", "00"}})),
                  0)
            << bad;
        EXPECT_EQ(s.identificationRequest, defaults.identificationRequest) << bad;
        EXPECT_EQ(s.menuScrambleTable, defaults.menuScrambleTable);
    }
    ImplementationSettings s = defaults;
    EXPECT_EQ(ApplyImplementationOverrides(s, nullptr), 0);
}

TEST(ImplementationSettings, TheIdentificationRequestFollowsTheGuardPrefix) {
    ImplementationSettings s = DefaultImplementationSettings();
    EXPECT_EQ(s.identificationRequest[0], s.guardPrefix[0]);
    EXPECT_EQ(s.identificationRequest[1], s.guardPrefix[1]);

    // The prefix replaces only the first two request bytes; FF 00 00 remains behind it.
    EXPECT_EQ(ApplyImplementationOverrides(s, Reader({{"GUARD_PREFIX", "1234"}})), 1);
    EXPECT_EQ(s.identificationRequest, (std::array<std::uint8_t, 5>{0x12, 0x34, 0xFF, 0x00, 0x00}));

    // A request given in full stands as given.
    EXPECT_EQ(ApplyImplementationOverrides(s, Reader({{"GUARD_PREFIX", "5678"}, {"IDENTIFICATION_REQUEST", "AABBFF0102"}})), 2);
    EXPECT_EQ(s.identificationRequest, (std::array<std::uint8_t, 5>{0xAA, 0xBB, 0xFF, 0x01, 0x02}));
}

TEST(ImplementationSettings, ATableWrittenWithBlanksIsReadFromConfig) {
    const char* out = std::getenv("KORVANE_TEST_OUTPUT");
    // The process id in the folder name keeps test processes running at the same time apart.
    const std::filesystem::path dir = std::filesystem::path(out ? out : "/tmp") / ("settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "config.ini").string();
    std::string table;
    for (int i = 0; i < 256; ++i) table += (i ? " " : "") + std::string("7") + "0123456789ABCDEF"[i % 16];
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(ini) << "[IMPLEMENTATION]\nMENU_SCRAMBLE_TABLE=" << table << "\n";

    EXPECT_EQ(LoadImplementationOverrides(ini), 1);
    EXPECT_EQ(GetImplementationSettings().menuScrambleTable[1], 0x71);
    EXPECT_EQ(GetImplementationSettings().menuScrambleTable[255], 0x7F);
    SetImplementationSettings(DefaultImplementationSettings());
    std::filesystem::remove_all(dir);
}

TEST(ImplementationSettings, TheScrambleTableIsNotTrivial) {
    // A table of equal bytes would leave the content readable as it stands.
    const auto& t = DefaultImplementationSettings().menuScrambleTable;
    int distinct = 0;
    std::array<bool, 256> seen{};
    // std::exchange returns the old flag, so only the first appearance of a value adds 1.
    for (const std::uint8_t b : t) distinct += !std::exchange(seen[b], true);
    EXPECT_GT(distinct, 100);
}

}  // namespace
}  // namespace korvane
