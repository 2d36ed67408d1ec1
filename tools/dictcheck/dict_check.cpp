/*
 * Turns a parsed dictionary, its raw bytes and the keys used by sources into lists of readable
 * problems, where an empty list means none was found. CheckDictionary starts from the problems the
 * parser recorded and adds its own, so a caller needs only its result. CheckUses looks up just the
 * keys that sources use. Neither stops at the first problem.
 */
#include "dict_check.h"

namespace dictcheck {
namespace {

// Limits in GBK bytes, not characters: 511 bytes hold 255 two-byte characters and one ASCII one.
// The messages below spell out both numbers and must change with them.
constexpr std::size_t kMaxKeyBytes = 127;
constexpr std::size_t kMaxTextBytes = 511;

}  // namespace

std::vector<std::string> CheckDictionary(std::string_view bytes, const DictFile& dict)
{
    std::vector<std::string> problems = dict.problems;
    if (const std::size_t bad = FirstInvalidGbkByte(bytes); bad != std::string_view::npos) {
        problems.push_back("byte " + std::to_string(bad) + ": not GBK (the file must be saved in GBK)");
    }
    if (dict.order.empty() || dict.order.front() != "LANGUAGE") {
        problems.push_back("the first section must be [LANGUAGE]");
    }
    if (dict.order.empty() || dict.order.back() != "FILE_END") {
        problems.push_back("the last section must be [FILE_END]");
    } else {
        // at() finds the entry because the parser adds each name in `order` to `entries` too. If
        // [FILE_END] is repeated, this is its first section.
        const DictEntry& end = dict.entries.at("FILE_END");
        if (end.chinese != "success_end" || end.english != "SUCCESS_END") {
            problems.push_back("[FILE_END] must hold CN=success_end and EN=SUCCESS_END");
        }
    }
    for (const auto& [key, entry] : dict.entries) {
        const std::string where = "line " + std::to_string(entry.line) + ": [" + key + "] ";
        if (key.size() > kMaxKeyBytes) problems.push_back(where + "key longer than 127 bytes");
        if (entry.chinese.size() > kMaxTextBytes || entry.english.size() > kMaxTextBytes) {
            problems.push_back(where + "text longer than 511 bytes");
        }
        // [LANGUAGE] is held to the length limits above, but its two texts may differ in
        // conversions.
        if (key == "LANGUAGE") continue;
        if (ConversionSignature(entry.chinese) != ConversionSignature(entry.english)) {
            problems.push_back(where + "CN and EN have different printf conversions");
        }
    }
    return problems;
}

std::vector<std::string> CheckUses(const DictFile& dict, const std::vector<SourceUses>& sources)
{
    std::vector<std::string> problems;
    for (const SourceUses& source : sources) {
        for (const KeyUse& use : source.uses) {
            const std::string where = source.file + ":" + std::to_string(use.line) + ": text key \"" + use.key + "\" ";
            const auto it = dict.entries.find(use.key);
            if (it == dict.entries.end()) {
                problems.push_back(where + "is not in the dictionary");
                continue;
            }
            // A missing CN line and an empty `CN=` count alike; a key lacking both languages gives
            // two problems.
            if (!it->second.hasChinese || it->second.chinese.empty()) problems.push_back(where + "has no Chinese text (CN)");
            if (!it->second.hasEnglish || it->second.english.empty()) problems.push_back(where + "has no English text (EN)");
        }
    }
    return problems;
}

}  // namespace dictcheck
