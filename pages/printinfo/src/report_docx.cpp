// The .docx filler is a Qt adapter: it reads and writes the XML parts with
// Qt's stream classes; the archive is libzip's.
#include "printinfo/report_docx.h"

#include "common/file_failure.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace printinfo {

namespace report_docx {

constexpr const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kDocumentPart = "word/document.xml";
// No part of a report template comes near this; a larger one is refused
// rather than inflated.
constexpr zip_uint64_t kMaxPartSize = 64u << 20;

// Discarding closes an archive without writing anything back, which suits the handles here because
// they are opened read-only.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// The index is the entry's position in the template archive. FillDocx uses it to replace the same
// entry in a byte-for-byte copy, where the positions are equal.
struct Part {
    zip_uint64_t index = 0;
    std::string name;
    QByteArray xml;
};

// Accepts the document part and names such as word/header1.xml or word/footer2.xml. At least one
// character must stand between prefix and extension, so word/header.xml is refused, and a further
// slash rules out files in subfolders. The characters between are not checked to be digits.
bool IsSearchedPart(std::string_view name) {
    if (name == kDocumentPart) return true;
    const auto numbered = [&](std::string_view prefix) {
        return name.substr(0, prefix.size()) == prefix && name.size() > prefix.size() + 4 &&
               name.substr(name.size() - 4) == ".xml" && name.find('/', prefix.size()) == std::string_view::npos;
    };
    return numbered("word/header") || numbered("word/footer");
}

ZipHandle OpenArchive(std::string_view bytes, std::string& error) {
    zip_error_t ze;
    zip_error_init(&ze);
    // The zero tells libzip not to take over the buffer. It reads from the caller's bytes, which
    // must outlive the returned handle.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    if (src == nullptr) {
        error = "not a zip archive";
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (z == nullptr) {
        // The archive owns the source only once opening has succeeded; after a failure it still
        // has to be freed here.
        zip_source_free(src);
        error = "not a zip archive";
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    return ZipHandle(z);
}

std::optional<QByteArray> ReadEntry(zip_t* z, zip_uint64_t index) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is checked before the buffer is allocated, so an entry with an unknown or excessive
    // size costs no memory.
    if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartSize)
        return std::nullopt;
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (f == nullptr) return std::nullopt;
    QByteArray data(static_cast<qsizetype>(st.size), '\0');
    // An empty entry skips the read and yields an empty array, which differs from the nullopt of a
    // failure. A short read counts as a failure too.
    const zip_int64_t got = st.size == 0 ? 0 : zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) return std::nullopt;
    return data;
}

// The searched parts, the document part first; empty with `error` set when
// the archive or a part cannot be read.
std::vector<Part> ReadParts(zip_t* z, std::string& error) {
    std::vector<Part> parts;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    bool haveDocument = false;
    for (zip_int64_t k = 0; k < count; ++k) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(k), 0);
        if (name == nullptr || !IsSearchedPart(name)) continue;
        std::optional<QByteArray> xml = ReadEntry(z, static_cast<zip_uint64_t>(k));
        if (!xml) {
            error = std::string("unreadable part ") + name;
            return {};
        }
        Part p{static_cast<zip_uint64_t>(k), name, std::move(*xml)};
        if (p.name == kDocumentPart) {
            haveDocument = true;
            // Headers and footers keep their archive order behind the document part, wherever that
            // part stands in the archive.
            parts.insert(parts.begin(), std::move(p));
        } else {
            parts.push_back(std::move(p));
        }
    }
    // A successful result always contains the document part, so callers can take an empty vector
    // as failure.
    if (!haveDocument) {
        error = "no document part";
        return {};
    }
    return parts;
}

// The text elements of a part in document order, each with its paragraph.
struct TextRun {
    // Numbered from 0 in the order the paragraphs open; negative for text outside any paragraph.
    int paragraph;
    std::string text;
};

bool IsWord(const QXmlStreamReader& r, const char* local) {
    return r.namespaceUri() == QLatin1String(kWordNamespace) && r.name() == QLatin1String(local);
}

// False for XML that is not well formed or that declares a DTD (a template
// never does; entities are not expanded).
bool ReadRuns(const QByteArray& xml, std::vector<TextRun>& runs, int& paragraphs) {
    QXmlStreamReader r(xml);
    // Paragraphs can nest, for instance through a text box, so the open ones form a stack. Text
    // after an inner paragraph belongs to the outer one again, giving numbers such as 0, 1, 0.
    std::vector<int> open;
    int loose = -1;
    std::optional<std::size_t> inText;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference: return false;
        case QXmlStreamReader::StartElement:
            if (IsWord(r, "p")) {
                open.push_back(paragraphs++);
            } else if (IsWord(r, "t")) {
                // Each text element gets an entry even if it stays empty, since WritePart matches
                // elements to entries by count. Loose text takes -1, -2 and so on, so that no two
                // loose elements are joined.
                runs.push_back({open.empty() ? loose-- : open.back(), {}});
                inText = runs.size() - 1;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (IsWord(r, "p") && !open.empty()) open.pop_back();
            else if (IsWord(r, "t")) inText.reset();
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one element's text in several pieces, hence the append.
            if (inText) runs[*inText].text += r.text().toString().toStdString();
            break;
        default: break;
        }
    }
    // The loop also ends on a parse error, so reaching the end does not by itself mean the XML was
    // well formed.
    return !r.hasError();
}

std::vector<std::string> JoinParagraphs(const std::vector<TextRun>& runs) {
    std::vector<std::string> texts;
    int current = 0;
    bool any = false;
    for (const TextRun& run : runs) {
        // Only neighbouring runs with the same number are joined, so an outer paragraph
        // interrupted by an inner one yields two texts. The flag is needed because the first
        // paragraph is number 0, which equals the initial value of current.
        if (!any || run.paragraph != current) {
            texts.emplace_back();
            current = run.paragraph;
            any = true;
        }
        texts.back() += run.text;
    }
    return texts;
}

// Replaces in one paragraph's runs: the joined text is searched, the
// replacement goes where the keyword begins and the keyword's characters
// leave the runs they were in.
void ReplaceInParagraph(std::vector<std::string*>& runs, const std::vector<Replacement>& replacements) {
    std::string joined;
    for (const std::string* r : runs) joined += *r;
    for (const Replacement& rep : replacements) {
        // An empty keyword would match at every position and the search below would never end.
        if (rep.keyword.empty()) continue;
        std::size_t from = 0;
        for (std::size_t pos; (pos = joined.find(rep.keyword, from)) != std::string::npos;) {
            // Turns the position in the joined text into a run and an offset. With runs "ab" and
            // "cd", position 2 moves on to offset 0 of the second run, so a keyword on a boundary
            // counts as starting in the later run.
            std::size_t run = 0, offset = pos;
            while (offset >= runs[run]->size() && run + 1 < runs.size()) offset -= runs[run++]->size();
            std::size_t left = rep.keyword.size();
            // Takes the keyword out of as many runs as it covers. For "Na" and "me: X" with
            // keyword "Name", two characters leave each run; inserting "Bob" then gives "Bob" and
            // ": X", and the new text sits in the first run.
            for (std::size_t k = run, o = offset; left > 0 && k < runs.size(); ++k, o = 0) {
                const std::size_t take = std::min(left, runs[k]->size() - o);
                runs[k]->erase(o, take);
                left -= take;
            }
            runs[run]->insert(offset, rep.text);
            // The joined text must change in step with the runs, or later positions would point at
            // the wrong characters.
            joined.replace(pos, rep.keyword.size(), rep.text);
            // Continue behind the inserted text, so a replacement that contains its own keyword is
            // not replaced again. Later entries in the list do search it, which makes their order
            // matter.
            from = pos + rep.text.size();
        }
    }
}

// The part with its text elements replaced by `texts` (document order);
// everything else is written as read.
QByteArray WritePart(const QByteArray& xml, const std::vector<TextRun>& before, const std::vector<TextRun>& after) {
    QByteArray out;
    QXmlStreamReader r(xml);
    QXmlStreamWriter w(&out);
    std::size_t next = 0;
    std::optional<std::size_t> inText;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            w.writeStartDocument(r.documentVersion().isEmpty() ? QStringLiteral("1.0") : r.documentVersion().toString(),
                                 r.isStandaloneDocument());
            break;
        case QXmlStreamReader::StartElement: {
            w.writeStartElement(r.qualifiedName().toString());
            // The reader reports namespace declarations apart from the attributes, so they have to
            // be written out separately. Writing them as plain attributes keeps the original
            // prefixes.
            for (const auto& ns : r.namespaceDeclarations())
                w.writeAttribute(ns.prefix().isEmpty() ? QStringLiteral("xmlns") : "xmlns:" + ns.prefix().toString(),
                                 ns.namespaceUri().toString());
            bool preserve = false;
            for (const auto& a : r.attributes()) {
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
                if (a.qualifiedName() == QLatin1String("xml:space")) preserve = true;
            }
            if (IsWord(r, "t")) {
                // Counts text elements by the same test as ReadRuns, so both lists must come from
                // ReadRuns on this same XML.
                inText = next++;
                const std::string& text = after[*inText].text;
                // Word drops spaces at the ends of a text element unless xml:space is set to
                // preserve. It is added only where a replacement changed the text and the element
                // has no such attribute, and it must be written before the characters, while the
                // start tag is still open.
                const bool edges = !text.empty() && (text.front() == ' ' || text.back() == ' ');
                if (!preserve && edges && text != before[*inText].text)
                    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                if (!text.empty()) w.writeCharacters(QString::fromStdString(text));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (IsWord(r, "t")) inText.reset();
            w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // The element's new text was already written at its start tag, so the old characters
            // are dropped.
            if (inText) break;
            if (r.isCDATA()) w.writeCDATA(r.text().toString());
            else w.writeCharacters(r.text().toString());
            break;
        case QXmlStreamReader::Comment: w.writeComment(r.text().toString()); break;
        case QXmlStreamReader::ProcessingInstruction:
            w.writeProcessingInstruction(r.processingInstructionTarget().toString(),
                                         r.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EndDocument: w.writeEndDocument(); break;
        default: break;
        }
    }
    return out;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file is not a read error and returns an empty string.
    if (in.bad()) return std::nullopt;
    return s.str();
}

}  // namespace report_docx

DocxText ReadDocxText(std::string_view bytes) {
    using namespace report_docx;
    DocxText result;
    ZipHandle z = OpenArchive(bytes, result.error);
    if (!z) return result;
    const std::vector<Part> parts = ReadParts(z.get(), result.error);
    if (parts.empty()) return result;
    for (const Part& p : parts) {
        std::vector<TextRun> runs;
        // Numbering restarts for each part, because runs of different parts are never joined.
        int paragraphs = 0;
        if (!ReadRuns(p.xml, runs, paragraphs)) {
            result.error = "malformed part " + p.name;
            // Drop the text gathered from earlier parts, so that a failed read does not return
            // half a document.
            result.paragraphs.clear();
            return result;
        }
        for (std::string& t : JoinParagraphs(runs)) result.paragraphs.push_back(std::move(t));
    }
    result.ok = true;
    return result;
}

DocxText ReadDocxFile(const std::string& path) {
    const std::optional<std::string> bytes = report_docx::ReadFileBytes(path);
    if (!bytes) return DocxText{false, "cannot open the file", {}};
    return ReadDocxText(*bytes);
}

// The result runs parallel to the keywords, and an empty keyword counts as absent. A keyword is
// found even when split over several runs of a paragraph, but not when it spans two paragraphs.
std::vector<bool> KeywordsPresent(const DocxText& text, const std::vector<std::string>& keywords) {
    std::vector<bool> present;
    for (const std::string& k : keywords) {
        bool found = false;
        for (const std::string& p : text.paragraphs)
            if (!k.empty() && p.find(k) != std::string::npos) found = true;
        present.push_back(found);
    }
    return present;
}

// Returns an empty string on success and a message otherwise. All parts are read and filled in
// memory first, so a bad template is reported before anything is written to disk.
std::string FillDocx(const std::string& templatePath, const std::vector<Replacement>& replacements,
                     const std::string& outPath) {
    using namespace report_docx;
    const std::optional<std::string> bytes = ReadFileBytes(templatePath);
    if (!bytes) return "cannot open the template";
    std::string error;
    std::vector<Part> parts;
    {
        ZipHandle z = OpenArchive(*bytes, error);
        if (!z) return error;
        parts = ReadParts(z.get(), error);
        if (parts.empty()) return error;
    }
    std::vector<QByteArray> filled;
    for (const Part& p : parts) {
        std::vector<TextRun> runs;
        int paragraphs = 0;
        if (!ReadRuns(p.xml, runs, paragraphs)) return "malformed part " + p.name;
        std::vector<TextRun> after = runs;
        // Group the runs by paragraph and replace within each.
        std::vector<std::string*> group;
        for (std::size_t k = 0; k < after.size(); ++k) {
            group.push_back(&after[k].text);
            // A group closes at the last run or where the paragraph number changes, the same
            // division that JoinParagraphs makes.
            if (k + 1 == after.size() || after[k + 1].paragraph != after[k].paragraph) {
                ReplaceInParagraph(group, replacements);
                group.clear();
            }
        }
        filled.push_back(WritePart(p.xml, runs, after));
    }

    // A copy of the template beside the target, its parts replaced, renamed
    // over the target only when complete.  Each failure notes the system's
    // reason (errno, or the one the archive library met) for the box.
    std::string temp = outPath + ".XXXXXX";
    // mkstemp writes the chosen name into temp, which the later open, rename and remove calls use.
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        page::NoteSaveError(errno);
        return "cannot create " + outPath;
    }
    // A short write need not set errno, so it is cleared to keep an older value from being
    // reported.
    errno = 0;
    const bool written = ::write(fd, bytes->data(), bytes->size()) == static_cast<ssize_t>(bytes->size());
    const int writeError = errno != 0 ? errno : ENOSPC;   // a short write: the disk took no more
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    // Deletes only the temporary file, so a file already at outPath stays as it was.
    const auto fail = [&](int error) {
        page::NoteSaveError(error);
        std::remove(temp.c_str());
        return "cannot write " + outPath;
    };
    if (!written) return fail(writeError);
    if (!closed) return fail(closeError);
    const auto systemError = [](zip_error_t* error) {
        return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    };
    int ze = 0;
    zip_t* z = zip_open(temp.c_str(), 0, &ze);
    if (z == nullptr) {
        // Save errno before the calls below can change it; it serves when libzip reports no system
        // error of its own.
        const int error = errno;
        zip_error_t opened;
        zip_error_init_with_code(&opened, ze);
        const int system = systemError(&opened);
        zip_error_fini(&opened);
        return fail(system != 0 ? system : error);
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // The source refers to the bytes in filled without copying them. They are read when the
        // archive is closed, so filled must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, filled[k].constData(), static_cast<zip_uint64_t>(filled[k].size()), 0);
        if (src == nullptr || zip_file_replace(z, parts[k].index, src, 0) != 0) {
            const int error = systemError(zip_get_error(z));
            // A successful replace hands the source to the archive; after a failed one it must be
            // freed here. The error is read first because it belongs to z, which is about to be
            // discarded.
            if (src != nullptr) zip_source_free(src);
            zip_discard(z);
            return fail(error);
        }
    }
    // The changes are written here, so a full disk may show up only now. A failed close leaves the
    // archive open, and it must still be discarded.
    if (zip_close(z) != 0) {
        const int error = systemError(zip_get_error(z));
        zip_discard(z);
        return fail(error);
    }
    if (std::rename(temp.c_str(), outPath.c_str()) != 0) return fail(errno);
    return {};
}

}  // namespace printinfo
