// Whole-program tests on a real X display.
//
// ProgramOnDisplay starts an X server of its own (Xvfb), a simulated
// instrument on a pseudo-terminal, and the built program folder (a copy, its
// com.ini pointed at the terminal, its config.ini at the language) as a
// process of its own on that display.  It drives the program only with X
// pointer and key events (XTest) at the places where the controls are on the
// screen, and checks what the X server shows: which windows are mapped, what
// is drawn at a control's place (read back with XGetImage), and the frames
// the simulator logged.  The places come from the program's window map
// (KORVANE_WINDOW_MAP: on SIGUSR1 it writes its windows and shown controls
// with ids, texts, screen rectangles and the room each text needs; on
// SIGUSR2 only its cursor, in a file beside the map).
//
// A page family's walk is a few lines:
//
//   TEST_F(ProgramOnDisplay, LevelBasicSettings) {
//       Start({.profile = "b713", .language = "EN"});
//       ConnectByClicking();
//       ClickTreeItem(DictionaryText("menu_page_basic_settings"));
//       WaitForText(12003, "1.000");
//       Retype(12003, "2.5");
//       ClickControl(12013);
//       WaitForSim([](const sim::DeviceState& s) { return sim::b713::ReadSettings(s).damping == 2.5f; });
//       ExpectNoTextCut();
//       ExitByCloseBox();
//   }
//
// Every wait is for a condition (a map that shows something, a frame the
// simulator logged, the process ending) up to a generous limit; a failed
// wait fails the test with what was seen, and a screenshot of every failure
// and of every Screenshot() call is kept in <build>/test-output/display/.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace app_test {
class ProgramCopy;
}

namespace display_test {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
    bool Contains(const Rect& r) const { return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h; }
};

// Pixels read back from the screen.
struct Pixels {
    int w = 0, h = 0;
    std::vector<unsigned> rgb;   // 0xRRGGBB, row by row
    unsigned At(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    }
};

// A shown control as the program's window map gives it.  Items of trees,
// list boxes and open combo lists are controls of kind "item" with the id
// of their view (0 for a combo's list).
struct Control {
    std::string kind;   // static, button, edit, combo, list, tree, item, window, ...
    int id = 0;
    std::string text;
    bool enabled = true;
    bool selected = false;      // an item: highlighted
    bool focus = false;         // holds the keyboard focus
    std::string widgetClass;    // the Qt class drawing it (KCheckBox, QPushButton, ...)
    unsigned long window = 0;   // the X window of its top-level window
    Rect rect;                  // on the screen
    Rect visible;               // the part its parents leave on the screen
    // The room a label's or button's text needs and has (pixels); need.w < 0
    // when the control has no text to measure.
    Rect need{0, 0, -1, -1};
    Rect room;
    // The same for an edit's text (editNeed.w < 0: no text), apart from the
    // labels' because an edit scrolls a longer text.
    Rect editNeed{0, 0, -1, -1};
    Rect editRoom;
    // A line edit's first character shown at its left (0: its text's start).
    int editFirst = 0;
    // The frame's page view ("view"): how far it scrolls across and down.
    int scrollWidth = 0, scrollHeight = 0;
};

struct TopLevel {
    unsigned long window = 0;
    std::string title;
    Rect rect;
    unsigned long transientFor = 0;
};

struct WindowMap {
    std::vector<TopLevel> windows;   // shown top-level windows of the program
    std::vector<Control> controls;
    unsigned cursor = 0;   // the cursor the program set last (a standard cursor id)
    // A control by id, from the top-level window highest on the screen that
    // has one; nullopt when none is shown.
    std::optional<Control> Find(int id, const std::vector<unsigned long>& stacking) const;
    std::optional<Control> FindText(const std::string& text, const std::string& kind = {}) const;
    // The control that holds the keyboard focus, when one of the layer does.
    std::optional<Control> Focused() const;
    std::string Describe() const;
};

class XServer;
class XScreen;

class ProgramOnDisplay : public ::testing::Test {
public:
    struct Options {
        std::string profile = "b711";   // sim::FindProfile name
        std::string language = "CN";    // config.ini [LANGUAGE] TYPE
        std::uint8_t address = 0;
        std::string tag = "KV-TEST";
        int screenWidth = 1280;   // the X server's screen
        int screenHeight = 1024;
    };

protected:
    ProgramOnDisplay();
    ~ProgramOnDisplay() override;
    void TearDown() override;

    // Starts everything and waits until the frame is mapped with the home page.
    void Start(const Options& options);

    // --- what the program shows ---------------------------------------------
    WindowMap Map();
    // Asks for maps until `done` holds; fails the test (and returns the last
    // map) when it never does.
    WindowMap WaitForMap(const std::function<bool(const WindowMap&)>& done, const std::string& what);
    Control WaitForControl(int id);
    // Waits until the program no longer shows its wait cursor: the work
    // begun (a page's enter read, a write) has ended, and a click is taken
    // again.  With `requestsBefore`, first until the instrument has received
    // more requests than that (the work has begun).
    void WaitUntilIdle(std::optional<std::size_t> requestsBefore = std::nullopt);
    void WaitForText(int id, const std::string& text);
    // Whether the map shows control `id` with exactly `text`.
    bool Shows(const WindowMap& map, int id, const std::string& text);
    // The dictionary text of a key in the program's language, as the
    // program shows it (its escaped line breaks as line breaks).
    std::string DictionaryText(const std::string& key) const;

    // Gives the frame this outer size, as a user dragging its corner, and
    // waits until the program lays itself out in it.
    void ResizeFrame(int width, int height);

    // --- user actions: X pointer and key events --------------------------------
    // Clicks the middle of the control, scrolling the view with the wheel
    // first when the control lies outside it.
    void ClickControl(int id);
    // The tree item whose label starts with `label` (leading blanks aside),
    // once the program is idle (the tree takes no click while it works).
    void ClickTreeItem(const std::string& label);
    // Opens the combo box with a click and clicks the entry in its list:
    // the one of that text, or the first that `wanted` accepts (its text
    // returned).
    void ChooseComboEntry(int id, const std::string& entry);
    std::string ChooseComboEntry(int id, const std::function<bool(const std::string&)>& wanted);
    // Clicks into the edit, selects what it holds and types `text`; types
    // it again (logged) when the edit does not show it.
    void Retype(int id, const std::string& text);
    // A left click at a screen point.
    void ClickAt(int x, int y);
    // A left click made while the program is still at work: without the
    // checks that read the window map first, which wait for it to be free.
    void ClickAtWhileBusy(int x, int y);
    // Two left clicks at once: a double-click.
    void DoubleClickAt(int x, int y);
    // Turns the mouse wheel `notches` steps with the pointer at a screen
    // point: X wheel buttons 4 up, 5 down, 6 left, 7 right.
    void WheelAt(int x, int y, unsigned button, int notches = 1);
    void PressKey(const char* keysymName);
    // Presses the key once `window` (a top-level window) holds the keyboard
    // focus: a box just mapped may not have it yet.
    void PressKeyInto(unsigned long window, const char* keysymName);
    // Types `text` into `window` (a top-level, a file dialog say) once it
    // holds the keyboard focus, replacing what its focused field holds.
    void TypeInto(unsigned long window, const std::string& text);
    // Waits until `window` (a top-level) holds the X input focus; false, with
    // the test failed, when it never does.
    bool WaitForFocus(unsigned long window);
    // The text a box's standard button (named in English: "Yes", "&Yes",
    // "OK", ...) shows in the program's language.
    std::string ButtonText(const std::string& english) const;
    // Every box a walk answers is read first: these return the texts the box
    // showed (its labels, one a line), for the walk to check.
    //
    // Waits for a box showing the button `button` (its English text, with
    // its mnemonic mark where it has one), reads it, presses the key into it (Return: its
    // default button) and waits for that box to close.
    [[nodiscard]] std::string AnswerBoxWithKey(const std::string& button, const char* keysymName = "Return");
    // Gives `answer` (a click or key on the box) until the box `box` has
    // closed, at most three times: a display under load can lose an input
    // that comes as the box appears.  An answer given again is logged.
    void AnswerUntilClosed(unsigned long box, const std::function<void()>& answer);
    // Waits for a message box (or any dialog) above the frame, checks that
    // it belongs to the frame, clicks its button of that (English) text and
    // returns the texts it showed.
    [[nodiscard]] std::string AnswerMessageBox(const std::string& button);
    // The texts of the labels of top-level window `box` (one a line), once
    // the program's window map lists them.
    std::string ReadBox(unsigned long box);
    // Notes in the test's output that the walk gave an input again (a key,
    // a click or typed text the program did not show it had taken).
    void LogRepeat(const std::string& what);
    // The home page's connect button, then waits for the connected state.
    void ConnectByClicking();
    // Opens the page of tree item `label` after `fail` has made the
    // instrument fail the page's enter read at `command`: answers the
    // failure box the page shows (it must name the command), waits for the
    // page's note `note` and its re-enter button `reEnter` alone, checks
    // that no text is cut, keeps the screenshot `name`, then runs `mend`
    // and clicks the re-enter button.
    struct EnterFailure {
        std::uint8_t command;
        std::function<void()> fail, mend;
        int note, reEnter;
    };
    void ShowEnterFailureNote(const std::string& label, const EnterFailure& failure, const std::string& name);
    // The same with the instrument's replies to `command` cut short.
    void ShowShortReplyNote(const std::string& label, std::uint8_t command, int note, int reEnter,
                            const std::string& name);
    // The close request a window manager sends when the close box is
    // clicked; waits for the process to end and returns its exit status.
    int ExitByCloseBox();

    // --- checks -----------------------------------------------------------------
    // The program's top-level windows mapped on the X server, bottom to top.
    std::vector<TopLevel> MappedWindows();
    // Exactly one window is mapped, the frame with its title.
    void ExpectOnlyTheFrameMapped();
    // Labels, buttons and line edits whose text does not fit their control,
    // and line edits that do not show their text's start.
    std::vector<std::string> CutTexts(const WindowMap& map) const;
    // Fails for each cut text not reported before in the test.  It runs by
    // itself on every page a walk leaves (the next tree click) and on what
    // is shown at the exit, so no page a walk shows goes unchecked.
    void ExpectNoTextCut();
    // Whether a key or the wheel would change the control's value when it
    // holds the keyboard focus (an edit, a combo box, a list, a check box, ...).
    static bool TakesValueKeys(const Control& c);
    // No control that takes value keys holds the keyboard focus.  A page
    // gives the focus to none on entry: this runs by itself before a walk's
    // first input on a page opened from the tree.
    void ExpectNoValueControlFocused(const std::string& where);
    // The control holds the keyboard focus and shows it (the focus frame
    // is drawn over it).
    void ExpectFocusShownOn(int id);
    // The shown controls `which` accepts show their texts whole, edits
    // included (a read-only heading must not scroll).
    void ExpectWholeTexts(const std::function<bool(const Control&)>& which);
    // No two of the shown controls `which` accepts cover one another.
    void ExpectNoOverlap(const std::function<bool(const Control&)>& which);
    // The page view holds what it shows across: no scrolling sideways.
    void ExpectNoSidewaysScroll();
    // The number of colours drawn on the screen inside the control.
    int ColoursAt(const Control& control);
    // Whether a colour near `rgb` (0xRRGGBB) is drawn inside the control.
    bool DrawnInColour(const Control& control, unsigned rgb);
    // Waits until control `id` is drawn as `drawn` says: the program's map
    // shows a control's new text before the X server has its new pixels,
    // later still on a loaded machine.  False (the test failed) when it
    // never is.
    bool WaitUntilDrawn(int id, const std::function<bool(const Control&)>& drawn, const std::string& what);
    // A fingerprint of what is drawn inside the control: it changes when
    // the drawing does (a trend that moves).
    std::size_t PictureOf(const Control& control);
    // The pixels drawn inside a rectangle of the screen.
    Pixels PixelsAt(const Rect& r);
    // The whole screen as read from the X server, kept as <name>.png.
    void Screenshot(const std::string& name);

    // --- the simulated instrument -----------------------------------------------
    sim::Simulator& Sim() { return *sim_; }
    void WaitForSim(const std::function<bool(const sim::DeviceState&)>& done, const std::string& what = "the instrument");

    Options options_;

private:
    void Fail(const std::string& what, const WindowMap* map = nullptr);

    struct FileStamp {
        unsigned long inode = 0;
        long nanoseconds = 0;
        long size = 0;
    };
    // Waits until the program can take requests; false when it ended.
    bool ReadyForRequests(const std::chrono::steady_clock::time_point& deadline);
    // Sends the request signal and reads the program's answer from `path`
    // once it has a serial above the last.
    template <typename T>
    std::optional<T> Answer(int signal, const std::string& path, FileStamp* stamp, int* lastSerial,
                            const std::function<std::optional<T>(const std::string&, int*)>& read);
    // The cursor the program set last (the wait cursor while it works).
    std::optional<unsigned> Cursor();
    std::vector<unsigned long> Stacking();
    void ScrollIntoView(int id);
    // The checks of a page: its focus on entry before the first input on
    // it, its texts when it is left.
    void CheckEntryFocus();
    void CheckPageLeft();

    std::unique_ptr<XServer> server_;
    std::unique_ptr<XScreen> screen_;
    std::unique_ptr<sim::Simulator> sim_;
    std::unique_ptr<app_test::ProgramCopy> copy_;
    std::string folder_;   // the program's copy
    std::string mapPath_;
    pid_t program_ = -1;
    int lastSerial_ = 0;
    int lastCursorSerial_ = 0;
    FileStamp mapStamp_, cursorStamp_;
    unsigned long frame_ = 0;
    std::string frameTitle_;
    int failures_ = 0;
    // Once a wait has failed the walk is off its path: later waits look
    // once and do not wait again, so a broken walk ends quickly.
    bool lost_ = false;
    std::string entered_;   // the tree item of a page not yet checked on entry
    std::set<std::string> cutsReported_;
};

}  // namespace display_test
