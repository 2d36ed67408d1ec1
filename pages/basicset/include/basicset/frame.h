// The basic settings page frame without windows: what a variant describes as
// tables (read steps, write blocks, control lists, code-and-text tables) and
// the sequences that run them against the host (enter read, read all, the
// write, the unit change, backup and restore).  The dialog hands the
// sequences a snapshot of its controls and shows what they decoded.
#pragma once

#include "basicset/special_damping.h"
#include "common/code_text.h"
#include "common/device_data.h"
#include "common/host_link.h"
#include "common/shared_decoders.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The controls every family of the page numbers alike; a family's own ids
// (in its header) add to these.
namespace basicset::ids {
enum SharedControl : int {
    kRangeUnit = 12000,
    kLowerRange = 12001,
    kUpperRange = 12002,
    kDamping = 12003,
    kWriteProtect = 12005,
    kReadButton = 12012,
    kWriteButton = 12013,
    kRestoreButton = 12016,
    kBackupButton = 12017,
};
}  // namespace basicset::ids

namespace basicset {

enum class ReadMode { Enter = 1, ReadAll = 2 };

// Jobs of the page.
enum PageJob : int { kJobReadAll = 2, kJobWrite = 3, kJobRangeUnit = 4, kJobEnter = 7 };

// Message-box styles and answers the page uses.
constexpr unsigned kMbYesNo = 0x04;
constexpr unsigned kMbIconHand = 0x10;
constexpr unsigned kMbIconExclamation = 0x30;
constexpr int kIdYes = 6;

// The page data table of the basic settings pages: the framework's items
// plus those of the maker's function-flag and configuration records.  A
// family with items of its own derives from it (Variant::makeData builds
// the family's table) and its functions cast to the derived class.
class BasicSetData : public page::CDeviceData {
public:
    explicit BasicSetData(const page::DecoderOptions& options = {});
    ~BasicSetData() override = default;
    page::CHartEnumItem FunctionFlags = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem ConfigByte1 = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem ConfigByte2 = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem CutOffMode{1};
    page::CHartItem CutOffValue;
    page::CHartEnumItem ConfigCode1 = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem ConfigCode2 = page::CHartEnumItem::Unsigned(1);
};

// A request byte: a literal or one of the guard prefix bytes (read from the
// implementation settings when sent).
struct RequestByte {
    enum Kind : std::uint8_t { Literal, Guard0, Guard1 } kind = Literal;
    std::uint8_t value = 0;
};
inline constexpr RequestByte Lit(std::uint8_t v) { return {RequestByte::Literal, v}; }
inline constexpr RequestByte kGuard0{RequestByte::Guard0, 0};
inline constexpr RequestByte kGuard1{RequestByte::Guard1, 0};

// One command of a read.  `needed` decides in enter mode; a step marked
// `conditionalInBothModes` is decided by it in read-all mode too.
struct ReadStep {
    std::uint8_t command;
    std::vector<RequestByte> request;
    std::function<bool(const BasicSetData&)> needed;
    bool conditionalInBothModes = false;
    // A step that only gates the rest (its failure ends the read) takes no
    // progress step of its own.
    bool stepsProgress = true;
};

// What the dialog's controls hold when a write starts.
struct ControlState {
    bool changed = false;
    std::optional<int> code;  // combo box: item data of the selection
    float value = 0.0f;       // edit: CDDLEdit::GetFloat
    std::string text = {};    // edit: its window text, for checks that look at what was typed
};
using ControlSnapshot = std::map<int, ControlState>;

// Window work the sequences ask for: a message box from dictionary keys
// (returns the button), and a pause.
struct PageUi {
    std::function<int(std::string_view textKey, std::string_view captionKey, unsigned type)> messageBox;
    // The box after a failed job: the text by key, then the cause of the
    // command that ended it.  Without it `messageBox` shows the text alone.
    std::function<int(std::string_view textKey, std::string_view captionKey, unsigned type)> failureBox;
    // The same with `progress` (how far the write got) on a line after the text.
    std::function<int(std::string_view textKey, std::string_view progress, std::string_view captionKey, unsigned type)>
        progressFailureBox;
    // How far a write got, in the program's language: the blocks written
    // and those not written (the one that failed and the later ones), each
    // by its controls.
    std::function<std::string(const std::vector<std::vector<int>>& written,
                              const std::vector<std::vector<int>>& notWritten)>
        writeProgress;
    std::function<void(int milliseconds)> sleep;
    // A box whose text is the dictionary text of `formatKey` used as a format
    // with `argument` as its one argument.  Without it `messageBox` gets the key.
    std::function<int(std::string_view formatKey, std::string_view argument, std::string_view captionKey,
                      unsigned type)>
        formattedBox;
    // A box whose text is shown as it stands (a command's failure report
    // composed from the link's error).  Without it nothing is shown.
    std::function<int(std::string_view text, std::string_view captionKey, unsigned type)> textBox;
};

// The failure box by key: failureBox's where the page gives one, else the
// text alone; 0 without either.
inline int ShowFailure(const PageUi& ui, std::string_view textKey, std::string_view captionKey, unsigned type) {
    if (ui.failureBox) return ui.failureBox(textKey, captionKey, type);
    return ui.messageBox ? ui.messageBox(textKey, captionKey, type) : 0;
}

class WriteContext;

// What one control shows after a read: a combo box's code (no entry with it:
// no selection) or an edit's value.
struct ShownValue {
    std::optional<int> code;
    std::optional<float> value;
    std::optional<std::string> text = std::nullopt;  // an edit's or a static's text, set as it stands
    bool operator==(const ShownValue&) const = default;
};
using ShownValues = std::map<int, ShownValue>;

// What a combo box shows of an item (its code), and what an edit shows (its value).
ShownValue ShownCode(const page::CHartItem& item);
ShownValue ShownFloat(const page::CHartItem& item);

// One block of the write: it runs when `runs` says so (by default: one of
// `controls` changed) and sends its commands through the context.
struct WriteBlock {
    std::vector<int> controls;
    std::function<int(WriteContext&)> write;
    std::function<bool(const ControlSnapshot&)> runs;
};

// A check before the write; returns the text key of its refusal, or empty.
using WriteCheck = std::function<std::string(const ControlSnapshot&)>;

// The input check of a page that plans its write's progress from what
// changed: the refusal (empty: accepted; `argument` set: the key is a format
// for it) and the number of progress steps the write will take.
struct InputCheck {
    std::string refusal;
    std::optional<std::string> argument;
    int steps = 0;
};

// A control whose data item selects an entry of a table.
struct ComboBinding {
    int control;
    const page::CodeText* english;
    const page::CodeText* chinese;
    int count;
    page::CHartEnumItem BasicSetData::*item;  // null when the table has no item of its own
};

// The keys of the frame's own messages: dictionary keys, or keys of the
// texts a plug-in carries itself (PageSpec::builtInTexts).  An empty key
// shows no box.
struct FrameTexts {
    std::string error = "error";
    std::string readFailed = "send_failed";
    std::string unitFailed = "send_failed";
    // After a failed write; a variant whose blocks report their own failures
    // leaves it empty.
    std::string writeFailed = "send_failed";
    // Failures of the frame's own write blocks, shown where they happen
    // (empty: only writeFailed at the end).
    std::string protectOffFailed;
    std::string rangeFailed;
    std::string dampingFailed;
    std::string protectOnFailed;
    // A special damping value the instrument acted on without answering.
    std::string dampingNoteCaption = "Note";
    std::string restoredByDamping = "data_recovery_succeeded";
    std::string hart7ByDamping = "set_hart7_succeeded";
    std::string hart5ByDamping = "set_hart5_succeeded";
    // Backup and restore.
    std::string note = "note";
    std::string backupConfirm = "note_backup_to_eeprom";
    std::string backupFailed = "send_failed";
    std::string restoreConfirm = "note_restore_backup";
    std::string restoreDone = "note_restore_backup_ok";
};

// What the dialog does with a job's result on the UI thread.
enum class AfterJob { ShowPageAndData, ShowData, InvalidateOnly, HidePage, ClearUnitSelection, Nothing };

struct Variant {
    const char* buildIdentifier;
    int readProgress;
    int writeProgress;
    int unitProgress;
    bool handshake;
    std::vector<ReadStep> readSteps;
    std::vector<std::uint8_t> unitRefresh;  // commands after 44, empty requests
    std::vector<WriteCheck> checks;
    std::vector<WriteBlock> blocks;          // between protection off and protection on
    std::vector<ComboBinding> combos;
    int writeProtectCombo;
    int rangeUnitCombo;
    int lowerRangeEdit;
    int upperRangeEdit;
    int dampingEdit;
    std::vector<int> numericEdits;
    std::vector<int> editableControls;
    std::vector<int> pageControls;
    int referenceRule;
    int enterFailedNote;
    int reEnterButton;
    page::SharedDecoderSet decoders{};
    // The family's data table (null: a plain BasicSetData) and its own
    // decoders, installed after the shared ones and the frame's.
    std::function<std::unique_ptr<BasicSetData>()> makeData;
    std::function<void(BasicSetData&)> installDecoders;
    // The values the controls show (called with the table locked).
    std::function<ShownValues(const BasicSetData&)> showValues;
    // Enabling of the dependent controls when the page is not write-protected.
    std::function<std::map<int, bool>(const BasicSetData&)> dependents;

    // Optional, for families that need them (defaults keep the behaviour above).
    // Commands sent with empty requests after the range write, each a progress step.
    std::vector<std::uint8_t> rangeReadBack{};
    // Replaces the fixed write progress: checks the input after `checks` and
    // counts the planned steps.
    std::function<InputCheck(const ControlSnapshot&)> checkInput{};
    // The edits `checkInput` refuses empty that have no text of the page's
    // own for it: the page tells them emptied by the typed-value rule before
    // the job, and `checkInput` only guards the write.
    std::vector<int> emptyByTypedRule{};
    // Combo boxes whose entries depend on the values read: rebuilt (called with
    // the table locked) before values are shown; the dialog refills them.  The
    // tables live in the page data.
    std::function<std::map<int, page::CodeTextTable>(BasicSetData&, bool english)> refreshTables{};
    // Edits that show their value in the automatic float format instead of
    // three decimals.
    std::vector<int> autoFormatEdits{};
    // The unit change's refresh requests with their request bytes, in place
    // of `unitRefresh`.
    std::vector<ReadStep> unitRefreshSteps{};
    // Enabling applied last after every show, whatever the write protection.
    std::function<std::map<int, bool>(const BasicSetData&)> finalEnabling{};
    // A successful write shows the page controls again, as an entry does.
    bool writeShowsPage = false;
    // Edits that hold text, not a number (never parsed as one).
    std::vector<int> textEdits{};
    // Edits under the page's own cursor when they differ from `numericEdits`.
    std::vector<int> cursorEdits{};
    FrameTexts texts{};
    // Write protection judged from the write-protect code as read, with no
    // command sent (false: QueryWriteProtect).
    bool writeProtectFromCode = false;
    // A successful write only repaints: the controls keep what was entered
    // (and their changed flags) instead of showing what was read back.
    bool writeRepaintsOnly = false;
    // Blocks a variant writes after the range and before the damping (none:
    // the damping follows the range directly).
    std::vector<WriteBlock> blocksBeforeDamping{};
    // Once the checks passed the write counts as done whatever its commands
    // gave, so the values are shown again (a failure still raises its box).
    bool writeAlwaysShows = false;
    // The caption key of the `checks` refusals (null: texts.error).
    const char* checkCaption = nullptr;
    // Enter in a numeric edit presses Write (false: Enter is only swallowed).
    bool enterActsAsWrite = true;
    // Backup restore of the family (unset: RestoreBackup); on 1 the page
    // reads everything again when `readAllAfterRestore`.
    std::function<int(page::HostLink&, const PageUi&, bool jobRunning)> restore;
    bool readAllAfterRestore = false;
};

// Sends a request from the table's bytes.
void SetRequest(page::HostLink& link, const std::vector<RequestByte>& request);

// The write's running state: sends commands, counts progress, stops at the
// first failure.
class WriteContext {
public:
    WriteContext(const Variant& v, BasicSetData& d, page::HostLink& l, const ControlSnapshot& c, const PageUi& u)
        : variant(v), data(d), link(l), controls(c), ui(u) {}
    const Variant& variant;
    BasicSetData& data;
    page::HostLink& link;
    const ControlSnapshot& controls;
    const PageUi& ui;

    bool Changed(int control) const;
    std::optional<int> Code(int control) const;
    float Value(int control) const;
    // Sends `command` with the request already set; 1 advances the progress.
    int Send(std::uint8_t command);
};

// A control's code as one request byte (0 without a selection).
std::uint8_t CodeByte(const WriteContext& c, int control);
// Sends `command` with one byte: the code of `control`.
int WriteCode(WriteContext& c, int control, std::uint8_t command);
// Starts a twenty-byte configuration write: the guard prefix and sub-command
// `sub`.  Bytes the write does not set go as zero.
void SetConfigHead(WriteContext& c, std::uint8_t sub);

// The sequences; each returns the job result (1 every command succeeded,
// 0 a check or a command failed) and raises the failure box itself.
int ReadDeviceData(const Variant& v, BasicSetData& data, page::HostLink& link, ReadMode mode, const PageUi& ui);
int WriteDeviceData(const Variant& v, BasicSetData& data, page::HostLink& link, const ControlSnapshot& controls,
                    const PageUi& ui);
// `selectedUnit` is the item data of the range-unit combo box's selection.
int WriteRangeUnit(const Variant& v, BasicSetData& data, page::HostLink& link, std::optional<int> selectedUnit,
                   const PageUi& ui);
// Backup and restore; `jobRunning` refuses them while a job of the page runs,
// so their requests never interleave with the job's.  Return 1 when done.
int BackupData(page::HostLink& link, const PageUi& ui, bool jobRunning, const FrameTexts& texts = {});
// The restore is done when the instrument answered well or fell silent; a
// refusal shows the link's report of it and returns 0.
int RestoreBackup(page::HostLink& link, const PageUi& ui, bool jobRunning,
                  const SpecialDampingValues& values = DefaultSpecialDamping(), const FrameTexts& texts = {});
// The restore's command alone (busy, progress, one attempt, the pause):
// true when done, else its refusal shown.  For a family's own restore.
bool SendRestore(page::HostLink& link, const PageUi& ui, const SpecialDampingValues& values,
                 const FrameTexts& texts = {});

// The enabling after a show: the editable controls off when write-protected,
// else on and then the variant's dependent controls.
std::map<int, bool> EnabledControls(const Variant& v, const BasicSetData& data, bool writeProtected);

// Whether the page counts as write-protected: from the write-protect code as
// read in the variants that judge by it, else by QueryWriteProtect (which
// may send command 15).
bool PageWriteProtected(const Variant& v, BasicSetData& data, page::HostLink& link);

AfterJob AfterJobDone(int job, int result);
// The same for a variant (`writeShowsPage`, `writeRepaintsOnly`).
AfterJob AfterJobDone(const Variant& v, int job, int result);

// Runs job `job`: 7 enter read, 2 read all, 3 write, 4 unit change; any
// other id does nothing and returns 0.
int RunPageTask(const Variant& v, BasicSetData& data, page::HostLink& link, int job, const ControlSnapshot& controls,
                const PageUi& ui);

// Enter in a numeric edit acts as Write only while the Write button is enabled.
bool EnterActsAsWrite(const Variant& v, int focusedControl, bool writeEnabled);

// The page's own decoders of 184, 185, 201 and 202.
void InstallBasicSetDecoders(BasicSetData& data);

// Fills the enumeration items' tables in the page's language.
void ApplyLanguage(const Variant& v, BasicSetData& data, bool english);

// The variant's data table with every decoder it needs installed.
std::unique_ptr<BasicSetData> MakePageData(const Variant& v);

}  // namespace basicset
