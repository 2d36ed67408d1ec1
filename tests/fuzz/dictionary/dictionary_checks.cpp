/*
 * Takes compiled dictionary bytes through two paths and checks what must hold for whatever input.
 * First the records are read and written again, and must reproduce the bytes they came from. Then
 * the same bytes are loaded into the host's shared dictionary, and each key is looked up in both
 * languages, directly and through the page's fixed buffer.
 */
#include "dictionary_checks.h"

#include "dictionary/dct_records.h"
#include "dictionary/dictionary_files.h"
#include "fuzz_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fuzz {

namespace {

void CheckTexts(const korvane::TextDictionary& dictionary, std::string_view language) {
    for (const std::string& key : dictionary.SourceKeys()) {
        const std::string* text = dictionary.Find(key);
        FUZZ_CHECK(text != nullptr, "a loaded key is not found: " + key);
        FUZZ_CHECK(IsValidUtf8(*text), "a text that is not UTF-8 in " + std::string(language));
        for (int mode = 0; mode <= 2; ++mode)
            FUZZ_CHECK(IsValidUtf8(dictionary.Lookup(key, mode)), "a decorated text that is not UTF-8");
        // What a page receives through its fixed buffer.
        for (const int size : {1, 2, 3, 7, 64}) {
            // One guard byte follows the size the page announces: for size 3 the buffer has 4
            // bytes, and out[3] must still be 0x7F after the copy.
            std::vector<char> out(static_cast<std::size_t>(size) + 1, '\x7F');
            int english = -1;
            korvane::CopyTextForPage(key.c_str(), out.data(), size, &english);
            FUZZ_CHECK(out[static_cast<std::size_t>(size)] == '\x7F', "a text copied past the page's buffer");
            FUZZ_CHECK(IsValidUtf8(out.data()), "a text cut inside a character for a page");
        }
    }
}

}  // namespace

korvane::DictStatus CheckCompiledDictionary(std::span<const std::uint8_t> compiled, std::uint8_t shift) {
    using namespace korvane;
    // The records read, written again, are the bytes they were read from.
    const std::vector<std::string> records = dct::ReadAllRecords(compiled, shift);
    std::vector<std::uint8_t> again;
    for (const std::string& record : records) {
        FUZZ_CHECK(record.size() <= dct::kMaxRecordBytes && record.find('\0') == std::string::npos,
                   "a record the writer could not have written");
        dct::AppendRecord(again, record, shift);
    }
    // Only a prefix has to match, so bytes after the last record read are allowed. The size is
    // compared first because std::equal would otherwise read past the end of the input.
    FUZZ_CHECK(again.size() <= compiled.size() && std::equal(again.begin(), again.end(), compiled.begin()),
               "the records read are not the bytes they came from");

    TextDictionary& dictionary = HostDictionary();
    // The dictionary outlives this call, so it is emptied to keep an earlier input's keys out of
    // these checks.
    dictionary = TextDictionary{};
    const DictStatus status = LoadCompiledBytes(dictionary, compiled, shift);
    if (status == DictStatus::Loaded) {
        FUZZ_CHECK(!dictionary.SourceKeys().empty() && dictionary.SourceKeys().back() == "FILE_END",
                   "a dictionary without its end record reported loaded");
    } else {
        FUZZ_CHECK(!DictStatusText(status).empty(), "a refused dictionary without a message");
    }
    // Runs after a refused load too: keys that such a load leaves behind must still be found and
    // give valid text.
    for (const char* language : {"CN", "EN"}) {
        dictionary.SetLanguage(language);
        CheckTexts(dictionary, language);
    }
    return status;
}

}  // namespace fuzz
