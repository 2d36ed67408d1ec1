// The vortex pages' configuration-set file (VortexParameters.ini beside the
// program): the flag that makes the user's 19 sets the active ones, and the
// sets, as users and other copies of the program write them.
//
// Input: the file (GBK).
//
// What must hold: the user's sets are taken exactly when the flag's text
// reads as the whole number 1 and every value there is a number, and
// otherwise the sets held stay as they were (a value that is no number is
// named, its text as the file has it); every whole number of a set
// (caliber, gains) is the number its text writes, 0 where there is none; a
// channel is on (1) exactly when its text is "打开", else off (0); what a
// set puts into the page's fields is finite where the page divides by it;
// and the sets taken, saved by the set dialog, read back the same.
#include "common/page_settings.h"
#include "fuzz_support.h"
#include "ini_checks.h"
#include "vortex/frame.h"

#include <cmath>
#include <cstdio>

namespace {

using namespace vortex;

constexpr const char* kFlagSection = "H257配置信息V10";
constexpr const char* kFlagKey = "标志";

std::string Section(int n) { return "H257_V10配置" + std::to_string(n); }

// The number a key's text writes (the text as the pages read it: "0.000",
// so 0, where there is none).
int Whole(const std::string& path, const std::string& section, const char* key) {
    return fuzz::HeldWholeNumber(page::ReadIniString(section, key, path));
}

int Channel(const std::string& path, const std::string& section, const std::string& key) {
    return page::ReadIniString(section, key, path) == "打开" ? 1 : 0;
}

void CheckHalf(const SetHalf& half, const std::string& path, const std::string& section, const char* medium) {
    const std::string m(medium);
    for (int c = 0; c < 3; ++c)
        FUZZ_CHECK(half.channels[c] == Channel(path, section, m + "通道X" + std::to_string(c + 1)),
                   "a channel of " + section + " not as its text says");
    FUZZ_CHECK(half.gain == Whole(path, section, (m + "放大倍数").c_str()),
               "the " + m + " gain of " + section + " is " + std::to_string(half.gain) + ", not the number written");
}

// A float as the set dialog writes it ("%f") and reads it back.
bool SameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::fabs(a - b) <= 1e-6f + 2 * std::numeric_limits<float>::epsilon() * std::fabs(a);
}

bool SameHalf(const SetHalf& a, const SetHalf& b) {
    return a.channels == b.channels && a.gain == b.gain && SameFloat(a.lowerFlow, b.lowerFlow) && SameFloat(a.k, b.k);
}

VortexSets Marked() {
    VortexSets sets = DefaultVortexSets();
    for (VortexSet& set : sets) set.caliber = -7;
    return sets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFolder() + "/VortexParameters.ini";
    const std::string saved = fuzz::ScratchFolder() + "/saved.ini";
    fuzz::WriteWholeFile(path, std::span(data, size));
    fuzz::DateBack(path);

    SetFileState state;
    state.user = Marked();
    const std::optional<SetFileProblem> problem = LoadVortexSets(path, state);
    const bool flag = Whole(path, kFlagSection, kFlagKey) == 1;
    FUZZ_CHECK(ReadUserSetFlag(path) == flag, "the flag read alone differs");
    if (problem) {
        FUZZ_CHECK(flag, "a value told as no number where the sets are not read");
        FUZZ_CHECK(problem->text == page::ReadIniString(problem->section, problem->key, path, ""),
                   "the value told is not the text of " + problem->key + " in " + problem->section);
        FUZZ_CHECK(!problem->read, "a value told as no number that reads as one");
    }
    FUZZ_CHECK(state.userSets == (flag && !problem), "the user's sets taken or left against the flag's text");
    if (!state.userSets) {
        const VortexSets kept = Marked();
        for (int n = 0; n < kSetCount; ++n)
            FUZZ_CHECK(state.user[n].caliber == kept[n].caliber, "the sets held changed though none was taken");
        return 0;
    }
    for (int n = 1; n <= kSetCount; ++n) {
        const VortexSet& set = state.user[n - 1];
        const std::string section = Section(n);
        // One set's texts read again by each input (all of them are read
        // again by the save's round trip below).
        if (n == 1 + static_cast<int>(size % kSetCount)) {
            FUZZ_CHECK(set.caliber == Whole(path, section, "涡街口径"), "the caliber of " + section + " is " +
                                                                         std::to_string(set.caliber) +
                                                                         ", not the number written");
            CheckHalf(set.gas, path, section, "气体");
            CheckHalf(set.liquid, path, section, "液体");
        }
        for (const bool gas : {true, false}) {
            const SetFields f = FieldsOfSet(set, gas);
            FUZZ_CHECK(std::isfinite(f.pulseFactor), "a pulse factor that is not finite");
            FUZZ_CHECK(f.channels <= 7, "a channel byte beyond X1 to X3");
        }
    }

    std::remove(saved.c_str());
    FUZZ_CHECK(SaveVortexSets(saved, state.user), "a save to the scratch folder failed");
    fuzz::DateBack(saved);
    SetFileState again;
    LoadVortexSets(saved, again);
    FUZZ_CHECK(again.userSets, "saved sets are not the active ones");
    for (int n = 0; n < kSetCount; ++n) {
        const VortexSet& a = state.user[n];
        const VortexSet& b = again.user[n];
        FUZZ_CHECK(a.caliber == b.caliber && SameHalf(a.gas, b.gas) && SameHalf(a.liquid, b.liquid),
                   "set " + std::to_string(n + 1) + " reads back otherwise after a save");
    }
    return 0;
}
