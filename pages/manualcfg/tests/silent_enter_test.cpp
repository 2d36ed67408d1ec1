// The single sensor pages (temperature, density) and the differential-
// pressure page entered while the transmitter has stopped answering: the
// one request the enter read gets out, then the failure box in the
// program's language, the page hidden behind its note and re-enter button;
// once the transmitter answers, the re-enter button reads the page with no
// box.
#include "manualcfg_fixture.h"

#include <ostream>
#include <string>

namespace manualcfg_silent_enter_test {

using namespace manualcfg_test;

struct SilentCase {
    const char* plugin;
    const char* profile;
    const char* menuFile;
    int title;
    int first;   // the command the enter read sends first
    int topLine, note, reEnter, readButton;
    const char* language;
};

void PrintTo(const SilentCase& c, std::ostream* out) { *out << c.plugin << " " << c.language; }

struct Texts {
    const char* sendFailed;
    const char* error;
    const char* enterFailed;
};

Texts TextsOf(const std::string& language) {
    if (language == "EN")
        return {"The operation was not completed.", "Error",
                "Could not read the instrument's data. Check the connection, then click \"Read again\"."};
    return {"操作未能完成。", "错误", "读取仪表数据失败，请检查连接后点击“重新读取”。"};
}

class SilentEnter : public ManualFixture, public ::testing::WithParamInterface<SilentCase> {
protected:
    SilentEnter()
        : ManualFixture(PageSetup{GetParam().plugin, GetParam().profile, GetParam().menuFile, GetParam().language,
                                  GetParam().title}) {}
};

TEST_P(SilentEnter, OneRequestOneBoxTheNoteThenReadsAgain) {
    const SilentCase& c = GetParam();
    const Texts texts = TextsOf(c.language);
    Open(page_);
    for (int command = 0; command < 256; ++command) sim_.SetFault(0, command, sim::Fault{sim::FaultKind::NoAnswer});
    Enter();
    ASSERT_TRUE(WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(c.note)); }));
    Settle();

    const std::vector<Frame> sent = AllSentFrames();
    ASSERT_EQ(sent.size(), 1u) << "the read stops at its first unanswered request";
    EXPECT_EQ(sent[0].command, c.first);
    ASSERT_EQ(Boxes().size(), 1u);
    // The box names the unanswered command after its text.
    const bool chinese = std::string(c.language) == "CN";
    EXPECT_EQ(Boxes()[0].text, std::string(texts.sendFailed) + (chinese ? "\n仪表没有应答命令" : "\nThe instrument did not answer command ") +
                                   std::to_string(c.first) + (chinese ? "。" : "."));
    EXPECT_EQ(Boxes()[0].caption, texts.error);
    EXPECT_EQ(Text(c.note), texts.enterFailed);
    EXPECT_FALSE(uitest::IsShown(Control(c.readButton)));
    ExpectReEnterLayout(c.topLine, c.note, c.reEnter);

    sim_.ClearFaults();
    ClearBoxes();
    Press(c.reEnter);
    EXPECT_TRUE(uitest::IsShown(Control(c.readButton)));
    EXPECT_FALSE(uitest::IsShown(Control(c.note)));
    EXPECT_TRUE(Boxes().empty());
}

// 253: the genuineness question the differential-pressure page asks first.
constexpr SilentCase kCases[] = {
    {"SnsrConfigPage01", "temp", "5C3DB7210101B.men", 2018, 15, 2019, 2031, 2030, 2015, "EN"},
    {"SnsrConfigPage01", "temp", "5C3DB7210101B.men", 2018, 15, 2019, 2031, 2030, 2015, "CN"},
    {"DensitySnsrConfigPage01", "density", "009E004B0002B.men", 2002, 14, 2006, 2004, 2003, 2057, "EN"},
    {"DensitySnsrConfigPage01", "density", "009E004B0002B.men", 2002, 14, 2006, 2004, 2003, 2057, "CN"},
    {"SnsrManuConfigPage09", "snsrcfg09", "5C3DA5090109B.men", 2018, 253, 2019, 4009, 4008, 2015, "EN"},
    {"SnsrManuConfigPage09", "snsrcfg09", "5C3DA5090109B.men", 2018, 253, 2019, 4009, 4008, 2015, "CN"},
};

INSTANTIATE_TEST_SUITE_P(Pages, SilentEnter, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SilentCase>& info) {
                             return std::string(info.param.plugin) + "_" + info.param.language;
                         });

}  // namespace manualcfg_silent_enter_test
