// What every clone page test needs: the dialog's own controls, the frames
// the engine sends, the clone file on disk, and a fixture that opens a clone
// page through the real host and waits for its enter read to end.
#pragma once

#include "page_fixture.h"
#include "screen_check.h"

#include "platform/implementation_settings.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/test_tools.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace clone_page_fixture {

using namespace page_test;

// The controls every clone dialog has.
constexpr int kTitle = 13015, kRead = 13001, kReadAndSave = 13030, kReadFile = 13031, kWrite = 13021,
              kPath = 13033, kSelectAll = 13006;
// Where the block starts in a clone file (after the header and the date).
constexpr std::size_t kFileHead = 43;

inline Frame Cfg(std::uint8_t table, std::uint8_t index = 0, std::uint8_t index2 = 0) {
    return {202, Guarded({table, index, index2})};
}
inline Frame Par(std::uint8_t selector, std::uint8_t index = 0, std::uint8_t count = 5) {
    Bytes d{selector, index, 0};
    d.resize(count - 2, 0);
    return {204, Guarded(d)};
}
inline Frame E(std::uint8_t command) { return {command, {}}; }
inline Frame Identification() {
    const auto& id = korvane::GetImplementationSettings().identificationRequest;
    return {202, Bytes(id.begin(), id.end())};
}

inline Bytes ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline void WriteWhole(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}
inline std::uint32_t Sum(const Bytes& b, std::size_t from, std::size_t n) {
    std::uint32_t s = 0;
    for (std::size_t i = from; i < from + n; ++i) s += b[i];
    return s;
}
// Writes the sum of a clone file's block after it, as a changed file needs
// to pass the size-and-sum check.
inline void Reseal(Bytes& file, std::size_t blockSize) {
    const std::uint32_t s = Sum(file, kFileHead, blockSize);
    for (std::size_t i = 0; i < 4; ++i)
        file[kFileHead + blockSize + i] = static_cast<std::uint8_t>(s >> (8 * i));
}
// A float as the block stores it (little-endian).
inline Bytes Le(float f) {
    Bytes b = FloatBytes(f);
    std::reverse(b.begin(), b.end());
    return b;
}
// A float of the block as a frame sends it.
inline Bytes BlockFloat(const Bytes& block, std::size_t at) {
    return {block[at + 3], block[at + 2], block[at + 1], block[at]};
}
// The parts one after another.
inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A DeviceConfigWrite (201) frame: the guard prefix, then `rest`.
inline Frame Cw(Bytes rest) { return {201, Guarded(std::move(rest))}; }
inline Bytes Sub(const Bytes& b, std::size_t from, std::size_t n) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

// The maker's parameter read: command 144 with the selector as its one byte.
inline Frame Parameter(std::uint8_t selector) { return {144, {selector}}; }

// A run of block bytes that a group's writer sends (block offset, length).
// The second instrument is made to differ there by the span's last byte one
// higher (a float of the block, little-endian, four times as large; a count
// one more; a text's last character the next); for a byte whose values
// are a list (a unit), by its first byte set to `to`; with `to`
//  - kFlip, a small choice (0 to 7, or 0 and 1): its first byte's bit 0 flipped;
//  - kLess, a point count: one less, so that the points written stay in order;
//  - kNudge, a point of a series: its float's lowest byte one higher, so
//    that the series keeps its order.
constexpr int kBump = -1, kFlip = -2, kLess = -3, kNudge = -4;
struct Span {
    std::size_t at, size;
    int to = kBump;
};
// The spans of the block one group writes.
struct WrittenGroup {
    const char* name;
    std::vector<Span> spans;
};
// Each span of each group holds a byte that differs between the two clone
// files (whole files, block after the head).
inline void ExpectDifferInEveryGroup(const Bytes& first, const Bytes& second, const std::vector<WrittenGroup>& written) {
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(written.empty());
    for (const WrittenGroup& group : written)
        for (const Span& span : group.spans) {
            ASSERT_LE(kFileHead + span.at + span.size, first.size()) << group.name;
            const auto from = static_cast<std::ptrdiff_t>(kFileHead + span.at);
            const auto to = from + static_cast<std::ptrdiff_t>(span.size);
            EXPECT_FALSE(std::equal(first.begin() + from, first.begin() + to, second.begin() + from))
                << "the second instrument equals the first in group " << group.name << " at block offset "
                << span.at << " (" << span.size << " bytes, the first byte " << int{first[kFileHead + span.at]} << ")";
        }
}

// The block of a clone file with every span of `written` changed as its
// Span says, sealed again.
inline Bytes Changed(Bytes file, std::size_t blockSize, const std::vector<WrittenGroup>& written) {
    for (const WrittenGroup& group : written)
        for (const Span& span : group.spans) {
            if (span.to >= 0) file[kFileHead + span.at] = static_cast<std::uint8_t>(span.to);
            else if (span.to == kFlip) file[kFileHead + span.at] ^= 1;
            else if (span.to == kLess) --file[kFileHead + span.at];
            else if (span.to == kNudge) ++file[kFileHead + span.at];
            else ++file[kFileHead + span.at + span.size - 1];
        }
    Reseal(file, blockSize);
    return file;
}
// Bytes at an offset of the block: a field a file must hold there, or a
// change made to a file there.
struct Field {
    std::size_t offset;
    Bytes bytes;
};
// Each field stands in the block of `file` at its offset.
inline void ExpectFields(const Bytes& file, const std::vector<Field>& layout) {
    for (const Field& f : layout) {
        if (kFileHead + f.offset + f.bytes.size() > file.size()) {
            ADD_FAILURE() << "block offset " << f.offset << " lies past the file's " << file.size() << " bytes";
            continue;
        }
        EXPECT_EQ(Sub(file, kFileHead + f.offset, f.bytes.size()), f.bytes) << "block offset " << f.offset;
    }
}
// `file` with every change made in its block of `blockSize` bytes, sealed
// again so that it passes the size-and-sum check.
inline Bytes WithChanges(Bytes file, std::size_t blockSize, const std::vector<Field>& changes) {
    for (const Field& c : changes)
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(kFileHead + c.offset));
    Reseal(file, blockSize);
    return file;
}
// A second instrument's information other than the first's: its tag,
// descriptor and date.
inline void SetOtherInformation(sim::DeviceState& s) {
    s.tag = "OTHER";
    s.descriptor = "OTHER ONE";
    s.date = {1, 1, 100};
}
// A float of a frame's data as sent (most significant byte first).
inline float FrameFloat(const Bytes& data, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < 4; ++k) bits = bits << 8 | data.at(at + k);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// How a clone page's screenshot after a read of its range group looks
// (CloneFixture::ExpectRangeShot).
struct RangeShot {
    int rangeBox = 13000;
    bool written = false;
    bool ownButtonTexts = false;
};

class CloneFixture : public PageFixture {
protected:
    // Opens the page and waits until its enter has sent `lastEnterCommand`;
    // the enter's frames are then in `enterFrames_`.
    void OpenClone(PageSetup setup, std::uint8_t lastEnterCommand,
                   const std::function<void(sim::DeviceState&)>& prepare) {
        setup.titleControl = kTitle;
        Open(setup, [&](sim::Simulator& sim) {
            if (prepare) sim.ModifyState(0, prepare);
        });
        Enter();
        const bool ok = WaitFor([&] {
            const auto requests = sim_.Requests();
            return Page() != nullptr && std::any_of(requests.begin(), requests.end(), [&](const auto& r) {
                       return r.frame.command == lastEnterCommand;
                   });
        });
        Settle();
        ASSERT_TRUE(ok);
        enterFrames_ = ReadFrames();
    }
    CButton* BoxOf(int id) { return dynamic_cast<CButton*>(Control(id)); }
    // Ticks exactly `boxes` of the page's group boxes `groupBoxes_`.
    void Tick(std::initializer_list<int> boxes) {
        for (const int id : groupBoxes_)
            if (BoxOf(id) != nullptr) BoxOf(id)->SetCheck(BST_UNCHECKED);
        for (const int id : boxes) BoxOf(id)->SetCheck(BST_CHECKED);
    }
    // Clicks a button with `answer` ready for any question it asks.
    void Press(int id, int answer = IDYES) {
        answer_ = answer;
        ClearBoxes();
        ClickAndSettle(id);
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> t;
        for (const Box& b : Boxes()) t.push_back(b.text);
        return t;
    }
    std::string Dict(const char* key) {
        std::array<char, 1024> text{};
        int language = 0;
        Exe(plugin::EFC_GET_TEXT, key, static_cast<int>(std::strlen(key) + 1), text.data(),
            static_cast<int>(text.size()), &language);
        return text.data();
    }
    // The host's progress total the page set last.
    std::intptr_t LastProgressTotal() {
        std::intptr_t total = -1;
        for (const pagehost_test::ShellMessage& m : shell_.Only('F'))
            if (m.message == korvane::kMsgSetProgressRange) total = m.wParam;
        return total;
    }
    // A folder of the test output for one page's clone files, one for each
    // test: ctest runs the tests side by side, and two that save a file of
    // the same name would take each other's file.
    static std::string Dir(const char* name) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
        std::replace(test.begin(), test.end(), '/', '_');
        const auto dir = std::filesystem::path(TEST_OUTPUT_DIR) / name / test;
        std::filesystem::create_directories(dir);
        return dir.string();
    }
    // Reads the ticked groups, saves them to `path` and returns the file.
    Bytes ReadAndSave(const std::string& path, uitest::FileDialogRecorder& files) {
        std::filesystem::remove(path);
        files.Answer(path);
        Press(kReadAndSave);
        return ReadWhole(path);
    }

    // Loads a clone file into the page.
    void Load(const std::string& path, uitest::FileDialogRecorder& files) {
        files.Answer(path);
        Press(kReadFile);
    }

    // Saves `file` as `path` and loads it into the page.
    void LoadFile(const Bytes& file, const std::string& path, uitest::FileDialogRecorder& files) {
        WriteWhole(path, file);
        Load(path, files);
    }
    // Loads `file` with `changes` made in its block (of the page's
    // `blockSize_` bytes) and sealed again, saved as `path`.
    void LoadChanged(const Bytes& file, const std::vector<Field>& changes, const std::string& path,
                     uitest::FileDialogRecorder& files) {
        LoadFile(WithChanges(file, blockSize_, changes), path, files);
    }
    // The page's block in a clone file (none where the file is too short).
    Bytes BlockOf(const Bytes& file) const {
        if (file.size() < kFileHead + blockSize_) return {};
        return Sub(file, kFileHead, blockSize_);
    }
    // Reads the ticked groups and saves them as `path`; the block (none
    // where the file is not of the page's `fileSize_`).
    Bytes ReadBlock(const std::string& path, uitest::FileDialogRecorder& files) {
        const Bytes file = ReadAndSave(path, files);
        if (file.size() != fileSize_) return {};
        return Sub(file, kFileHead, blockSize_);
    }
    // Loads `block` as a clone file of the page's size (a zero head), sealed,
    // saved as `path`.
    void LoadBlock(const Bytes& block, const std::string& path, uitest::FileDialogRecorder& files) {
        Bytes file(kFileHead, 0);
        file.insert(file.end(), block.begin(), block.end());
        file.resize(fileSize_, 0);
        Reseal(file, blockSize_);
        LoadFile(file, path, files);
    }
    // Writes the page's block with `answer` ready for any question; the
    // frames the write sent.
    std::vector<Frame> Write(int answer = IDYES) {
        Frames();
        Press(kWrite, answer);
        return Frames();
    }
    // Ticks exactly `boxes` and writes.
    std::vector<Frame> WriteTicked(std::initializer_list<int> boxes, int answer = IDYES) {
        Tick(boxes);
        return Write(answer);
    }
    // A write with exactly `boxes` ticked is refused by `text` alone, before
    // any frame.
    void ExpectWriteRefused(std::initializer_list<int> boxes, const std::string& text) {
        const std::vector<Frame> sent = WriteTicked(boxes);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{text}) << text;
        EXPECT_TRUE(sent.empty()) << text;
    }
    // The page left and entered afresh loads the file at `path` with no box
    // ticked: no message, the write enabled, and `box` ticked again by the
    // file.
    void ExpectLoadsIntoAFreshPage(const std::string& path, uitest::FileDialogRecorder& files, int box) {
        pages_.OnMenuItemChosen(korvane::kSelectRoot);
        Enter();
        Settle();
        Tick({});
        Load(path, files);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(Enabled(kWrite));
        ASSERT_NE(BoxOf(box), nullptr) << box;
        EXPECT_EQ(BoxOf(box)->GetCheck(), BST_CHECKED) << box;
    }

    // A clone of the ticked groups to a second instrument: the file read
    // from the first, the second's own file before the write, what the write
    // showed and sent, and the file read back.
    struct CloneRun {
        Bytes first, before, second;
        std::vector<std::string> makeBoxes;
        std::vector<std::string> writeBoxes;
        std::vector<Frame> writeFrames;
        std::intptr_t readProgressTotal = -1, writeProgressTotal = -1;
    };
    // Reads and saves the ticked groups; makes the instrument the second one:
    // `makeSecond`, then the first's file with every span of `written`
    // changed, written to it by the page; reads it, and it must differ from
    // the first in every span, else reading back equal would prove nothing
    // of that group's writer (a writer that sends nothing fails here); then
    // loads the first's file, writes it to the second and reads it back.
    CloneRun CloneToSecondInstrument(const std::function<void(sim::DeviceState&)>& makeSecond,
                                     const std::vector<WrittenGroup>& written, uitest::FileDialogRecorder& files,
                                     const std::string& dir) {
        CloneRun run;
        run.first = ReadAndSave(dir + "/first.cf7", files);
        run.readProgressTotal = LastProgressTotal();
        if (run.first.size() <= kFileHead + 4) {
            ADD_FAILURE() << "the first instrument's file was not saved";
            return run;
        }
        sim_.ModifyState(0, makeSecond);
        WriteWhole(dir + "/changed.cf7", Changed(run.first, run.first.size() - kFileHead - 4, written));
        Load(dir + "/changed.cf7", files);
        Press(kWrite);
        run.makeBoxes = BoxTexts();
        run.before = ReadAndSave(dir + "/before.cf7", files);
        const bool failedBefore = ::testing::Test::HasNonfatalFailure();
        ExpectDifferInEveryGroup(run.first, run.before, written);
        if (!failedBefore && ::testing::Test::HasNonfatalFailure()) {
            std::string shown;
            for (const std::string& t : run.makeBoxes) shown += "\n  " + t;
            ADD_FAILURE() << "the write that made the second instrument showed:" << shown;
        }
        if (afterSecondRead_) afterSecondRead_();
        Load(dir + "/first.cf7", files);
        Frames();
        Press(kWrite);
        run.writeBoxes = BoxTexts();
        run.writeFrames = Frames();
        run.writeProgressTotal = LastProgressTotal();
        run.second = ReadAndSave(dir + "/second.cf7", files);
        return run;
    }

    // The page after its range group (box `rangeBox`) was read and, with
    // `written`, written, as the screenshot `file` shows it: the Read and
    // Write buttons with their texts (the dictionary's, or the page's own
    // Chinese ones with `ownButtonTexts`), Read enabled, the group's label
    // drawn, its read picture the green tick and its write picture the tick
    // only once written.
    void ExpectRangeShot(const std::string& file, RangeShot shot = {}) {
        // A group's label and pictures lie at fixed distances from its box.
        const int group = shot.rangeBox - 13000;
        const int label = 13070 + group, readPicture = 13045 + group, writePicture = 13053 + group;
        const screen_check::Picture picture = screen_check::ExpectShot(
            Page(), uitest::OutputPath(file),
            {{.id = kRead, .text = shot.ownButtonTexts ? "读取变送器" : Dict("read_transmitter"), .enabled = true},
             {.id = kWrite, .text = shot.ownButtonTexts ? "写入新变送器" : Dict("write")},
             {.id = label}});
        if (picture.Empty()) return;
        const auto ticked = [&](int id) {
            CWnd* control = Control(id);
            EXPECT_NE(control, nullptr) << id;
            return control != nullptr &&
                   screen_check::PixelsNear(picture, screen_check::PlaceIn(Page(), control), kTickGreen) >= kTickPixels;
        };
        EXPECT_TRUE(ticked(readPicture)) << "the range group's read picture shows the tick";
        EXPECT_EQ(ticked(writePicture), shot.written) << "the range group's write picture";
    }

    std::vector<int> groupBoxes_;
    std::vector<Frame> enterFrames_;
    // The size of the page's block (after the file's head) and of its file.
    std::size_t blockSize_ = 0, fileSize_ = 0;
    // What a page needs after a read of the second instrument before it
    // writes again (nothing on most).
    std::function<void()> afterSecondRead_;

    // The tick's green (the picture the page shows for a group done).
    static constexpr unsigned kTickGreen = 0x1A9E2A;
    static constexpr int kTickPixels = 10;
};

// The block read back equals the one written, but for the device id (four
// bytes at `idAt` of the block) and the function byte at `functionAt`, whose
// bits 3 to 5 switching a table on clears (none where `functionAt` is past
// the block).
inline void ExpectReadBackEqual(const Bytes& first, const Bytes& second, std::size_t fileSize,
                                std::size_t blockSize, std::size_t idAt, std::size_t functionAt = SIZE_MAX) {
    ASSERT_EQ(first.size(), fileSize);
    ASSERT_EQ(second.size(), fileSize);
    for (std::size_t at = 0; at < blockSize; ++at) {
        if (at >= idAt && at < idAt + 4) continue;
        const std::size_t i = kFileHead + at;
        const std::uint8_t expected = at == functionAt ? first[i] & 0xC7 : first[i];
        EXPECT_EQ(second[i], expected) << "block offset " << at;
    }
}

}  // namespace clone_page_fixture
