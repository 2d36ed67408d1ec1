// The dictionary source (standard.dict, GBK settings text) compiled as
// start-up compiles it, then loaded from what was compiled.
//
// Input: the source file.
//
// What must hold: the compiled form holds one record per text the compiler
// wrote (the section name, then KEY for LANGUAGE or CN and EN) and the reader
// reads all of it back; and the dictionary loaded from it passes
// CheckCompiledDictionary.
#include "dictionary/dct_records.h"
#include "dictionary/dictionary_files.h"
#include "dictionary_checks.h"
#include "fuzz_support.h"
#include "platform/core.h"
#include "platform/implementation_settings.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFolder() + "/standard.dict";
    fuzz::WriteWholeFile(path, std::span(data, size));
    const std::uint8_t shift = korvane::GetImplementationSettings().dictionaryShift;

    const std::vector<std::uint8_t> compiled = korvane::CompileDictionarySource(path, shift);
    const std::vector<std::string> records = korvane::dct::ReadAllRecords(compiled, shift);
    std::vector<std::uint8_t> again;
    for (const std::string& record : records) korvane::dct::AppendRecord(again, record, shift);
    FUZZ_CHECK(again == compiled, "the compiled dictionary does not read back whole: " +
                                      std::to_string(again.size()) + " of " + std::to_string(compiled.size()) +
                                      " bytes");
    fuzz::CheckCompiledDictionary(compiled, shift);
    return 0;
}
