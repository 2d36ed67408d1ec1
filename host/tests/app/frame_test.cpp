// The main frame: progress messages, the close request while busy, port
// removal, the toolbar and the tree's root text.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app_fixture.h"
#include "dictionary/dictionary_files.h"
#include "frame/frame_messages.h"
#include "frame/frame_progress.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"

namespace app_test {
namespace {

using korvane::FrameProgress;

// --- progress, pure ------------------------------------------------------------

struct ProgressCase {
    const char* name;
    int total;
    std::vector<std::pair<char, std::intptr_t>> steps;  // 'S' start, 'T' set total, 'P' set pos, '+' step
    int pos;
    int percent;
    bool lastShown;
};

TEST(FrameProgressTest, EdgeCases) {
    const ProgressCase cases[] = {
        {"position above the total shows 100", 10, {{'P', 20}}, 10, 100, true},
        {"a step at the total stays at 100", 3, {{'P', 3}, {'+', 0}}, 3, 100, true},
        {"truncated toward zero", 3, {{'P', 2}}, 2, 66, true},
        {"total 0: position changes nothing visible", 0, {{'P', 5}}, 0, 0, false},
        {"total 0: a step changes nothing visible", 0, {{'+', 0}}, 0, 0, false},
        {"a negative position is a huge unsigned one", 8, {{'P', -1}}, 8, 100, true},
        {"a new total keeps the position", 10, {{'P', 5}, {'T', 20}, {'+', 0}}, 6, 30, true},
        {"start puts the position back to 0", 10, {{'P', 5}, {'S', 4}}, 0, 0, false},
    };
    for (const ProgressCase& c : cases) {
        FrameProgress progress;
        progress.Start(c.total);
        bool shown = false;
        for (const auto& [kind, value] : c.steps) {
            switch (kind) {
            case 'S': progress.Start(value); shown = false; break;
            case 'T': progress.SetTotal(value); shown = false; break;
            case 'P': shown = progress.SetPos(value); break;
            case '+': shown = progress.Step(); break;
            }
        }
        EXPECT_EQ(progress.Pos(), c.pos) << c.name;
        EXPECT_EQ(progress.Percent(), c.percent) << c.name;
        EXPECT_EQ(shown, c.lastShown) << c.name;
    }
}

// --- the frame in-process ------------------------------------------------------

class FrameTest : public HostApp {};

TEST_F(FrameTest, ProgressMessagesDriveTheStatusBar) {
    StartHost({});
    korvane::CMainFrame& frame = app_->Frame();
    frame.SendMessage(korvane::kMsgSetProgressRange, 4);
    frame.SendMessage(korvane::kMsgSetProgressPos, 3);
    EXPECT_EQ(frame.Chrome()->ProgressPercent(), 75);
    frame.SendMessage(korvane::kMsgStepProgress);
    frame.SendMessage(korvane::kMsgStepProgress);
    EXPECT_EQ(frame.Chrome()->ProgressPercent(), 100);
    // A new start does not clear the bar.
    frame.SendMessage(korvane::kMsgSetProgressRange, 0);
    EXPECT_EQ(frame.Chrome()->ProgressPercent(), 100);
    frame.SendMessage(korvane::kMsgSetProgressPos, 7);
    EXPECT_EQ(frame.Chrome()->ProgressPercent(), 100);
    frame.SendMessage(korvane::kMsgSetProgressTotal, 10);
    frame.SendMessage(korvane::kMsgSetProgressPos, 1);
    std::int32_t total = -1, pos = -1;
    frame.SendMessage(korvane::kMsgGetProgressRange, 0, reinterpret_cast<LPARAM>(&total));
    frame.SendMessage(korvane::kMsgGetProgressPos, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(total, 10);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(frame.Chrome()->ProgressPercent(), 10);
    // A null answer pointer is harmless.
    EXPECT_EQ(frame.SendMessage(korvane::kMsgGetProgressPos), 1);
}

TEST_F(FrameTest, ExitAndCloseDeviceAreRefusedWhileBusy) {
    StartHost({});
    uitest::MessageBoxRecorder boxes;
    app_->Busy().SetBusy();
    app_->Frame().SendMessage(WM_CLOSE);
    app_->Frame().SendMessage(WM_COMMAND, korvane::kCmdCloseDevice);
    ASSERT_EQ(boxes.Requests().size(), 2u);
    for (const auto& box : boxes.Requests()) {
        EXPECT_EQ(box.text, korvane::LookupText("note_program_is_runing"));
        EXPECT_EQ(box.caption, korvane::LookupText("note"));
    }
    EXPECT_EQ(quitCalls_, 0);
    EXPECT_TRUE(app_->Frame().IsWindowVisible());
    EXPECT_TRUE(app_->Comm().IsOpen());

    app_->Busy().SetIdle();
    app_->Frame().SendMessage(WM_CLOSE);
    EXPECT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(quitCalls_, 1);
    EXPECT_FALSE(app_->Comm().IsOpen());
}

// The frame's toolbar, tree and view live inside the frame: the screen shows
// one top-level window, the frame with its title.  (A window of their own
// would cover the frame or lie under it, and the clicks would miss.)
TEST_F(FrameTest, TheFrameIsTheOnlyTopLevelWindowShown) {
    StartHost({});
    app_->Frame().ShowFrame();
    const std::string title = app_->Frame().GetWindowText();
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(uitest::ShownTopLevelTitles(), std::vector<std::string>{title});
}

// A page larger than the view's room can be scrolled to its far edges, with
// the margin it keeps at its left also at its right and bottom; a small one
// needs no scrolling.
TEST_F(FrameTest, TheViewScrollsAPageLargerThanItsRoom) {
    StartHost({});
    app_->Frame().ShowFrame();
    CWnd* view = CWnd::FromHandle(reinterpret_cast<HWND>(app_->Frame().ViewWindow()));
    ASSERT_NE(view, nullptr);
    korvane::FrameChrome* chrome = app_->Frame().Chrome();
    CRect room;
    view->GetClientRect(&room);
    const CSize before = chrome->ViewScrollRange();

    CWnd page;
    ASSERT_TRUE(page.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 2, 10 + 1500, 2 + 1200), view, 1));
    const CSize large = chrome->ViewScrollRange();
    CRect shown;
    view->GetClientRect(&shown);
    EXPECT_EQ(shown.Width(), 10 + 1500 + 10);
    EXPECT_EQ(shown.Height(), 2 + 1200 + 10);
    EXPECT_GT(large.cx, 0);
    EXPECT_GT(large.cy, 0);

    page.ShowWindow(SW_HIDE);
    EXPECT_EQ(chrome->ViewScrollRange().cy, before.cy);
    EXPECT_EQ(before.cy, 0) << "the home page alone fits at the default size (" << room.Height() << " px)";
    page.DestroyWindow();
}

// The margin right of and below a page's controls is kept only where they
// already reach past the view's room: controls that end within the margin
// of the room's edge fit, and the view does not scroll for the blank.
TEST_F(FrameTest, TheViewKeepsItsMarginOnlyWhereThePageReachesPastTheRoom) {
    StartHost({});
    app_->Frame().ShowFrame();
    CWnd* view = CWnd::FromHandle(reinterpret_cast<HWND>(app_->Frame().ViewWindow()));
    ASSERT_NE(view, nullptr);
    korvane::FrameChrome* chrome = app_->Frame().Chrome();
    PumpMessages();   // the frame laid out at its size
    ASSERT_EQ(chrome->ViewScrollRange(), CSize(0, 0));
    CRect room;
    view->GetClientRect(&room);
    constexpr int kLeft = 10, kTop = 2, kMargin = 10;
    struct Reach {
        const char* name;
        int pastRight, pastBottom;   // how far the page's far corner lies past the room
        CSize range;
    };
    const Reach cases[] = {
        {"ends 1 px inside the room at the bottom", -200, -1, {0, 0}},
        {"ends at the room's bottom edge", -200, 0, {0, 0}},
        {"ends 1 px inside the room at the right", -1, -200, {0, 0}},
        {"ends at both edges", 0, 0, {0, 0}},
        {"1 px past the bottom: the margin below it too", -200, 1, {0, 1 + kMargin}},
        {"1 px past the right: the margin right of it too", 1, -200, {1 + kMargin, 0}},
    };
    for (const Reach& c : cases) {
        CWnd page;
        const CRect at(kLeft, kTop, room.Width() + c.pastRight, room.Height() + c.pastBottom);
        ASSERT_TRUE(page.Create(nullptr, "", WS_CHILD | WS_VISIBLE, at, view, 1)) << c.name;
        PumpMessages();
        const CSize range = chrome->ViewScrollRange();
        // A bar that appears for one direction takes room from the other:
        // only the direction the page reaches past is checked by its size.
        if (c.range.cx == 0 && c.range.cy == 0) EXPECT_EQ(range, CSize(0, 0)) << c.name;
        if (c.range.cy > 0) EXPECT_EQ(range.cy, c.range.cy) << c.name;
        if (c.range.cx > 0) EXPECT_EQ(range.cx, c.range.cx) << c.name;
        page.DestroyWindow();
        PumpMessages();
    }
}

// What the view must hold is a page's controls, not the blank its template
// leaves right of and below them; the wheel over a page (over a combo box
// too, which does not take it) scrolls the view and the bars follow; a
// page chosen next starts at the top left corner.
TEST_F(FrameTest, TheViewHoldsAPagesControlsAndTheWheelScrollsIt) {
    StartHost({});
    app_->Frame().ShowFrame();
    CWnd* view = CWnd::FromHandle(reinterpret_cast<HWND>(app_->Frame().ViewWindow()));
    ASSERT_NE(view, nullptr);
    korvane::FrameChrome* chrome = app_->Frame().Chrome();
    CRect room;
    view->GetClientRect(&room);

    // A page whose template is far larger than the room, its controls not.
    const DialogTemplate wide{1, 1200, 900, WS_CHILD, "", {{3001, ControlKind::ComboBox, 10, 10, 80, 80, CBS_DROPDOWNLIST, ""}}};
    CDialog page;
    ASSERT_TRUE(page.Create(wide, view));
    page.SetWindowPos(nullptr, 10, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    page.ShowWindow(SW_SHOW);
    PumpMessages();
    EXPECT_EQ(chrome->ViewScrollRange(), CSize(0, 0)) << "the blank of the template needs no scrolling";

    // A control far below and right of the room: the view scrolls to it.
    CButton last;
    ASSERT_TRUE(last.Create("Write", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(1400, 1100, 1480, 1125), &page, 3002));
    PumpMessages();
    const CSize range = chrome->ViewScrollRange();
    EXPECT_GT(range.cx, 0);
    EXPECT_GT(range.cy, 0);
    last.SetFocus();   // the page gave it to its first control, the combo box
    CWnd* combo = page.GetDlgItem(3001);
    const int choice = static_cast<CComboBox*>(combo)->GetCurSel();
    CRect inside;
    combo->GetClientRect(&inside);
    // The plain wheel goes down to the bottom, then on to the right.
    for (int turn = 0; turn < 40; ++turn) uitest::WheelAt(combo, inside.CenterPoint(), -1);
    EXPECT_EQ(static_cast<CComboBox*>(combo)->GetCurSel(), choice);
    EXPECT_EQ(chrome->ViewScrollPosition(), CPoint(range.cx, range.cy))
        << "the wheel scrolled the view to its bottom and then to its right edge";
    CRect shown;
    last.GetWindowRect(&shown);
    view->GetParent()->ScreenToClient(&shown);
    CRect viewport;
    view->GetParent()->GetClientRect(&viewport);
    EXPECT_LE(shown.bottom, viewport.bottom) << "the last control is in view";
    EXPECT_LE(shown.right, viewport.right) << "the last control is in view";

    // Up again to the top, then back to the left.
    for (int turn = 0; turn < 40; ++turn) uitest::WheelAt(combo, inside.CenterPoint(), 1);
    EXPECT_EQ(chrome->ViewScrollPosition(), CPoint(0, 0));

    // With Shift the wheel scrolls sideways wherever the view stands, a
    // turn a step (not a page) as without it.
    uitest::WheelAt(combo, inside.CenterPoint(), -1);
    const CPoint down = chrome->ViewScrollPosition();
    ASSERT_GT(down.y, 0);
    ASSERT_EQ(down.x, 0);
    uitest::WheelAt(combo, inside.CenterPoint(), -1, true);
    const CPoint right = chrome->ViewScrollPosition();
    EXPECT_GT(right.x, 0);
    EXPECT_LT(right.x, viewport.Width() / 2);
    EXPECT_EQ(right.y, down.y);
    uitest::WheelAt(combo, inside.CenterPoint(), 1, true);
    EXPECT_EQ(chrome->ViewScrollPosition(), down);
    EXPECT_EQ(static_cast<CComboBox*>(combo)->GetCurSel(), choice);

    chrome->ScrollViewToTop();
    EXPECT_EQ(chrome->ViewScrollPosition(), CPoint(0, 0));
    page.DestroyWindow();
}

TEST_F(FrameTest, StatusBarAndToolbarShowThePortAndTheButtons) {
    StartHost({}, "EN");
    korvane::FrameChrome* chrome = app_->Frame().Chrome();
    EXPECT_EQ(chrome->PortText(), korvane::LookupFormatted("format_com", {1}));
    EXPECT_EQ(chrome->ToolTip(korvane::kCmdFindAddress0), "查找");
    EXPECT_EQ(chrome->StatusPrompt(korvane::kCmdSerialSettings), "串口设置");
    EXPECT_TRUE(chrome->SaveImage(uitest::OutputPath("korvane-frame-inprocess-EN.png")));
}

TEST_F(FrameTest, RemovingTheOpenPortClosesItOthersChangeNothing) {
    StartHost({});
    uitest::MessageBoxRecorder boxes;
    app_->Frame().OnPortRemoved("COM2");
    EXPECT_TRUE(app_->Comm().IsOpen());
    EXPECT_TRUE(boxes.Requests().empty());

    app_->Frame().OnPortRemoved("COM1");
    EXPECT_FALSE(app_->Comm().IsOpen());
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, korvane::LookupFormatted("format_con_remove", {std::string_view("COM1")}));
    EXPECT_EQ(app_->Frame().Chrome()->PortText(), korvane::LookupText("com_port"));

    // The configured adapter comes back: it is opened again by itself.
    app_->Frame().SetArrivalDelay(0);
    app_->Frame().OnPortArrived("COM1");
    EXPECT_TRUE(app_->Comm().IsOpen());
    EXPECT_EQ(app_->Frame().Chrome()->PortText(), "COM1");
}

// The configured adapter comes back but another program took it meanwhile
// (its advisory lock): the box says it is in use, with its device.
TEST_F(FrameTest, AnArrivedPortHeldByAnotherProgramIsNamedInUse) {
    StartHost({}, "EN");
    uitest::MessageBoxRecorder boxes;
    app_->Frame().OnPortRemoved("COM1");
    ASSERT_FALSE(app_->Comm().IsOpen());
    const int holder = ::open(sim_->SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    app_->Frame().SetArrivalDelay(0);
    app_->Frame().OnPortArrived("COM1");
    ::close(holder);
    EXPECT_FALSE(app_->Comm().IsOpen());
    ASSERT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(boxes.Requests()[1].text, korvane::LookupFormatted("err_com_in_use", {std::string_view("COM1"),
                                                                                     std::string_view(sim_->SlavePath())}));
}

// The simulator's terminal goes away and comes back at the path com.ini
// names (a symlink the test points at each new terminal): the frame says
// the port was lost, with its path, and the next connect opens it again by
// itself, without the serial settings.
class PortLossTest : public HostApp {
protected:
    std::string PortDevice(const std::string& slavePath) override {
        PointAt(slavePath);
        return Link();
    }
    std::string Link() const { return copy_->Folder() + "modem"; }
    void PointAt(const std::string& device) const {
        std::error_code ec;
        std::filesystem::remove(Link(), ec);
        std::filesystem::create_symlink(device, Link(), ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    static std::vector<std::string> Texts(const uitest::MessageBoxRecorder& boxes) {
        std::vector<std::string> texts;
        for (const auto& box : boxes.Requests()) texts.push_back(box.text);
        return texts;
    }
    std::string Named(const char* key) const {
        return korvane::LookupFormatted(key, {std::string_view("COM1"), std::string_view(Link())});
    }
};

TEST_F(PortLossTest, TheLostPortIsNamedAndTheNextConnectOpensItAgain) {
    StartHost({{0, "PT-101"}}, "EN");
    uitest::MessageBoxRecorder boxes;
    sim_->Stop();
    ASSERT_TRUE(WaitWithEvents([&] { return !boxes.Requests().empty(); }, 10000));
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{Named("err_com_lost")});
    EXPECT_FALSE(app_->Comm().IsOpen());

    // Still gone: the connect says so instead of blaming the loop.  (The
    // link points at nothing now: the dead terminal's number may already
    // belong to another test's.)
    PointAt(copy_->Folder() + "no-such-terminal");
    app_->Frame().ConnectDevice(0);
    ASSERT_EQ(boxes.Requests().size(), 2u);
    EXPECT_EQ(boxes.Requests()[1].text, Named("err_com_lost_reopen"));

    // Back at the same path: the connect asks the instrument on it.
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    PointAt(sim_->SlavePath());
    app_->Frame().ConnectDevice(0);
    EXPECT_TRUE(app_->Comm().IsOpen());
    EXPECT_EQ(app_->Comm().PortName(), "COM1");
    const std::vector<sim::RecordedRequest> requests = sim_->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().frame.command, 0);
    EXPECT_TRUE(requests.front().answered);
    for (const std::string& text : Texts(boxes)) {
        // The connect's failure box gives its cause on a line below.
        EXPECT_NE(text.substr(0, text.find('\n')), korvane::LookupText("err_connect_transmitter"));
        EXPECT_NE(text, korvane::LookupText("err_set_com"));
    }
    PumpMessages();
    const std::vector<std::string> all = Texts(boxes);
    EXPECT_EQ(std::count(all.begin(), all.end(), Named("err_com_lost")), 1) << "the loss is told once";
}

}  // namespace
}  // namespace app_test
