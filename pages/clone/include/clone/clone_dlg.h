// The clone page: one dialog for every clone variant.  The engineer ticks
// groups, reads them from one transmitter into the clone block (or loads a
// clone file), and writes the ticked groups to a newly connected one.
//
// Threads: the refusals, the confirmation and the file dialogs run on the UI
// thread before a job starts; the job gets the ticks (and, to write, the
// block) as they stood then.  The job drives the group pictures and bars
// through the windows layer and keeps each group's state; its messages are
// shown on the UI thread when it ends.  The host is held busy from the job's
// start to its end.
#pragma once

#include "clone/clone_block.h"
#include "clone/clone_data.h"
#include "clone/variant.h"
#include "common/page_dlg.h"
#include "common/write_progress.h"

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clonepage {

enum CloneControl : int {
    kTitle = 13015, kSelectAll = 13006, kRead = 13001, kReadAndSave = 13030, kReadFile = 13031, kWrite = 13021,
    kPath = 13033, kReadHeading = 13029, kWriteHeading = 13069, kTopRule = 13024, kNote = 3016, kReEnter = 3015,
};
inline constexpr UINT kPathCursor = 13001;
inline constexpr UINT kTickBitmap = 13002, kCrossBitmap = 13003, kBlankBitmap = 13004;
inline constexpr UINT kTemplateId = 13000;
// Tasks: read, write to a new transmitter, read and save.
enum CloneTask : int { kTaskReadClone = 2, kTaskWriteClone = 3, kTaskReadAndSave = 30 };

// What is known of a group, and what its picture shows: the tick for a group
// read, loaded from a file or written, the cross for one that failed.  The
// write's front asks this, not the picture.
enum class GroupState : std::uint8_t { Idle, Read, Loaded, Written, Failed };
inline bool Ticks(GroupState s) { return s == GroupState::Read || s == GroupState::Loaded || s == GroupState::Written; }

class CHCloneDlg : public page::CPageDlg {
public:
    CHCloneDlg(const Variant& variant, CloneData& data);
    static const char* GetRuntimeClassName() { return "CHCloneDlg"; }

    BOOL OnInitDialog() override;
    int RunPageTask(int taskId) override;

    // For the tests: the block, and the groups' states.
    Block CurrentBlock() const;
    bool BlockValid() const { return blockValid_.load(); }
    GroupState ReadState(int groupIndex) const;
    GroupState WriteState(int groupIndex) const;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PageEnterHandler(const std::string& title) override;
    void OnJobDone(int taskId, LPARAM result) override;
    void OnClick(UINT id);
    void OnReadClicked();
    void OnReadAndSaveClicked();
    void OnWriteClicked();
    void OnReadFile();
    void OnSelectAll();
    void OnReEnter();
    LRESULT OnRedrawStatus(WPARAM, LPARAM);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    struct Message {
        std::string text;
        std::string caption;
        UINT type;
    };

    // --- the tasks (worker) ---
    int EnterPage();
    int ReadAllGroups();
    int ReadGroup(const Group& group);
    int CloneToNewTransmitter();
    int WriteAllGroups();
    int WriteGroup(const Group& group, const std::vector<int>& counts);
    int RunProgram(const WriteProgram& program, const Group& group, const std::vector<int>& counts);
    int SendStep(const WriteStep& step, int i, int j, const std::vector<int>& counts);
    void PutBytes(const Put& put, int i, int j, const std::vector<int>& counts, std::uint8_t* data, int limit);

    // --- the later pages' write driver and range writer (write_driver_dlg.cpp) ---
    bool DriverIdentityMatches(std::uint32_t manufacturer, std::uint32_t type, std::uint32_t identity,
                               std::uint32_t revision);
    int DriverWriteGroups(const std::vector<int>& counts);
    void EnableByPresence();
    int WriteRange(const Group& group, const RangeRow& row, const std::vector<int>& counts);
    int SendLimits(const Group& group, std::pair<float, float> limits, const std::vector<int>& counts);
    // The one message of a write run, its text and caption as given.
    void MessageOnce(std::string text, std::string caption);

    // --- the group rows ---
    void ShowGroupProgress(const Group& group, int pictureId, int range);
    void StepGroupBar(const Group& group);
    void EndGroupRow(const Group& group, int range, bool readSide, int result);
    void SetState(const Group& group, bool readSide, GroupState state);
    void ShowPicture(int pictureId, GroupState state);
    void EnableControls(bool enable);
    void ApplyWriteProtect();
    void ShowLayout(bool normal);
    bool Ticked(const Group& group);
    void TickBox(const Group& group, bool on);

    // Messages of a job, shown when it ends (the format's value checked).
    void Queue(std::string text, std::string caption, UINT type);
    void QueueKey(const char* key, const char* captionKey, UINT type);
    void Queue(const PageText& text, UINT type);
    // A job's failure box, queued on the worker as the job's last command
    // ended: the page's text, then the cause of that command.
    void QueueFailure(const PageText& text);
    std::string FailureText(const std::string& text) const;
    // The failed write's box text: the page's text, how far a point table
    // got when one was left incomplete, then the cause.
    std::string WriteFailedText() const;
    // A page text as shown: its text and caption.
    std::pair<std::string, std::string> Say(const PageText& text) const;
    int Show(const PageText& text, UINT type);
    void MessageBoxOnce(const char* key);
    void ShowBlockRefusal(const HeadRefusal& refusal);
    std::string FormatKey(const char* key, std::initializer_list<std::uint32_t> values) const;
    std::string FormatPath(const char* key, const std::string& path) const;
    std::string FormatPath(const PageText& text, const std::string& path) const;
    // The text of a failed read (or enter), and of a refused block head.
    const PageText& ReadFailedText() const;
    const PageText& HeadRefusalText(const char* key) const;

    const Variant& variant_;
    CloneData& data_;
    CBrush brush_;
    std::array<CBitmap, 3> bitmaps_;
    std::vector<CStatic> readPictures_;
    std::vector<CStatic> writePictures_;
    std::vector<CProgressCtrl> bars_;
    std::string configPath_;

    mutable std::mutex mutex_;          // the block and the states
    Block block_;
    std::vector<GroupState> readStates_;
    std::vector<GroupState> writeStates_;
    std::atomic<bool> blockValid_{false};
    std::atomic<int> writeProtect_{0};

    // Given to a job before it starts.
    std::vector<bool> ticked_;
    std::string savePath_;
    Block writeBlock_;
    // Kept by a job, read when it ends.
    std::vector<Message> messages_;
    int readResult_ = 0;
    // Why the read's trim database, there but unreadable, gave no record:
    // the box that read-and-save shows in place of saving (empty: none).
    std::string trimFailure_;
    bool messageShown_ = false;
    // A group refused by a check of the block before its first frame: its
    // message stands alone, without the write's failure message.
    bool blockRefused_ = false;
    // How far the group being written got: its frames the instrument
    // answered and its point table's frames, written and planned.  A table
    // group that fails part way leaves the new instrument with an
    // incomplete table; its box says so.
    struct GroupProgress {
        int frames = 0;
        int points = 0;
        int pointsPlanned = 0;
    } groupProgress_;
    std::optional<page::TableProgress> tableProgress_;
    std::array<std::uint8_t, 256> preparedFrame_{};
    std::array<std::uint8_t, 2> readBack_{};
};

// The plug-in's registration: `const clonepage::ClonePage page{clonepage::ClonePage03()};`
struct ClonePage {
    explicit ClonePage(const Variant& variant);
};

}  // namespace clonepage
