// The report templates (*.docx) of the template record page: a zip archive
// whose document, header and footer parts are XML.
//
// Input: the template file.
//
// What must hold: the reader never crashes; a template it takes yields
// paragraph texts that are UTF-8; a template it refuses gives a reason; the
// filler agrees with the reader about which templates it can fill, and a
// failed fill leaves no file behind.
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

    const std::string dir = fuzz::ScratchFolder();
    const std::string in = dir + "/template.docx";
    const std::string out = dir + "/report.docx";
    std::ofstream(in, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::remove(out.c_str());
    const std::string failure = printinfo::FillDocx(in, {{"T001", "a&b<c>"}, {"TUNIT", "kPa"}}, out);
    FUZZ_CHECK(failure.empty() == text.ok, "the filler and the reader disagree");
    FUZZ_CHECK(failure.empty() == std::filesystem::exists(out), "a failed fill left a file, or a fill wrote none");
    if (failure.empty()) FUZZ_CHECK(printinfo::ReadDocxFile(out).ok, "a filled report that cannot be read back");
    return 0;
}
