// The controls and small dialogs the pages of the device menu library share:
// the number edit, the switch picture, the coloured label, the sortable
// list, the warning box, the value-acquisition dialog and the worker helper
// that the library's threads run on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/page_colors.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "platform/ui/listctrl.h"

namespace h7e2c {

// The library's own module (its pictures and cursors).
const void* Module();
// The host's view (GetMainDlgPoint): holder of the pages' area and owner of the boxes.
CWnd* MainDlg();

// Texts the pages pass to ShowWarning, set by GetLanguage.
struct BuiltInTexts {
    std::string warnCaption = "Warnings";
    std::string warnCommFailure = "Communication Failure!";
    std::string warnNoTrimValue = "Please input trim value first!";
};
BuiltInTexts& Texts();
void SetLanguageCode(int code);
int LanguageCode();

// Background of the labels and pages: the page plug-ins' colour.
using page::kPageColor;

class CNumEdit : public CEdit {
public:
    static constexpr double kFloatMax = 3.4028234663852886e38;
    double Minimum = -kFloatMax;
    double Maximum = kFloatMax;
    int InputMode = 1;          // 0 whole text checked, 1 number keys, other: typing ignored
    int EnableRangeCheck = 0;
    void SetRange(double maximum, double minimum) {
        Maximum = maximum;
        Minimum = minimum;
    }

protected:
    void OnChar(UINT ch, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    void Refuse(const std::string& before, const char* message, UINT icon);
};

class CSwitchStatic : public CStatic {
public:
    void SetSwitchState(int state);
    int SwitchState() const { return state_; }

protected:
    void OnPaint();
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    std::atomic<int> state_{0};   // set by the key test's worker, painted on the UI thread
};

// A label with its own text and background colours.
class CColorStaticST : public CStatic {
public:
    void SetTextColor(COLORREF color);   // -1: the system button text colour
    void SetBkColor(COLORREF color);     // -1: the system button face colour
    // Times New Roman, weight 400: -1 gives height 16 in italics.
    void SetFontHeight(int height);

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF text_ = 0;
    COLORREF back_ = kPageColor;
    CBrush brush_;
    CFont font_;
};

// A report list whose headings sort the rows, alternately ascending and
// descending, with an arrow in the heading.
class CSortListCtrl : public CListCtrl {
public:
    // "heading,width;heading,width;..."
    void SetHeadings(const std::string& headings);
    int AddItem(const std::vector<std::string>& texts);
    void RemoveAllItems();
    void SortByColumn(int column);   // as a click on the heading does
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return ascending_; }

protected:
    void OnColumnClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::vector<std::string>> rows_;
    int sortColumn_ = -1;
    bool ascending_ = true;
};

// The warning box: 1 for button 19000, 2 for 19001, 3 for 19002, 0 otherwise.
int ShowWarning(const std::string& message, const std::string& caption, int buttonSet);
// The warning box's template and ids, for the tests that answer it.
inline constexpr int kWarningText = 19033;
inline constexpr int kWarningFirst = 19000, kWarningSecond = 19001, kWarningThird = 19002;

void SelectComboByData(CWnd* dialog, int comboId, DWORD_PTR value);

// A thread of the library: a body that runs until told to stop, announced to
// the send layer while it runs.  Stopping sets the flag and wakes the
// body's pauses; joining waits until the body has returned while the
// user-interface thread goes on serving its messages (the body may be
// setting a control, which waits for that thread).
class CWorker {
public:
    using Body = std::function<void(CWorker& self)>;
    CWorker() = default;
    ~CWorker();
    CWorker(const CWorker&) = delete;
    CWorker& operator=(const CWorker&) = delete;

    bool Start(Body body);
    bool Running() const { return thread_.joinable(); }
    bool StopRequested() const { return stop_.load(); }
    // Waits `milliseconds` unless stopped first; false when stopped.
    bool Pause(int milliseconds);
    void RequestStop();
    // RequestStop, then waits for the body and joins.  Nothing when not running.
    void StopAndJoin();

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{true};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

// The process-variable page's worker (started by that page), stopped by
// HideAllPages before anything else is sent.
CWorker& MonitorWorker();
void StopMonitorThread();

// The value-acquisition dialog of the user calibration: reads the PV (or
// device variable 9 on newer software) every 200 ms and gives the shown
// value on OK.
class CGetValueDlg {
public:
    std::uint8_t mode = 0;
    std::uint8_t accepted = 0;
    float value = 0.0f;
    std::intptr_t DoModal(CWnd* parent);
};
std::uint8_t& EmbeddedSwVersion();

}  // namespace h7e2c
