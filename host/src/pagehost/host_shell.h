// What the host's logic needs of its windows: the main frame, the view that
// parents the pages, the device tree pane and message boxes.  The frame
// implements it; tests pass a recording fake.  Messages are sent (the caller
// waits for the handler), from whichever thread calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korvane {

// User messages among the host's own windows.
enum HostWindowMessage : int {
    kMsgFrame1124 = 1124,          // no handler acts on it
    kMsgFrame1126 = 1126,          // no handler acts on it
    kMsgSetProgressRange = 1129,   // wParam range; position := 0
    kMsgGetProgressRange = 1130,   // answers the range
    kMsgGetProgressPos = 1131,     // answers the position
    kMsgSetProgressPos = 1132,     // wParam position (capped at the range)
    kMsgStepProgress = 1133,       // position + 1 (capped at the range)
    kMsgTreeBuild = 1134,          // to the pane: build the tree from the menu table
    kMsgRefreshCursor = 1135,      // to the view and the frame
    kMsgPaneCommand = 1137,        // to the pane, wParam a PaneCommand
    kMsgViewCommand = 1138,        // to the view, wParam a ViewCommand
    kMsgTreeRefreshRoot = 1142,    // to the frame, on to the pane
    kMsgPortOpened = 1143,         // to the frame, wParam the port number now open
};

enum PaneCommand : int {
    kPaneSelectFirstItem = 1000,
    kPaneRefreshCursor = 1003,
    kPaneResetTree = 1004,
    kPaneUpdateRootText = 1009,
};

enum ViewCommand : int {
    kViewShowHome = 1001,
    kViewHideHome = 1002,
    kViewConnected = 1007,
    kViewOffline = 1008,
    kViewRefreshHome = 1010,
};

// Message-box type bits the host uses.
inline constexpr unsigned kIconWarning = 0x30;

// A message box whose caption and text are dictionary entries; `caption` and
// `text` are the looked-up (and, where the text takes a path, formatted)
// texts, the keys say which entries they came from.
struct HostMessageBox {
    std::string captionKey;
    std::string textKey;
    std::string caption;
    std::string text;
    unsigned type = kIconWarning;
};

class HostShell {
public:
    virtual ~HostShell() = default;

    virtual std::intptr_t SendFrameMessage(int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0) = 0;
    virtual void SendViewMessage(int message, std::intptr_t wParam = 0) = 0;
    virtual void SendPaneMessage(int message, std::intptr_t wParam = 0) = 0;
    // WM_VSCROLL with SB_TOP to the view.
    virtual void ScrollViewToTop() = 0;
    // The view window object that parents every page (pointer-sized).
    virtual std::intptr_t ViewWindow() const = 0;
    virtual int ShowMessage(const HostMessageBox& box) = 0;

    // Waits until `done` is true.  On the UI thread it keeps serving events
    // and cross-thread window calls, because the thread waited for may itself
    // wait on the UI thread.
    virtual void WaitUntil(const std::function<bool()>& done);
    // A plain pause (progress display timing).
    virtual void Pause(int milliseconds);
};

// A box with the caption and text of two dictionary keys; a non-empty
// `argument` fills the text's one "%s".
HostMessageBox MakeKeyMessage(std::string_view captionKey, std::string_view textKey,
                              const std::string& argument = {});

}  // namespace korvane
