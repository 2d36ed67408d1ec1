// The temperature sensor trim and offset page of the temperature
// transmitter with a resistance input: the lower and upper trim points
// (collected resistance against a standard resistance, both in ohm), the
// shift of the reading to a present temperature, and the temperature
// offset.  The maker's 203 writes and 204 reads carry them, each after the
// guard prefix and a sub-code letter; a shift or offset write is followed
// by the trim-flags read, the flags write and the closing request.
//
// The procedures are window-free: each takes what the controls held when
// the task started and leaves the view the dialog shows when the job has
// ended (the page reports every task's end to the user-interface thread).
#pragma once

#include "common/collect_dialog.h"
#include "common/device_data.h"
#include "platform/ui/dialog.h"
#include "trim/trim_pages.h"
#include "trimkit/trim_page_dlg.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace trim {

// The page's table: the framework's items plus the sensor resistance
// (device variable 33), the two trim points, the offset and the trim flags.
class GPTempData : public page::CDeviceData {
public:
    GPTempData();

    page::CHartItem Resistance;
    page::CHartItem LowerCollected;
    page::CHartItem LowerCalibration;
    page::CHartItem UpperCollected;
    page::CHartItem UpperCalibration;
    page::CHartItem Offset;
    page::CHartEnumItem TrimFlags = page::CHartEnumItem::Flags(1);
};

// Sub-codes of 203/204 and the flag the shift and offset writes set.
inline constexpr std::uint8_t kGPTrimPoint = '0';
inline constexpr std::uint8_t kGPShift = '1';
inline constexpr std::uint8_t kGPOffset = '2';
inline constexpr std::uint8_t kGPTrimFlags = '(';
inline constexpr std::uint8_t kGPFlagsClose = '7';
inline constexpr std::uint8_t kGPShiftedFlag = 0x08;

enum GPTempTask : int {
    kTaskGPEnter = 7,
    kTaskReadPoints = 30,
    kTaskWritePoints = 31,
    kTaskClearShift = 32,
    kTaskWriteShift = 33,
    kTaskGPReadOffset = 34,
    kTaskGPWriteOffset = 35,
};

enum GPTempControl : int {
    kGPClearShift = 15002,
    kGPWriteShift = 15003,
    kGPLowerCollected = 15004,
    kGPLowerCalibration = 15005,
    kGPUpperCollected = 15006,
    kGPUpperCalibration = 15007,
    kGPPresentTemp = 15008,
    kGPOffsetEdit = 15009,
    kGPTitle = 15011,
    kGPTopLine = 15012,
    kGPReEnter = 15027,
    kGPNote = 15028,
    kGPCollectLower = 15029,
    kGPCollectUpper = 15030,
    kGPReadPoints = 15031,
    kGPWritePoints = 15032,
    kGPReadOffset = 15033,
    kGPSetOffset = 15034,
};

// What the edits held when the task started.
struct GPTempInputs {
    std::map<int, EditEntry> edits;
};

// A procedure's outcome: the view, and values shown as entered (three
// decimals, counted as typed so that a write sends them).
struct GPTempOutcome {
    ViewUpdate view;
    std::map<int, float> entered;
};

int RunGPTempTask(GPTempData& data, page::HostLink& link, int task, const GPTempInputs& in, const TrimUi& ui,
                  GPTempOutcome& out);

const DialogTemplate& GPTempTrimTemplate();
// The read-temperature dialog and its poll (device variable 33 in all four slots).
const page::CollectDialogSpec& ReadTemperatureDialogSpec();
page::CollectPoll ResistancePoll(GPTempData& data);

class CHGPTempTrimDlg : public CTrimPageDlg {
public:
    CHGPTempTrimDlg();
    ~CHGPTempTrimDlg() override;

    static const char* GetRuntimeClassName() { return "CHGPTempTrimDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

protected:
    void OnButton(UINT id);
    void OnJobDone(int taskId, LPARAM result) override;
    void OnEnterKey() override;
    DECLARE_MESSAGE_MAP()

private:
    GPTempData& PageData();
    void Start(int task);
    void Collect(int collectedEdit);

    std::mutex mutex_;
    GPTempInputs inputs_;
    std::map<int, float> entered_;
};

// The plug-in's registration (one static object).
struct GPTempTrimPage {
    GPTempTrimPage();
};

}  // namespace trim
