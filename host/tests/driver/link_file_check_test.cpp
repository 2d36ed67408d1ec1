/*
 * Tests the check that tells a complete link file from a damaged one, and how the driver search
 * reports the damage. IsSoundLinkFile judges raw bytes alone; PlanDriverSearch passes the damaged
 * file's path out through its last argument and still returns a plan. The second test uses the
 * in-memory folder, so each state of the link file is just a string.
 */
#include "driver/link_file_check.h"

#include <gtest/gtest.h>

#include "driver/driver_choice.h"
#include "fake_driver_files.h"

namespace korvane {
namespace {

using test::FakeDriverFiles;

// Takes the length from the view and not from a terminator, so bytes after a NUL are kept.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A sound file has at least one section, and its other lines are blank, comments, or a key with an
// equals sign inside a section. An empty section is allowed, but a file with only comments is not,
// since a cut before the first section looks just like that.
TEST(LinkFileCheck, WhatReadsAsALinkFile) {
    struct Case {
        const char* name;
        std::string text;
        bool sound;
    };
    // The NUL row passes its length, 20, because a plain literal would end at the NUL and read as
    // sound. The last row is 70005 bytes and otherwise well formed, with one long comment line, so
    // only its size can refuse it.
    const Case cases[] = {
        {"one library", "[5C3DB7200001]\nLIBRARY=H7E2C.dll\n", true},
        {"comments, blank lines, CRLF and no last line break",
         "; libraries\r\n# more\r\n\r\n[A]\r\n  LIBRARY = x.dll \r\n[B]\r\nLIBRARY=y.dll", true},
        {"a section without keys", "[5C3DB7200001]\n", true},
        {"byte order mark", "\xEF\xBB\xBF[A]\nLIBRARY=x.dll\n", true},
        {"GBK in a comment", "; \xC7\xFD\xB6\xAF\n[A]\nLIBRARY=x.dll\n", true},
        {"empty", "", false},
        {"blank lines only", "\n \r\n\t\n", false},
        {"comments only (cut before the first section)", "; Device menu libraries: one section per\n; key", false},
        {"cut inside a section line", "; libraries\n[5C3DB72", false},
        {"cut inside a key", "[5C3DB7200001]\nLIBR", false},
        {"a key before any section", "LIBRARY=H7E2C.dll\n[A]\n", false},
        {"a line with a value but no key", "[A]\n=H7E2C.dll\n", false},
        {"a NUL byte", std::string("[A]\nLIBRARY=x.dll\n\0\n", 20), false},
        {"text that is no INI file", "MZ\x90\x03 this program cannot be run\n", false},
        {"larger than any link file", "[A]\n" + std::string(70000, ';') + "\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSoundLinkFile(Bytes(c.text)), c.sound) << c.name;
}

TEST(LinkFileCheck, TheSearchNamesADamagedLinkFileOnlyWhereItReadsIt) {
    const std::string folder = "/opt/Korvane/";
    const std::string key = "5C3DB7110A03";
    const std::string link = folder + "Driver/00000000/device.link";
    const std::string menuB = folder + "DeviceConfig/5C3DB7110A03B.men";
    const std::string generic = folder + "DeviceConfig/000000000000B.men";
    struct Case {
        const char* name;
        // Keeps a file that is absent, which is no damage, apart from one that is present but
        // empty, which is.
        std::optional<std::string> link;   // nullopt: no link file
        bool menuFile;
        std::string damaged;
    };
    const Case cases[] = {
        {"no link file", std::nullopt, false, ""},
        {"a sound link file", "[5C3DB7200001]\nLIBRARY=H7E2C.dll\n", false, ""},
        {"an empty link file", "", false, link},
        {"a link file cut in a section line", "[5C3D", false, link},
        {"the instrument's menu file: the link file is not read", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDriverFiles files;
        files.AddFile(generic);
        if (c.menuFile) files.AddFile(menuB);
        if (c.link) files.AddFile(link, Bytes(*c.link));
        // Starts with old text to prove that the search clears it, even when a menu file is found
        // and the link file is not read.
        std::string damaged = "left over";
        const std::vector<DriverCandidate> plan = PlanDriverSearch(files, folder, key, "EN", &damaged);
        EXPECT_EQ(damaged, c.damaged);
        // Damage does not stop the search: the plan still starts with the device's menu file or
        // else the generic one.
        EXPECT_EQ(plan.front().path, c.menuFile ? menuB : generic);
    }
}

}  // namespace
}  // namespace korvane
