// The collection dialog of the trim pages: a small modal dialog that reads
// the instrument's live value over and over while the user waits for the
// applied value to settle, shows each reading, and hands the last good
// reading back on OK.
//
// The reading runs on a loop thread of the dialog's own (CollectLoop), which
// touches no window: it keeps the last reading and posts WM_COLLECT_RESULT
// to the dialog, which shows it on the user-interface thread.  OK and Cancel
// only hold the host busy and clear the run flag, so the user-interface
// thread never waits on a HART transaction; the loop finishes the command in
// flight, pauses, and posts WM_COLLECT_ENDED, on which the dialog joins the
// thread, sets the host idle and ends.
//
// What differs between the pages is data: the template and its control ids
// (CollectDialogSpec) and the poll, one command and how to read its result
// (CollectPoll), e.g. the line trim pages' sensor value:
//
//   page::CollectPoll poll = [](page::HostLink& link) {
//       page::CollectReading r;
//       r.ok = link.Send(33, page::Request(4).Byte(0, 4).Byte(1, 0).Byte(2, 1).Byte(3, 2)) == 1;
//       ... r.value and r.unit from the page's items ...
//       return r;
//   };
//   page::CCollectDialog dialog(spec, link, poll, this);
//   if (dialog.DoModal() == IDOK) use(*dialog.Value());
#pragma once

#include "common/host_link.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace page {

// Posted by the loop after each reading: wParam 1 for a good one, 0 for a failed one.
constexpr UINT WM_COLLECT_RESULT = WM_USER + 258;
// Posted once the loop has ended (after its closing pause).
constexpr UINT WM_COLLECT_ENDED = WM_USER + 259;

// One reading: whether the command succeeded, the value, and the unit text
// to show beside it (empty: the unit label stays as it is).
struct CollectReading {
    bool ok = false;
    float value = 0.0f;
    std::string unit;
    // A second value shown where the dialog names secondValueId, "%.03f":
    // derived from the reading, or read by the same command (a temperature
    // beside a pressure).
    std::optional<float> second;
};

// One pass of a loop: sends one command through the link and reads the
// value it brought.  Runs on the loop thread.
using CollectPoll = std::function<CollectReading(HostLink& link)>;

// The loop without windows.  The run flag is set before the thread starts,
// so a Stop right after Start is never lost.
class CollectLoop {
public:
    struct Hooks {
        std::function<void(bool ok)> reading;   // after each pass
        std::function<void()> ended;            // once, after the closing pause
    };
    // `tries`: the host's tries per command while collecting (restored to 3
    // afterwards); 0 leaves the host's count alone.  `closingPauseMs`: the
    // pause between the last pass and `ended` (a page pause, scaled in tests).
    // `paceMs`: a good pass starts the next no sooner than this after its
    // own start (a page pause too); Stop ends the wait at once.  0: no pace.
    CollectLoop(HostLink& link, CollectPoll poll, Hooks hooks, int tries = 0, int closingPauseMs = 300,
                int paceMs = 0);
    ~CollectLoop();
    CollectLoop(const CollectLoop&) = delete;
    CollectLoop& operator=(const CollectLoop&) = delete;

    // False when the thread could not start (the loop is then not running).
    bool Start();
    // Clears the run flag; the pass in flight finishes.  Never waits.
    void Stop();
    // Waits for the thread (Stop first, or it waits for ever).
    void Join();
    bool Running() const;
    // The last reading, and the last good one.
    CollectReading Last() const;
    std::optional<float> LastGood() const;
    // The whole last good reading.
    std::optional<CollectReading> LastGoodReading() const;
    int Passes() const;

private:
    void Run();

    HostLink& link_;
    CollectPoll poll_;
    Hooks hooks_;
    int tries_;
    int closingPauseMs_;
    int paceMs_;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool run_ = false;
    CollectReading last_;
    std::optional<float> lastGood_;
    std::optional<CollectReading> lastGoodReading_;
    int passes_ = 0;
    std::thread thread_;
};

// How a reading is shown in the value control.
enum class CollectValueText {
    Fixed3,              // "%.03f"
    Fixed3NoNegativeZero,  // as Fixed3, "-0.000" shown as "0.000"
    Auto,                // automatic decimals (FormatFloat with -1)
};

struct CollectDialogSpec {
    DialogTemplate dialog;       // a popup with caption
    int valueId = 0;             // the reading (static or edit)
    int secondValueId = 0;       // the reading's second value (0: none)
    int unitId = 0;              // its unit (0: none)
    int okId = IDOK;
    int cancelId = IDCANCEL;
    int errorLineId = 0;         // shown while the last pass failed (0: none)
    const char* captionKey = nullptr;   // the window caption by dictionary key (null: the template's)
    struct Text {
        int id;
        const char* key;
        bool colon;
    };
    std::vector<Text> texts;     // control texts by dictionary key
    std::vector<int> labels;     // drawn on the page colour
    std::vector<int> valueFont16;  // controls that take the 16-point font (others the language's default)
    CollectValueText valueText = CollectValueText::Fixed3;
    int tries = 0;               // see CollectLoop
    int paceMs = 0;              // see CollectLoop
    bool focusCancelEachPoll = false;  // the keyboard focus back on Cancel after each reading
    int closingPauseMs = 300;    // the pause after the last pass before the dialog ends (see CollectLoop)
    UINT valueCursor = 0;        // a cursor resource over the value control (0: none)
    bool chineseFont = false;    // every control in the Chinese default font, in either language (fixed texts)
};

class CCollectDialog : public CDialog {
public:
    CCollectDialog(const CollectDialogSpec& spec, HostLink& link, CollectPoll poll, CWnd* parent);
    ~CCollectDialog() override;

    static const char* GetRuntimeClassName() { return "CCollectDialog"; }

    // IDOK: Value() holds the reading to take.
    std::intptr_t DoModal() override;
    // The unit label's text when the dialog opens (before DoModal); a
    // reading that brings a unit replaces it.
    void SetUnitText(std::string unit) { unit_ = std::move(unit); }
    std::optional<float> Value() const { return value_; }
    // The second value of the reading OK took.
    std::optional<float> SecondValue() const { return second_; }
    // The page goes away: stops and joins the loop (waiting for the pass in
    // flight) and ends the dialog with IDCANCEL.
    void Abort();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The text a reading shows as.
    static std::string ValueText(CollectValueText form, float value);

protected:
    LRESULT OnCollectResult(WPARAM ok, LPARAM);
    LRESULT OnCollectEnded(WPARAM, LPARAM);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnButton(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    void Stop(int result);
    void ShowText(int id, const std::string& text);

    const CollectDialogSpec spec_;
    HostLink& link_;
    std::unique_ptr<CollectLoop> loop_;
    int result_ = 0;   // 0 collecting, IDOK, IDCANCEL
    bool stopping_ = false;
    bool busyHeld_ = false;
    std::optional<float> value_;
    std::optional<float> second_;
    std::string unit_;
    CBrush pageBrush_;
};

}  // namespace page
