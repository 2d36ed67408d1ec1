// The bilingual text dictionary in memory: keys in file order with their
// Chinese and English texts, the current language, and the whole-text
// translation table.  Filled once at start-up, read-only afterwards, so any
// thread may look texts up once start-up is over.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvane {

inline constexpr std::string_view kLanguageChinese = "CN";
inline constexpr std::string_view kLanguageEnglish = "EN";

// The outcome of loading; every value but Loaded has a message of its own.
enum class DictStatus {
    Loaded,
    CannotCreate,   // the compiled file could not be written
    NoCompiledFile, // no source and no compiled file
    BadFormat,      // the first record is not "LANGUAGE"
    BadCheck1,      // the last key is not "FILE_END"
    BadCheck2,      // the last Chinese text is not "success_end"
    BadCheck3,      // the last English text is not "SUCCESS_END"
};

// The text of the message shown for a status (Loaded has none), and its
// caption.  `path` fills the compiled file's name into CannotCreate's text.
std::string DictStatusText(DictStatus status, std::string_view path = {});
std::string DictStatusCaption(DictStatus status);

// The config.ini language value turned into "CN" or "EN": upper-cased, not
// trimmed; only "EN" selects English.
std::string NormaliseLanguage(std::string_view configValue);

class TextDictionary {
public:
    // Fills the dictionary from the records of a compiled file (UTF-8 texts):
    // "LANGUAGE", the source's language code, then triples of key, Chinese and
    // English text.  Entries read before a failed end check stay usable.
    DictStatus LoadRecords(const std::vector<std::string>& records);

    void SetLanguage(std::string_view configValue) { language_ = NormaliseLanguage(configValue); }
    const std::string& Language() const { return language_; }
    bool IsEnglish() const { return language_ == kLanguageEnglish; }

    // The plain text of `key` in the current language; nullptr when the
    // dictionary has no such key.
    const std::string* Find(std::string_view key) const;

    // The text decorated by `mode` (0 plain, 1 ":", 2 error prefix); the empty
    // text, undecorated, when the key is missing.
    std::string Lookup(std::string_view key, int mode = 0) const;

    // A whole text translated for the current language: unchanged in Chinese
    // and whenever the translation table has no entry for it.
    std::string TranslateText(std::string_view text) const;
    void AddTranslation(std::string from, std::string to);

    std::size_t Size() const { return entries_.size(); }
    const std::vector<std::string>& SourceKeys() const { return keyOrder_; }

private:
    struct Entry {
        std::string chinese;
        std::string english;
    };
    std::vector<std::string> keyOrder_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> firstIndex_;  // first entry of each key wins
    std::vector<std::string> translateFrom_;
    std::vector<std::string> translateTo_;
    std::string language_ = std::string(kLanguageChinese);
};

}  // namespace korvane
