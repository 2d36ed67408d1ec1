// A clone page is one engine and a variant: the variant is data only.  It
// names the page's parameter groups (check box, pictures, bar, settings key),
// how each group is read (requests, loops over point counts), which reply
// fields the page keeps (decode rows into numbered items), where the items
// stand in the clone block (block rows), how each group is written (frames
// whose bytes come from the block, read-backs, pauses, plausibility checks),
// and the page's texts, file and identity.
//
// A new clone page is a new Variant: its tables, one small plug-in file and
// nothing else.  Numbers in the tables are the wire's: selectors, data byte
// positions, block offsets.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace clonepage {

// An item of the page's table: a reply field kept as the reply's bytes.  An
// array is consecutive ids; `ItemId + i` is its element i.
using ItemId = int;

// One reply field stored into an item.  The element is
//   index * stride + (index2 * subStride + add)
// with index = data[indexAt] (0 when indexAt < 0) and index2 likewise; the
// field is stored only when the part in brackets is below subLimit (when
// subLimit is not 0), the element below `count` and the field inside the
// reply's byte count.
struct DecodeRow {
    std::uint8_t command;
    std::int16_t selector = -1;    // -1: any; else data[selectorAt] must equal it
    std::uint8_t selectorAt = 0;
    std::uint8_t at = 0;           // first data byte of the field
    std::uint8_t width = 1;        // bytes; 1..24
    ItemId item = 0;
    std::uint8_t count = 1;
    std::int8_t indexAt = -1;
    std::uint8_t stride = 1;
    std::int8_t index2At = -1;
    std::uint8_t subStride = 0;
    std::uint8_t add = 0;
    std::uint8_t subLimit = 0;
    std::uint8_t mask = 0xFF;      // one-byte fields: the bits kept
};

// How an item lands in the block (little-endian throughout).
enum class Field : std::uint8_t {
    Byte,    // the low byte of the item's integer
    U16,     // the low 16 bits
    U32,     // the integer (up to four reply bytes, most significant first)
    Float,   // the IEEE single of the reply, byte order reversed
    Raw,     // `width` bytes as received
};

// `count` elements of an item array at offset + step * i.
struct BlockRow {
    std::uint16_t offset;
    Field field;
    ItemId item;
    std::uint8_t count = 1;
    std::uint8_t step = 4;
    std::uint8_t width = 0;   // Raw only
};

// The identity head every block starts with after its group flags.
struct HeadLayout {
    std::uint16_t manufacturerAt;
    std::uint16_t deviceTypeAt;
    std::uint16_t deviceIdAt;
    std::uint16_t identityByteAt;       // identification byte 3 (the variant's code)
    std::uint16_t softwareRevisionAt;
    std::uint16_t identificationByte1At;
    ItemId identityByte;                // items of the identification read
    ItemId identificationByte1;
};

// A loop bound: a fixed count, or a count variable of the group's side.
struct Bound {
    std::int8_t var = -1;
    std::uint8_t fixed = 1;
};
inline constexpr Bound Fixed(std::uint8_t n) { return {-1, n}; }
inline constexpr Bound Var(int v) { return {static_cast<std::int8_t>(v), 0}; }

// --- reading -------------------------------------------------------------------------------

// A count the read side loops by, from an item as it stands when the loop
// starts: the item's value when in [lo, hi], else `fallback`; or, with
// `ceilOf` set, count variable `ceilOf` divided by `divisor`, rounded up.
struct ReadCount {
    ItemId item = 0;
    std::uint8_t lo = 0, hi = 0, fallback = 0;
    std::int8_t ceilOf = -1;
    std::uint8_t divisor = 1;
    // With `scaleOf` set: count variable `scaleOf` times `scale`, plus `plus`.
    std::int8_t scaleOf = -1;
    std::uint8_t scale = 1;
    std::uint8_t plus = 0;
};

// One request, repeated over `loop` (its index byte, from `index` on) and
// within each over `loop2` (its second index byte).  Count 0: a command
// without request data; otherwise the guard prefix, the selector and the two
// index bytes, the rest of the count zero.
struct ReadStep {
    std::uint8_t command;
    std::uint8_t count = 0;
    std::uint8_t selector = 0;
    std::uint8_t index = 0;
    std::uint8_t index2 = 0;
    Bound loop = Fixed(1);
    Bound loop2 = Fixed(1);
    bool plain = false;   // `count` request bytes, all zero, without guard prefix or selector
    bool selectorOnly = false;   // one request byte: the selector (the maker's parameter reads)
};

struct ReadProgram {
    std::vector<ReadStep> steps;
    // The bit of the function flags item that switches the group on; a group
    // switched off sends nothing and counts as read.
    std::int8_t enableBit = -1;
    std::int8_t barExtra = 0;     // the bar's range: the requests planned plus this
    std::int8_t shareExtra = 0;   // the host's progress share: the requests planned plus this
    // With `rangeVar` set, the bar's range and the share count from that
    // count variable (plus the extras) in place of the requests planned.
    std::int8_t rangeVar = -1;
};

// --- writing -------------------------------------------------------------------------------

// Where a frame byte comes from.  Block offsets move by `stride` per step of
// the first loop and `stride2` per step of the second.
enum class Src : std::uint8_t {
    Const,       // `value`
    Byte,        // block byte
    Complement,  // 255 minus the block byte
    Float,       // four bytes: the block's float, most significant first (offset -1: 0.0)
    Raw,         // `len` block bytes as they stand
    U24,         // three bytes: the low 24 bits of the block's 32-bit value, most significant first
    OrByte,      // block byte | block byte at `other`
    Loop,        // the first loop's index
    Loop2,       // the second loop's index
    Var,         // count variable `value`
    ReadBack,    // (read byte `value` & keep) | set | (block byte at `other` & fromMask)
    // Four bytes: the block's float, divided by 10 to the power `len` when
    // read byte `value` equals `set` (in double precision), sent as a single,
    // most significant byte first.
    ScaledFloat,
    // A byte of the implementation's settings: `value` 0 and 1 the guard
    // prefix's bytes, 2 and 3 the custom unit's text and value selectors,
    // 4 the channel block mark of the vortex amplifier's write.
    Setting,
};

struct Put {
    std::uint8_t at;
    Src src;
    std::int16_t off = 0;
    std::uint8_t value = 0;
    std::uint8_t len = 0;
    std::uint8_t stride = 0;
    std::uint8_t stride2 = 0;
    std::uint8_t keep = 0xFF;
    std::uint8_t set = 0;
    std::int16_t other = -1;
    std::uint8_t fromMask = 0;
};

struct WriteStep {
    std::uint8_t command;
    std::uint8_t count;
    std::vector<Put> puts;        // bytes 0 and 1 of the maker's commands are the guard prefix
    Bound loop = Fixed(1);
    Bound loop2 = Fixed(1);
    int pauseMs = 0;              // after the step
    bool readBack = false;        // keeps reply data bytes for ReadBack puts (see readBackFrom)
    bool viaHost = false;         // through the host's request buffer, not a prepared frame
    bool guarded = false;         // bytes 0 and 1 the guard prefix (as the maker's commands always have)
    std::uint8_t readBackFrom = 1;  // with readBack: the first reply data byte kept
    std::uint8_t readBackCount = 2;  // with readBack: how many it keeps (1 or 2); a reply without them fails the step
    // A frame of the group's point table: every looped step's frames are,
    // and a step outside the loop that carries the table's last values.
    bool point = false;
};

// A count the write side loops by, from the block: the byte at `offset` when
// in [lo, hi], else `fallback`; or `ceilOf` divided by `divisor`, rounded up.
struct WriteCount {
    std::int16_t offset = -1;
    std::uint8_t lo = 0, hi = 0, fallback = 0;
    std::int8_t ceilOf = -1;
    std::uint8_t divisor = 1;
};

// A plausibility check before the first frame: a count in range, or a
// series of floats strictly rising or falling.
struct Check {
    enum Kind : std::uint8_t { CountRange, Order } kind;
    const char* key;
    std::int16_t offset;            // the count's byte, or the series' first float
    std::uint8_t lo = 0, hi = 0;    // CountRange
    std::int8_t countVar = -1;      // Order: the series' length
    std::int8_t rowsVar = -1;       // Order: every row below this count ...
    std::uint8_t rowStride = 0;     // ... `rowStride` bytes apart
};

struct WriteProgram {
    std::vector<Check> checks;
    std::vector<WriteStep> steps;
    std::int8_t barExtra = 0;     // the bar's range: the frames planned plus this
    // A bar range of its own: barMul * count variable barVar + barAdd (when barVar >= 0).
    std::int8_t barVar = -1;
    std::uint8_t barMul = 0;
    std::uint8_t barAdd = 0;
};

// A group writes one or more stages; a stage runs `on` when its bit of the
// block byte at `flagsAt` is set (or always when flagsAt < 0), else `off`.
// A bit of 8 or more stands for the whole byte: `on` when it is not 0.
struct WriteStage {
    std::int16_t flagsAt = -1;
    std::uint8_t bit = 0;
    WriteProgram on;
    WriteProgram off;
    // `on` exactly when the byte equals this value (-1: by `bit`).
    std::int16_t equals = -1;
};

struct RangeRow;   // write_driver.h

struct WriteGroup {
    std::vector<WriteStage> stages;
    std::int16_t share = -1;      // the host's progress share; -1: the bar's range
    // Written by the range writer of the later pages (its conditional
    // frames and the sensor limits converted to the base unit), not by stages.
    const RangeRow* range = nullptr;
};

// --- the page ------------------------------------------------------------------------------

// A message of the page: dictionary keys, or texts fixed in Chinese
// (`literal`) on the pages that show no others.
struct PageText {
    const char* text;
    const char* caption;
    bool literal = false;
};
struct PageTexts {
    PageText nothingToRead{"err_sel_clone_parameters", "error"};
    PageText readDone{"note_read_clone_parameters_ok", "note"};
    PageText nothingToWrite{"err_sel_clone_items", "error"};
    PageText confirmWrite{"note_write_clone", "note"};
    PageText noTransmitter{"err_poll_transmitter", "error"};
    PageText otherKind{"format_device_type_not_match", "error"};   // formatted with six values
    PageText failed{"send_failed", "error"};
    // A failed read (none: `failed`), and the question before a read (none: no question).
    PageText readFailed{nullptr, nullptr};
    PageText confirmRead{nullptr, nullptr};
    // Formatted with the file's path.
    PageText fileOpenFailed{"err_open_file", "error"};
    PageText fileBadSum{"err_file_checksum", "error"};
    // The block head's refusals before a write, formatted with the value refused.
    PageText pvUnitRefused{"err_file_pv_unit", "error"};
    PageText manufacturerRefused{"err_file_manufacture", "error"};
    PageText deviceTypeRefused{"err_file_device_type", "error"};
    PageText longAddressRefused{"err_file_long_address", "error"};
    // A failed enter (none: as a failed read).
    PageText enterFailed{nullptr, nullptr};
};

struct Group {
    int index;                    // its present flag in the block, its place in the control arrays
    int box;
    int label;
    const char* iniKey;
    int readPicture;
    int writePicture;
    int bar;
    const char* name;             // the fixed name the "not read" refusal quotes
    ReadProgram read;
    WriteGroup write;
    // The "not read" refusal by a dictionary key (caption "error"); none:
    // the fixed Chinese text quoting `name`.
    const char* notReadKey = nullptr;
    // The "not read" refusal as a fixed Chinese text of its own (caption
    // "错误"), in place of the one quoting `name`.
    const char* notReadText = nullptr;
};

// A plausibility check of the block before the confirmation of a write, for
// a ticked group (and, with flagsAt >= 0, only when that bit of the block
// byte is set).  The check's key is a fixed Chinese text (caption "错误"),
// formatted with the count a CountRange check found.
struct FrontCheck {
    int group;
    std::int16_t flagsAt = -1;
    std::uint8_t bit = 0;
    Check check;
};

struct Variant {
    const char* pageId;           // the build-id box
    const char* modelText;        // file header and default file name
    bool fileNameWithDeviceId = true;   // the default file name: the model text, "_" and the device id
    const char* iniSection;
    std::uint16_t blockSize;
    std::uint16_t manufacturer;   // what CheckCloneData accepts
    std::uint16_t deviceType;
    // Groups in read and write order.
    std::vector<Group> groups;
    // The order the write's front checks the read pictures in (group indices).
    std::vector<int> frontOrder;
    int itemCount;
    ItemId functionFlags;         // the item whose bits switch groups on for reading
    std::vector<DecodeRow> decoders;
    HeadLayout head;
    std::vector<BlockRow> block;
    std::vector<ReadCount> readCounts;
    std::vector<WriteCount> writeCounts;
    // The enter's reads of the point counts: by a bit of the function flags,
    // the table number and the items that must all be read to skip it.
    struct EnterCount {
        std::uint8_t bit;
        std::uint8_t table;
        std::vector<ItemId> items;
    };
    std::vector<EnterCount> enterCounts;
    PageTexts texts;

    // --- what sets some pages apart (the defaults are ClonePage03's) ---
    // The enter runs the genuineness handshake first.
    bool handshake = true;
    // The read's start asks the function flags (202 selector 0) before the
    // identification read; its share of the host's progress.
    bool readFunctionFlags = true;
    int readBaseSteps = 4;
    // The write identifies the new transmitter by the identification read and
    // compares identification byte 3; false: by its command-0 reply alone,
    // comparing the software revision (universal revisions 5 and 7 only).
    bool identifyByFrame = true;
    // The default name of read-and-save, formatted with the device id
    // (none: the model text, "_" and the id).
    const char* fileNameFormat = nullptr;
    // The PV unit (block byte) a written block must carry, checked first.
    std::int16_t pvUnitAt = -1;
    std::vector<std::uint8_t> pvUnits;
    std::vector<FrontCheck> frontChecks;
    // The dialog's group rows and section labels, when not ClonePage03's:
    // each group's row (by its box), the section labels and rules (a rule has
    // no text) in place of ClonePage03's, and the captions set from the
    // dictionary (a colon appended where `colon`).
    struct Row {
        int box;
        int y;
    };
    struct Section {
        int id;
        int y;
        const char* text;   // nullptr: a horizontal rule
    };
    struct Caption {
        int id;
        const char* key;
        bool colon = false;
    };
    std::vector<Row> rows;
    std::vector<Section> sections;
    std::vector<Caption> captions;
    // A trim database under the program's folder whose row of the connected
    // transmitter a complete read copies into the block (none: no lookup).
    const char* trimDatabase = nullptr;
    // The write-all of the later pages (ClonePage07 .. 13): their messages,
    // identity fields, progress, action after each group and re-enabling
    // (none: ClonePage03's spine).  write_driver.h.
    const struct WriteDriver* driver = nullptr;
    // The framework's decoders of commands 238/239 and 128 the page carries
    // (page::CustomUnitFamily, page::ConstructionLayout; 0: none), so the
    // unit factors of its write read the framework's items.
    std::uint8_t customUnitFamily = 0;
    // Of those items, the ones after the factor the page uses
    // (page::UnitRecordTail bits); the block takes the record through the
    // page's rows, and the others are kept.
    unsigned customUnitTailUsed = ~0u;
    std::uint8_t constructionLayout = 0;
    // The framework's decoder of commands 164/165 (four display bytes); a
    // page whose instrument keeps fewer reads them with its own rows only.
    bool displayLines = true;
    // The enter: its progress total (0: the engine's), the handshake time
    // after which it steps, whether it reads the function flags when unread
    // and the custom unit (command 239, the guard prefix only) when unread.
    int enterSteps = 0;
    int quickHandshakeMs = 50;
    bool enterFunctionFlags = true;
    bool enterCustomUnit = false;
    // The read's start asks the custom unit (command 239) after the function flags.
    bool readCustomUnit = false;
    // The read's requests between command 0 and the identification read, in
    // place of the function flags read (none: as `readFunctionFlags` says).
    std::vector<ReadStep> headReads;
    // A page whose texts are fixed in Chinese: the template's captions stay,
    // in the Chinese page font, whatever the language.
    bool fixedTexts = false;
    // After a read and save the path edit keeps the file's path (else it ends empty).
    bool keepSavedPath = false;
    // Group labels a click on which leaves their box as it is (the others toggle it).
    std::vector<int> inertLabels;

    // --- the level and flow pages' differences ---
    // The read's progress total whatever is ticked (0: from the ticked groups).
    int readTotal = 0;
    // The read's start also reads the range (command 15) after the identification.
    bool readRangeFirst = false;
    // The enter first asks the service state (command 169 with two zero
    // bytes): then the controls are usable only while the state reported is
    // the accepted one.
    bool enterServiceQuery = false;
    // What the page keeps of command 169's reply: 0 nothing, 1 the write
    // protection, 2 the service query's fields as well.
    int command169 = 0;
    // A loaded file ticks and enables exactly the boxes of the groups it holds.
    bool presentGatesBoxes = false;
};

const Variant& ClonePage03();
const Variant& ClonePage04();
const Variant& ClonePage02();
const Variant& ClonePage07();
const Variant& ClonePage08();
const Variant& ClonePage09();
const Variant& ClonePage10();
const Variant& ClonePage05();
const Variant& ClonePage06();
const Variant& ClonePage12();
const Variant& ClonePage01();
const Variant& ClonePage11();
const Variant& ClonePage13();

// A page's own captions (its group and section labels), then the controls'
// captions every clone page's dialog has.
inline std::vector<Variant::Caption> WithCommonCaptions(std::vector<Variant::Caption> own) {
    const Variant::Caption common[] = {
        {13029, "read"},
        {13069, "write"},
        {13036, "read_from_transmitter", true},
        {13038, "clone_to_new_one", true},
        {13006, "select_all"},
        {13001, "read_transmitter"},
        {13030, "read_and_save"},
        {13031, "read_from_file"},
        {13021, "write"},
        {13043, "note_read_transmitter"},
        {13040, "note_read_save"},
        {13041, "note_read_file"},
        {13042, "note_write_to_new_one"},
        {3016, "enter_failed"},
        {3015, "resend"}};
    own.insert(own.end(), std::begin(common), std::end(common));
    return own;
}

}  // namespace clonepage
