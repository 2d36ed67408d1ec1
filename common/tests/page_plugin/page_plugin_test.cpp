// The framework's page plug-in loaded through the real host (page host,
// ExeFunc, HART link) against the simulated instrument on a pseudo-terminal:
// the enter, read-all and write jobs, the handshake, a page dropped while its
// job runs, and a page that throws; the pieces every page takes from the
// base; and a poll of the line while the page is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdlib.h>

#include "dialogs/poll_dlg.h"
#include "dictionary/dictionary_files.h"
#include "platform/implementation_settings.h"
#include "host_fixture.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"
#include "platform/ui/test_tools.h"
#include "platform/ui/wnd.h"
#include "sim/genuineness_command.h"

namespace {

struct JobDone {
    int task;
    int result;
    std::string title;
};

std::mutex doneMutex;
std::vector<JobDone> doneJobs;

std::vector<JobDone> DoneJobs() {
    std::lock_guard hold(doneMutex);
    return doneJobs;
}

}  // namespace

// The test page reports each job's end here (on the UI thread).
extern "C" __attribute__((visibility("default"))) void TestPageJobDone(int taskId, int result, const char* title) {
    std::lock_guard hold(doneMutex);
    doneJobs.push_back({taskId, result, title != nullptr ? title : ""});
}

namespace {

using namespace pagehost_test;

constexpr int kTaskEnter = 7;
constexpr int kTaskFullRead = 2;
constexpr int kTaskWrite = 3;
constexpr int kHandshakeFailedBase = 1000;
constexpr int kTaskHandshakeOnly = 40;
// A second instrument on the line, of another maker, for the poll to find.
constexpr std::uint8_t kOtherAddress = 3;

class PagePluginTest : public HostFixture {
protected:
    void SetUp() override {
        EnsureTestApplication();
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
        shell_.view = reinterpret_cast<std::intptr_t>(view_.GetSafeHwnd());
        {
            std::lock_guard hold(doneMutex);
            doneJobs.clear();
        }
        folder_.AddLibrary(TEST_PAGE_PLUGIN, "Driver/TestPage.so");
        folder_.WriteMenu("000000000000B.men", {{"GroupA", {"TestPage.dll"}}});
        sim::DeviceProfile profile = *sim::FindProfile("maker5");
        profile.commands[253] = sim::GenuinenessCommand(genuineness_);
        sim_.AddDevice(profile, 0);
        sim_.AddDevice(*sim::FindProfile("b711"), kOtherAddress);
        ASSERT_TRUE(sim_.Start()) << sim_.Error();
        ASSERT_TRUE(comm_.OpenDevice(sim_.SlavePath(), "COM1"));
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        ASSERT_EQ(pages_.Table().groupCount, 1);
    }

    // Waits (serving the UI) for the `count`th job-done report.
    JobDone WaitForJob(std::size_t count) {
        EXPECT_TRUE(WaitWithEvents([&] { return DoneJobs().size() >= count; }, 10000));
        const auto jobs = DoneJobs();
        return jobs.size() >= count ? jobs[count - 1] : JobDone{-1, -1, ""};
    }

    // Commands the instrument got from request `from` on.
    std::vector<int> CommandsSince(std::size_t from) const {
        std::vector<int> commands;
        const auto requests = sim_.Requests();
        for (std::size_t i = from; i < requests.size(); ++i) commands.push_back(requests[i].frame.command);
        return commands;
    }

    // Calls an int(int) export of the loaded test page; -2 when there is none.
    int CallTestPage(const char* name, int argument) {
        void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) return -2;
        const auto call = reinterpret_cast<int (*)(int)>(dlsym(library, name));
        const int answer = call != nullptr ? call(argument) : -2;
        dlclose(library);
        return answer;
    }
    int StartJob(int taskId) { return CallTestPage("TestPageStartJob", taskId); }
    std::string LibraryPath() const { return folder_.Path() + "Driver/TestPage.so"; }
    // Whether the test page is still loaded.
    bool Resident() const {
        void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (library != nullptr) dlclose(library);
        return library != nullptr;
    }

    void Enter() { pages_.OnMenuItemChosen(korvane::MakeSelection(0, 0)); }

    void TearDown() override {
        pages_.UnloadDriver();
        view_.DestroyWindow();
    }

    CWnd view_;
    // Answers the boxes a failed job raises (the tests that read them make
    // their own).
    uitest::MessageBoxRecorder quietBoxes_;
    std::shared_ptr<sim::GenuinenessControl> genuineness_ = std::make_shared<sim::GenuinenessControl>();
};

TEST_F(PagePluginTest, EnterReadsOnlyUnreadGroupsAfterTheHandshakeAndReadAllReadsEveryGroup) {
    std::size_t mark = sim_.Requests().size();
    Enter();
    const JobDone enter = WaitForJob(1);
    EXPECT_EQ(enter.task, kTaskEnter);
    EXPECT_EQ(enter.result, 1);
    EXPECT_EQ(enter.title, "甲组->");  // the group's text; the page has none in the dictionary
    // The identity came with the connect, so only the tag group is read.
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{253, 13}));

    mark = sim_.Requests().size();
    Enter();  // the same item again: nothing
    EXPECT_EQ(StartJob(kTaskFullRead), 0);
    const JobDone all = WaitForJob(2);
    EXPECT_EQ(all.task, kTaskFullRead);
    EXPECT_EQ(all.result, 1);
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{0, 13}));
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(PagePluginTest, WriteStopsAtTheFirstFailedCommand) {
    constexpr std::uint8_t kWriteProtected = 7;
    sim_.SetFault(0, 13, sim::Fault{sim::FaultKind::ResponseCode, kWriteProtected}, 1);
    std::size_t mark = sim_.Requests().size();
    EXPECT_EQ(StartJob(kTaskWrite), 0);
    const JobDone failed = WaitForJob(1);
    EXPECT_EQ(failed.task, kTaskWrite);
    EXPECT_EQ(failed.result, 0);
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{0, 13}));

    mark = sim_.Requests().size();
    EXPECT_EQ(StartJob(kTaskWrite), 0);
    EXPECT_EQ(WaitForJob(2).result, 1);
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{0, 13, 0}));
}

TEST_F(PagePluginTest, AJobsEndIsServedOnlyOnceThePageHasTakenItsMessage) {
    // The worker marks the job done before it posts the end, which the page
    // takes from its queue: until then a press counts as one during the job,
    // and whoever waits for an idle page waits for the served end as well.
    ASSERT_EQ(CallTestPage("TestPageJobEndsServed", 0), 1);
    EXPECT_EQ(StartJob(kTaskWrite), 0);
    EXPECT_EQ(CallTestPage("TestPageJobEndsServed", 0), 0) << "started, not yet ended";
    WaitForJob(1);
    EXPECT_EQ(CallTestPage("TestPageJobEndsServed", 0), 1);
    EXPECT_EQ(StartJob(kTaskWrite), 0);
    EXPECT_EQ(CallTestPage("TestPageJobEndsServed", 0), 0) << "the second job's end is due";
    WaitForJob(2);
    EXPECT_EQ(CallTestPage("TestPageJobEndsServed", 0), 1);
}

TEST_F(PagePluginTest, PageBaseShowsTheEnterFailureTheCursorsAndThePageIdBox) {
    enum { kTitle = 1001, kRule = 1002, kEdit = 1003, kNote = 1004, kReEnter = 1005 };
    genuineness_->fault = sim::GenuinenessFault::ShortReply;
    Enter();
    ASSERT_NE(WaitForJob(1).result, 1);
    CWnd* note = uitest::FindControl(&view_, kNote);
    CWnd* reEnter = uitest::FindControl(&view_, kReEnter);
    CWnd* edit = uitest::FindControl(&view_, kEdit);
    ASSERT_TRUE(note != nullptr && reEnter != nullptr && edit != nullptr);
    EXPECT_TRUE(uitest::IsShown(note));
    EXPECT_TRUE(uitest::IsShown(reEnter));
    EXPECT_FALSE(uitest::IsShown(edit));
    EXPECT_TRUE(uitest::IsShown(uitest::FindControl(&view_, kTitle))) << "the title stays";
    CRect rule, n, b;
    uitest::FindControl(&view_, kRule)->GetWindowRect(&rule);
    note->GetWindowRect(&n);
    reEnter->GetWindowRect(&b);
    EXPECT_EQ(n.top - rule.bottom, 30);
    EXPECT_EQ(b.top - rule.bottom, 70);
    EXPECT_EQ(n.left, rule.left);
    EXPECT_EQ(b.left, rule.left);

    genuineness_->fault = sim::GenuinenessFault::None;
    EXPECT_EQ(StartJob(kTaskEnter), 0);
    ASSERT_EQ(WaitForJob(2).result, 1);
    EXPECT_FALSE(uitest::IsShown(note));
    EXPECT_FALSE(uitest::IsShown(reEnter));
    EXPECT_TRUE(uitest::IsShown(edit));

    EXPECT_EQ(uitest::HoverCursor(edit, CPoint(3, 3)), IDC_IBEAM) << "the page's value-edit cursor";
    busy_.SetBusy();
    EXPECT_EQ(uitest::HoverCursor(edit, CPoint(3, 3)), IDC_WAIT);
    busy_.SetIdle();

    uitest::MessageBoxRecorder boxes;
    CWnd* page = edit->GetParent();
    for (int i = 0; i < 2; ++i) uitest::RightDoubleClick(page, CPoint(5, 150));
    EXPECT_TRUE(boxes.Requests().empty());
    uitest::RightDoubleClick(page, CPoint(5, 150));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "TestPage01");
    EXPECT_EQ(boxes.Requests()[0].caption, "Note");
    EXPECT_EQ(boxes.Requests()[0].type, static_cast<UINT>(MB_ICONEXCLAMATION));
    uitest::RightDoubleClick(page, CPoint(5, 150));
    EXPECT_EQ(boxes.Requests().size(), 1u) << "the count starts again";
}

// The poll dialog's answers are for its list alone: the loaded page keeps the
// connected instrument's identity, so its next handshake, a new challenge
// built from that identity, still passes.
TEST_F(PagePluginTest, APollLeavesTheLoadedPageTheConnectedInstrumentsIdentity) {
    Enter();
    ASSERT_EQ(WaitForJob(1).result, 1);
    {
        korvane::CPollDlg poll(comm_, identity_, &view_);
        ASSERT_TRUE(poll.Create(korvane::CPollDlg::Template(), &view_));
        ASSERT_TRUE(uitest::Click(uitest::FindControl(&poll, 1001)));
        ASSERT_TRUE(WaitWithEvents([&] { return !poll.IsPolling(); }, 30000));
        ASSERT_EQ(static_cast<CListBox*>(uitest::FindControl(&poll, 1008))->GetCount(), 2)
            << "both instruments answered, the other one last";
        poll.DestroyWindow();
    }
    pages_.BroadcastInvalidate();  // the next handshake sends a new challenge
    const std::size_t mark = sim_.Requests().size();
    EXPECT_EQ(StartJob(kTaskHandshakeOnly), 0);
    EXPECT_EQ(WaitForJob(2).result, 0) << "the handshake passes";
    EXPECT_EQ(CommandsSince(mark), (std::vector<int>{253}));
}

// A failed command is told for what it was: the instrument that answered
// with a response code refused it (its code's text, the line is sound); an
// instrument that stayed silent is a failure of the line.  Both in the box of
// a failed write and in the note of a failed enter; a later failure of the
// line puts the page's own note back.
struct FailureCase {
    const char* name;
    const char* language;
    sim::Fault fault;
    std::vector<int> sent;  // by the write (the link's retries of a silent command left out)
    const char* box;
    const char* note;       // nullptr: the page's own note
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CommandFailureTest : public PagePluginTest, public testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        PagePluginTest::SetUp();
        pagehost_test::LoadRuntimeDictionary(GetParam().language);
    }
    // Requests from `mark` on, each repeat of a command in a row once.
    std::vector<int> DistinctCommandsSince(std::size_t mark) const {
        std::vector<int> all = CommandsSince(mark);
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }
};

TEST_P(CommandFailureTest, TheBoxAndTheEnterNoteSayWhetherTheLineFailedOrTheInstrumentRefused) {
    const FailureCase& c = GetParam();
    CWnd* note = nullptr;
    {
        uitest::MessageBoxRecorder boxes;
        sim_.SetFault(0, 13, c.fault);
        const std::size_t mark = sim_.Requests().size();
        EXPECT_EQ(StartJob(kTaskWrite), 0);
        EXPECT_EQ(WaitForJob(1).result, 0);
        EXPECT_EQ(DistinctCommandsSince(mark), c.sent);
        ASSERT_TRUE(WaitWithEvents([&] { return !boxes.Requests().empty(); }, 10000));
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, c.box);
        EXPECT_EQ(boxes.Requests()[0].caption, korvane::HostDictionary().Lookup("error"));
    }

    Enter();
    ASSERT_EQ(WaitForJob(2).result, 0);
    note = uitest::FindControl(&view_, 1004);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(uitest::IsShown(note));
    EXPECT_EQ(note->GetWindowText(), c.note != nullptr ? c.note : "enter failed");

    // The line fails at the next try: the note no longer speaks of a refusal.
    sim_.ClearFaults();
    sim_.SetFault(0, 13, sim::Fault{sim::FaultKind::NoAnswer});
    EXPECT_EQ(StartJob(kTaskEnter), 0);
    ASSERT_EQ(WaitForJob(3).result, 0);
    EXPECT_EQ(note->GetWindowText(), "enter failed");
}

constexpr std::uint8_t kWriteProtectedCode = 7;
// The refusal note asks for the test page's re-enter button by its text,
// "resend".
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CommandFailureTest,
    testing::Values(
        FailureCase{"RefusedCN", "CN", sim::Fault{sim::FaultKind::ResponseCode, kWriteProtectedCode}, {0, 13},
                    "仪表拒绝了命令：设备处于写保护状态（响应码7）。",
                    "仪表拒绝了读取：设备处于写保护状态。排除原因后请点击“resend”。"},
        FailureCase{"RefusedEN", "EN", sim::Fault{sim::FaultKind::ResponseCode, kWriteProtectedCode}, {0, 13},
                    "The instrument refused the command: Device is write-protected (response code 7).",
                    "The instrument refused the read: Device is write-protected. Remove the cause, then click "
                    "\"resend\"."},
        FailureCase{"SilentCN", "CN", sim::Fault{sim::FaultKind::NoAnswer}, {0, 13}, "命令在通信线路上失败：设备无应答。", nullptr},
        FailureCase{"GarbledEN", "EN", sim::Fault{sim::FaultKind::Garbage}, {0, 13},
                    "The command failed on the line: Invalid delimiter in the reply.", nullptr},
        FailureCase{"BadCheckEN", "EN", sim::Fault{sim::FaultKind::BadCheck}, {0, 13},
                    "The command failed on the line: Checksum error in the reply.", nullptr}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct HandshakeCase {
    sim::GenuinenessFault fault;
    int relation;
    int result;  // of the enter job
};

class PageHandshakeTest : public PagePluginTest, public testing::WithParamInterface<HandshakeCase> {};

TEST_P(PageHandshakeTest, EnterJobPassesOrFailsAsTheInstrumentAnswers) {
    genuineness_->fault = GetParam().fault;
    genuineness_->relation = GetParam().relation;
    const std::size_t mark = sim_.Requests().size();
    Enter();
    EXPECT_EQ(WaitForJob(1).result, GetParam().result);
    const std::vector<int> sent = CommandsSince(mark);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), 253);
    // A failed handshake reads nothing.
    if (GetParam().result != 1) {
        EXPECT_EQ(sent.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PageHandshakeTest,
    testing::Values(HandshakeCase{sim::GenuinenessFault::None, 1, 1},
                    HandshakeCase{sim::GenuinenessFault::WrongPrefix, 1, kHandshakeFailedBase + 11},
                    HandshakeCase{sim::GenuinenessFault::WrongSignature, 1, kHandshakeFailedBase + 2},
                    HandshakeCase{sim::GenuinenessFault::WrongAnswer, 1, kHandshakeFailedBase + 12},
                    HandshakeCase{sim::GenuinenessFault::WrongAnswer, 7, kHandshakeFailedBase + 18},
                    HandshakeCase{sim::GenuinenessFault::ShortReply, 1, kHandshakeFailedBase + 100}));

// The host waits for a running job before it destroys the page.  What can
// still go wrong is the job's end-of-job message, posted to the dialog while
// the host waited: it must not be delivered once the dialog, and then the
// library, are gone.  A delivery would call into freed code (a crash, or a
// report the sanitizer builds catch); so everything queued is served only
// after the library is freed, and nothing more is reported.
TEST_F(PagePluginTest, AJobEndingWhileThePageIsDroppedReportsNothingAfterTheLibraryIsFreed) {
    sim_.SetFault(0, 0, sim::Fault{sim::FaultKind::Late, 0, 60});
    const std::size_t mark = sim_.Requests().size();
    EXPECT_EQ(StartJob(kTaskWrite), 0);
    EXPECT_EQ(StartJob(kTaskWrite), 1);  // busy: a second press starts nothing
    // The worker shows the wait cursor through the UI thread: serve it.
    ASSERT_TRUE(WaitWithEvents([&] { return sim_.Requests().size() > mark; }, 2000));
    pages_.UnloadDriver();
    EXPECT_FALSE(busy_.IsBusy()) << "the host destroyed the page before its job ended";
    const std::size_t reportsWhileAlive = DoneJobs().size();
    EXPECT_LE(reportsWhileAlive, 1u);
    pages_.FreeDriver();
    EXPECT_FALSE(Resident());
    PumpMessages();
    EXPECT_EQ(DoneJobs().size(), reportsWhileAlive);
}

// A page that throws stops the exception at its boundary: the host gets 0
// and carries on, and what was caught is on standard error and in the log
// file in the user's folder.
TEST_F(PagePluginTest, AnExceptionInThePageIsStoppedAtItsBoundaryAndLogged) {
    const std::string state = folder_.Path() + "state";
    ASSERT_EQ(setenv("XDG_STATE_HOME", state.c_str(), 1), 0);
    ASSERT_EQ(CallTestPage("TestPageThrowOnLeave", 1), 1);
    testing::internal::CaptureStderr();
    Enter();   // every page is left first, then the chosen one is shown
    const std::string stderrText = testing::internal::GetCapturedStderr();
    CallTestPage("TestPageThrowOnLeave", 0);
    EXPECT_TRUE(WaitForJob(1).task == kTaskEnter) << "the page was still shown and entered";
    const std::string expected = "page DLLFuncControl code 159: exception: the test page failed on leaving";
    EXPECT_NE(stderrText.find(expected), std::string::npos) << stderrText;
    std::ifstream log(state + "/korvane/korvane.log");
    const std::string logText{std::istreambuf_iterator<char>(log), {}};
    EXPECT_NE(logText.find(expected), std::string::npos) << logText;
}

}  // namespace
