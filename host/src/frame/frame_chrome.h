// What the main frame carries around its two windows: the toolbar with its
// buttons and tool tips, the status bar (message pane, port pane, progress
// pane) and the dock that holds the device tree pane on the left; the view
// fills the rest.  The Qt adapter builds it over the frame's window; the
// frame itself only sees this interface.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui/wnd.h"

namespace korvane {

struct ToolButton {
    UINT command;
    const char* image;   // resource path of the 32 x 32 image
    const char* prompt;  // "status-bar prompt\ntool tip"
};

class FrameChrome {
public:
    virtual ~FrameChrome() = default;

    // Builds the chrome over `frame` (a top-level window), docks `pane` at
    // the left under `paneCaption` and puts `view` in the middle.  A toolbar
    // button sends WM_COMMAND with its id to the frame; closing the window
    // sends WM_CLOSE to the frame, which decides.  Null when it cannot be made.
    static std::unique_ptr<FrameChrome> Build(CWnd& frame, CWnd& pane, std::string_view paneCaption, CWnd& view,
                                              std::span<const ToolButton> buttons);

    virtual void SetPortText(std::string_view text) = 0;
    virtual std::string PortText() const = 0;
    virtual void SetProgressPercent(int percent) = 0;
    virtual int ProgressPercent() const = 0;
    // The tool tip and status prompt of a toolbar button ("" when none).
    virtual std::string ToolTip(UINT command) const = 0;
    virtual std::string StatusPrompt(UINT command) const = 0;
    // As if the user pressed the toolbar button; false when there is none.
    virtual bool PressToolButton(UINT command) = 0;
    // Gives the user-defined toolbar `index` (0-based) a customize entry that
    // sends `command`; false when that toolbar does not exist.  The program
    // defines no such toolbar of its own, so only one a user defined gets it.
    virtual bool EnableCustomizeButton(int index, UINT command, std::string_view text) = 0;
    // Saves what the window shows, chrome included, as a PNG.
    virtual bool SaveImage(const std::string& path) const = 0;
    // Resizes the outer window to fit a client area of this size.
    virtual void FitClient(int width, int height) = 0;
    // The view scrolls what it shows when that is larger than its room (as a
    // form view does); these scroll it to its top left corner, give the
    // horizontal and vertical scroll ranges in pixels (0: nothing to scroll)
    // and where the scroll bars stand.
    virtual void ScrollViewToTop() = 0;
    virtual CSize ViewScrollRange() const = 0;
    virtual CPoint ViewScrollPosition() const = 0;
};

}  // namespace korvane
