// The temperature trim page kind without windows: the page's data table and
// the decoders of the maker's live-value, write and read commands (200, 201,
// 202), the point table the page shows, the trim database that keeps every
// transmitter's points, the point file of the standard values and the
// device sequences (enter read, table read, write, cancel, continue).
//
// Threads: the sequences and the database work run on the page's worker
// and return what the page is to show (a PageView); the checks and the
// questions run on the UI thread, with the controls snapshotted into a
// PointTable before a job starts.
#pragma once

#include "common/device_data.h"
#include "common/host_link.h"
#include "common/point_file.h"
#include "common/sqlite3_wrapper.h"
#include "common/typed_value.h"
#include "trimkit/trim_kit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace temptrim {

inline constexpr int kTempPoints = 7;
inline constexpr int kPresPoints = 5;

enum Task : int {
    kTaskEnter = 7,
    kTaskRead = 23,
    kTaskWrite = 24,
    kTaskCancel = 30,
    kTaskContinue = 31,
    kTaskStore = 40,   // the database update after a collection
};

// Controls of the page template.
enum Control : int {
    kTitle = 18215,
    kTopLine = 18259,
    kTempCountLabel = 18216,
    kTempCountCombo = 18551,
    kPresCountLabel = 18217,
    kPresCountCombo = 18026,
    kLoadButton = 18234,
    kSaveButton = 18250,
    kStateLabel = 18218,
    kStateEdit = 18198,
    kUnitLabel = 18240,
    kStdTempHead = 18251,
    kSnsrTempHead = 18252,
    kStdTempUnit = 18253,
    kSnsrTempUnit = 18258,
    kHintBitmap = 18274,
    kHint = 18230,
    kCollectHead = 18231,
    kCollectTempLabel = 18232,
    kCollectTempCombo = 18255,
    kCollectPresLabel = 18233,
    kCollectPresCombo = 18256,
    kOrderCollectButton = 18257,
    kContinueButton = 18030,
    kReadButton = 18028,
    kWriteButton = 18031,
    kCancelButton = 18254,
    kEnterFailedNote = 4009,
    kReEnterButton = 4008,
};
inline int StdPresEdit(int j) { return 18000 + j; }
inline int StdPresHead(int j) { return 18219 + j; }
inline int PresColumnHead(int j) { return 18235 + j; }
inline int StdTempEdit(int i) { return 18012 + i; }
inline int SnsrTempEdit(int i) { return 18365 + i; }
inline int GridEdit(int i, int j) {
    constexpr int kRowStart[7] = {18376, 18541, 18557, 18572, 18587, 18602, 18617};
    return kRowStart[i] + j;
}
inline int CollectButton(int i, int j) {
    constexpr int kFirstRow[5] = {18025, 18032, 18033, 18036, 18037};
    return i == 0 ? kFirstRow[j] : 18048 + 15 * (i - 1) + j;
}
// The point (row, column) of a collect button; nothing for another id.
std::optional<std::pair<int, int>> PointOfCollectButton(int id);

// Pictures and the cursor of the page.
inline constexpr unsigned kCollectUpBitmap = 18003;
inline constexpr unsigned kCollectDownBitmap = 18002;
inline constexpr unsigned kCollectDisabledBitmap = 18007;
inline constexpr unsigned kValueCursor = 18006;

// The maker's commands.
inline constexpr std::uint8_t kCmdLive = 200;
inline constexpr std::uint8_t kCmdWrite = 201;
inline constexpr std::uint8_t kCmdRead = 202;
inline constexpr std::uint8_t kLiveSelector = 4;
inline constexpr std::uint8_t kSubFlags = 0;
inline constexpr std::uint8_t kSubCounts = 1;
inline constexpr std::uint8_t kSubGain = 8;
inline constexpr std::uint8_t kSubTempPoint = 11;
inline constexpr std::uint8_t kSubStdPres = 12;
inline constexpr std::uint8_t kSubSnsrPres = 13;
inline constexpr std::uint8_t kSubStore = 249;
inline constexpr std::uint8_t kSubCommit = 254;
inline constexpr std::uint8_t kSubIdentification = 255;
// Bit 1 of the compensation flags: a compensation table is in effect.
inline constexpr std::uint8_t kCompensatedBit = 0x02;

// The page's data table.
class TempTrimData : public page::CDeviceData {
public:
    TempTrimData();
    page::CHartEnumItem CompensationFlags = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem CompensationOrder = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem CompTempPointCount = page::CHartEnumItem::Unsigned(1);
    page::CHartEnumItem CompPresPointCount = page::CHartEnumItem::Unsigned(1);
    page::CHartItem CompTempGain;
    page::CHartItem CompTempOffset;
    std::array<page::CHartItem, kTempPoints> CompSensorTemp{};
    std::array<page::CHartItem, kTempPoints> CompStdTemp{};
    std::array<page::CHartItem, kPresPoints> CompStdPres{};
    std::array<std::array<page::CHartItem, kPresPoints>, kTempPoints> CompSensorPres{};
    page::CHartEnumItem LiveStatusTemp = page::CHartEnumItem::Flags(1);
    page::CHartEnumItem LiveStatusPres = page::CHartEnumItem::Flags(1);
    page::CHartItem LiveSensorTemp;
    page::CHartItem LiveSensorPres;
    // Identification bytes 1 and 3 of the maker's identification read.
    page::CHartEnumItem& EmbedVersion() { return ConfigCodes[0]; }
    page::CHartEnumItem& SubVersion() { return ConfigCodes[1]; }
};

// The decoders of 200, 201 and 202, and the framework's decoders the page uses.
void InstallTempTrimDecoders(TempTrimData& data);

// --------------------------------------------------------- point table

// One value edit as a job needs it: its text and its value (nothing when
// empty or not a number), and why the typed-value rule refused it.
struct Cell {
    std::string text;
    std::optional<float> value;
    page::TypedValue typed;   // as CDDLEdit::ReadTyped read the edit
    bool Empty() const;
};

// The page's point table: counts (0: none chosen) and the edits.
struct PointTable {
    int temps = 0;
    int pres = 0;
    std::array<Cell, kTempPoints> stdTemp{};
    std::array<Cell, kTempPoints> snsrTemp{};
    std::array<Cell, kPresPoints> stdPres{};
    std::array<std::array<Cell, kPresPoints>, kTempPoints> grid{};
};

// The identity a record is kept under.
struct Identity {
    int manufacturer = 0;
    int deviceType = 0;
    int com0 = 0;
    int com1 = 0;
    int deviceNumber = 0;
    int embedVersion = 0;
    int subVersion = 0;
};
Identity IdentityOf(TempTrimData& data);

// ------------------------------------------------------------ database

// "<program folder>DataBase/TempTrimV1.db".
inline std::string DatabasePath(const std::string& programDir) { return programDir + "DataBase/TempTrimV1.db"; }

// What a database operation ran into, and how long it waits for a lock
// another program holds: the wrapper's, as for every page's database.
using DbResult = DatabaseOutcome;
using ::kDatabaseWaitMs;

// The folder and the file made when missing, the table made in a file
// without it; an error for a file that cannot be made or opened, that is no
// database, or whose table is not this page's.
DbResult CheckOrCreateDatabase(const std::string& path);
// The newest record of the transmitter (manufacturer, device type, device
// number), made when there is none; its number in `number`.
DbResult FindOrCreateRecord(const std::string& path, const Identity& id, int& number);
// The newest record matching all five identity fields; -1 when none.  Only
// records numbered 1 up to the int range are found.
DbResult FindRecord(const std::string& path, const Identity& id, int& number);
// Stores the table in the transmitter's record (made when missing).
DbResult UpdateRecord(const std::string& path, const Identity& id, const PointTable& table);
// A record as the page shows it.
struct StoredTable {
    int temps = -1;   // -1: NULL, or anything but a whole number of the int range
    int pres = -1;
    // Values: nothing for NULL, or for anything but a finite number.
    std::array<std::optional<double>, kTempPoints> stdTemp{};
    std::array<std::optional<double>, kTempPoints> snsrTemp{};
    std::array<std::optional<double>, kPresPoints> stdPres{};
    std::array<std::array<std::optional<double>, kPresPoints>, kTempPoints> grid{};
};
DbResult LoadRecord(const std::string& path, int number, StoredTable& out);

// ---------------------------------------------------------- point file

struct PointFile {
    int temps = 0;
    int pres = 0;
    std::vector<std::string> stdTemp;   // the first `temps` values
    std::vector<std::string> stdPres;   // the first `pres` values
};
// The file whole (2 .. 7 temperature and 1 .. 5 pressure points and every
// value the counts promise, each a number or empty: a point not filled in
// yet), or nothing with `refusal` saying what is wrong.
std::optional<PointFile> LoadPointFile(const std::string& path, page::PointFileRefusal& refusal);
// TPOINTS, PPOINTS, the seven TEMPVAL and five PRESVAL keys in one atomic
// write; other sections and keys stay.
bool SavePointFile(const std::string& path, int temps, int pres, const std::array<std::string, kTempPoints>& stdTemp,
                   const std::array<std::string, kPresPoints>& stdPres);

// ------------------------------------------------------------ the view

// What a sequence leaves for the page to show.
struct PageView {
    trimkit::ViewUpdate update;          // texts, values, enabling, page shown
    std::map<int, std::string> valueTexts;   // edits shown as typed (loaded records)
    std::map<int, int> comboCodes;    // count combos: item data to select (0: none)
    std::map<int, int> decimals;      // edit id -> decimals of its value (-1: automatic)
    bool refillCollectCombos = false;
    bool showTrimState = false;       // after a good enter or cancel
    std::optional<bool> writeControls;   // the continue's enabling of the page's buttons
};

// -------------------------------------------------------------- sequences

struct Context {
    TempTrimData& data;
    page::HostLink& link;
    const trimkit::TrimUi& ui;
    std::string databasePath;
};

// The error box of a failed database operation: the database in use by
// another program, or the wrapper's message.
void ShowDatabaseError(Context& c, const DbResult& db);

// The page as it shows the items (the trim state, the table from the items).
PageView TrimStateView(Context& c);
// The table emptied: no counts, every edit emptied and disabled.
void ClearTable(PageView& view);

int EnterRead(Context& c, PageView& view);
int ReadTable(Context& c, PageView& view);
// The checks of a write, in order; the message key (and the standard
// temperature of a grid row where the message names one) of the first that
// fails.  `temps`/`pres` of the table are the chosen counts (-1: a count
// without item data).
// A value that is no finite number, or past single precision, is told by
// the typed-value rule naming its edit (`typed` set, `key` empty).
enum class CellKind { StdTemp, SnsrTemp, StdPres, Grid };
struct CellRef {
    CellKind kind = CellKind::StdTemp;
    int row = 0;      // temperature point, from 0
    int column = 0;   // pressure point, from 0
};
struct Refusal {
    std::string key;
    std::optional<float> rowTemperature;
    std::optional<page::TypedValue> typed;
    CellRef cell{};
};
std::optional<Refusal> CheckWrite(const PointTable& table, int& tempOrder, int& presOrder);
// The write after its checks and the question: the database, the unit
// check, the table to the transmitter.
int WriteTable(Context& c, const PointTable& table, int tempOrder, int presOrder, PageView& view);
int CancelCompensation(Context& c, PageView& view);
int ContinueCalibration(Context& c, PageView& view);

// The record of the connected transmitter as the page shows it (values as
// typed); `result` 0 after a message.
PageView LoadRecordView(Context& c, int& result);
// The text of a pressure unit code ("0x%02X" for one the page has no name for).
std::string PressureUnitText(int code);

// The gain and offset the write sends.
std::pair<float, float> GainAndOffset(const PointTable& table);

}  // namespace temptrim
