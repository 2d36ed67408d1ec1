// What the point table trim page tests (line trim, user trim, vortex user
// trim) repeat: the maker's read and table write requests, the page opened
// and entered, a button pressed with the question's answer ready, a point
// count chosen and rows typed, a refusal before any frame, a write refused
// before any table frame, a page whose enter read fails, and a scratch
// folder for point files.
#pragma once

#include "page_fixture.h"

#include "platform/ui/test_tools.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace trim_page_fixture {

using basicset_test::Bytes;
using basicset_test::Frame;
using basicset_test::PageSetup;

// The maker's read (202) of sub-command `sub`.
inline Bytes MakerRead(std::uint8_t sub, std::uint8_t operand = 0) { return basicset_test::Guarded({sub, operand, 0}); }

// A table write request: twenty bytes, zeros where nothing is named.
inline Bytes TableWrite(Bytes afterPrefix) {
    Bytes b = basicset_test::Guarded(std::move(afterPrefix));
    b.resize(20, 0);
    return b;
}

// A point write of sub-command `sub`: the point's index, the collected and
// calibration values each followed by the kPa unit byte, then `tail`.
inline Bytes PointWrite(std::uint8_t sub, std::uint8_t index, float collected, float calibration, const Bytes& tail) {
    using basicset_test::Cat;
    using basicset_test::FloatBytes;
    Bytes b = Cat(basicset_test::Guarded({sub, index, 0, 12}), FloatBytes(collected));
    b.push_back(12);
    b = Cat(b, FloatBytes(calibration));
    b.push_back(12);
    return Cat(b, tail);
}

// The range unit the instrument keeps (command 15's unit byte).
inline void SetRangeUnit(sim::Simulator& sim, std::uint8_t unit) {
    sim.ModifyState(0, [&](sim::DeviceState& s) { sim::MutableRecord(s, "pv", 17)[2] = unit; });
}

// `setup` in `language`.
inline PageSetup InLanguage(PageSetup setup, std::string language) {
    setup.language = std::move(language);
    return setup;
}

// A write the page refuses before any table frame: the count chosen (0:
// none), the rows typed, the question's answer, the box's text (empty: the
// question only) and whether the write's reads went out before the refusal
// (a typed value is refused before them).
struct WriteRefusal {
    const char* what;
    int count;
    std::vector<const char*> collected;
    std::vector<const char*> calibration;
    std::uint8_t unit;   // the range unit set before entering
    int answer;
    const char* box;
    bool reads;
};

// A folder of its own for the files a test writes, gone with it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The page host fixture with the trim pages' steps.  `Ids` names the page's
// controls: `kReady` (shown once the enter read has been shown), `kCount`
// (the point count), `Collected(r)` and `Calibration(r)` (row r's edits).
template <class Ids>
class TrimPageFixture : public basicset_test::PageFixture {
protected:
    // Opens `setup`, enters the page and waits until its enter read has been
    // shown; its frames are in enterAll_, and without the handshake's in
    // enterFrames_.
    void EnterPage(const PageSetup& setup, const std::function<void(sim::Simulator&)>& prepare = {}) {
        Open(setup, prepare);
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && Entered(); }));
        Settle();
        enterAll_ = Frames();
        enterFrames_ = basicset_test::WithoutHandshake(enterAll_);
    }
    // Whether the page shows that its enter read has been shown.
    virtual bool Entered() { return uitest::IsShown(Control(Ids::kReady)); }

    // Opens `setup` with the instrument silent to `command` and enters the
    // page: returns once control `shown` (the re-enter button, where the
    // enter fails) is shown and the line is quiet.
    void EnterWithCommandSilent(const PageSetup& setup, int command, int shown) {
        Open(setup, [command](sim::Simulator& sim) {
            sim.SetFault(0, command, sim::Fault{sim::FaultKind::NoAnswer}, sim::kAlways);
        });
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(shown)); }));
        Settle();
    }

    // Clicks `id` with `answer` ready for a question, the boxes before it
    // forgotten.
    void Press(int id, int answer = IDYES) {
        answer_ = answer;
        ClearBoxes();
        ClickAndSettle(id);
    }
    void ChooseCount(int n) {
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(Ids::kCount), std::to_string(n)));
        Settle();
    }
    // Types the first rows' collected and calibration values.
    void TypeRows(const std::vector<const char*>& collected, const std::vector<const char*>& calibration) {
        for (std::size_t i = 0; i < collected.size(); ++i) ASSERT_TRUE(Type(Ids::Collected(int(i)), collected[i]));
        for (std::size_t i = 0; i < calibration.size(); ++i)
            ASSERT_TRUE(Type(Ids::Calibration(int(i)), calibration[i]));
    }
    // How many requests of `command` the instrument has had.
    std::size_t RequestsOf(int command) {
        std::size_t n = 0;
        for (const auto& r : sim_.Requests())
            if (r.frame.command == command) ++n;
        return n;
    }

    // Presses `button` with `typed` in `edit`: the page tells `box` under
    // "错误" alone, sends nothing, and the edit keeps what was typed.
    void ExpectRefusedBeforeAnyFrame(int button, int edit, const std::string& typed, const std::string& box,
                                     const std::string& what) {
        Frames();
        Press(button);
        EXPECT_TRUE(Frames().empty()) << what << ": refused before any frame";
        ASSERT_EQ(Boxes().size(), 1u) << what;
        EXPECT_EQ(Boxes()[0].text, box) << what;
        EXPECT_EQ(Boxes()[0].caption, "错误") << what;
        EXPECT_EQ(Text(edit), typed) << what;
    }

    // Chooses `r`'s count, types its rows and presses `write` with its
    // answer: the line carries `reads` when the write's reads went out and
    // nothing else, and the last box is `r`'s refusal.
    void ExpectWriteRefused(const WriteRefusal& r, int write, const std::vector<Frame>& reads) {
        if (r.count != 0) ChooseCount(r.count);
        TypeRows(r.collected, r.calibration);
        Press(write, r.answer);
        EXPECT_EQ(Frames(), r.reads ? reads : std::vector<Frame>{}) << r.what;
        ASSERT_FALSE(Boxes().empty()) << r.what;
        if (r.box[0] != '\0') {
            EXPECT_EQ(Boxes().back().text, r.box) << r.what;
            EXPECT_EQ(Boxes().back().caption, "错误") << r.what;
        }
    }

    std::vector<Frame> enterFrames_;
    std::vector<Frame> enterAll_;
};

}  // namespace trim_page_fixture
