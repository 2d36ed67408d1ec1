// Where the fault log goes, and what one line of it says.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <stdexcept>

#include "platform/fault_log.h"
#include "scratch_folder.h"

namespace {

// One environment and the path it must give. With neither variable set, the expected path is an
// empty string.
struct LogPathCase {
    const char* state;   // XDG_STATE_HOME, null: unset
    const char* home;
    const char* expected;
};

class FaultLogPathTest : public testing::TestWithParam<LogPathCase> {};

// Each case sets or unsets both variables, because the environment belongs to the process and a
// value left by an earlier case would change the result.
TEST_P(FaultLogPathTest, FollowsTheUsersStateFolder) {
    const LogPathCase& c = GetParam();
    if (c.state != nullptr) setenv("XDG_STATE_HOME", c.state, 1);
    else unsetenv("XDG_STATE_HOME");
    if (c.home != nullptr) setenv("HOME", c.home, 1);
    else unsetenv("HOME");
    EXPECT_EQ(korvane::FaultLogPath(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultLogPathTest,
    testing::Values(LogPathCase{"/srv/state", "/home/ada", "/srv/state/korvane/korvane.log"},
                    LogPathCase{nullptr, "/home/ada", "/home/ada/.local/state/korvane/korvane.log"},
                    // A relative state folder is to be ignored.
                    LogPathCase{"state", "/home/ada", "/home/ada/.local/state/korvane/korvane.log"},
                    LogPathCase{nullptr, nullptr, ""}));

TEST(FaultLog, AppendsOneLineNamingWhereAndWhatAndMakesTheFolder) {
    ScratchFolder scratch;
    // Two levels that do not exist yet, so logging has to create the parents as well as its own
    // folder.
    const std::string state = scratch.Path() + "new/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    std::string caught;
    try {
        throw std::runtime_error("no reply buffer");
    } catch (...) {
        // Takes no argument and works on the exception being handled, so the call belongs inside
        // the catch block.
        caught = korvane::CurrentExceptionText();
    }
    EXPECT_EQ(caught, "exception: no reply buffer");
    // Capture has to start before the first LogFault, since both the error stream and the file are
    // checked for the same faults.
    testing::internal::CaptureStderr();
    korvane::LogFault("page DLLFuncControl code 135", caught);
    korvane::LogFault("host ExeFunc code 20", "unknown exception");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("korvane: "), std::string::npos);
    EXPECT_NE(err.find("page DLLFuncControl code 135: exception: no reply buffer\n"), std::string::npos) << err;
    std::ifstream log(state + "/korvane/korvane.log");
    const std::string text{std::istreambuf_iterator<char>(log), {}};
    // Two calls must give exactly two line ends, which shows that the second call appends and does
    // not replace the first line.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    // The search begins at the closing bracket, so what stands before it in the line is left open.
    EXPECT_NE(text.find("] page DLLFuncControl code 135: exception: no reply buffer\n"), std::string::npos) << text;
    EXPECT_NE(text.find("] host ExeFunc code 20: unknown exception\n"), std::string::npos) << text;
}

TEST(FaultLog, AnUnwritableFolderLeavesStandardErrorOnly) {
    // Folders cannot be created under /proc, even by root, so this fails whatever rights the tests
    // run with.
    setenv("XDG_STATE_HOME", "/proc/no-such-folder", 1);
    testing::internal::CaptureStderr();
    korvane::LogFault("somewhere", "something");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("somewhere: something"), std::string::npos);
}

}  // namespace
