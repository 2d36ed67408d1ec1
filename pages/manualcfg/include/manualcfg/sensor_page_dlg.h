// What the single sensor pages (temperature, density) share: the read and
// write tasks on the page's worker, the plan of a write that the user
// interface thread prepares and the worker takes, the failure box, the write
// protection read after each success, and the display after a job.
#pragma once

#include "common/page_dlg.h"
#include "common/host_link.h"
#include "common/page_ui.h"
#include "common/write_protect.h"
#include "platform/text_key.h"
#include "platform/ui/msgbox.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace manualcfg {

template <class Plan>
class CSensorPageDlg : public page::CPageDlg {
public:
    using page::CPageDlg::CPageDlg;

    int RunPageTask(int taskId) override {
        int outcome = 0;
        switch (taskId) {
        case page::kTaskFullRead:
        case page::kTaskEnter: outcome = ReadValues(taskId == page::kTaskEnter ? 1 : 2); break;
        case page::kTaskWrite: {
            Plan plan;
            {
                const std::lock_guard lock(planLock_);
                plan = plan_;
            }
            outcome = WriteValues(plan);
            break;
        }
        default: return 0;
        }
        // A failed enter read is told by the box as well as by its note: the
        // note alone is easy to miss on a page that never showed its values.
        if (outcome != 1)
            page::ShowFailureBox(Link(), GetSafeHwnd(), Link().GetLangText(TEXT_KEY("send_failed")),
                                 Link().GetLangText(TEXT_KEY("error")), MB_ICONERROR);
        // The write button's state is known before the values show.
        if (outcome == 1) writeProtect_ = page::QueryWriteProtect(Data(), Link());
        return outcome;
    }

protected:
    // Reads everything the page shows: `mode` 1 on entering, 2 for the Read button.
    virtual int ReadValues(int mode) = 0;
    virtual int WriteValues(const Plan& plan) = 0;
    // The checks and values of a write on the user-interface thread; none
    // after a refusal or with nothing changed.
    virtual std::optional<Plan> PrepareWrite() = 0;
    virtual void ShowValues() = 0;
    virtual void ShowPageControls(bool show) = 0;

    void OnJobDone(int taskId, LPARAM result) override {
        if (taskId == page::kTaskEnter) ShowPageControls(result == 1);
        if (result == 1) ShowValues();
        Invalidate();
    }

    // The page's Read, re-enter and Write buttons.
    void OnPageButton(int control, int readButton, int reEnterButton, int writeButton) {
        if (control == readButton) {
            StartPageJob(page::kTaskFullRead);
        } else if (control == reEnterButton) {
            StartPageJob(page::kTaskEnter);
        } else if (control == writeButton) {
            if (Job().IsBusy()) return;
            const std::optional<Plan> plan = PrepareWrite();
            if (!plan) return;
            {
                const std::lock_guard lock(planLock_);
                plan_ = *plan;
            }
            StartPageJob(page::kTaskWrite);
        }
    }

    bool WriteProtected() const { return writeProtect_ != 0; }

private:
    std::mutex planLock_;
    Plan plan_;
    std::atomic<int> writeProtect_{1};
};

}  // namespace manualcfg
