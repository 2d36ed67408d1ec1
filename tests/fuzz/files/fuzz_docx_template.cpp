// The report templates (*.docx) of the template record page: a zip archive
// whose document, header and footer parts are XML.
//
// Input: the template file.
//
// What must hold: the reader never crashes; a template it takes yields
// paragraph texts that are UTF-8; a template it refuses gives a reason; the
// filler fills every template the reader takes (most inputs are refused by
// the reader at once; only the taken ones pay for the file work), and the
// report it writes reads back.
#include "fuzz_support.h"
#include "printinfo/report_docx.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const printinfo::DocxText text = printinfo::ReadDocxText(bytes);
    FUZZ_CHECK(text.ok || !text.error.empty(), "a refusal without a reason");
    for (const std::string& p : text.paragraphs) FUZZ_CHECK(IsValidUtf8(p), "a paragraph that is not UTF-8");
    if (!text.ok) return 0;

    const std::string dir = fuzz::ScratchFolder();
    const std::string in = dir + "/template.docx";
    const std::string out = dir + "/report.docx";
    std::ofstream(in, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::remove(out.c_str());
    const std::string failure = printinfo::FillDocx(in, {{"T001", "a&b<c>"}, {"TUNIT", "kPa"}}, out);
    FUZZ_CHECK(failure.empty(), "a template the reader takes that the filler refuses");
    FUZZ_CHECK(printinfo::ReadDocxFile(out).ok, "a filled report that cannot be read back");
    return 0;
}
