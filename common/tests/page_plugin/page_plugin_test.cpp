// The framework's page plug-in loaded through the real host (page host,
// ExeFunc, HART link) against the simulated instrument on a pseudo-terminal:
// the enter, read-all and write jobs, the handshake, and a page destroyed
// while its job runs; and the pieces every page takes from the base.
#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <memory>
#include <mutex>

#include "host_fixture.h"
#include "platform/ui/app.h"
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

    int StartJob(int taskId) {
        void* library = dlopen((folder_.Path() + "Driver/TestPage.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) return -2;
        const auto start = reinterpret_cast<int (*)(int)>(dlsym(library, "TestPageStartJob"));
        const int answer = start != nullptr ? start(taskId) : -2;
        dlclose(library);
        return answer;
    }

    void Enter() { pages_.OnMenuItemChosen(korvane::MakeSelection(0, 0)); }

    void TearDown() override {
        pages_.UnloadDriver();
        view_.DestroyWindow();
    }

    CWnd view_;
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

TEST_F(PagePluginTest, PageDestroyedDuringAJobStopsItWithoutReportingToTheGoneDialog) {
    sim_.SetFault(0, 0, sim::Fault{sim::FaultKind::Late, 0, 60});
    const std::size_t mark = sim_.Requests().size();
    EXPECT_EQ(StartJob(kTaskWrite), 0);
    EXPECT_EQ(StartJob(kTaskWrite), 1);  // busy: a second press starts nothing
    // The worker shows the wait cursor through the UI thread: serve it.
    ASSERT_TRUE(WaitWithEvents([&] { return sim_.Requests().size() > mark; }, 2000));
    pages_.UnloadDriver();
    // Whatever was queued is served.  The host waits for the job before the
    // page is destroyed, so its one report may reach the page while it still
    // lives; nothing more ever does (a report to the freed dialog would be a
    // use after free, which the sanitizer builds catch).
    WaitWithEvents([] { return false; }, 100);
    EXPECT_LE(DoneJobs().size(), 1u);
    EXPECT_FALSE(busy_.IsBusy());
}

}  // namespace
