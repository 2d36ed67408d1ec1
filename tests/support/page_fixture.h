// A basic settings plug-in as the program runs it: the built library copied
// into a program folder's Driver/, named by the instrument's menu file, loaded
// by the real page host when the page is chosen, its dialog a real window in
// a view, talking through ExeFunc and the HART link to a simulated
// instrument on a pseudo-terminal.  Message boxes are answered and recorded.
#pragma once

#include "frames.h"
#include "host_fixture.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/wnd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace page_test {

struct Box {
    std::string text;
    std::string caption;
    unsigned type;
};

struct PageSetup {
    const char* plugin;       // "BasicSetPage04"
    const char* profile;      // simulator profile
    const char* menuFile;     // "5C3DB7110403B.men"
    std::string language = "CN";
    int titleControl = 0;  // the control Page() finds the dialog by (0: the fixture's own)
    std::uint8_t polling = 0;   // the instrument's polling address, which the connect uses
};

// `setup` for a page whose dialog is found by a title control of its own.
inline PageSetup Titled(PageSetup setup, int titleControl) {
    setup.titleControl = titleControl;
    return setup;
}

class PageFixture : public pagehost_test::HostFixture {
protected:
    ~PageFixture() override;
    // Starts the instrument, connects, loads the real dictionary in
    // `language`; `prepare` may change the instrument before the connect.
    void Open(const PageSetup& setup, const std::function<void(sim::Simulator&)>& prepare = {});
    // Chooses the page in the tree (the host creates it and starts the enter read).
    void Enter();
    void TearDown() override;

    // The page's dialog, and a control of it.
    CWnd* Page();
    CWnd* Control(int id);
    std::string Text(int id);
    // Replaces an edit's text as a user would: clears it, then types; an
    // empty text is the field emptied by a key, so it counts as changed.
    bool Type(int id, std::string_view text);
    bool Enabled(int id);
    // The entries of a combo box (-1 where `id` is no combo box).
    int Count(int id);
    // A value as the pages show it, with three decimals.
    static std::string Fixed3(float v);
    // Clicks a button and serves the UI until the line is quiet.
    void ClickAndSettle(int id);
    // Chooses the page and serves the UI until control `id` is shown with
    // `text`, then until quiet; false (not settled) after the time-out.
    bool EnterUntilShown(int id, const std::string& text);
    // After a failed enter: the note sits 30 pixels under the rule, the
    // re-enter button 70.
    void ExpectReEnterLayout(int rule, int note, int button);

    // Serves the UI until `done` holds (false after the time-out).
    bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000);
    // Serves the UI until the host is idle, the page runs no job and the
    // line is quiet.
    void Settle();
    // The frames the instrument received since the last call (or Open).
    std::vector<Frame> Frames();
    // The frames without the handshake's (253 and the identity read before it).
    std::vector<Frame> ReadFrames();
    // The page's requests since the last call (or Open), in order and repeats
    // included: without the handshake's, and without the link's own resends.
    std::vector<Frame> SentFrames();
    // As SentFrames, the handshake's included (for pages that read the
    // identity themselves).
    std::vector<Frame> AllSentFrames();
    std::vector<Box> Boxes() const { return boxes_; }
    void ClearBoxes() { boxes_.clear(); }
    // What the next boxes answer (IDYES by default).
    int answer_ = IDYES;

    CWnd view_;
    // The static that marks the page's dialog (its title).
    int titleId_ = 12019;

private:
    bool Working();

    std::vector<Box> boxes_;
    std::size_t mark_ = 0;
    int titleControl_ = 12019;
};

}  // namespace page_test
