// The review page kind without windows: what a review deliverable is (its
// read rows, failure display, frame layout, display and report as data), the
// read sequence of the enter job and the texts of the page's value controls.
// A family adds its data table, its tables and the few steps its Parts
// compute; the dialog (review_dlg.h) and the report writer (report.h) are
// the same for every deliverable.
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace review {

// Controls of template 21000: a label and its value per row.
enum ControlId : int {
    kSaveToPc = 21001,
    kValueIdentification = 21003, kValueDeviceName = 21004, kValueUniversalRevision = 21005,
    kValueDeviceRevision = 21006, kValueHardwareRevision = 21007, kValueMessage = 21008, kValueTag = 21009,
    kValueDescriptor = 21010, kValueFinalAssembly = 21011, kValueDate = 21012, kValueSensorSerial = 21013,
    kValueSensorRange = 21014, kValuePvRange = 21015, kValueDamping = 21016, kValueWriteProtect = 21017,
    kValueLinearisation = 21018, kValueTempCompensation = 21019, kValueUserTrim = 21020,
    kValueHighLowTrim = 21021, kValueZeroTrim = 21022,
    kLabelFirst = 21023, kLabelLast = 21042,
    kTitle = 21043, kRuleTop = 21044, kRuleMiddle = 21045,
    kLabelEmbeddedRevision = 21046, kValueEmbeddedRevision = 21047,
    kLabelSoftwareRevision = 21048, kValueSoftwareRevision = 21049,
    kReEnter = 3015, kEnterFailedNote = 3016,
    // The same pair as ReviewPage06 numbers it, and as ReviewPage07 and 08 do.
    kReEnter06 = 15027, kEnterFailedNote06 = 15028,
    kReEnter07 = 4008, kEnterFailedNote07 = 4009,
    kReadDevice = 21000,
};
// A label's value control: 20 below it (21023 -> 21003), 21046 -> 21047.
int ValueOf(int label);

enum TaskId : int { kTaskFullRead = 2, kTaskEnter = 7, kTaskSaveReport = 26 };
// Read modes: only the rows with an unread item, or every row.
enum ReadMode : int { kReadUnread = 1, kReadAll = 2 };

// How a failed read or report request is told.
enum class FailureDisplay {
    DictionaryBox,   // "send_failed", caption "error", error icon
    ChineseBox,      // a fixed Chinese text, caption "错误"
    None,
};
inline constexpr std::string_view kChineseSendFailed = "错误: 命令发送失败!";
inline constexpr std::string_view kChineseError = "错误";
// What a report that ended early says of itself, on the pages with fixed texts.
inline constexpr std::string_view kChineseReportNotSaved = "报告未保存。";
inline constexpr std::string_view kChineseReportNotSavedOldKept = "报告未保存，同名的原有文件未改动。";
inline constexpr std::string_view kChineseNotWritten = "错误: 无法写入文件: ";

// The maker's configuration read of a table (202): the guard prefix, the
// table, two zero operand bytes.
page::Request ConfigRead(std::uint8_t table);

// One read of the enter job: sent when the read is a full one, or when one
// of its gate items is still not read.
struct ReadRow {
    std::uint8_t command;
    page::Request request;
    std::vector<const page::CHartItem*> gate;
    // Sent by the enter read only (never by the full read of task 2).
    bool enterOnly = false;
};

// The fields of the universal replies that no review page shows, reports or
// gates a read on: the minimum span of command 14 (the pages read the
// sensor limits).  A page adds the fields of its own replies it does not use.
std::vector<page::TableField> NotUsedFields(std::initializer_list<page::TableField> more = {});

// Where the frame's controls sit; the rows are listed top to bottom, each a
// label id, 18 dialog units apart from y 44.
struct FrameLayout {
    int height;                    // dialog units, the width is 535
    std::vector<int> rowLabels;    // includes 21046/21048 where the page has them
    int ruleMiddleHeight;
    int noteY;
    int reEnterX, reEnterY;
    // The places the flow pages share; a family with a narrower grid gives
    // its own.
    int rowStep = 18;
    int labelX = 0, labelWidth = 118;
    int valueX = 133, valueWidth = 166;
    int titleWidth = 314;
    int ruleMiddleX = 304;
    int saveX = 331, saveY = 44;
    int noteX = 0, noteWidth = 342, noteHeight = 18;
    // The entry-failure note and its re-enter button (the second pressure
    // layouts number them on their own).
    int noteId = kEnterFailedNote, reEnterId = kReEnter;
};

// A label whose dictionary key or template text differs from the frame's
// (the level pages put their revision rows on the trim rows' ids).
struct LabelOverride {
    int label;
    const char* key;    // nullptr: the template's text stays in both languages
    const char* text;   // the template's text
};

// What the display needs beside the items: the dictionary, and the device
// names of config.ini ("0.000" for a missing key).
struct DisplayContext {
    std::function<std::string(std::string_view key)> text;
    std::function<std::string(const std::string& key)> deviceName;
};
using DisplayTexts = std::vector<std::pair<int, std::string>>;

struct ReportFamily;

struct Deliverable {
    const char* pageId;            // "ReviewPage02", shown by the page-id box
    const char* pageIdCaption = "提示";
    FrameLayout layout;
    FailureDisplay failure = FailureDisplay::DictionaryBox;
    int handshakeStepAboveMs = 50;
    // Families whose instruments are not asked the genuineness question
    // before the rows.
    bool handshake = true;
    std::vector<LabelOverride> labels;
    // Pages whose screen keeps its Chinese template texts in every language:
    // no dictionary text is set, and the one font is the Chinese face of
    // height 14.
    bool fixedTexts = false;
    // The button "读取变送器信息" (21000, the full read of task 2) at x, y;
    // 0: none.
    int readButtonX = 0, readButtonY = 0;
    // The rows of the enter job over the page's data table.
    std::function<std::vector<ReadRow>(page::CDeviceData&)> rows;
    // The value texts; runs with the table locked.
    std::function<DisplayTexts(page::CDeviceData&, const DisplayContext&)> display;
    // The family's report (report.h).
    const ReportFamily* report = nullptr;
    // The revision labels 21046/21048 take the texts of "embed_soft_ver" and
    // "soft_ver" (else the template's own stay).
    bool revisionLabelKeys = false;
};

// The rows every family reads first: the identity (0), the message (12),
// tag, descriptor and date (13), the sensor (14), the range (15) and the
// final assembly number (16).
std::vector<ReadRow> IdentityRows(page::CDeviceData& d);

// The enter job (mode 1: only rows with an unread gate item; 2: every row):
// busy, progress, the genuineness handshake, the rows; a failure ends the
// job and is told through `showFailure` once the host is idle again.  The
// progress range counts every step the read can take: the handshake's own
// and one a row the mode may send.
// Returns 1 when every row was answered, else 0.
int ReadDeviceData(const Deliverable& d, page::CDeviceData& data, page::HostLink& link, int mode,
                   const std::function<void(FailureDisplay)>& showFailure);

// The rows most review pages share: identity, revisions, texts, ranges
// (with the unit tables the family has given the unit items), damping and
// write protection; `revisionRows` adds 21047 and 21049.
DisplayTexts IdentityAndRangeTexts(const page::CDeviceData& data, const DisplayContext& ctx, bool revisionRows);
// The five trim-state rows from the trim state flags (bit 0 linearisation,
// 1 temperature compensation, 2 user calibration, 3 high, 4 low, 5 zero
// trim) and the table sizes.
struct TrimStateItems {
    const page::CHartEnumItem* flags;
    const page::CHartEnumItem* linePoints;
    const page::CHartEnumItem* tempPoints;
    const page::CHartEnumItem* pressurePoints;
    const page::CHartEnumItem* userPoints;
};
DisplayTexts TrimStateTexts(const TrimStateItems& items, const DisplayContext& ctx);

// The device name of config.ini: the long key, else the short one, else
// the text of "unknown".
std::string DeviceName(const page::CDeviceData& data, const DisplayContext& ctx);

}  // namespace review
