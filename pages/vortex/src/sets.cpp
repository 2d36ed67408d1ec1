// The configuration sets: the built-in table, the set file beside the
// program and what a set puts into the page's fields.  The file's section
// and key names are the ones users' files already carry.
#include "vortex/frame.h"

#include "common/page_settings.h"
#include "common/str_printf.h"

#include "platform/checked_format.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

namespace vortex {

namespace {

// The flag in this section decides whether the sets in the file or the built-in ones apply.
// Loading and saving use the same constants, so changing a string here cuts off the values in
// existing files.
constexpr const char* kFlagSection = "H257配置信息V10";
constexpr const char* kFlagKey = "标志";
constexpr const char* kSetSectionFormat = "H257_V10配置%d";
constexpr const char* kOn = "打开";
constexpr const char* kOff = "关闭";

// Naming the keys of a half in a table lets one reader and one writer serve both gas and liquid.
struct HalfKeys {
    const char* channels[3];
    const char* lowerFlow;
    const char* gain;
    const char* k;
};
constexpr const char* kCaliberKey = "涡街口径";
constexpr HalfKeys kGasKeys{{"气体通道X1", "气体通道X2", "气体通道X3"}, "气体下限流量", "气体放大倍数", "气体K系数"};
constexpr HalfKeys kLiquidKeys{{"液体通道X1", "液体通道X2", "液体通道X3"}, "液体下限流量", "液体放大倍数", "液体K系数"};

// Section numbers run from 1 to kSetCount, while the arrays start at 0; callers pair section n
// with element n - 1.
std::string SetSection(int n) { return page::StrPrintf(kSetSectionFormat, n); }

// The table holds only what differs between calibers. Both halves share K and a gain of 500; gas
// has all three channels on, liquid only the first two. Caliber 50 thus gets lower flows of 35 for
// gas and 4.24 for liquid, with K 9100 in both.
VortexSets MakeDefaults() {
    struct Row {
        int caliber;
        float gasLower, liquidLower, k;
    };
    constexpr Row rows[kSetCount] = {
        {15, 3.2f, 0.38f, 350000.0f}, {20, 5.6f, 0.66f, 145000.0f}, {25, 9.0f, 1.05f, 80000.0f},
        {32, 15.0f, 1.74f, 35000.0f}, {40, 23.0f, 2.71f, 19000.0f}, {50, 35.0f, 4.24f, 9100.0f},
        {65, 61.0f, 7.16f, 4260.0f},  {80, 90.0f, 10.8f, 2300.0f},  {100, 140.0f, 17.0f, 1200.0f},
        {125, 220.0f, 26.0f, 580.0f}, {150, 300.0f, 38.0f, 345.0f}, {200, 550.0f, 67.0f, 145.0f},
        {250, 880.0f, 106.0f, 73.0f}, {300, 1250.0f, 153.0f, 43.0f}, {350, 1500.0f, 205.0f, 27.0f},
        {400, 1800.0f, 270.0f, 18.0f}, {450, 2000.0f, 340.0f, 13.0f}, {500, 2600.0f, 420.0f, 9.0f},
        {600, 3300.0f, 600.0f, 5.0f}};
    VortexSets sets{};
    for (int i = 0; i < kSetCount; ++i) {
        const Row& r = rows[i];
        sets[i].caliber = r.caliber;
        sets[i].gas = SetHalf{{1, 1, 1}, r.gasLower, 500, r.k};
        sets[i].liquid = SetHalf{{1, 1, 0}, r.liquidLower, 500, r.k};
    }
    return sets;
}

// Reads the numbers of one file.  A missing key (or an empty value) reads 0,
// as users' files have always been read; a value that is there must be a number, else the
// first such value is kept as the problem and the load is not used.
class NumberReader {
public:
    // Only a reference to the path is kept, so the string must outlive the reader.
    explicit NumberReader(const std::string& path) : path_(path) {}
    const std::optional<SetFileProblem>& Problem() const { return problem_; }

    // A bad value yields 0 and the reading carries on, so the returned number alone doesn't show a
    // failure. The caller has to look at Problem() before using anything it read.
    int Integer(const std::string& section, const char* key, std::int64_t low, std::int64_t high) {
        const std::string text = page::ReadIniString(section, key, path_, "");
        if (text.empty()) return 0;
        const page::TypedValue read = page::ReadTypedInteger(text, low, high);
        if (!read) Note(section, key, text, read);
        return read ? static_cast<int>(*read.value) : 0;
    }
    float Float(const std::string& section, const char* key) {
        const std::string text = page::ReadIniString(section, key, path_, "");
        if (text.empty()) return 0.0f;
        const page::TypedValue read = page::ReadTypedValue(text);
        if (!read) Note(section, key, text, read);
        return read ? static_cast<float>(*read.value) : 0.0f;
    }

private:
    void Note(const std::string& section, const char* key, const std::string& text, const page::TypedValue& read) {
        // Later problems are dropped, so the message names the first bad entry in reading order.
        if (!problem_) problem_ = SetFileProblem{path_, section, key, text, read};
    }
    const std::string& path_;
    std::optional<SetFileProblem> problem_;
};

SetHalf ReadHalf(NumberReader& numbers, const std::string& path, const std::string& section, const HalfKeys& keys) {
    SetHalf half;
    // Only the exact text of kOn switches a channel on; anything else counts as off.
    for (int c = 0; c < 3; ++c) half.channels[c] = page::ReadIniString(section, keys.channels[c], path) == kOn ? 1 : 0;
    half.lowerFlow = numbers.Float(section, keys.lowerFlow);
    // A gain above kLargestGain or below 0 is noted as a problem just like text that is no number.
    half.gain = numbers.Integer(section, keys.gain, 0, kLargestGain);
    half.k = numbers.Float(section, keys.k);
    return half;
}

// The counterpart of ReadHalf: it only adds keys to the save, and the caller commits them. Floats
// are written with six decimals, so 0.38 becomes 0.380000.
void SetHalfKeys(page::IniFileSave& save, const std::string& section, const HalfKeys& keys, const SetHalf& half) {
    for (int c = 0; c < 3; ++c) save.Set(section, keys.channels[c], half.channels[c] == 1 ? kOn : kOff);
    save.Set(section, keys.lowerFlow, page::StrPrintf("%f", static_cast<double>(half.lowerFlow)));
    save.Set(section, keys.gain, page::StrPrintf("%d", half.gain));
    save.Set(section, keys.k, page::StrPrintf("%f", static_cast<double>(half.k)));
}

}  // namespace

const VortexSets& DefaultVortexSets() {
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const VortexSets sets = MakeDefaults();
    return sets;
}

std::string VortexSetsPath() { return page::GetProgramDir() + "VortexParameters.ini"; }

bool ReadUserSetFlag(const std::string& path) {
    // Text that is no number gives 0 from atoi, so a missing or damaged flag selects the built-in
    // sets. Only a value of 1 selects the user's.
    return std::atoi(page::ReadIniString(kFlagSection, kFlagKey, path).c_str()) == 1;
}

std::optional<SetFileProblem> LoadVortexSets(const std::string& path, SetFileState& state) {
    std::error_code error;
    // An absent file is no problem: the state is left alone. The error_code overload keeps a
    // failed file query from throwing.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    // Everything is read into a separate object and copied over at the end, which is what makes it
    // possible to leave the caller's state intact when a number is bad.
    SetFileState read;
    read.userSets = ReadUserSetFlag(path);
    if (read.userSets) {
        NumberReader numbers(path);
        for (int n = 1; n <= kSetCount; ++n) {
            const std::string section = SetSection(n);
            VortexSet& set = read.user[n - 1];
            set.caliber = numbers.Integer(section, kCaliberKey, 0, std::numeric_limits<int>::max());
            set.gas = ReadHalf(numbers, path, section, kGasKeys);
            set.liquid = ReadHalf(numbers, path, section, kLiquidKeys);
        }
        // Nothing of a file with a bad number is used: the sets stay as they were.
        if (numbers.Problem()) return numbers.Problem();
    } else {
        // With the flag off the set sections are not read. The user sets already in memory are
        // carried over, so only the flag changes.
        read.user = state.user;
    }
    state = read;
    return std::nullopt;
}

std::string SetFileProblemText(const page::HostLink& link, const SetFileProblem& problem) {
    const std::string format = link.GetLangText("vortex_sets_bad_number");
    constexpr std::string_view kOwn =
        "The set file %s holds \"%s\" for %s of [%s]: not a number. The sets were not loaded.";
    // The order is fixed: path, text, key, section. A dictionary text has to take four strings in
    // this order, or it fails the match below.
    const korvane::FormatArg args[] = {std::string_view(problem.path), std::string_view(problem.text),
                                       std::string_view(problem.key), std::string_view(problem.section)};
    // A dictionary text of another shape falls back to the program's own.
    const bool fits = !format.empty() && korvane::FormatMatches(format, args);
    const std::string_view used = fits ? std::string_view(format) : kOwn;
    return korvane::CheckedFormat(used, args);
}

bool SaveVortexSets(const std::string& path, const VortexSets& sets) {
    page::IniFileSave save(path);
    for (int n = 1; n <= kSetCount; ++n) {
        const std::string section = SetSection(n);
        const VortexSet& set = sets[n - 1];
        save.Set(section, kCaliberKey, page::StrPrintf("%d", set.caliber));
        SetHalfKeys(save, section, kGasKeys, set.gas);
        SetHalfKeys(save, section, kLiquidKeys, set.liquid);
    }
    // The flag is committed together with the values, so saving the sets also puts them into use.
    save.Set(kFlagSection, kFlagKey, "1");
    return save.Commit();
}

bool RestoreDefaultSets(const std::string& path) {
    // Only the flag is set here. The next load sees 0 and skips the set sections, so the user's
    // values are ignored without being rewritten.
    return page::IniFileSave(path).Set(kFlagSection, kFlagKey, "0").Commit();
}

// K feeds three fields: the meter factor and the pulse coefficient take it directly, the pulse
// factor takes its reciprocal, which is 0 when K is 0.
SetFields FieldsOfSet(const VortexSet& set, bool gas) {
    const SetHalf& half = gas ? set.gas : set.liquid;
    SetFields f{};
    f.meterFactor = half.k;
    f.pulseCoefficient = half.k;
    f.pulseFactor = Reciprocal(half.k);
    f.maxGain = half.gain;
    f.lowerFlow = half.lowerFlow;
    // The upper flow isn't stored in a set; it is ten times the lower, so 3.2 gives 32.
    f.upperFlow = 10.0f * half.lowerFlow;   // in single precision, as the set holds it
    // The first channel is the highest bit: X1 is 4, X2 is 2 and X3 is 1. The built-in gas halves
    // give 7 and the liquid halves 6.
    f.channels = static_cast<std::uint8_t>((half.channels[0] == 1 ? 4 : 0) | (half.channels[1] == 1 ? 2 : 0) |
                                           (half.channels[2] == 1 ? 1 : 0));
    return f;
}

}  // namespace vortex
