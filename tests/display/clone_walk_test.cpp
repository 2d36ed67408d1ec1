// The clone page on the screen, as an engineer copies one transmitter to
// another: the page opened from the tree, one group read, saved to a clone
// file and loaded again, then written to a second instrument that the
// simulated line presents at polling address 0.
#include "clone_page_walk.h"

#include "sim/multivar_profile.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace clone_walk {

using display_test::Control;
using display_test::TopLevel;
using display_test::WindowMap;

constexpr int kRangeBox = 13000, kReadAndSave = 13030, kReadFile = 13031, kPath = 13033;

class CloneWalk : public clone_page_walk::ClonePageWalk {
protected:
    TopLevel WaitForDialog(const std::string& title) {
        TopLevel dialog;
        WaitForMap([&](const WindowMap& m) {
            for (const TopLevel& w : m.windows)
                if (w.title == title) dialog = w;
            return dialog.window != 0;
        }, "the dialog \"" + title + "\"");
        return dialog;
    }
    // Types the path key by key (lower case letters, digits and "/-._").
    void TypePath(const TopLevel& dialog, const std::string& path) {
        if (!WaitForFocus(dialog.window)) return;
        for (const char c : path) {
            const std::string key = c == '/'   ? "slash"
                                    : c == '.' ? "period"
                                    : c == '-' ? "minus"
                                    : c == '_' ? "underscore"
                                               : std::string(1, c);
            PressKey(key.c_str());
        }
        WaitForMap([&](const WindowMap& m) {
            return std::any_of(m.controls.begin(), m.controls.end(), [&](const Control& c) {
                return c.window == dialog.window && c.kind == "edit" && c.text == path;
            });
        }, "the typed path in the dialog");
        PressKeyInto(dialog.window, "Return");
    }
};

TEST_F(CloneWalk, OneGroupReadSavedLoadedAndWrittenToASecondInstrument) {
    const std::string folder = "/tmp/korvane-clone-walk-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/range.cf7";

    OpenWithGroupTicked(std::string(sim::multivar::kCloneName), "EN", kRangeBox);

    // Read the range group.
    EXPECT_NE(ReadTheGroup().find(DictionaryText("note_read_clone_parameters_ok")), std::string::npos);

    // Read and save: the name typed into the save dialog.
    ClickControl(kReadAndSave);
    TypePath(WaitForDialog("Save As"), file);
    WaitForMap([&](const WindowMap&) { return std::filesystem::exists(file); }, "the clone file " + file);
    EXPECT_EQ(std::filesystem::file_size(file), 1099u);
    WaitUntilIdle();

    // Loaded again: its path shown, the write enabled.
    ClickControl(kReadFile);
    TypePath(WaitForDialog("Open"), file);
    WaitForText(kPath, file);

    // The second instrument: another device id and another range.
    const std::string question = WriteToASecondInstrument(
        [](sim::DeviceState& s) {
            s.identity.deviceId = 0x0B7155;
            s.records["pv"][2] = 12;
            s.records["pv"][3] = 0x41;
        },
        [](const sim::DeviceState& s) {
            const auto& pv = s.records.at("pv");
            return s.identity.deviceId == 0x0B7155 && pv[2] == 188 && pv[3] == 0x44;
        },
        "the range written to the second instrument");
    EXPECT_NE(question.find(DictionaryText("note_write_clone")), std::string::npos);
    EndTheWalk("clone-written");
    std::filesystem::remove_all(folder);
}

}  // namespace clone_walk
