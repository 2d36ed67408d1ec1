// Tools for tests that drive windows as a user would: find a control by id,
// click it, choose a combo entry, type into an edit, read its state, answer
// message boxes and file dialogs, and render any window to a PNG file.
// Every tool runs on the UI thread (callers elsewhere wait for it).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/wnd.h"

// Creates the application (offscreen in tests) once for the process, and
// with it, in a program that has a report for it, the watch on modal
// windows below.
void EnsureTestApplication();

namespace uitest {

// How long a modal window may stay on top before the watch reports it and
// closes it (as the user would, then, should it stay `grace` longer, ended
// with Cancel).  A box or a file dialog in a test is answered by a hook or
// at once by the test: one still open after seconds was never going to be
// (`box`).  A dialog of the program's own, driven by a script, lives while
// the script waits for its states, up to 20 s each (`dialog`).
struct ModalLimits {
    std::chrono::milliseconds box{std::chrono::seconds(10)};
    std::chrono::milliseconds dialog{std::chrono::seconds(100)};
    std::chrono::milliseconds grace{std::chrono::seconds(2)};
};
// Both return what they replace.
ModalLimits SetModalLimits(ModalLimits limits);
// Told what was left open, on the UI thread.  Set before the application
// is made (a test program sets it as it starts, see the end).
std::function<void(const std::string&)> SetModalReport(std::function<void(const std::string&)> report);
// Closes every modal window open now, top first, as the watch does: for a
// test that has given up on one (from any thread).
void CloseModalWindows();

CWnd* FindControl(CWnd* dialog, int id);   // any depth below the dialog
// Every control with `id` below `root` (a page and a dialog it opened may
// both use an id).
std::vector<CWnd*> FindControls(CWnd* root, int id);
// As FindControl, skipping controls inside a hidden window below `parent` (a
// view holds every loaded page, only the chosen one shown); the control
// itself may be hidden.
CWnd* FindControlOnShownChild(CWnd* parent, int id);
bool Click(CWnd* control);                 // button, check box, radio, static with SS_NOTIFY
bool ChooseComboEntry(CWnd* combo, int index);
bool ChooseComboEntry(CWnd* combo, std::string_view text);
bool ChooseListEntry(CWnd* list, int index);
// Key presses, one per character, through the same path as real keys
// (pre-translation, key messages, then the control).
bool TypeText(CWnd* control, std::string_view text);
bool PressKey(CWnd* control, UINT virtualKey);
// A grid cell as a user edits it: the in-place editor opened, its text
// replaced by `text` typed key by key, the editor closed (keeping it).
bool TypeIntoGridCell(CWnd* grid, int row, int column, std::string_view text);
// The check mark of a grid's check-box cell toggled from the keyboard.
bool ToggleGridCheck(CWnd* grid, int row, int column);
void RightDoubleClick(CWnd* window, CPoint point);
void LeftClickAt(CWnd* window, CPoint point);
void LeftDoubleClickAt(CWnd* window, CPoint point);
// The left button pressed (`down`) or released alone.
void LeftButtonAt(CWnd* window, CPoint point, bool down);
// Turns the wheel `notches` steps (positive: away from the user, up) with
// the pointer at `point` of the window, as the window system delivers it:
// to the innermost widget there, passed on to its parents while none takes it.
// With `shift`, Shift is held.
void WheelAt(CWnd* window, CPoint point, int notches, bool shift = false);
// Moves the mouse over the window (cursor requests run) and returns the
// cursor id then shown (see CursorId).
UINT HoverCursor(CWnd* window, CPoint point);
std::string ReadText(CWnd* control);
bool IsEnabled(CWnd* control);
// The control's own visibility flag (its parents may still be hidden).
bool IsShown(CWnd* control);
// Renders the window and its children; creates the folders of `path`.
bool RenderToPng(CWnd* window, const std::string& path);
// RGB of one pixel of a rendering of the window.
COLORREF PixelAt(CWnd* window, CPoint point);
// The titles of every top-level window shown now, dialogs and boxes too.
std::vector<std::string> ShownTopLevelTitles();
// <KORVANE_TEST_OUTPUT or ./test-output>/<name>
std::string OutputPath(const std::string& name);

// Answers every message box from a queue (default IDOK / IDYES when empty)
// and records what was asked; restores the previous hook when destroyed.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    void Answer(int result);
    std::vector<MessageBoxRequest> Requests() const;
private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> requests_;
    MessageBoxHook previous_;
};

// Answers the print dialog from a queue (nothing: cancelled) and records
// what was asked; restores the previous hook when destroyed.
class PrintDialogRecorder {
public:
    PrintDialogRecorder();
    ~PrintDialogRecorder();
    void Answer(std::optional<PrintChoice> choice);
    std::vector<PrintDialogRequest> Requests() const;
private:
    mutable std::mutex mutex_;
    std::deque<std::optional<PrintChoice>> answers_;
    std::vector<PrintDialogRequest> requests_;
    PrintDialogHook previous_;
};

// Answers file dialogs from a queue (nothing: cancelled) and records them.
class FileDialogRecorder {
public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    void Answer(std::optional<std::string> path);
    std::vector<FileDialogRequest> Requests() const;
private:
    mutable std::mutex mutex_;
    std::deque<std::optional<std::string>> answers_;
    std::vector<FileDialogRequest> requests_;
    FileDialogHook previous_;
};

}  // namespace uitest

// In a test program (the test flags define KORVANE_GTEST) a modal window
// left open is a failure of the test it was left in.
#ifdef KORVANE_GTEST
#include <gtest/gtest.h>
namespace uitest::detail {
inline const bool kModalLeftOpenFails =
    (SetModalReport([](const std::string& what) { ADD_FAILURE() << what; }), true);
}  // namespace uitest::detail
#endif
