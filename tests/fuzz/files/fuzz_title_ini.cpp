// Title.ini beside the program: the main window's title in each language,
// as an installer or a user writes it.
//
// Input: the file (GBK).
//
// What must hold: for either language the title is UTF-8 without a NUL,
// fits the host's 512-byte read, and is the program's own title exactly
// when the file gives none (no key, or an empty value).
#include "fuzz_support.h"
#include "ini_checks.h"
#include "settings/ini_values.h"
#include "settings/settings_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::settings;
    const std::string path = fuzz::ScratchFolder() + "/Title.ini";
    fuzz::WriteWholeFile(path, std::span(data, size));
    fuzz::DateBack(path);
    for (const char* language : {"CN", "EN"}) {
        const std::string title = ReadWindowTitle(path, language);
        FUZZ_CHECK(!title.empty(), "an empty title");
        FUZZ_CHECK(fuzz::IsValidUtf8(title), "a title that is not UTF-8");
        FUZZ_CHECK(title.find('\0') == std::string::npos, "a title holding a NUL");
        FUZZ_CHECK(fuzz::GbkBytes(title) <= kIniValueFileBytes, "a title longer than the read holds");
        const std::optional<std::string> value = fuzz::RawValue(kTitleSection, TitleKeyFor(language), path);
        FUZZ_CHECK((title == kDefaultTitle) == (!value || value->empty() || *value == kDefaultTitle),
                   "the program's own title where the file gives one, or the file's where it gives none");
    }
    return 0;
}
