// The order of control codes pages see: connect, tree clicks, reconnect,
// close; pages that are missing or broken; pages whose work is still running
// when the host wants to destroy them.
#include <atomic>
#include <cstring>
#include <map>

#include "host_fixture.h"

namespace pagehost_test {
namespace {

using korvane::MakeSelection;
using Groups = std::vector<std::pair<std::string, std::vector<std::string>>>;

const Groups kThreeGroups = {{"GroupA", {"P00.dll", "P01.dll"}},
                             {"GroupB", {"P10.dll", "P11.dll"}},
                             {"GroupC", {"P20.dll", "P21.dll"}}};
const std::vector<std::string> kPages = {"P00", "P01", "P10", "P11", "P20", "P21"};

std::vector<std::string> EachPage(std::vector<int> codes) {
    std::vector<std::string> trace;
    for (const std::string& page : kPages)
        for (int code : codes) trace.push_back(page + ":" + std::to_string(code));
    return trace;
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PageHostTest : public HostFixture {
protected:
    void SetUp() override {
        for (const std::string& page : kPages) folder_.AddProbe(page);
        folder_.WriteMenu(std::string(kGenericKey) + "B.men", kThreeGroups);
        StartSim("generic");
    }
    void Connect() {
        ASSERT_EQ(connector_.ConnectDevice(0), 1);
        ASSERT_TRUE(connector_.IsConnected());
    }
};

TEST_F(PageHostTest, ConnectCreatesEveryPageInTableOrderThenAnnouncesTheIdentity) {
    Connect();
    const std::vector<std::string> expected = Join(EachPage({132, 145}), EachPage({160}));
    EXPECT_EQ(ProbeLog::Instance().Trace(), expected);

    for (const ProbeEvent& e : ProbeLog::Instance().Events()) {
        if (e.code == plugin::DFC_CREATE_PAGE) {
            ASSERT_EQ(e.in.size(), sizeof(plugin::PageCreateInfo));
            plugin::PageCreateInfo info{};
            std::memcpy(&info, e.in.data(), sizeof info);
            EXPECT_EQ(info.parent, RecordingShell::kView);
            EXPECT_EQ(info.x, 10);
            EXPECT_EQ(info.y, 2);
            EXPECT_EQ(info.cx, -1);
            EXPECT_EQ(info.cy, -1);
            EXPECT_EQ(e.inLen, 5);
            if (e.page == "P00") {
                const std::string title = "甲组->";  // the group's text; P00 has no text in the dictionary
                EXPECT_EQ(std::string(e.out.begin(), e.out.end()), title);
                EXPECT_EQ(e.outLen, static_cast<int>(title.size()));
            }
        }
        if (e.code == plugin::DFC_DEVICE_INFO) {
            plugin::DeviceInfo info{};
            std::memcpy(&info, e.out.data(), sizeof info);
            EXPECT_EQ(info.manufacturer, 0x26);
            EXPECT_EQ(info.deviceType, 0x0B);
            EXPECT_EQ(info.uniqueId[4], 0x34);
        }
        if (e.code == plugin::DFC_DEVICE_IDENTITY) {
            EXPECT_EQ(e.inLen, 1);
            EXPECT_EQ(e.outLen, 15);
            EXPECT_EQ(e.out.at(0), 0xFE);
            EXPECT_EQ(e.out.at(1), 0x26);
        }
    }
    // The tree is asked to build itself; the view shows the connected state.
    const auto pane = shell_.Only('P');
    EXPECT_NE(std::find(pane.begin(), pane.end(), ShellMessage{'P', korvane::kMsgTreeBuild, 0}), pane.end());
    EXPECT_EQ(shell_.Only('V').back(), (ShellMessage{'V', korvane::kMsgViewCommand, korvane::kViewConnected}));
    EXPECT_EQ(pages_.Table().groupCount, 3);
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(PageHostTest, TreeClicksSendLeaveAndHideToEveryPageThenShowAndEnterToTheChosenOne) {
    Connect();
    ProbeLog::Instance().Clear();
    pages_.OnMenuItemChosen(MakeSelection(1, 0));
    EXPECT_EQ(ProbeLog::Instance().Trace(), Join(EachPage({159, 133}), {"P10:134", "P10:142"}));

    // The same item, or a group node: nothing.
    ProbeLog::Instance().Clear();
    pages_.OnMenuItemChosen(MakeSelection(1, 0));
    pages_.OnMenuItemChosen(korvane::kSelectGroup);
    EXPECT_TRUE(ProbeLog::Instance().Trace().empty());

    // The root: every page leaves and hides, the home page is shown.
    shell_.Clear();
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    EXPECT_EQ(ProbeLog::Instance().Trace(), EachPage({159, 133}));
    EXPECT_EQ(shell_.Only('V').back(), (ShellMessage{'V', korvane::kMsgViewCommand, korvane::kViewShowHome}));
    EXPECT_FALSE(busy_.IsBusy());
}

TEST_F(PageHostTest, ReconnectDestroysEveryPageFirstAndForgetsTheSelection) {
    Connect();
    pages_.OnMenuItemChosen(MakeSelection(2, 1));
    ProbeLog::Instance().Clear();
    Connect();
    EXPECT_EQ(ProbeLog::Instance().Trace(), Join(Join(EachPage({135}), EachPage({132, 145})), EachPage({160})));

    // The selection was reset, so the same item is chosen again.
    ProbeLog::Instance().Clear();
    pages_.OnMenuItemChosen(MakeSelection(2, 1));
    EXPECT_EQ(ProbeLog::Instance().Trace(), Join(EachPage({159, 133}), {"P21:134", "P21:142"}));
}

TEST_F(PageHostTest, CloseDestroysEveryPageAndEmptiesTheTable) {
    Connect();
    ProbeLog::Instance().Clear();
    EXPECT_EQ(connector_.CloseDevice(), 1);
    EXPECT_EQ(ProbeLog::Instance().Trace(), EachPage({135}));
    EXPECT_EQ(pages_.Table().groupCount, 0);
    EXPECT_FALSE(connector_.IsConnected());
    EXPECT_EQ(shell_.Only('P').back(), (ShellMessage{'P', korvane::kMsgPaneCommand, korvane::kPaneResetTree}));
}

TEST_F(PageHostTest, HostCodes163And166ReachEveryPage) {
    Connect();
    ProbeLog::Instance().Clear();
    shell_.Clear();
    int result = 0;
    EXPECT_EQ(Exe(plugin::EFC_BROADCAST_INVALIDATE, nullptr, 0, nullptr, 0, &result), 1);
    EXPECT_EQ(Exe(plugin::EFC_BROADCAST_DEVICE_INFO, nullptr, 0, nullptr, 0, &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ProbeLog::Instance().Trace(), Join(EachPage({163}), EachPage({145})));
    EXPECT_EQ(shell_.Only('F').back(), (ShellMessage{'F', korvane::kMsgTreeRefreshRoot, 0}));
}

TEST_F(PageHostTest, TheVisiblePageAnswersPreTranslatedMessages) {
    Connect();
    ProbeLog::Instance().SetAction([](const ProbeEvent& e, const void*, void*, plugin::ExeFunc) {
        if (e.code == plugin::DFC_IS_PAGE_VISIBLE) return e.page == "P11" ? 1 : 0;
        if (e.code == plugin::DFC_PRETRANSLATE_MESSAGE) return 77;
        return 0;
    });
    const int message = 0;
    EXPECT_EQ(pages_.ForwardPreTranslateMessage(&message), 77);
    EXPECT_EQ(ProbeLog::Instance().Trace().back(), "P11:157");
}

// --- pages that are missing or broken -------------------------------------------

class BrokenPagesTest : public HostFixture {
protected:
    void SetUp() override { StartSim("generic"); }
};

TEST_F(BrokenPagesTest, AMissingPageFileLoadsNoPageAndTheConnectionStillCounts) {
    folder_.AddProbe("P00");
    folder_.WriteMenu(std::string(kGenericKey) + "B.men", {{"GroupA", {"P00.dll", "Missing.dll"}}});
    EXPECT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(shell_.BoxKeys(), std::vector<std::string>{"error/err_not_find_file"});
    EXPECT_EQ(ProbeLog::Instance().Trace(), std::vector<std::string>{});
    EXPECT_EQ(pages_.Table().groupCount, 0);
}

// The message names the file the loader really looked for, so that a user
// who goes looking for it finds what is meant.
TEST_F(BrokenPagesTest, AMissingOrUnloadablePageIsNamedByThePathTried) {
    struct Case {
        const char* library;   // as the menu names it
        bool present;          // a file that is not a library stands there
        const char* key;
        const char* named;
    };
    const Case cases[] = {
        {"Missing.dll", false, "error/err_not_find_file", "Driver/Missing.so"},
        {"Garbled.dll", true, "error/err_not_load_file", "Driver/Garbled.so"},
    };
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        if (c.present) folder_.WriteFile(c.named, Bytes{'n', 'o', 't', ' ', 'E', 'L', 'F'});
        folder_.WriteMenu(std::string(kGenericKey) + "B.men", {{"GroupA", {c.library}}});
        EXPECT_EQ(connector_.ConnectDevice(0), 1);
        const std::vector<std::string> keys = shell_.BoxKeys();
        ASSERT_EQ(keys.size(), seen + 1);
        EXPECT_EQ(keys.back(), c.key);
        const std::string text = shell_.Boxes().back().text;
        seen = keys.size();
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_EQ(text.find(".dll"), std::string::npos) << text;
    }
}

TEST_F(BrokenPagesTest, APageWithoutItsControlExportDestroysThePagesMadeSoFar) {
    folder_.AddProbe("P00");
    folder_.AddLibrary(PAGEHOST_PROBE_WITHOUT_CONTROL, "Driver/NoControl.so");
    folder_.WriteMenu(std::string(kGenericKey) + "B.men", {{"GroupA", {"P00.dll", "NoControl.dll"}}});
    EXPECT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(shell_.BoxKeys(), std::vector<std::string>{"error/err_not_load_file"});
    EXPECT_NE(shell_.Boxes().at(0).text.find("NoControl.dll"), std::string::npos);
    EXPECT_EQ(ProbeLog::Instance().Trace(), (std::vector<std::string>{"P00:132", "P00:145", "P00:135"}));
    EXPECT_EQ(pages_.Table().groupCount, 0);
}

TEST_F(BrokenPagesTest, AMenuWithABrokenCheckIsRefusedWithAMessage) {
    folder_.AddProbe("P00");
    Bytes menu = ProgramFolder::EncodeMenu({{"GroupA", {"P00.dll"}}});
    menu.back() ^= 0x01;
    folder_.WriteFile(std::string("DeviceConfig/") + kGenericKey + "B.men", menu);
    EXPECT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(shell_.BoxKeys(), std::vector<std::string>{"error/err_menu_file"});
    EXPECT_EQ(shell_.Boxes().at(0).text, "菜单文件错误" + folder_.Path() + "DeviceConfig/" + kGenericKey + "B.men");
    EXPECT_TRUE(ProbeLog::Instance().Events().empty());
    EXPECT_EQ(pages_.Table().groupCount, 0);
}

TEST_F(BrokenPagesTest, WithoutAnyMenuFileTheGenericMenuIsMissingWithAMessage) {
    EXPECT_EQ(connector_.ConnectDevice(0), 1);
    EXPECT_EQ(shell_.BoxKeys(), std::vector<std::string>{"error/err_file_open"});
    EXPECT_NE(shell_.Boxes().at(0).text.find("000000000000B.men"), std::string::npos);
}

// --- pages at work when the host drops them ---------------------------------------

class PageWorkTest : public PageHostTest {};

// A page's job runs on its worker with the host busy; the host must not
// destroy the page before the job has ended.  The job ends only once the
// host is seen waiting (or, were it not to wait, once the page is being
// destroyed), so the order is decided by the host alone.
TEST_F(PageWorkTest, TheHostWaitsForARunningJobBeforeDestroyingThePage) {
    Connect();
    std::atomic<bool> jobEnded{false};
    std::atomic<bool> destroying{false};
    std::atomic<bool> endedBeforeDestroy{false};
    std::thread worker;
    ProbeLog::Instance().SetAction([&](const ProbeEvent& e, const void*, void*, plugin::ExeFunc exe) {
        if (e.page != "P00") return 0;
        if (e.code == plugin::DFC_ENTER_PAGE) {
            int result = 0;
            exe(0, plugin::EFC_BEGIN_BUSY, nullptr, 0, nullptr, 0, &result);
            const int waitsBefore = shell_.BlockedWaits();
            worker = std::thread([this, exe, waitsBefore, &jobEnded, &destroying] {
                while (shell_.BlockedWaits() == waitsBefore && !destroying) std::this_thread::yield();
                jobEnded = true;
                int r = 0;
                exe(0, plugin::EFC_END_BUSY, nullptr, 0, nullptr, 0, &r);
            });
        }
        if (e.code == plugin::DFC_DESTROY_PAGE) {
            endedBeforeDestroy = jobEnded.load();
            destroying = true;
            if (worker.joinable()) worker.join();
        }
        return 0;
    });
    pages_.OnMenuItemChosen(MakeSelection(0, 0));
    ASSERT_TRUE(busy_.IsBusy());
    pages_.UnloadDriver();
    pages_.FreeDriver();
    EXPECT_TRUE(endedBeforeDestroy);
    if (worker.joinable()) worker.join();
}

// While a page's job holds the line no other page is entered: a tree
// click then reaches no page at all (its leave and enter would start the
// other page's frames between the job's), and the page stays chosen.  Once
// the job has ended the click is taken.
TEST_F(PageWorkTest, NoOtherPageIsEnteredWhileAPagesJobRuns) {
    Connect();
    plugin::ExeFunc jobHost = nullptr;
    ProbeLog::Instance().SetAction([&](const ProbeEvent& e, const void*, void*, plugin::ExeFunc exe) {
        if (e.page == "P00" && e.code == plugin::DFC_ENTER_PAGE) {
            int result = 0;
            exe(0, plugin::EFC_BEGIN_BUSY, nullptr, 0, nullptr, 0, &result);
            jobHost = exe;
        }
        return 0;
    });
    pages_.OnMenuItemChosen(MakeSelection(0, 0));
    ASSERT_NE(jobHost, nullptr);
    ASSERT_TRUE(busy_.IsBusy());

    ProbeLog::Instance().Clear();
    pages_.OnMenuItemChosen(MakeSelection(1, 0));
    pages_.OnMenuItemChosen(korvane::kSelectRoot);
    EXPECT_TRUE(ProbeLog::Instance().Trace().empty());
    EXPECT_EQ(pages_.Table().selection, MakeSelection(0, 0));

    int result = 0;
    jobHost(0, plugin::EFC_END_BUSY, nullptr, 0, nullptr, 0, &result);
    ASSERT_FALSE(busy_.IsBusy());
    pages_.OnMenuItemChosen(MakeSelection(1, 0));
    EXPECT_EQ(ProbeLog::Instance().Trace(), Join(EachPage({159, 133}), {"P10:134", "P10:142"}));
}

// A page polls commands on its worker without the busy state; every reply
// reaches the pages on that worker, and once the pages are destroyed and
// freed nothing reaches them any more.
TEST_F(PageWorkTest, RepliesReachThePagesOnTheWorkerAndNothingAfterDestruction) {
    Connect();
    std::atomic<bool> stop{false};
    std::thread worker;
    std::thread::id workerId;
    ProbeLog::Instance().SetAction([&](const ProbeEvent& e, const void*, void*, plugin::ExeFunc exe) {
        if (e.page != "P10") return 0;
        if (e.code == plugin::DFC_ENTER_PAGE) {
            worker = std::thread([exe, &stop] {
                while (!stop) {
                    const std::uint8_t command = 13;
                    std::array<std::uint8_t, plugin::kReplyBufferSize> reply{};
                    int result = 0;
                    exe(0, plugin::EFC_SEND_COMMAND, &command, 1, reply.data(), static_cast<int>(reply.size()), &result);
                }
            });
            workerId = worker.get_id();
        }
        if (e.code == plugin::DFC_DESTROY_PAGE) {
            stop = true;
            worker.join();
        }
        return 0;
    });
    pages_.OnMenuItemChosen(MakeSelection(1, 0));
    ASSERT_TRUE(sim_.WaitForRequests(4, 3000));
    EXPECT_EQ(connector_.CloseDevice(), 1);

    const std::vector<ProbeEvent> events = ProbeLog::Instance().Events();
    int replies = 0;
    std::map<std::string, std::size_t> destroyedAt;
    for (std::size_t k = 0; k < events.size(); ++k) {
        const ProbeEvent& e = events[k];
        EXPECT_EQ(destroyedAt.count(e.page), 0u) << e.page << " got " << e.code << " after 135";
        if (e.code == plugin::DFC_DESTROY_PAGE) destroyedAt[e.page] = k;
        if (e.code == plugin::DFC_REPLY_RECEIVED) {
            ++replies;
            EXPECT_EQ(e.inLen, 13);
            EXPECT_EQ(e.thread, workerId);
        }
    }
    EXPECT_GE(replies, 6);
    EXPECT_EQ(destroyedAt.size(), kPages.size());

    // An entry point kept by a page after it was freed reaches no page.
    const std::size_t before = ProbeLog::Instance().Events().size();
    int result = 0;
    EXPECT_EQ(HostExeFunc(0, plugin::EFC_BROADCAST_INVALIDATE, nullptr, 0, nullptr, 0, &result), 1);
    EXPECT_EQ(ProbeLog::Instance().Events().size(), before);
}

}  // namespace
}  // namespace pagehost_test
