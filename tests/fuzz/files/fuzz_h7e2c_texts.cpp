// The device menu library's own text file (H7E2C.ini in the program
// folder): the captions and warnings its pages show, as a translator or
// another copy of the program left them.
//
// Input: the file (GBK).
//
// What must hold: every text the library asks for is UTF-8 without a NUL,
// each backslash-n pair turned into a line break, and "Not found" where
// the file has no such key.
#include "fuzz_support.h"
#include "ini_checks.h"
#include "tables.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        const std::string f = fuzz::ScratchFolder() + "/program/";
        std::filesystem::create_directories(f);
        h7e2c::SetTextFileFolder(f);
        return f;
    }();
    const std::string path = folder + h7e2c::kTextFileName;
    fuzz::WriteWholeFile(path, std::span(data, size));
    fuzz::DateBack(path);
    const std::vector<std::string> keys = fuzz::Keys(h7e2c::kWarnSection, path);
    // The keys the pages ask for, and two around them.
    for (const int n : {1, 2, 3, 16, 17, 18, 19, 20, 21, 22}) {
        const std::string key = "H7E2CSTRING" + std::to_string(n);
        const std::string text = h7e2c::GetText(h7e2c::kWarnSection, key.c_str());
        FUZZ_CHECK(fuzz::IsValidUtf8(text), key + " is not UTF-8");
        FUZZ_CHECK(text.find('\0') == std::string::npos, key + " holds a NUL");
        FUZZ_CHECK(fuzz::NoEscapedBreak(text), "a backslash-n left in " + key);
        if (!fuzz::HasKey(keys, key))
            FUZZ_CHECK(text == "Not found", "a missing " + key + " that does not read \"Not found\"");
    }
    return 0;
}
