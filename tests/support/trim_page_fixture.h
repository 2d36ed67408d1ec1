// What the point table trim page tests (line trim, user trim, vortex user
// trim) repeat: the maker's read and table write requests, the page opened
// and entered, a button pressed with the question's answer ready, a point
// count chosen and rows typed, a refusal before any frame, a write refused
// before any table frame, a page whose enter read fails, and a scratch
// folder for point files.
#pragma once

#include "dialog_driver.h"
#include "page_fixture.h"
#include "point_file_cases.h"

#include "common/str_printf.h"
#include "platform/implementation_settings.h"
#include "platform/ui/test_tools.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace trim_page_fixture {

using page_test::Bytes;
using page_test::Frame;
using page_test::PageSetup;

// The maker's read (202) of sub-command `sub`.
inline Bytes MakerRead(std::uint8_t sub, std::uint8_t operand = 0) { return page_test::Guarded({sub, operand, 0}); }

// A table write request: twenty bytes, zeros where nothing is named.
inline Bytes TableWrite(Bytes afterPrefix) {
    Bytes b = page_test::Guarded(std::move(afterPrefix));
    b.resize(20, 0);
    return b;
}

// A point write of sub-command `sub`: the point's index, the collected and
// calibration values each followed by the kPa unit byte, then `tail`.
inline Bytes PointWrite(std::uint8_t sub, std::uint8_t index, float collected, float calibration, const Bytes& tail) {
    using page_test::Cat;
    using page_test::FloatBytes;
    Bytes b = Cat(page_test::Guarded({sub, index, 0, 12}), FloatBytes(collected));
    b.push_back(12);
    b = Cat(b, FloatBytes(calibration));
    b.push_back(12);
    return Cat(b, tail);
}

// The range unit the instrument keeps (command 15's unit byte).
inline void SetRangeUnit(sim::Simulator& sim, std::uint8_t unit) {
    sim.ModifyState(0, [&](sim::DeviceState& s) { sim::MutableRecord(s, "pv", 17)[2] = unit; });
}
// The instrument's write protection on (command 15's protect byte).
inline void SetWriteProtect(sim::Simulator& sim) {
    sim.ModifyState(0, [](sim::DeviceState& s) { sim::MutableRecord(s, "pv", 17)[15] = 1; });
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

// A typed value the page refuses: the edit, what is typed into it, and the
// refusal's text (%s where the bounds go).
struct TypedRefusal {
    const char* what;
    int edit;
    const char* typed;
    const char* box;
};
// The bounds of a single-precision value, as a refusal names them.
inline constexpr const char* kSingleBounds = "-3.402823e+38 到 3.402823e+38";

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
    // Writes `content` byte for byte to the file `name` in the folder; its path.
    std::string File(const char* name, const std::string& content) const {
        const std::string path = (path_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

private:
    std::filesystem::path path_;
};

// A table write whose instrument falls silent at point `point` (from 0),
// after the trim was switched off: the box after the question says the trim
// is off, how many of the three points were taken and that writing again
// completes the table, then which command went unanswered.
struct SilentTablePoint {
    int point;
    std::string box;
};
inline std::vector<SilentTablePoint> SilentTablePoints() {
    return {{0, "操作未能完成。\n仪表已关闭修正，0个点（共3个）已写入：仪表中的表格不完整，再次写入即可补全。"
                "\n仪表没有应答命令201。"},
            {2, "操作未能完成。\n仪表已关闭修正，2个点（共3个）已写入：仪表中的表格不完整，再次写入即可补全。"
                "\n仪表没有应答命令201。"}};
}
inline std::string SilentTablePointName(const testing::TestParamInfo<SilentTablePoint>& info) {
    return "point" + std::to_string(info.param.point);
}

// The page host fixture with the trim pages' steps.  `Ids` names the page's
// controls: `kReady` (shown once the enter read has been shown), `kCount`
// (the point count), `Collected(r)` and `Calibration(r)` (row r's edits).
template <class Ids>
class TrimPageFixture : public page_test::PageFixture {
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
        enterFrames_ = page_test::WithoutHandshake(enterAll_);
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

    // After an enter that failed: the note and the re-enter button sit where
    // they belong under the rule; with the instrument answering again the
    // button brings the page's controls back, `shown` among them.
    void ExpectReEnterBringsThePageBack(int rule, int note, int button, int shown) {
        ExpectReEnterLayout(rule, note, button);
        sim_.ClearFaults();
        Press(button);
        EXPECT_TRUE(uitest::IsShown(Control(shown)));
    }
    // Every control of `disabled` off and the read button `read` on, as on an
    // instrument protected against writing.
    void ExpectOnlyReading(std::initializer_list<int> disabled, int read) {
        for (const int id : disabled) EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_TRUE(Enabled(read));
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
    // Writes a three-row table with `write` while the instrument does not
    // answer the write (command 201, table `table`) of `c.point`: no frame
    // goes out after it, and the failure box is `c.box` whole.
    void ExpectTableWriteSilentAt(int write, std::uint8_t table, const SilentTablePoint& c) {
        ChooseCount(3);
        TypeRows({"1", "2", "3"}, {"0", "1", "2"});
        const auto& guard = korvane::GetImplementationSettings().guardPrefix;
        sim_.SetFault(0, 201, sim::RequestMatch::Prefix({guard[0], guard[1], table, static_cast<std::uint8_t>(c.point)}),
                      sim::Fault{sim::FaultKind::NoAnswer});
        Frames();
        Press(write);
        const std::vector<Frame> sent = Frames();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().command, 201);
        EXPECT_EQ(sent.back().data[3], c.point) << "no frame after the unanswered point";
        ASSERT_EQ(Boxes().size(), 2u) << "the question, then the failure";
        EXPECT_EQ(Boxes()[1].text, c.box);
    }
    // How many requests of `command` the instrument has had.
    std::size_t RequestsOf(int command) {
        std::size_t n = 0;
        for (const auto& r : sim_.Requests())
            if (r.frame.command == command) ++n;
        return n;
    }

    // Clicks the collect button `collect` and, in the collection dialog (the
    // holder of its value control `value`), waits until `ready` holds of the
    // dialog, lets `look` look at it, and clicks its button `button`; then
    // serves the UI until the line is quiet.
    void CollectAndClick(int collect, int value, const std::function<bool(CWnd* dialog)>& ready,
                         const std::function<void(CWnd* dialog)>& look, int button) {
        {
            dialog_driver::DialogScript driver([&](dialog_driver::DialogScript& d) {
                CWnd* dialog = d.Dialog(&view_, value);
                d.Until([&] { return ready(dialog); });
                if (look) look(dialog);
                uitest::Click(uitest::FindControl(dialog, button));
            }, dialog_driver::kDialogNeverCame);
            EXPECT_TRUE(uitest::Click(Control(collect)));
        }
        Settle();
    }
    // As above, taking the first reading with OK (`ok`) once it is enabled.
    void CollectTakingOk(int collect, int value, int ok, const std::function<void(CWnd* dialog)>& look = {}) {
        CollectAndClick(
            collect, value, [ok](CWnd* dialog) { return uitest::IsEnabled(uitest::FindControl(dialog, ok)); }, look, ok);
    }

    // With the table's flags byte `flags` (out of effect) the read sends
    // `requests` requests, leaves the rows disabled and tells the table
    // uncalibrated in `calibrated`, no count chosen.
    void ExpectReadOutOfEffect(std::uint8_t flags, std::size_t requests, int read, int calibrated) {
        sim_.ModifyState(0, [&](sim::DeviceState& s) { sim::MutableRecord(s, "config/0", 2)[0] = flags; });
        Press(read);
        EXPECT_EQ(page_test::Commands(Frames()).size(), requests);
        EXPECT_FALSE(Enabled(Ids::Calibration(0)));
        EXPECT_EQ(Text(calibrated), "未校准");
        EXPECT_EQ(Text(Ids::kCount), "");
    }

    // Presses `write` with the instrument refusing every table write
    // (response code 7): the write stops at the first (`commands` on the
    // line, no retry); whether the failure came as a second box after the
    // question.
    bool WriteWithTheTableRefused(int write, const std::vector<int>& commands) {
        sim_.SetFault(0, 201, sim::Fault{sim::FaultKind::ResponseCode, 7}, sim::kAlways);
        Press(write);
        EXPECT_EQ(page_test::Commands(Frames()), commands);
        EXPECT_EQ(Boxes().size(), 2u);
        return Boxes().size() == 2u;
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

    // Equal distribution (`button`) over the range 0 to `upper` (the edits
    // `lowerEdit` and `upperEdit`) with `c` typed over it, the first row's
    // calibration value emptied and the second's 7: refused as above naming
    // the range edit, both rows left as they were.
    void ExpectDistributionRefused(const TypedRefusal& c, int button, int lowerEdit, int upperEdit, const char* upper) {
        ASSERT_TRUE(Type(lowerEdit, "0")) << c.what;
        ASSERT_TRUE(Type(upperEdit, upper)) << c.what;
        ASSERT_TRUE(Type(c.edit, c.typed)) << c.what;
        ASSERT_TRUE(Type(Ids::Calibration(0), "")) << c.what;
        ASSERT_TRUE(Type(Ids::Calibration(1), "7")) << c.what;
        ExpectRefusedBeforeAnyFrame(button, c.edit, c.typed, page::StrPrintf(c.box, kSingleBounds), c.what);
        EXPECT_EQ(Text(Ids::Calibration(0)), "") << c.what;
        EXPECT_EQ(Text(Ids::Calibration(1)), "7") << c.what;
    }

    // Saves five rows (calibration values 0 to 100) with `save` over the
    // file `name` in `folder`, which held a seven-point table of the section
    // `section`, and loads it again with `load`: the count and the
    // calibration values come back, the collected values are left to be
    // collected anew, and the longer table's keys stay in the file.
    void ExpectFiveRowsSavedAndLoaded(const ScratchFolder& folder, const char* name, const std::string& section,
                                      int save, int load, uitest::FileDialogRecorder& files) {
        const std::string path = folder.File(name, "[" + section + "]\r\nPOINTS=7\r\nPRESVAL5=55\r\nPRESVAL6=66\r\n");
        ChooseCount(5);
        TypeRows({"1", "2", "3", "4", "5"}, {"0", "25", "50", "75", "100"});
        files.Answer(path);
        Press(save);
        EXPECT_TRUE(Boxes().size() <= 1u);   // at most the overwrite question
        files.Answer(path);
        Press(load);
        EXPECT_EQ(Text(Ids::kCount), "5");
        EXPECT_EQ(Text(Ids::Calibration(4)), "100");
        EXPECT_EQ(Text(Ids::Collected(0)), "");   // collected anew after loading
        EXPECT_FALSE(Enabled(Ids::Calibration(5)));
        std::ifstream in(path);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(content.find("PRESVAL6=66"), std::string::npos);   // the longer table's keys stay
    }

    // Saves with `save` into a folder that is not there: one box saying the
    // file could not be written and the system's reason, under "错误".
    void ExpectSaveIntoAMissingFolderTold(const ScratchFolder& folder, int save, uitest::FileDialogRecorder& files) {
        const std::string path = (folder.Path() / "gone" / "points.pts").string();
        files.Answer(path);
        Press(save);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "无法写入文件 " + path + "：文件或其所在的文件夹不存在。");
        EXPECT_EQ(Boxes()[0].caption, "错误");
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "gone"));
    }

    // Loads with `load` each point file of `shape` that is not whole (cut
    // short, a count promising more values than there are, empty, random
    // bytes, a count of -1 or past the rows, a value that is no number, not
    // there): one box naming the file and what is wrong, and the page as it
    // was (the first calibration value `first`, the count `count`).
    void ExpectDamagedPointFilesRefused(const ScratchFolder& folder, const point_file_cases::Shape& shape, int load,
                                        uitest::FileDialogRecorder& files, const char* first, const char* count) {
        const std::string path = (folder.Path() / "damaged.pts").string();
        const auto column = [this] {
            std::vector<std::string> texts;
            for (int r = 0; r < 5; ++r) texts.push_back(Text(Ids::Calibration(r)));
            return texts;
        };
        const std::vector<std::string> before = column();
        for (const point_file_cases::Case& c : point_file_cases::DamagedFiles(shape, path)) {
            std::filesystem::remove(path);
            if (!c.missing) folder.File("damaged.pts", c.content);
            files.Answer(path);
            Press(load);
            ASSERT_EQ(Boxes().size(), 1u) << c.what;
            EXPECT_EQ(Boxes()[0].text, c.box) << c.what;
            EXPECT_EQ(Boxes()[0].caption, "错误") << c.what;
            EXPECT_EQ(Text(Ids::Calibration(0)), first) << c.what;
            EXPECT_EQ(Text(Ids::kCount), count) << c.what;
            EXPECT_EQ(column(), before) << c.what << ": no row filled from the file";
        }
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
