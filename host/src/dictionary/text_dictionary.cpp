/*
 * Turns a flat list of records into parallel key and entry vectors plus a hash index, then answers
 * text requests from them. LoadRecords fills the store and reports whether its end marker is
 * intact; Find picks the text of the current language, and Lookup decorates what Find returns.
 * Whole-text translation uses a separate pair of lists that loading does not touch.
 */
#include "dictionary/text_dictionary.h"

#include "dictionary/lookup_mode.h"

#include <algorithm>

namespace korvane {

namespace {
constexpr std::string_view kHeaderKey = "LANGUAGE";
constexpr std::string_view kEndKey = "FILE_END";
constexpr std::string_view kEndChinese = "success_end";
constexpr std::string_view kEndEnglish = "SUCCESS_END";
}  // namespace

std::string DictStatusText(DictStatus status, std::string_view path)
{
    switch (status) {
    case DictStatus::Loaded: return {};
    case DictStatus::CannotCreate: return "错误: 文件" + std::string(path) + "打开失败!";
    case DictStatus::NoCompiledFile: return "错误: 未找到dct文件!";
    case DictStatus::BadFormat: return "错误: dct文件格式错误!";
    case DictStatus::BadCheck1: return "错误: 文件校验1错误!";
    case DictStatus::BadCheck2: return "错误: 文件校验2错误!";
    case DictStatus::BadCheck3: return "错误: 文件校验3错误!";
    }
    return {};
}

std::string DictStatusCaption(DictStatus status)
{
    return status == DictStatus::CannotCreate ? "Error" : "错误";
}

std::string NormaliseLanguage(std::string_view configValue)
{
    std::string upper(configValue);
    // Converts ASCII letters only, whatever the locale: "en" becomes "EN", while " en" keeps its
    // space and so selects Chinese.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return upper == kLanguageEnglish ? std::string(kLanguageEnglish) : std::string(kLanguageChinese);
}

DictStatus TextDictionary::LoadRecords(const std::vector<std::string>& records)
{
    if (records.empty() || records[0] != kHeaderKey) return DictStatus::BadFormat;

    // records[1] is the source's language code; the language comes from config.ini.
    std::size_t i = 2;
    bool lastHasChinese = true;
    bool lastHasEnglish = true;
    const std::size_t before = entries_.size();
    // Rounds up so that a cut-off last triple is counted: 8 records leave 6 after the header,
    // giving 2 entries, and 9 leave 7, giving 3.
    const std::size_t coming = records.size() > i ? (records.size() - i + 2) / 3 : 0;
    entries_.reserve(entries_.size() + coming);
    keyOrder_.reserve(keyOrder_.size() + coming);
    firstIndex_.reserve(firstIndex_.size() + coming);
    while (i < records.size()) {
        const std::string& key = records[i];
        lastHasChinese = i + 1 < records.size();
        lastHasEnglish = i + 2 < records.size();
        Entry entry;
        if (lastHasChinese) entry.chinese = records[i + 1];
        if (lastHasEnglish) entry.english = records[i + 2];
        // emplace keeps the index of a key already present, so a repeated key still gets an entry
        // and counts in Size(), but Find returns the earlier one. This must run before the
        // push_back below, while entries_.size() is still the new entry's index.
        firstIndex_.emplace(key, entries_.size());
        keyOrder_.push_back(key);
        entries_.push_back(std::move(entry));
        i += 3;
    }

    if (keyOrder_.empty() || keyOrder_.back() != kEndKey) return DictStatus::BadCheck1;
    // The end check reads this call's last entry (none: empty texts).
    static const Entry kNone;
    // If a later call brings no triples, keyOrder_.back() is still the end key of the earlier load
    // and passes the check above; the empty entry then gives BadCheck2 instead of accepting old
    // data.
    const Entry& last = entries_.size() > before ? entries_.back() : kNone;
    if (!lastHasChinese || last.chinese != kEndChinese) return DictStatus::BadCheck2;
    if (!lastHasEnglish || last.english != kEndEnglish) return DictStatus::BadCheck3;
    return DictStatus::Loaded;
}

const std::string* TextDictionary::Find(std::string_view key) const
{
    const auto it = firstIndex_.find(std::string(key));
    if (it == firstIndex_.end()) return nullptr;
    const Entry& entry = entries_[it->second];
    // The pointer refers into entries_, so another LoadRecords may leave it dangling.
    return IsEnglish() ? &entry.english : &entry.chinese;
}

std::string TextDictionary::Lookup(std::string_view key, int mode) const
{
    const std::string* text = Find(key);
    if (text == nullptr) return {};
    return DecorateText(*text, mode, IsEnglish(), DecorationSide::Host);
}

std::string TextDictionary::TranslateText(std::string_view text) const
{
    if (!IsEnglish()) return std::string(text);
    // The two lists pair up by index, and the first match wins when a source text was added twice.
    for (std::size_t i = 0; i < translateFrom_.size(); ++i) {
        if (translateFrom_[i] == text) return translateTo_[i];
    }
    return std::string(text);
}

void TextDictionary::AddTranslation(std::string from, std::string to)
{
    translateFrom_.push_back(std::move(from));
    translateTo_.push_back(std::move(to));
}

}  // namespace korvane
