// The page dialog base every page family derives from: the dialog lives as a
// hidden child of the host's view, runs its device work as jobs on a worker
// (PageJob) and hears of a job's end through its WM_JOB_DONE message.
//
// A family gives its template, its RunPageTask and, where it needs them, the
// enter-title, job-done and enter-key hooks.  The dialog stops and joins its
// worker before the window goes away, so a worker never touches a destroyed
// dialog.
//
// What every page kind shows alike comes with the base:
//  - the wait cursor over the page while the host is busy;
//  - its own cursor over its value edits, one call in the constructor or
//    OnInitDialog (the plug-in registers the cursor resource itself):
//      RegisterCursorResource(19002, ":/linetrim/19002.png", 15, 16);
//      SetValueEditCursor(19002, {19063, 19064});
//    or, where the edits are not a fixed list, an override of
//    ValueEditCursor;
//  - the page-id box on every third right double-click:
//      SetPageIdBox("MonitorPage09");          // caption "Note"
//      SetPageIdBox("LineTrimPage09", "提示");
// A derived page that maps WM_SETCURSOR or WM_RBUTTONDBLCLK itself takes
// the message from the base.  The enter-failure layout is in
// common/enter_failure.h.
#pragma once

#include "common/link_errors.h"
#include "common/page_job.h"
#include "platform/ui/dialog.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace page {

class CDeviceData;
class HostLink;

// Sent by the plug-in when the host enters the page: wParam the title text
// (a NUL-terminated string valid for the call), lParam 0.
constexpr UINT WM_PAGE_ENTER = WM_USER + 256;
// Posted to the page when a job ends: wParam the task id, lParam the result.
constexpr UINT WM_JOB_DONE = WM_USER + 257;
// The second number some families use (the clone pages, BasicSetPage10).
constexpr UINT WM_JOB_DONE_SECOND = WM_USER + 258;
constexpr UINT WM_JOB_DONE_CLONE = WM_JOB_DONE_SECOND;
// The result a job-done message carries when no worker could be started.
constexpr LPARAM kJobNotStarted = -1;

// Whether Enter, with the focus in `focusedControl`, presses Write.
bool EnterPressesWrite(int focusedControl, bool writeEnabled, const std::vector<int>& edits);

class CPageDlg : public CDialog {
public:
    // `dialogTemplate` must outlive the dialog (families keep it static).
    explicit CPageDlg(const DialogTemplate& dialogTemplate, UINT jobDoneMessage = WM_JOB_DONE);
    ~CPageDlg() override;

    // Creates the dialog as a child of `parent`, hidden.
    BOOL CreatePage(CWnd* parent);

    // Starts the enter job unless one runs (control code 142); always 1.
    virtual int StartPageTask();
    // Starts `taskId` unless a job runs.  A worker that cannot start leaves
    // the page idle and posts the job-done message with kJobNotStarted.
    JobStart StartPageJob(int taskId);
    // Stops a looping job and waits for it with the host held busy.
    void StopPageTask();
    // Stops and joins the worker, processing events meanwhile; no job-done
    // message is posted afterwards.  Called before the window is destroyed.
    void ShutdownJob();

    // The page's own cursor `cursorId` (a cursor resource of the plug-in)
    // over the controls `edits` while the host is idle.
    void SetValueEditCursor(UINT cursorId, std::vector<int> edits);
    // Every third right double-click on the page shows `text` with `caption`
    // and the warning icon; the count then starts again.  Without it the
    // double-clicks show nothing.
    void SetPageIdBox(std::string text, std::string caption = "Note");

    // How the last job's commands ended, taken on the worker as the job
    // returned (or earlier, by KeepJobOutcome): done for a result of 1, else
    // the link's last status.
    CommandOutcome LastJobOutcome() const;
    // Takes the job's outcome now, on the worker, for a page that shows the
    // job's end before its RunPageTask returns.
    void KeepJobOutcome(int result);
    // The enter-failure note `noteId` says what ended the enter read: an
    // instrument that answered and refused is named with its response
    // code's text (a refused write of the enter read's with its command and
    // code), and a reply too short for the page with its command (checking
    // the connection would not help); otherwise the note keeps the page's
    // own text.  The note asks for a click on the button
    // `reEnterButtonId` by the text that button shows.  ShowPageControls
    // calls it.
    void TellEnterFailure(int noteId, int reEnterButtonId);
    // The commands a page's enter read may send that write (a repair of
    // what it read): a refusal of one is told as a refused write.
    void SetEnterWrites(std::vector<int> commands);

    PageJob& Job() { return job_; }
    UINT JobDoneMessage() const { return jobDoneMessage_; }
    // Whether the end of every job StartPageJob started has been served
    // (OnJobDone has run).  A job is done a moment before its worker posts
    // its end: until the end is served the page still counts a press as one
    // during the job, so whoever waits for the page to be idle waits for
    // this too.
    bool JobEndsServed() const { return jobEndsServed_.load() >= jobsStarted_.load(); }
    HostLink& Link() const;
    CDeviceData& Data() const;

    // What a job does: runs on the worker thread; returns the job's result.
    virtual int RunPageTask(int taskId) = 0;
    // The task control code 142 starts (the monitor pages loop with 25).
    virtual int EnterTaskId() const { return kTaskEnter; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL DestroyWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The title the host gives when entering the page.
    virtual void PageEnterHandler(const std::string& title) { (void)title; }
    // On the UI thread after a job ended (result kJobNotStarted when its
    // worker could not start).
    virtual void OnJobDone(int taskId, LPARAM result) { (void)taskId, (void)result; }
    // VK_RETURN in the page; the default does nothing (the key is swallowed
    // either way so that the page never closes).
    virtual void OnEnterKey() {}
    // The Enter of the basic settings pages and the pages built like them:
    // with the focus in one of `edits` and the button `writeId` enabled,
    // Enter presses that button; otherwise it does nothing.
    void PressWriteOnEnter(int writeId, const std::vector<int>& edits);
    // The cursor over the page's control `controlId` while the host is idle;
    // nullptr leaves the default one.  The base gives SetValueEditCursor's.
    virtual HCURSOR ValueEditCursor(int controlId) const;

    // Fills the client area with the page colour.
    void OnPaint();

    DECLARE_MESSAGE_MAP()
    // Host busy: the wait cursor; else ValueEditCursor's; else the default.
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnRButtonDblClk(UINT flags, CPoint point);

private:
    void PostJobDone(int taskId, LPARAM result);
    // The re-enter button's text as shown; the dictionary's when it has none.
    std::string ReEnterButtonText(int buttonId);

    const DialogTemplate& template_;
    DialogTemplate hiddenTemplate_;  // the family's template made a hidden child
    const UINT jobDoneMessage_;
    PageJob job_;
    UINT valueEditCursor_ = 0;
    std::vector<int> valueEdits_;
    std::string pageIdText_;
    std::string pageIdCaption_;
    int rightDoubleClicks_ = 0;
    mutable std::mutex outcomeMutex_;
    std::atomic<unsigned> jobsStarted_{0};
    std::atomic<unsigned> jobEndsServed_{0};
    CommandOutcome lastJobOutcome_;
    // The refusals told in enter-failure notes, by note: the note's own
    // text before, and the text told.
    struct ToldRefusal {
        std::string own;
        std::string told;
    };
    std::map<int, ToldRefusal> toldRefusals_;
    std::vector<int> enterWrites_;
};

}  // namespace page
