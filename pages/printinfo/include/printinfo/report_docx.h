// The report document: a .docx template (a zip archive of XML parts) filled
// directly.  Keywords are searched in the document, header and footer parts
// in each paragraph's text with its runs joined, so a keyword split over
// runs (as word processors store text they have edited) is found; the
// replacement goes into the run where the keyword begins and keeps its
// formatting.  The template file itself is never changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printinfo {

struct Replacement {
    std::string keyword;
    std::string text;
};

// A template's paragraph texts (runs joined) of every searched part, or why
// it cannot be read.
struct DocxText {
    bool ok = false;
    std::string error;
    std::vector<std::string> paragraphs;
};
DocxText ReadDocxText(std::string_view bytes);
DocxText ReadDocxFile(const std::string& path);

// Which of `keywords` occur in the template (case-sensitive, anywhere in a
// paragraph).
std::vector<bool> KeywordsPresent(const DocxText& text, const std::vector<std::string>& keywords);

// Fills `templatePath` with the replacements, each replacing every
// occurrence (case-sensitive, not whole-word) in order, so a later keyword
// is also replaced inside an earlier replacement; writes a temporary file
// beside `outPath` and renames it there.  Empty on success, else why; a
// failure leaves no file behind and `outPath` as it was.
std::string FillDocx(const std::string& templatePath, const std::vector<Replacement>& replacements,
                     const std::string& outPath);

}  // namespace printinfo
