// What sets one sensor manual configuration page apart from another: its
// template, the radios it offers and the state each sensor kind puts the
// page in, how the excitation current is chosen and shown, the amplification
// tables, the write sequence of each kind, its pictures and texts.  A
// variant is data on the one page class; code only where a variant truly
// behaves differently (the device's float current, the computed
// amplification list, the output rate, the input-range label).
#pragma once

#include "common/code_text.h"
#include "platform/ui/dialog.h"
#include "sensorcfg/page_views.h"
#include "sensorcfg/sequences.h"

#include <array>
#include <cstdint>
#include <span>

namespace manualcfg {

using page::CodeText;
using page::CodeTextTable;
using sensorcfg::Kind;
using sensorcfg::Literal;
using sensorcfg::Placement;

// Controls of template 2000 (ids a variant leaves out are absent).
enum Control : int {
    kPresetList = 2013, kCurrentEdit = 2014, kReadButton = 2015, kGainList = 2016, kWriteButton = 2017,
    kTitle = 2018, kTopLine = 2019, kWorkGroup = 2020, kTypeGroup = 2021, kParamGroup = 2022, kPicture = 2023,
    kDiagramGroup = 2024, kCaption = 2025, kPresetLabel = 2026, kCurrentLabel = 2027, kGainLabel = 2028,
    kUnitLabel = 2029, kReEnterButton = 2030, kEnterNote = 2031,
    // The output-rate row, and the input-range label where the re-enter
    // button has another number.
    kRateLabel = 2032, kRateList = 2033, kRateNote = 2034, kRangeLabel = 2030,
    kCnReEnterButton = 4008, kCnEnterNote = 4009,
};
// The cursor over the current edit.
constexpr unsigned kCurrentEditCursor = 2006;

// How the page takes the excitation current.
enum class CurrentInput {
    PresetAndEdit,   // preset list 2013 fills edit 2014, which the write converts
    ReadOnlyEdit,    // edit 2014 only shows the device's current; nothing written
    List,            // a list whose code is written unchanged
};

// Where the amplification list of a state comes from.
enum class GainSource {
    Keep,           // the list keeps what it holds
    Table,          // `gain` (at 0.5 mA `gainAtHalfMilliamp` where given)
    FromCurrent,    // computed from the chosen excitation current
};

// The page's state for one sensor kind.
struct State {
    Kind kind;
    int workRadio;
    int typeRadio;
    std::array<int, 3> typesEnabled;
    sensorcfg::Diagram diagram;
    bool currentRows;   // enabled (variants that enable rows)
    bool gainRows;
    GainSource gainSource;
    CodeTextTable gain = {};
    CodeTextTable gainAtHalfMilliamp = {};
    std::span<const Placement> layout = {};
};

// A wiring picture: its bitmaps in the Chinese and the English set, and the
// caption key (or a literal's key).
struct Picture {
    sensorcfg::Diagram diagram;
    int chinese;
    int english;
    const char* captionKey;
};

// The input checks of a write, run on the user-interface thread before
// anything is sent; a check applies only where the sequence sends the value.
enum class Check {
    CurrentGiven,     // the edit holds a current (slot 1 from the edit)
    CurrentInRange,   // ... inside the variant's range
    CurrentChosen,    // the current list has a selection (slot 1 from the list)
    GainChosen,       // slot 2
    RateChosen,       // slot 3, where the rate comes from its list
};
// The slots a sequence's steps take.
constexpr std::uint8_t kCurrentSlot = 1, kGainSlot = 2, kRateSlot = 3;

// One kind's write: its sequence (in the frame of sensorcfg::RunSettingChain).
struct Write {
    Kind kind;
    sensorcfg::SettingChain chain;
};

// A text set on a control by key.
struct KeyText {
    int id;
    const char* key;
    bool colon;
};

struct Variant {
    const char* pageId;
    const DialogTemplate& (*dialogTemplate)();
    sensorcfg::Edition decoding;
    std::span<const State> states;
    std::span<const Picture> pictures;
    std::span<const Write> writes;
    std::span<const Check> checks;   // in the order they run
    sensorcfg::SettingsRead read;

    CurrentInput currentInput;
    int currentList = kPresetList;
    // Presets (or the list's entries) and, by position, the current each
    // sets into the edit.
    CodeTextTable presets = {};
    std::span<const double> presetMilliamps = {};
    // The current shown for the device's code (PresetAndEdit, ReadOnlyEdit).
    double (*shownCurrent)(int code, float deviceCurrent) = nullptr;
    // The code written for a typed current, and the range it must lie in.
    std::uint8_t (*codeForCurrent)(double milliamps) = nullptr;
    double minCurrent = 0.1, maxCurrent = 2.0;
    // The edit untouched since the last display writes the device's own code.
    bool resendsDeviceCode = false;
    // The preset list follows the device's code on display.
    bool presetFollowsCode = true;

    // The amplification list filled once at start (variants with one table).
    CodeTextTable initialGain = {};
    // Rows enabled and disabled by the states (else only shown, hidden, moved).
    bool statesEnableRows = true;
    // After a write that succeeded: the full display, or the write button only.
    bool showAfterWrite = true;
    // The write button follows the stored write-protect item, nothing sent.
    bool writeProtectFromItem = false;
    // The output-rate row (the front end with letter 'C').
    bool outputRate = false;
    // The input-range label beside the amplification (the low-current front end).
    bool rangeLabel = false;

    int enterNote = kEnterNote;
    int reEnterButton = kReEnterButton;
    std::span<const KeyText> texts = {};
    // Texts fixed in Chinese: the template's captions and these for every
    // box and caption key (none: the dictionary).
    std::span<const Literal> literals = {};
    const char* pageIdCaption = "Note";
    // The page's own Chinese font of this height instead of the language's (0: none).
    int chineseFontHeight = 0;
};

// The eight pages.
const Variant& BaseVariant();            // SnsrManuConfigPage02
const Variant& CompletionVariant();      // SnsrManuConfigPage05
const Variant& ComputedGainVariant();    // SnsrManuConfigPage08
const Variant& OutputRateVariant();      // SnsrManuConfigPage01
const Variant& ShownCurrentVariant();    // SnsrManuConfigPage03
const Variant& LowCurrentVariant();      // SnsrManuConfigPage04
const Variant& ChineseSixKindVariant();  // SnsrManuConfigPage06
const Variant& ChineseFiveKindVariant(); // SnsrManuConfigPage07

}  // namespace manualcfg
