// LinearisationPage01 as the program runs it against the simulated
// temperature transmitter: the enter and Read requests, the write with its
// bytes, the refusals before any frame, write protection, the collection of
// the resistance (OK and Cancel) and screenshots in both languages.
#include "dialog_driver.h"
#include "page_fixture.h"

#include "linearisation/linearisation.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"
#include "sim/linetrim_table.h"
#include "sim/monitor_variables.h"
#include "sim/temp_profile.h"

#include <chrono>
#include <map>
#include <thread>

namespace {

using namespace page_test;
using namespace linearisation;

const PageSetup kPage{"LinearisationPage01", "temp", "5C3DB7210101B.men", "CN", kTitle};

// The expected data of a 202 request: 80, then the point counted from 0 (0 is the low point, 1 the
// high one), then 0, with whatever Guarded adds.
Bytes Read(std::uint8_t point) { return Guarded({80, point, 0}); }

// Builds the expected data of a 201 request for one point: the guarded head, the collected value
// as four float bytes, one zero byte, the calibration value as four float bytes, then zeros up to
// 20 bytes. The 20 counts the bytes Guarded adds as well, so the padding shrinks if the guard
// grows.
Bytes Write(std::uint8_t point, float collected, float calibration) {
    Bytes b = Cat(Guarded({80, point, 0, 0}), FloatBytes(collected));
    b.push_back(0);
    b = Cat(b, FloatBytes(calibration));
    b.resize(20, 0);
    return b;
}

class Linearisation01Test : public PageFixture {
protected:
    // `prepare` changes the simulated instrument and `language` replaces the one in kPage, which
    // is const and therefore copied. The page may not exist yet when Enter returns, so the wait
    // tests Page() for null before it asks for a control. The frames are taken after Settle, so
    // that the enter's requests are complete.
    void OpenAndEnter(const std::function<void(sim::Simulator&)>& prepare = {}, std::string language = "CN") {
        PageSetup setup = kPage;
        setup.language = std::move(language);
        Open(setup, prepare);
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kWriteButton)); }));
        Settle();
        enterFrames_ = ReadFrames();
    }
    // Point 0 is the low one, and each pair is collected value first, calibration second. The two
    // values of a pair differ slightly, so an exchange of the columns would show up in the edits.
    static void SetPoints(sim::Simulator& sim) {
        sim.ModifyState(0, [](sim::DeviceState& s) {
            sim::linetrim::WriteTwoPoint(s, 0, {18.5f, 18.49f});
            sim::linetrim::WriteTwoPoint(s, 1, {138.5f, 138.51f});
        });
    }
    // Clicks a control with `answer` ready for the question the click may raise. Both the answer
    // and the emptied box list must be in place before the click, so that Boxes() afterwards holds
    // this press's boxes alone.
    void Press(int id, int answer = IDYES) {
        answer_ = answer;
        ClearBoxes();
        ClickAndSettle(id);
    }
    std::vector<Frame> enterFrames_;
};

TEST_F(Linearisation01Test, EnterAndReadShowThePoints) {
    OpenAndEnter(SetPoints);
    // One command 15 without data comes first, then one 202 per point, low before high.
    EXPECT_EQ(enterFrames_, (std::vector<Frame>{{15, {}}, {202, Read(0)}, {202, Read(1)}}));
    EXPECT_EQ(Text(kCollectedLow), "18.500");
    EXPECT_EQ(Text(kCalibrationHigh), "138.510");
    EXPECT_TRUE(Enabled(kWriteButton));
    // Everything read: entering again sends nothing; Read always reads all.
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    Enter();
    Settle();
    EXPECT_TRUE(ReadFrames().empty());
    Press(kReadButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{15, {}}, {202, Read(0)}, {202, Read(1)}}));
}

TEST_F(Linearisation01Test, WriteSendsBothPointsAndTheInstrumentKeepsThem) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kCollectedLow, "18.5"));
    ASSERT_TRUE(Type(kCalibrationLow, "18.49"));
    ASSERT_TRUE(Type(kCollectedHigh, "138.5"));
    ASSERT_TRUE(Type(kCalibrationHigh, "138.51"));
    Press(kWriteButton);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{201, Write(0, 18.5f, 18.49f)}, {201, Write(1, 138.5f, 138.51f)}}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "提示: 原有数据将会被清除, 是否要写入温度两点线性化数据?");
    EXPECT_EQ(Boxes()[0].type, static_cast<unsigned>(MB_ICONWARNING | MB_YESNO));
    // An exact comparison holds here because the value travels as a single-precision float; the
    // edit below shows it with three decimals.
    EXPECT_EQ(sim::linetrim::ReadTwoPoint(sim_.StateOf(0), 1).calibration, 138.51f);
    EXPECT_EQ(Text(kCalibrationHigh), "138.510");
}

TEST_F(Linearisation01Test, RefusalsSendNothing) {
    // One refused write: `edit` receives `typed` while the other three edits get good values. A
    // null `box` stands for the out-of-range message, which the loop builds from the field's name.
    struct Case {
        const char* what;
        int edit;
        const char* typed;
        int answer;
        const char* box;
    };
    const std::string most = "-3.402823e+38 到 3.402823e+38";
    // The two null boxes cover different overflows: 1e999 does not fit a double, while -1e39 fits
    // a double but not a float. Both must end in the same range message.
    const Case cases[] = {
        {"an empty value", kCalibrationHigh, "", IDYES, "错误: 标定数据不能为空!"},
        {"an empty collected value", kCollectedLow, "", IDYES, "错误: 标定数据不能为空!"},
        {"a word", kCalibrationHigh, "abc", IDYES, "高点 标定值(ohm)不是有效的数值，请输入数值。"},
        {"two points", kCollectedHigh, "1.2.3", IDYES, "高点 采集值(ohm)不是有效的数值，请输入数值。"},
        {"nan", kCalibrationLow, "nan", IDYES, "低点 标定值(ohm)不是有效的数值，请输入数值。"},
        {"infinity", kCollectedLow, "-inf", IDYES, "低点 采集值(ohm)不是有效的数值，请输入数值。"},
        {"a number past any double", kCalibrationHigh, "1e999", IDYES, nullptr},
        {"a number past single precision", kCollectedHigh, "-1e39", IDYES, nullptr},
        {"the user says no", kCalibrationHigh, "100", IDNO, "提示: 原有数据将会被清除, 是否要写入温度两点线性化数据?"},
    };
    const std::map<int, std::string> good = {
        {kCollectedLow, "18.5"}, {kCalibrationLow, "18.49"}, {kCollectedHigh, "138.5"}, {kCalibrationHigh, "138.51"}};
    OpenAndEnter();
    for (const Case& c : cases) {
        // All four edits are typed again in each round, because the page stays open and a refusal
        // leaves the previous bad text standing.
        for (const auto& [id, text] : good) ASSERT_TRUE(Type(id, id == c.edit ? c.typed : text));
        Press(kWriteButton, c.answer);
        EXPECT_TRUE(Frames().empty()) << c.what;
        ASSERT_EQ(Boxes().size(), 1u) << c.what;
        // Used only where `box` is null, and those cases edit just the two high-point fields. For
        // -1e39 the text starts with "高点 采集值(ohm)超出范围".
        const std::string field = c.edit == kCalibrationHigh ? "高点 标定值(ohm)" : "高点 采集值(ohm)";
        const std::string box = c.box != nullptr ? c.box : field + "超出范围，请输入 " + most + " 之间的数值。";
        EXPECT_EQ(Boxes()[0].text, box) << c.what;
        EXPECT_EQ(Text(c.edit), c.typed) << c.what;
    }
}

TEST_F(Linearisation01Test, RefusalsInEnglishNameTheField) {
    OpenAndEnter({}, "EN");
    ASSERT_TRUE(Type(kCollectedLow, "18.5"));
    ASSERT_TRUE(Type(kCalibrationLow, "nan"));
    ASSERT_TRUE(Type(kCollectedHigh, "138.5"));
    ASSERT_TRUE(Type(kCalibrationHigh, "138.51"));
    Press(kWriteButton);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    // The field keeps its Chinese label inside the English sentence.
    EXPECT_EQ(Boxes()[0].text, "低点 标定值(ohm) is not a number. Enter a number.");
}

TEST_F(Linearisation01Test, AWriteProtectedInstrumentCanStillBeRead) {
    // Byte 15 of record 17 set to 1 is what makes the page treat the instrument as write
    // protected.
    OpenAndEnter([](sim::Simulator& sim) { sim.ModifyState(0, [](sim::DeviceState& s) { sim::MutableRecord(s, "pv", 17)[15] = 1; }); });
    EXPECT_FALSE(Enabled(kWriteButton));
    EXPECT_FALSE(Enabled(kCalibrationLow));
    EXPECT_TRUE(Enabled(kReadButton));
    EXPECT_TRUE(Enabled(kCollectHigh));
}

// The collection dialog shares its control ids with the page: the driver
// hides the page while it looks for the dialog's controls.
class CollectResistance : public Linearisation01Test {
protected:
    // Clicks `button` and runs `script` on the collection dialog it opens. The driver has to exist
    // before the click, and its block ends before Settle. The script must close the dialog itself,
    // with OK (2045) or Cancel (2046).
    template <typename Script>
    void Collect(int button, Script script) {
        {
            dialog_driver::DialogScript driver(
                [&](dialog_driver::DialogScript& d) {
                    CWnd* page = Page();
                    d.Until([] {
                        for (const std::string& title : uitest::ShownTopLevelTitles())
                            if (title == "采集数据") return true;
                        return false;
                    });
                    // 2049 is also an edit of the page, so with the page visible the search could
                    // return that edit instead of the dialog's value.
                    page->ShowWindow(SW_HIDE);
                    CWnd* value = uitest::FindControlOnShownChild(&view_, 2049);
                    ASSERT_NE(value, nullptr);
                    script(value->GetParent());
                    page->ShowWindow(SW_SHOW);
                },
                dialog_driver::kDialogNeverCame);
            EXPECT_TRUE(uitest::Click(Control(button)));
        }
        Settle();
    }
    // Waits for `done`; a dialog that never comes fails the test instead of hanging it.
    static void Until(const std::function<bool()>& done) {
        dialog_driver::ExpectUntil(done, dialog_driver::kDialogNeverCame);
    }
};

TEST_F(CollectResistance, OkTakesTheReadingAndCancelLeavesTheEdit) {
    OpenAndEnter();
    ASSERT_TRUE(Type(kCalibrationHigh, ""));
    // With the calibration value empty the button only raises a message, so a plain Press is
    // enough and no dialog script is needed.
    Press(kCollectHigh);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "提示: 请先输入标定值数据!");
    ASSERT_TRUE(Type(kCalibrationHigh, "100"));
    std::string shown;
    Collect(kCollectHigh, [&](CWnd* dialog) {
        CWnd* ok = uitest::FindControl(dialog, 2045);
        // The value is read only once OK is enabled, which is the sign that a reading has arrived.
        Until([&] { return uitest::IsEnabled(ok); });
        shown = uitest::ReadText(uitest::FindControl(dialog, 2049));
        uitest::RenderToPng(dialog, uitest::OutputPath("linearisation/LinearisationPage01_collect.png"));
        uitest::Click(ok);
    });
    EXPECT_EQ(shown, "100.123");
    // The edit receives four decimals where the dialog showed three, so it is not filled from the
    // dialog's text.
    EXPECT_EQ(Text(kCollectedHigh), "100.1235");
    bool resistanceOnly = true;
    // Other commands may be among the frames; each command 33 must ask for variable 11 in all four
    // slots.
    for (const Frame& f : Frames())
        if (f.command == 33) resistanceOnly = resistanceOnly && f.data == Bytes{11, 11, 11, 11};
    EXPECT_TRUE(resistanceOnly);

    // A calibration value of 0 counts as entered, unlike the empty text above, so the dialog
    // opens.
    ASSERT_TRUE(Type(kCalibrationLow, "0"));
    Collect(kCollectLow, [&](CWnd* dialog) {
        Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, 2045)); });
        uitest::Click(uitest::FindControl(dialog, 2046));
    });
    EXPECT_EQ(Text(kCollectedLow), "0.000");
}

TEST_F(CollectResistance, AReadingJustBelowZeroShowsAsZero) {
    OpenAndEnter([](sim::Simulator& sim) {
        // -0.0001 rounds to zero at three decimals, and plain formatting would give "-0.000".
        sim.ModifyState(0, [](sim::DeviceState& s) { sim::monitor::PinValue(s, sim::temp::kResistanceVariable, -0.0001f); });
    });
    ASSERT_TRUE(Type(kCalibrationLow, "0"));
    std::string shown;
    Collect(kCollectLow, [&](CWnd* dialog) {
        Until([&] { return uitest::IsEnabled(uitest::FindControl(dialog, 2045)); });
        shown = uitest::ReadText(uitest::FindControl(dialog, 2049));
        uitest::Click(uitest::FindControl(dialog, 2046));
    });
    EXPECT_EQ(shown, "0.000") << "no minus sign before a zero";
}

class Linearisation01Languages : public Linearisation01Test, public testing::WithParamInterface<const char*> {};

TEST_P(Linearisation01Languages, Screenshot) {
    const std::string language = GetParam();
    OpenAndEnter(SetPoints, language);
    EXPECT_EQ(Text(kReEnterButton), language == "EN" ? "Read again" : "重新读取");
    // The language is part of the file name, so the CN and EN runs do not overwrite each other's
    // picture.
    EXPECT_TRUE(uitest::RenderToPng(Page(), uitest::OutputPath("linearisation/LinearisationPage01_" + language + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Languages, Linearisation01Languages, testing::Values("CN", "EN"));

}  // namespace
