// docxtool: builds a .docx report template from a readable source, so the
// shipped templates are ours and can be reviewed as text.
//
//   docxtool SOURCE OUTPUT.docx
//
// Source lines (UTF-8); blank lines and lines starting with '#' are skipped:
//   header TEXT      the page header's paragraph
//   footer TEXT      the page footer's paragraph
//   title TEXT       a centred bold paragraph
//   p TEXT           a paragraph
//   row A | B | ...  a table row; consecutive rows make one table
// Text is written as it stands (XML-escaped); keywords are plain text.
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace docxtool {

// Works in one pass over the input, so the & of an entity just written is not escaped again. Bytes
// of multi-byte UTF-8 characters match no case and pass through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Once a first non-blank is found a last one must exist, so the length can't underflow. Including
// \r lets sources with CRLF endings parse the same.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The r prefix is needed for the r:id attributes with which the document refers to its header and
// footer.
const char* const kNs = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Text is escaped here, so callers must pass it raw. xml:space keeps leading and trailing blanks.
// The title size is in half points, so 32 means 16 pt.
std::string Paragraph(const std::string& text, bool title = false) {
    std::string p = "<w:p>";
    if (title) p += "<w:pPr><w:jc w:val=\"center\"/></w:pPr>";
    p += "<w:r>";
    if (title) p += "<w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr>";
    p += "<w:t xml:space=\"preserve\">" + Escape(text) + "</w:t></w:r></w:p>";
    return p;
}

// The width is in fiftieths of a percent, so 5000 is the full text width. Each cell holds a
// paragraph even when its text is empty, because a cell without one is not valid. Rows may differ
// in length; nothing pads them.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::string t = "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        t += std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
    t += "</w:tblBorders></w:tblPr>";
    for (const auto& row : rows) {
        t += "<w:tr>";
        for (const auto& cell : row) t += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr>" + Paragraph(cell) + "</w:tc>";
        t += "</w:tr>";
    }
    return t + "</w:tbl>";
}

// Holds finished WordprocessingML, not source text. The three strings stay apart because Write
// puts each in its own part of the package.
struct Source {
    std::string body, header, footer;
};

// Table rows are collected until another keyword or the end of input shows that the table is
// complete. Stops at the first unknown word, leaving s partly filled, so the result must not be
// used after false.
bool Parse(std::istream& in, Source& s) {
    std::vector<std::vector<std::string>> rows;
    const auto flush = [&] {
        // The empty paragraph keeps two tables apart. With row, header, row the header adds
        // nothing to the body, and Word would show the adjoining tables as one.
        if (!rows.empty()) s.body += Table(rows) + Paragraph("");
        rows.clear();
    };
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        // Skipped before flush is reached, so blank lines and comments between rows don't split a
        // table.
        if (t.empty() || t[0] == '#') continue;
        // Only a space ends the keyword; a tab after it would become part of the word. A keyword
        // alone gets an empty text, so a bare "p" makes an empty paragraph.
        const auto space = t.find(' ');
        const std::string word = t.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : Trim(t.substr(space + 1));
        if (word == "row") {
            std::vector<std::string> cells;
            std::size_t from = 0;
            for (std::size_t bar; (bar = rest.find('|', from)) != std::string::npos; from = bar + 1)
                cells.push_back(Trim(rest.substr(from, bar - from)));
            // What follows the last bar is a cell too, even when empty: "A | B |" gives A, B and
            // an empty cell, and a bare "row" gives one empty cell. A bar can't be part of a
            // cell's text.
            cells.push_back(Trim(rest.substr(from)));
            rows.push_back(std::move(cells));
            continue;
        }
        // Must come before the new paragraph is added, or the table would land after it.
        flush();
        if (word == "header") s.header += Paragraph(rest);
        else if (word == "footer") s.footer += Paragraph(rest);
        else if (word == "title") s.body += Paragraph(rest, true);
        else if (word == "p") s.body += Paragraph(rest);
        else {
            std::cerr << "line " << number << ": unknown word '" << word << "'\n";
            return false;
        }
    }
    // Writes out a table that ends the source, as no later keyword does it.
    flush();
    return true;
}

bool Add(zip_t* z, const char* name, const std::string& text) {
    // With 0 as the last argument libzip neither copies nor frees the buffer. The data is read in
    // zip_close, so text must stay alive and unchanged until then; a temporary must not be passed.
    zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
    if (src == nullptr) return false;
    const zip_int64_t index = zip_file_add(z, name, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add takes over the source only when it succeeds; after a failure it still
        // belongs to this function.
        zip_source_free(src);
        return false;
    }
    // A fixed time: the same source gives the same file.
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), 1262304000, 0);
    return true;
}

// Returns the exit code for main. The part names appear in the content types, in the relationships
// and in the Add calls, and must be changed together.
int Write(const Source& s, const std::string& out) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const std::string types =
        decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
               "<Override PartName=\"/word/header1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
               "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
               "</Types>";
    const std::string rels =
        decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
               "</Relationships>";
    // Relationship ids count per .rels file, so this rId1 is not the one above. They must match
    // the r:id values in the document's section properties.
    const std::string docRels =
        decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>"
               "</Relationships>";
    // The section properties have to be the last element of the body. Sizes are in twentieths of a
    // point: 11906 by 16838 is A4, 1134 is about 2 cm and 567 about 1 cm.
    const std::string document =
        decl + "<w:document " + kNs + "><w:body>" + s.body +
        "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/><w:footerReference w:type=\"default\" r:id=\"rId2\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" "
        "w:header=\"567\" w:footer=\"567\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    // The package always names a header and a footer part, so both are written even when the
    // source gives none, with an empty paragraph as content.
    const std::string header = decl + "<w:hdr " + kNs + ">" + (s.header.empty() ? Paragraph("") : s.header) + "</w:hdr>";
    const std::string footer = decl + "<w:ftr " + kNs + ">" + (s.footer.empty() ? Paragraph("") : s.footer) + "</w:ftr>";

    // An earlier output is gone from here on, even if writing fails later.
    std::remove(out.c_str());
    int error = 0;
    zip_t* z = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (z == nullptr) {
        std::cerr << "cannot create " << out << "\n";
        return 1;
    }
    const bool ok = Add(z, "[Content_Types].xml", types) && Add(z, "_rels/.rels", rels) &&
                    Add(z, "word/_rels/document.xml.rels", docRels) && Add(z, "word/document.xml", document) &&
                    Add(z, "word/header1.xml", header) && Add(z, "word/footer1.xml", footer);
    if (!ok || zip_close(z) != 0) {
        if (ok) zip_discard(z);
        std::cerr << "cannot write " << out << "\n";
        std::remove(out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace docxtool

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: docxtool SOURCE OUTPUT.docx\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot open " << argv[1] << "\n";
        return 1;
    }
    docxtool::Source s;
    // Parsing is complete before Write touches the output, so a source with an error leaves an
    // existing file as it was.
    if (!docxtool::Parse(in, s)) return 1;
    return docxtool::Write(s, argv[2]);
}
