// PrintInfoPage01 through the real page host against the simulated B711: the
// enter read and Read with their exact frames, the failed enter and the
// re-enter, the record fields in config.ini, Collect on both travels with its
// refusals before any frame and its failure box, the checks before printing,
// the preview (several at once, closing one, printing one into a PDF), and
// screenshots of the page in both languages and of the preview.
#include "enter_again.h"
#include "screen_check.h"
#include "exefunc/exe_func.h"
#include "page_fixture.h"
#include "read_only_folder.h"

#include "printinfo/ids.h"
#include "printinfo/record_fields.h"
#include "sim/b711_process_values.h"
#include "sim/b711_profile.h"

#include "common/page_settings.h"
#include "platform/ui/controls.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/test_tools.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace printinfo_page_test {

using page_test::Commands;
using page_test::Frame;
using page_test::PageSetup;
using namespace printinfo;

constexpr const char* kPlugin = "PrintInfoPage01";

PageSetup PageOf(std::string language = "CN") {
    PageSetup s{kPlugin, "b711", "5C3DB7110403B.men", std::move(language)};
    s.titleControl = kTitle;
    return s;
}

class PrintInfoPage : public page_test::PageFixture {
protected:
    void TearDown() override {
        // The previews a test left open go with the page.
        page_test::PageFixture::TearDown();
        EXPECT_TRUE(CPrintPreview::OpenPreviews().empty());
    }

    std::string IniPath() const { return folder_.Path() + "/config.ini"; }
    std::string Stored(const char* key) const {
        return page::ReadIniString(kRecordSection, key, IniPath(), "<missing>");
    }
    void WriteConfig(const std::string& text) {
        folder_.WriteFile("config.ini", page_test::Bytes(text.begin(), text.end()));
    }
    void EnterPage() {
        Enter();
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && !Text(kRange).empty(); }));
        Settle();
    }
    void EnterAgain() {
        pagehost_test::SendEnter(folder_.Path(), kPlugin);
        ASSERT_TRUE(WaitFor([&] { return Page() != nullptr; }));
        Settle();
    }
    void Choose(int list, const char* text) {
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(list), text));
        Settle();
    }
    void SetProcess(float pressure, float current) {
        sim_.ModifyState(0, [&](sim::DeviceState& s) { sim::b711::SetProcessValues(s, pressure, current); });
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const auto& b : Boxes()) texts.push_back(b.caption + ": " + b.text);
        return texts;
    }
    std::string Cell(int column, int row) { return Text(printinfo::Cell(column, row)); }
};

TEST_F(PrintInfoPage, EnterReadsMessageSensorAndRangeAndFillsTheFields) {
    Open(PageOf());
    EnterPage();
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{12, {}}, {14, {}}, {15, {}}}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(kProductSn).rfind("PRESSURE TRANSMITTER", 0), 0u) << Text(kProductSn);
    EXPECT_EQ(Text(kSensorRange), "-100.000 ~ 4000.000  kPa");
    EXPECT_EQ(Text(kRange), "0.000 ~ 100.000  kPa");
    EXPECT_EQ(Text(kTransferFunction), "Linear");
    EXPECT_EQ(Text(kDamping), "1.000s");
    // No config.ini yet: every field shows "NULL" and is stored so.
    for (const RecordField& f : kRecordFields) {
        EXPECT_EQ(Text(f.edit), "NULL") << f.key;
        EXPECT_EQ(Stored(f.key), "NULL") << f.key;
    }
    // The default grid: five points, percentages entered, up travel.
    EXPECT_EQ(Cell(kColPercent, 0), "%");
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(Cell(kColPercent, row), std::to_string((row - 1) * 25));
    EXPECT_EQ(Cell(kColPercent, 6), "");
    EXPECT_TRUE(Enabled(kCollectUp[4]));
    EXPECT_FALSE(Enabled(kCollectUp[5]));
    EXPECT_FALSE(Enabled(kCollectDown[0]));

    // Entered again with every item read: only the handshake goes out, and
    // the fields fill again.
    ASSERT_TRUE(Type(kRecordFields[kFieldCompany].edit, "ACME"));
    EnterAgain();
    EXPECT_TRUE(ReadFrames().empty());
    EXPECT_EQ(Text(kRecordFields[kFieldCompany].edit), "ACME");
    EXPECT_EQ(Text(kRange), "0.000 ~ 100.000  kPa");
    // Every third right double-click names the page.
    for (int k = 0; k < 3; ++k) uitest::RightDoubleClick(Page(), CPoint(5, 5));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "PrintInfoPage01");
    EXPECT_EQ(Boxes()[0].caption, "提示");
}

// In a program folder the system refuses to write into (read-only, also for
// root), the fields typed hold for the run: the refusal of config.ini is told
// once, with the system's reason, however many keys are typed after it, the
// page entered again shows what was typed, and config.ini stays as it was.
TEST_F(PrintInfoPage, RecordFieldsInAReadOnlyFolderAreToldOnceAndHoldForTheRun) {
    WriteConfig("[PRINT_MSG]\nCOMPANY=ACME\n");
    Open(PageOf("EN"));
    EnterPage();
    const auto fileBytes = [this] {
        std::ifstream in(IniPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = fileBytes();
    {
        test_support::ReadOnlyFolder readOnly(folder_.Path());
        if (!readOnly.Made()) GTEST_SKIP() << "cannot make a folder unwritable here: " << readOnly.Why();
        const std::string reason = readOnly.Refusal() == EROFS ? "the disk or the file is read-only"
                                                               : "there is no permission to access it";
        ClearBoxes();
        ASSERT_TRUE(Type(kRecordFields[kFieldCompany].edit, "Korvane"));
        ASSERT_TRUE(Type(kRecordFields[kFieldModel].edit, "B711"));
        ASSERT_EQ(Boxes().size(), 1u) << BoxTexts().back();
        EXPECT_EQ(Boxes()[0].caption, "Error");
        EXPECT_EQ(Boxes()[0].text,
                  "The file " + page::GetProgramDir() + "config.ini could not be written: " + reason +
                      ".\nThe settings hold until the program ends; at its next start the old ones apply again.");
        EXPECT_EQ(Stored("COMPANY"), "Korvane");
        EnterAgain();
        EXPECT_EQ(Text(kRecordFields[kFieldCompany].edit), "Korvane");
        EXPECT_EQ(Text(kRecordFields[kFieldModel].edit), "B711");
        EXPECT_EQ(Boxes().size(), 1u);
    }
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(PrintInfoPage, ReadForcesAllThreeCommands) {
    Open(PageOf());
    EnterPage();
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        sim::b711::Settings settings = sim::b711::ReadSettings(s);
        settings.upperRange = 250.0f;
        settings.transferFunction = 1;
        sim::b711::WriteSettings(s, settings);
    });
    Frames();
    ClickAndSettle(kRead);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{12, {}}, {14, {}}, {15, {}}}));
    EXPECT_EQ(Text(kRange), "0.000 ~ 250.000  kPa");
    EXPECT_EQ(Text(kTransferFunction), "Square Root");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PrintInfoPage, AFailedEnterShowsTheBoxAndTheReEnterStateAndKeepsTheFields) {
    Open(PageOf(), [](sim::Simulator& s) { s.SetFault(0, 14, sim::Fault{sim::FaultKind::ResponseCode, 6}); });
    WriteConfig("[PRINT_MSG]\nCOMPANY=ACME\n");
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(kReEnter)); }));
    Settle();
    // Command 15 is not sent after the failure.
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{12, 14}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, (korvane::HostDictionary().Lookup("send_failed") + "\n仪表拒绝了命令14：设备专用命令错误（响应码6）。"));
    EXPECT_EQ(Boxes()[0].caption, korvane::HostDictionary().Lookup("error"));
    EXPECT_TRUE(uitest::IsShown(Control(kEnterFailedNote)));
    EXPECT_TRUE(uitest::IsShown(Control(kTitle)));
    EXPECT_FALSE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(printinfo::Cell(kColPercent, 1))));
    ExpectReEnterLayout(kRuleTop, kEnterFailedNote, kReEnter);
    EXPECT_EQ(Stored("COMPANY"), "ACME");
    EXPECT_EQ(Stored("TITLE"), "<missing>");

    sim_.ClearFaults();
    ClearBoxes();
    ClickAndSettle(kReEnter);
    EXPECT_EQ(ReadFrames(), (std::vector<Frame>{{14, {}}, {15, {}}}));
    EXPECT_TRUE(uitest::IsShown(Control(kRead)));
    EXPECT_FALSE(uitest::IsShown(Control(kReEnter)));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Text(kRecordFields[kFieldCompany].edit), "ACME");
}

// The host's entry point as the page sees it, except that command 14 ends
// with a result the host itself never gives: another failure than "no reply".
constexpr int kOtherResult = 3;
extern "C" int OtherResultAt14(int reserved, int code, const void* in, int inLen, void* out, int outLen, int* result) {
    const int answer = HostExeFunc(reserved, code, in, inLen, out, outLen, result);
    if (code == plugin::EFC_SEND_COMMAND && in != nullptr && *static_cast<const std::uint8_t*>(in) == 14)
        return kOtherResult;
    return answer;
}

TEST_F(PrintInfoPage, AReadStoppedByAnotherFailureResultShowsNoBox) {
    Open(PageOf());
    const std::string path = folder_.Path() + "/Driver/" + kPlugin + ".so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto setExe = reinterpret_cast<plugin::SetExeFuncPointerFn>(dlsym(module, "SetExeFuncPointer"));
    ASSERT_NE(setExe, nullptr);
    setExe(&OtherResultAt14);
    dlclose(module);
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr; }));
    Settle();
    // Command 15 is not sent, no box, and the page shows neither its
    // controls' values nor the re-enter state.
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{12, 14}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(uitest::IsShown(Control(kReEnter)));
    EXPECT_EQ(Text(kRange), "");
}

TEST_F(PrintInfoPage, RecordFieldsAreStoredAsTypedAndLineBreaksSurvive) {
    Open(PageOf());
    WriteConfig("[PRINT_MSG]\nTITLE=Pressure\\nverification\nACCURACY=0.1\n");
    EnterPage();
    Frames();
    EXPECT_EQ(Text(kRecordFields[kFieldTitle].edit), "Pressure\nverification");
    EXPECT_EQ(Text(kRecordFields[kFieldAccuracy].edit), "0.1");
    // Stored back as one line: the break reads back as it was.
    EXPECT_EQ(Stored("TITLE"), "Pressure\nverification");
    EXPECT_EQ(Stored("VERIFIER"), "NULL");

    ASSERT_TRUE(Type(kRecordFields[kFieldVerifier].edit, "Li"));
    EXPECT_EQ(Stored("VERIFIER"), "Li");
    ASSERT_TRUE(Type(kRecordFields[kFieldVerifier].edit, "Li Wei"));
    EXPECT_EQ(Stored("VERIFIER"), "Li Wei");
    EXPECT_EQ(Stored("TITLE"), "Pressure\nverification");
    EXPECT_TRUE(ReadFrames().empty());
}

TEST_F(PrintInfoPage, CollectUpAndDownSendsOneAndTwoAndFillsTheRow) {
    Open(PageOf());
    EnterPage();
    Choose(kTravelList, "Up & Down");
    EXPECT_TRUE(Enabled(kCollectDown[2]));
    SetProcess(50.02f, 12.008f);
    Frames();
    ClickAndSettle(kCollectUp[2]);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{1, {}}, {2, {}}}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Cell(kColActual, 3), "50.000");
    EXPECT_EQ(Cell(kColUpPressure, 3), "50.020");
    EXPECT_EQ(Cell(kColTheory, 3), "12.000");
    EXPECT_EQ(Cell(kColUpMa, 3), "12.008");
    EXPECT_EQ(Cell(kColUpError, 3), "0.050");
    EXPECT_EQ(Cell(kColDownError, 3), "");

    SetProcess(49.9f, 11.984f);
    ClickAndSettle(kCollectDown[2]);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{1, {}}, {2, {}}}));
    EXPECT_EQ(Cell(kColDownPressure, 3), "49.900");
    EXPECT_EQ(Cell(kColDownMa, 3), "11.984");
    EXPECT_EQ(Cell(kColDownError, 3), "-0.100");
    EXPECT_EQ(Cell(kColUpError, 3), "0.050");

    // Pressures entered: the percentage is the conversion's.
    Choose(kDataTypeList, "Actual Pressure");
    EXPECT_EQ(Cell(kColUpError, 3), "");
    EXPECT_EQ(Cell(kColActual, 2), "25");
    ASSERT_TRUE(Type(printinfo::Cell(kColActual, 2), "30"));
    SetProcess(30.0f, 8.8f);
    Frames();
    ClickAndSettle(kCollectUp[1]);
    EXPECT_EQ(Frames(), (std::vector<Frame>{{1, {}}, {2, {}}}));
    EXPECT_EQ(Cell(kColPercent, 2), "30.000");
    EXPECT_EQ(Cell(kColTheory, 2), "8.800");
    EXPECT_EQ(Cell(kColUpError, 2), "0.000");
}

TEST_F(PrintInfoPage, RefusedCollectsSendNothingAndAFailedOneKeepsItsConversion) {
    Open(PageOf());
    EnterPage();
    Frames();
    struct Refusal {
        int dataTypeIndex;
        int column;
        const char* typed;
        bool down;
        const char* message;
    };
    const Refusal refusals[] = {
        {0, kColPercent, "", false, "Warning: Percentage data can't be null!"},
        {0, kColPercent, "", true, "Warning: Percentage can't be null"},
        {0, kColPercent, "2O", false, "Warning: Percentage data is not a number!"},
        {1, kColActual, "", false, "Warning: Actual Pressure data can't be null!"},
        {1, kColActual, "", true, "Warning: Actual Pressure Value can't be null"},
        {1, kColActual, "abc", true, "Warning: Actual Pressure data is not a number!"},
        {0, kColPercent, "nan", false, "Warning: Percentage data is not a number!"},
        {1, kColActual, "inf", false, "Warning: Actual Pressure data is not a number!"},
        // Past the single-precision range: the typed-value refusal naming the cell.
        {0, kColPercent, "1e999", false,
         "Warning: Percentage (2)超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
        {1, kColActual, "-1e40", true,
         "Warning: Actual Pressure (2)超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
    };
    Choose(kTravelList, "Up & Down");
    for (const Refusal& r : refusals) {
        ASSERT_TRUE(uitest::ChooseComboEntry(Control(kDataTypeList), r.dataTypeIndex));
        Settle();
        ASSERT_TRUE(Type(printinfo::Cell(r.column, 2), r.typed));
        ClearBoxes();
        ClickAndSettle(r.down ? kCollectDown[1] : kCollectUp[1]);
        EXPECT_TRUE(Frames().empty()) << r.message;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{r.message});
        EXPECT_EQ(Cell(r.column, 2), r.typed) << "the cell keeps what was typed";
    }

    // A zero span refuses a pressure point before anything is sent.
    sim_.ModifyState(0, [](sim::DeviceState& s) {
        sim::b711::Settings settings = sim::b711::ReadSettings(s);
        settings.upperRange = 0.0f;
        sim::b711::WriteSettings(s, settings);
    });
    ClickAndSettle(kRead);
    Frames();
    ASSERT_TRUE(Type(printinfo::Cell(kColActual, 1), "0"));
    ClearBoxes();
    ClickAndSettle(kCollectUp[0]);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Warning: The range is zero (upper range value equals lower range value)!"});

    // Command 2 fails: the box, the conversion stays, no readings.
    Choose(kDataTypeList, "Percentage");
    sim_.SetFault(0, 2, sim::Fault{sim::FaultKind::ResponseCode, 6});
    ClearBoxes();
    ClickAndSettle(kCollectUp[0]);
    EXPECT_EQ(Commands(Frames()), (std::vector<int>{1, 2}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Error: Send command failed!"});
    EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(Cell(kColActual, 1), "0.000");
    EXPECT_EQ(Cell(kColUpMa, 1), "");
}

// A collect while the enter read holds the line says why nothing happens;
// a second read is ignored.
TEST_F(PrintInfoPage, ACollectOrReadWhileTheEnterReadRunsIsRefused) {
    Open(PageOf(), [](sim::Simulator& s) { s.SetFault(0, 15, sim::Fault{sim::FaultKind::NoAnswer}); });
    Enter();
    // The enter job waits on command 15, which the instrument leaves unanswered.
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& r : sim_.Requests())
            if (r.frame.command == 15) return true;
        return false;
    }));
    ASSERT_TRUE(uitest::Click(Control(kCollectUp[0])));
    ASSERT_TRUE(uitest::Click(Control(kRead)));
    Settle();
    const std::vector<int> sent = Commands(ReadFrames());
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), 1) == sent.end());
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), 2) == sent.end());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), 12), 1);
    // The collect's refusal, then the failed enter's box.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, korvane::HostDictionary().Lookup("note_program_is_runing"));
    EXPECT_EQ(Boxes()[0].caption, korvane::HostDictionary().Lookup("note"));
    EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(Boxes()[1].text, (korvane::HostDictionary().Lookup("send_failed") + "\n仪表没有应答命令15。"));
}

// A percentage the record prints that is not a number refuses the print
// before any preview: a word keeps the page's own text, a number past the
// single-precision range is named by its cell.
TEST_F(PrintInfoPage, PrintRefusesAPercentageThatIsNoNumber) {
    Open(PageOf());
    WriteConfig("[PRINT_MSG]\nTITLE=Verification record\nACCURACY=0.1\n");
    EnterPage();
    for (int k = 0; k < 5; ++k) {
        SetProcess(25.0f * k, 4.0f + 4.0f * k);
        ClickAndSettle(kCollectUp[k]);
    }
    const std::pair<const char*, const char*> cases[] = {
        {"fifty", "Warning: Percentage data is not a number!"},
        {"nan", "Warning: Percentage data is not a number!"},
        {"1e999", "Warning: Percentage (3)超出范围，请输入 -3.402823e+38 到 3.402823e+38 之间的数值。"},
    };
    for (const auto& [typed, box] : cases) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(Type(printinfo::Cell(kColPercent, 3), typed));
        ClearBoxes();
        Frames();
        ClickAndSettle(kPrint);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{box});
        EXPECT_TRUE(CPrintPreview::OpenPreviews().empty());
        EXPECT_TRUE(Frames().empty());
        EXPECT_EQ(Cell(kColPercent, 3), typed);
    }
}

TEST_F(PrintInfoPage, PrintChecksThePointsThenOpensPreviewsThatPrint) {
    Open(PageOf());
    WriteConfig("[PRINT_MSG]\nTITLE=Verification record\nACCURACY=0.1\n");
    EnterPage();
    ClearBoxes();
    ClickAndSettle(kPrint);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Error: Up Error data cannot be empty!"});
    EXPECT_TRUE(CPrintPreview::OpenPreviews().empty());

    for (int k = 0; k < 5; ++k) {
        SetProcess(25.0f * k, 4.0f + 4.0f * k + 0.004f);
        ClickAndSettle(kCollectUp[k]);
    }
    EXPECT_EQ(Cell(kColUpError, 5), "0.025");
    ClearBoxes();
    Frames();
    ClickAndSettle(kPrint);
    ClickAndSettle(kPrint);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Frames().empty());
    std::vector<CPrintPreview*> previews = CPrintPreview::OpenPreviews();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0]->Title(), "Print Preview");
    EXPECT_TRUE(previews[0]->RenderToPng(uitest::OutputPath("printinfo/preview.png")));

    // Closing one leaves the other and the page usable.
    previews[0]->PressClose();
    Settle();
    ASSERT_EQ(CPrintPreview::OpenPreviews().size(), 1u);
    ClickAndSettle(kRead);
    EXPECT_EQ(Commands(ReadFrames()), (std::vector<int>{12, 14, 15}));

    // Print: the print dialog, the printout, and the preview closes.
    const std::string pdf = uitest::OutputPath("printinfo/record.pdf");
    std::filesystem::remove(pdf);
    uitest::PrintDialogRecorder dialog;
    dialog.Answer(PrintChoice{pdf});
    CPrintPreview::OpenPreviews()[0]->PressPrint();
    Settle();
    EXPECT_EQ(dialog.Requests().size(), 1u);
    EXPECT_TRUE(CPrintPreview::OpenPreviews().empty());
    std::ifstream file(pdf, std::ios::binary);
    std::string head(4, '\0');
    ASSERT_TRUE(file.read(head.data(), 4));
    EXPECT_EQ(head, "%PDF");
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    EXPECT_TRUE(Frames().empty());

    // A cancelled print dialog prints nothing and ends the preview too.
    ClickAndSettle(kPrint);
    ASSERT_EQ(CPrintPreview::OpenPreviews().size(), 1u);
    CPrintPreview::OpenPreviews()[0]->PressPrint();
    Settle();
    EXPECT_EQ(dialog.Requests().size(), 2u);
    EXPECT_TRUE(CPrintPreview::OpenPreviews().empty());
    // One left open goes with the page (checked at tear-down).
    ClickAndSettle(kPrint);
}

class PrintInfoScreens : public PrintInfoPage, public testing::WithParamInterface<const char*> {};

TEST_P(PrintInfoScreens, PageWithData) {
    Open(PageOf(GetParam()));
    WriteConfig("[PRINT_MSG]\nTITLE=Verification record\nCOMPANY=ACME Instruments\nACCURACY=0.075\n");
    EnterPage();
    Choose(kTravelList, "Up & Down");
    SetProcess(25.0f, 8.002f);
    ClickAndSettle(kCollectUp[1]);
    ClickAndSettle(kCollectDown[1]);
    // The point collected both ways drawn in its row of the grid, the lists
    // with their choices.
    const auto cell = [](int column) { return printinfo::Cell(column, 2); };
    screen_check::ExpectShot(Page(),
                             uitest::OutputPath(std::string("printinfo/PrintInfoPage01_") + GetParam() + ".png"),
                             {{.id = kTravelList, .text = "Up & Down"},
                              {.id = kDataTypeList},
                              {.id = kPointsList},
                              {.id = cell(kColUpPressure), .text = "25.000"},
                              {.id = cell(kColDownPressure), .text = "25.000"},
                              {.id = cell(kColTheory), .text = "8.000"},
                              {.id = cell(kColUpMa), .text = "8.002"},
                              {.id = cell(kColDownMa), .text = "8.002"},
                              {.id = kCollectUp[1], .enabled = true},
                              {.id = kCollectDown[1], .enabled = true}});
}

INSTANTIATE_TEST_SUITE_P(Languages, PrintInfoScreens, testing::Values("CN", "EN"));

}  // namespace printinfo_page_test
