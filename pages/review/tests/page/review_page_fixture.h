// What the review page tests share: a review plug-in on its simulated
// instrument through the real host, its enter read (fresh, again by the
// host's control code, failing at a row and resumed by the re-enter button),
// the device names written to config.ini, and the host's progress.
#pragma once

#include "enter_again.h"
#include "page_fixture.h"

#include "review/review.h"
#include "sim/linetrim_table.h"

#include "common/host_codes.h"
#include "pagehost/host_shell.h"
#include "platform/core.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace review_page_fixture {

using page_test::Bytes;
using page_test::Frame;
using page_test::PageSetup;

// A review page on the simulated instrument `profile` under its menu file,
// its title the page's own.
inline PageSetup ReviewSetup(const char* plugin, const char* profile, const char* menuFile, std::string language) {
    PageSetup s{plugin, profile, menuFile, std::move(language)};
    s.titleControl = review::kTitle;
    return s;
}

// The multi-parameter flow pages on their transmitter: ReviewPage03 on the
// one with dryness, the others on the plain one.
inline PageSetup MultivarSetup(const char* plugin, std::string language = "CN") {
    const bool second = std::string(plugin) == "ReviewPage03";
    return ReviewSetup(plugin, second ? "multivar-dry" : "multivar", second ? "5C3DB7150102B.men" : "5C3DB7150101B.men",
                       std::move(language));
}

// The pressure pages, each on the simulated B711 firmware whose menu names it.
inline PageSetup PressureSetup(const std::string& plugin, std::string language = "CN") {
    struct Instrument {
        const char* plugin;
        const char* profile;
        const char* menuFile;
    };
    static constexpr Instrument kInstruments[] = {
        {"ReviewPage04", "b711", "5C3DB7110403B.men"},    {"ReviewPage05", "b711r07", "5C3DB7110407B.men"},
        {"ReviewPage06", "b711r13", "5C3DB7110413B.men"}, {"ReviewPage07", "b711r11", "5C3DB7110411B.men"},
        {"ReviewPage08", "b711r66", "5C3DB7110466B.men"},
    };
    for (const Instrument& i : kInstruments)
        if (plugin == i.plugin) return ReviewSetup(i.plugin, i.profile, i.menuFile, std::move(language));
    ADD_FAILURE() << "no pressure instrument for " << plugin;
    return {};
}

// The level pages: ReviewPage13 and ReviewPage01 on the 73K5 level
// transmitter's firmwares, ReviewPage12 on the float flowmeter.
inline PageSetup LevelSetup(const std::string& plugin, std::string language = "CN") {
    if (plugin == "ReviewPage01")
        return ReviewSetup("ReviewPage01", "73k5r02", "5C3D73C50102B.men", std::move(language));
    if (plugin == "ReviewPage12")
        return ReviewSetup("ReviewPage12", "floatflow", "5C3DB7160701B.men", std::move(language));
    return ReviewSetup("ReviewPage13", "73k5", "5C3D73C50101B.men", std::move(language));
}

// The instrument's user trim table: the trim state flag and `count` points
// (a, b) = (10 i, 100 i + 5) of the 16 the instruments could hold; `erased`
// points are not held.
inline void SetUserTrim(sim::DeviceState& s, bool stored, std::uint8_t count, std::vector<std::size_t> erased = {}) {
    auto& flags = s.records["config/0"];
    flags.resize(2);
    flags[0] = static_cast<std::uint8_t>(stored ? (flags[0] | 0x04) : (flags[0] & ~0x04));
    s.records["config/3"] = {count};
    for (std::size_t i = 0; i < 16; ++i)
        sim::linetrim::WriteUserTrimPoint(s, i, {10.0f * static_cast<float>(i), 100.0f * static_cast<float>(i) + 5.0f});
    for (const std::size_t i : erased) s.records.erase(sim::linetrim::PointRecord(sim::linetrim::kUserTrimPointSub, i));
}

// The frames with the challenge's bytes left out (they follow the clock).
inline std::vector<Frame> WithoutChallenge(std::vector<Frame> frames) {
    for (Frame& f : frames)
        if (f.command == 253) f.data.clear();
    return frames;
}

// `head`, then `rows`.
inline std::vector<Frame> Then(std::vector<Frame> head, const std::vector<Frame>& rows) {
    head.insert(head.end(), rows.begin(), rows.end());
    return head;
}

// The rows from `from` up to (not with) `to`.
inline std::vector<Frame> Slice(const std::vector<Frame>& rows, std::size_t from, std::size_t to) {
    return {rows.begin() + static_cast<std::ptrdiff_t>(from), rows.begin() + static_cast<std::ptrdiff_t>(to)};
}

class ReviewFixture : public page_test::PageFixture {
protected:
    // Chooses the page; its enter read has started when the host returns.
    void EnterPage() {
        Enter();
        ASSERT_NE(Page(), nullptr);
        Settle();
    }
    // The host's enter again (control code 142), as it sends it when the
    // page is chosen anew.
    void EnterAgain(const char* plugin) {
        pagehost_test::SendEnter(folder_.Path(), plugin);
        Settle();
    }
    // config.ini as the program keeps it (GBK) from its UTF-8 text.
    void WriteConfig(const std::string& utf8) {
        const std::string gbk = Utf8ToGbk(utf8);
        folder_.WriteFile("config.ini", Bytes(gbk.begin(), gbk.end()));
    }
    // The last progress range the frame was told since the shell's Clear.
    int ProgressRange() {
        int range = -1;
        for (const auto& m : shell_.Only('F'))
            if (m.message == korvane::kMsgSetProgressRange) range = static_cast<int>(m.wParam);
        return range;
    }
    // The progress steps the frame was told since the shell's Clear.
    int ProgressSteps() {
        const auto messages = shell_.Only('F');
        return static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const auto& m) {
            return m.message == korvane::kMsgStepProgress;
        }));
    }
    // Enters the page with `command` unanswered; returns once the page
    // shows its re-enter button `reEnter`.
    void EnterFailingAt(std::uint8_t command, int reEnter = review::kReEnter) {
        sim_.SetFault(0, command, sim::Fault{sim::FaultKind::NoAnswer});
        Enter();
        ASSERT_TRUE(WaitFor([&] {
            return Page() != nullptr && Control(reEnter) != nullptr && uitest::IsShown(Control(reEnter));
        }));
        Settle();
    }
    // What the failure box says after its text when `command` went
    // unanswered, in the program's Chinese.
    static std::string UnansweredCn(int command) { return "\n仪表没有应答命令" + std::to_string(command) + "。"; }
    // One box, captioned "错误", saying `text`.
    void ExpectOneErrorBox(const std::string& text) {
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, text);
        EXPECT_EQ(Boxes()[0].caption, "错误");
    }
    // Three right double-clicks on the page show its id, `plugin`, in a box
    // under `caption`.
    void ExpectPageIdOnThirdRightDoubleClick(const std::string& plugin, const std::string& caption) {
        for (int i = 0; i < 3; ++i) uitest::RightDoubleClick(Page(), CPoint(450, 400));
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, plugin);
        EXPECT_EQ(Boxes()[0].caption, caption);
    }
    // The page's screenshot in the test output as review/<plugin>_<language>.png.
    void ExpectScreenshot(const std::string& plugin, const std::string& language) {
        EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("review/" + plugin + "_" + language + ".png")));
    }
    // The instrument answering again, a click on the re-enter button
    // `reEnter`; returns once the page shows its save button.
    void ReEnter(int reEnter = review::kReEnter) {
        sim_.ClearFaults();
        ClearBoxes();
        ASSERT_TRUE(uitest::Click(Control(reEnter)));
        ASSERT_TRUE(WaitFor([&] { return uitest::IsShown(Control(review::kSaveToPc)); }));
        Settle();
    }
};

}  // namespace review_page_fixture
