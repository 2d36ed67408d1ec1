// The compiled dictionary (standard.dct) as start-up reads it when no source
// lies beside the program.
//
// Input: the file.
//
// What must hold: see CheckCompiledDictionary.
#include "dictionary_checks.h"
#include "platform/implementation_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::CheckCompiledDictionary(std::span(data, size), korvane::GetImplementationSettings().dictionaryShift);
    return 0;
}
