/*
 * Drives one settings page through a real window, as a user would, and reads back the frames that
 * the instrument received. Open prepares the window, the folder and the connection, Enter chooses
 * the page, and the control helpers find the dialog anew through its title control. Page work runs
 * beside the UI, so Settle serves events until both are quiet. The frame readers share mark_, so
 * each of them returns only what arrived after the last one.
 */
#include "page_fixture.h"

#include "common/page_dlg.h"

#include "dictionary/dictionary_files.h"
#include "platform/implementation_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/test_tools.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace page_test {

// The hook set in Open captures this fixture, so it must not outlive it.
PageFixture::~PageFixture() { SetMessageBoxHook({}); }

// The library, the menu and any change by prepare must be in place before ConnectDevice, which
// makes the menu table that is checked after it.
void PageFixture::Open(const PageSetup& setup, const std::function<void(sim::Simulator&)>& prepare) {
    EnsureTestApplication();
    if (setup.titleControl != 0) titleId_ = setup.titleControl;
    ASSERT_TRUE(view_.Create(nullptr, "view", WS_POPUP, CRect(0, 0, 1100, 900), nullptr, 0));
    shell_.view = reinterpret_cast<std::intptr_t>(view_.GetSafeHwnd());
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
        boxes_.push_back({r.text, r.caption, r.type});
        return answer_;
    });
    pagehost_test::LoadRuntimeDictionary(setup.language);
    folder_.AddLibrary(std::string(BASICSET_DRIVER_DIR) + "/" + setup.plugin + ".so",
                       std::string("Driver/") + setup.plugin + ".so");
    folder_.WriteMenu(setup.menuFile, {{"menu_group_settings", {std::string(setup.plugin) + ".dll"}}});
    StartSim(setup.profile, setup.polling);
    if (prepare) prepare(sim_);
    ASSERT_EQ(connector_.ConnectDevice(setup.polling), 1);
    ASSERT_EQ(pages_.Table().groupCount, 1);
    // Set last, so that the requests of the connect itself do not show up in a test's frames.
    mark_ = sim_.Requests().size();
}

void PageFixture::Enter() { pages_.OnMenuItemChosen(korvane::MakeSelection(0, 0)); }

// Settles first, so that no job is cut off, then unloads the page before destroying the view that
// holds its dialog.
void PageFixture::TearDown() {
    Settle();
    pages_.UnloadDriver();
    view_.DestroyWindow();
}

// Null while no page is open, which Control and Text pass on as null and "<no control>".
CWnd* PageFixture::Page() {
    CWnd* title = uitest::FindControl(&view_, titleId_);
    return title != nullptr ? title->GetParent() : nullptr;
}

CWnd* PageFixture::Control(int id) {
    CWnd* page = Page();
    return page != nullptr ? uitest::FindControl(page, id) : nullptr;
}

std::string PageFixture::Text(int id) {
    CWnd* c = Control(id);
    return c != nullptr ? uitest::ReadText(c) : std::string("<no control>");
}

bool PageFixture::Type(int id, std::string_view text) {
    CWnd* edit = Control(id);
    if (edit == nullptr) return false;
    edit->SetWindowText("");
    if (!text.empty()) return uitest::TypeText(edit, text);
    // A user empties a field with a key, and a key in an edit marks it as
    // the user's: a Backspace in the emptied field does that and nothing more.
    return uitest::IsEnabled(edit) && uitest::PressKey(edit, VK_BACK) && uitest::ReadText(edit).empty();
}

bool PageFixture::WaitFor(const std::function<bool()>& done, int milliseconds) {
    return WaitWithEvents(done, milliseconds);
}

// A job the page has started counts before its worker has taken the host
// busy: a loaded machine may not run that worker for a while.
bool PageFixture::Working() {
    // Without a page dialog the cast gives null, and only the host's busy state counts.
    auto* page = dynamic_cast<page::CPageDlg*>(Page());
    return busy_.IsBusy() || (page != nullptr && !page->Job().IsDone());
}

// Needs three quiet rounds of 60 ms in a row, so at least 180 ms; a new request or running work
// sets the count back to 0. After 60 seconds it records a failure and returns.
void PageFixture::Settle() {
    std::size_t seen = sim_.Requests().size();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int quiet = 0; quiet < 3;) {
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "the page stays busy";
            return;
        }
        // The condition never holds, so this serves events for the full 60 ms.
        WaitWithEvents([] { return false; }, 60);
        const std::size_t now = sim_.Requests().size();
        if (now == seen && !Working()) ++quiet;
        else quiet = 0;
        seen = now;
    }
}

bool PageFixture::Enabled(int id) { return uitest::IsEnabled(Control(id)); }

int PageFixture::Count(int id) {
    auto* combo = dynamic_cast<CComboBox*>(Control(id));
    return combo == nullptr ? -1 : combo->GetCount();
}

std::string PageFixture::Fixed3(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

void PageFixture::ClickAndSettle(int id) {
    ASSERT_TRUE(uitest::Click(Control(id)));
    Settle();
}

bool PageFixture::EnterUntilShown(int id, const std::string& text) {
    Enter();
    // The control is looked up again on each try, because the dialog appears only while events are
    // served.
    if (!WaitFor([&] { return Page() != nullptr && uitest::IsShown(Control(id)) && Text(id) == text; })) return false;
    Settle();
    return true;
}

// With the rule's bottom at 100, the note starts at 130 and the button at 170, so a note of 36
// ends at 166. All three controls must exist, as they are used without a check.
void PageFixture::ExpectReEnterLayout(int rule, int note, int button) {
    CRect r, n, b;
    Control(rule)->GetWindowRect(&r);
    Control(note)->GetWindowRect(&n);
    Control(button)->GetWindowRect(&b);
    EXPECT_EQ(n.top - r.bottom, 30);
    EXPECT_EQ(b.top - r.bottom, 70);
    // The note holds two lines, clear of the button.
    EXPECT_GE(n.Height(), 36);
    EXPECT_LE(n.bottom, b.top);
}

std::vector<Frame> PageFixture::Frames() { return FramesSince(sim_, mark_); }

std::vector<Frame> PageFixture::ReadFrames() { return WithoutHandshake(Frames()); }

std::vector<Frame> PageFixture::AllSentFrames() { return FramesSent(sim_, comm_, mark_); }

// Resends are removed before the handshake is, because FramesSent recognises one by comparing it
// with the request directly before it.
std::vector<Frame> PageFixture::SentFrames() { return WithoutHandshake(AllSentFrames()); }

}  // namespace page_test
