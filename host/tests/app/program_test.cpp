// The built program started as a user starts it, from its own folder.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "app_fixture.h"
#include "platform/serial.h"
#include "platform/ui/test_tools.h"
#include "sim/device_profile.h"

namespace app_test {
namespace {

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        sim_ = std::make_unique<sim::Simulator>();
        sim_->AddDevice(*sim::FindProfile("maker5"), 0);
        ASSERT_TRUE(sim_->Start()) << sim_->Error();
        copy_.WriteComIni(1, sim_->SlavePath());
    }
    void TearDown() override { sim_->Stop(); }

    std::string Shot() const { return (copy_.Path() / "shot.png").string(); }

    ProgramCopy copy_;
    std::unique_ptr<sim::Simulator> sim_;
};

TEST_F(ProgramRun, StartsAndShowsItsMainWindowInBothLanguages) {
    for (const std::string language : {"CN", "EN"}) {
        copy_.SetLanguage(language);
        std::filesystem::remove(Shot());
        const pid_t pid = StartProgram(copy_, {"--exit-when-shown", "--screenshot=" + Shot()}, {});
        ASSERT_GT(pid, 0);
        const RunResult run = WaitProgram(pid, 60000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_TRUE(std::filesystem::exists(Shot()));
        EXPECT_EQ(copy_.ReadFile("messages.log"), "");
        // Only the running instance writes the compiled dictionary.
        EXPECT_TRUE(std::filesystem::exists(copy_.Path() / "standard.dct"));
        const std::string kept = uitest::OutputPath("korvane-main-window-" + language + ".png");
        std::filesystem::create_directories(std::filesystem::path(kept).parent_path());
        std::filesystem::copy_file(Shot(), kept, std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(ProgramRun, ASecondInstanceShowsItsMessageAndEnds) {
    copy_.SetLanguage("EN");
    const pid_t first = StartProgram(copy_, {"--screenshot=" + Shot()}, {});
    ASSERT_GT(first, 0);
    for (int i = 0; i < 3000 && !std::filesystem::exists(Shot()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(Shot()));

    const pid_t second = StartProgram(copy_, {"--exit-when-shown"}, {});
    const RunResult run = WaitProgram(second, 60000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const std::string log = copy_.ReadFile("messages.log");
    EXPECT_NE(log.find("Korvane\t"), std::string::npos) << log;
    EXPECT_NE(log.find("already running"), std::string::npos) << log;

    // The first instance is untouched.
    int status = 0;
    EXPECT_EQ(::waitpid(first, &status, WNOHANG), 0);
    ::kill(first, SIGTERM);
    WaitProgram(first, 10000);
}

// Two copies in two user sessions (each its own single-instance lock): the
// second cannot take the port the first holds, even as a privileged
// process, and is told it is in use; once the first has ended it can.
TEST_F(ProgramRun, ASecondCopyInAnotherSessionFindsThePortInUse) {
    const pid_t first = StartProgram(copy_, {"--screenshot=" + Shot()}, {});
    ASSERT_GT(first, 0);
    for (int i = 0; i < 3000 && !std::filesystem::exists(Shot()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(Shot()));

    CMySerialPort second;
    second.SetTiming(hart::Timing::Fast(true));
    EXPECT_FALSE(second.OpenDevice(sim_->SlavePath(), "COM1"));
    EXPECT_EQ(second.LastOpenError(), EBUSY);
    EXPECT_FALSE(second.IsOpen());

    ::kill(first, SIGTERM);
    WaitProgram(first, 10000);
    EXPECT_TRUE(second.OpenDevice(sim_->SlavePath(), "COM1"));
    second.ClosePort();
}

// The start-up benchmark's run with a page loaded: it connects, shows the
// first page of the instrument's menu and ends only once that page has read
// what it shows (the information page reads the message, command 12, which
// connecting never sends).
TEST_F(ProgramRun, OpensTheFirstPageAndEndsOnceItHasRead) {
    sim_->Stop();
    sim_ = std::make_unique<sim::Simulator>();
    sim_->AddDevice(*sim::FindProfile("b711"), 0);
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    copy_.WriteComIni(1, sim_->SlavePath());
    const pid_t pid = StartProgram(copy_, {"--open-first-page", "--exit-when-shown"}, {});
    ASSERT_GT(pid, 0);
    const RunResult run = WaitProgram(pid, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(copy_.ReadFile("messages.log"), "");
    std::vector<int> commands;
    for (const sim::RecordedRequest& r : sim_->Requests()) commands.push_back(r.frame.command);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), 0);
    EXPECT_NE(std::find(commands.begin(), commands.end(), 12), commands.end()) << ::testing::PrintToString(commands);
}

TEST_F(ProgramRun, StartsUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const pid_t pid = StartProgram(copy_, {"--exit-when-shown", "--screenshot=" + Shot()}, {{"QT_QPA_PLATFORM", "xcb"}},
                                   "xvfb-run");
    ASSERT_GT(pid, 0);
    const RunResult run = WaitProgram(pid, 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(Shot()));
}

}  // namespace
}  // namespace app_test
