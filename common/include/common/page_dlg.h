// The page dialog base every page family derives from: the dialog lives as a
// hidden child of the host's view, runs its device work as jobs on a worker
// (PageJob) and hears of a job's end through its WM_JOB_DONE message.
//
// A family gives its template, its RunPageTask and, where it needs them, the
// enter-title, job-done and enter-key hooks.  The dialog stops and joins its
// worker before the window goes away, so a worker never touches a destroyed
// dialog.
#pragma once

#include "common/page_job.h"
#include "platform/ui/dialog.h"

#include <string>

namespace page {

class CDeviceData;
class HostLink;

// Sent by the plug-in when the host enters the page: wParam the title text
// (a NUL-terminated string valid for the call), lParam 0.
constexpr UINT WM_PAGE_ENTER = WM_USER + 256;
// Posted to the page when a job ends: wParam the task id, lParam the result.
constexpr UINT WM_JOB_DONE = WM_USER + 257;
constexpr UINT WM_JOB_DONE_CLONE = WM_USER + 258;  // the clone pages' number
// The result a job-done message carries when no worker could be started.
constexpr LPARAM kJobNotStarted = -1;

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

    PageJob& Job() { return job_; }
    UINT JobDoneMessage() const { return jobDoneMessage_; }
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

    DECLARE_MESSAGE_MAP()
    void OnPaint();

private:
    void PostJobDone(int taskId, LPARAM result);

    const DialogTemplate& template_;
    DialogTemplate hiddenTemplate_;  // the family's template made a hidden child
    const UINT jobDoneMessage_;
    PageJob job_;
};

}  // namespace page
