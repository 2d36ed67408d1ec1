// The template record page's logic without windows: the evaluation
// (largest errors with their tie-breaks, the class thresholds, the verdict,
// spreading), the interface data file (*.tpl) and the .docx filler on small
// documents made here.
#include "printinfo/points.h"
#include "printinfo/record_fields.h"
#include "printinfo/report_docx.h"
#include "printinfo/template_ids.h"

#include "platform/core.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace template_logic_test {

using namespace printinfo;
namespace fs = std::filesystem;

TEST(TemplateEvaluation, LargestErrorsKeepSignAndBreakTiesAsTheRecordDoes) {
    struct Case {
        const char* what;
        int groups;
        // Three pairs, one for each group, upward first and downward second. Slots of groups
        // beyond the count hold 9 or 5, larger than the expected results, so a function that read
        // them would return a wrong value instead of passing by luck.
        std::array<double, 6> e;
        double expected;
    };
    const Case cases[] = {
        {"downward wins equal magnitudes in a group", 1, {0.010, -0.010, 9, 9, 9, 9}, -0.010},
        {"upward larger", 1, {-0.020, 0.010, 0, 0, 0, 0}, -0.020},
        {"later groups ignored with one group", 1, {0.001, 0.0, 5, 5, 5, 5}, 0.001},
        {"the earlier group wins equal magnitudes", 2, {0.03, 0.0, -0.03, 0.0, 0, 0}, 0.03},
        {"a larger second group", 2, {0.01, 0.0, 0.0, -0.02, 0, 0}, -0.02},
        {"a larger third group", 3, {0.01, 0.0, 0.0, 0.02, -0.05, 0.0}, -0.05},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MaxAbsOfGroups(c.groups, c.e[0], c.e[1], c.e[2], c.e[3], c.e[4], c.e[5]), c.expected) << c.what;

    // Over rows the first of equal magnitudes is kept: 0.020 stands at index 1 and -0.020 at index
    // 3, so the answer is positive. This is the reverse of the rule inside a group.
    const double rows[] = {-0.010, 0.020, -0.005, -0.020};
    EXPECT_DOUBLE_EQ(MaxAbs(rows, 4), 0.020) << "the earlier of equal magnitudes";
    // A count of zero or below yields 0.0 without looking at the rows, so a caller with no points
    // needs no check of its own.
    EXPECT_DOUBLE_EQ(MaxAbs(rows, 0), 0.0);
    EXPECT_DOUBLE_EQ(MaxAbs(rows, -1), 0.0);
    // Groups beyond the count are ignored here too: the 0.9 in the unused slots would win if it
    // were looked at. With the groups counted in, the result is simply the largest value.
    EXPECT_DOUBLE_EQ(HysteresisOfGroups(1, 0.1, 0.9, 0.9), 0.1);
    EXPECT_DOUBLE_EQ(HysteresisOfGroups(2, 0.05, 0.1, 0.9), 0.1) << "the second group unless the first is larger";
    EXPECT_DOUBLE_EQ(HysteresisOfGroups(2, 0.2, 0.05, 0.9), 0.2);
    EXPECT_DOUBLE_EQ(HysteresisOfGroups(3, 0.2, 0.05, 0.3), 0.3);
    EXPECT_DOUBLE_EQ(HysteresisOfGroups(3, 0.2, 0.05, 0.1), 0.2);
}

TEST(TemplateEvaluation, AccuracyClassThresholds) {
    struct Case {
        double error, span;
        const char* expected;
    };
    const Case cases[] = {
        {0.05, 100, "0.05 级"},   {-0.05, 100, "0.05 级"}, {0.0751, 100, "0.1 级"}, {0.075, 100, "0.075 级"},
        {0.25, 100, "0.25 级"},   {0.5, 100, "0.5 级"},   {1.0, 100, "1.0 级"},   {1.5, 100, "1.5 级"},
        {1.6, 100, "未知"},       {0.01, 20, "0.05 级"} /* current: 0.01 mA of 20 */,
        {0.0, 0, "未知"} /* a zero span never divides */, {NAN, 100, "未知"},
    };
    for (const Case& c : cases) EXPECT_EQ(AccuracyClass(&c.error, 1, c.span), c.expected) << c.error << " / " << c.span;
    // The pointer stays valid although the count is 0. No rows means a largest error of 0, which
    // lands in the tightest class and not in the unknown one.
    const double none = 0;
    EXPECT_EQ(AccuracyClass(&none, 0, 100), "0.05 级");
}

// The arguments are the texts of the form's fields, not numbers, and both pairs must hold for a
// pass. Signs are dropped before comparing: a measured hysteresis of -0.2 fails against 0.1, while
// an error of -0.1 passes against -0.1. An empty limit therefore passes only a measured value of
// zero.
TEST(TemplateEvaluation, VerdictComparesMagnitudesAndEqualPasses) {
    struct Case {
        const char *allowedE, *measuredE, *allowedH, *measuredH, *expected;
    };
    const Case cases[] = {
        {"-0.1", "-0.1", "0.1", "0.05", "合格"},   {"0.1", "0.100001", "0.1", "0", "不合格"},
        {"0.1", "0.05", "0.1", "-0.2", "不合格"},  {"", "0.000000", "", "0.000000", "合格"},
        {"", "0.01", "", "0", "不合格"} /* an empty limit reads as 0 */,
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verdict(c.allowedE, c.measuredE, c.allowedH, c.measuredH), c.expected) << c.measuredE;
}

TEST(TemplateEvaluation, SpreadingIncludesBothEndsAndOnePointGetsTheLowValue) {
    // The step is the span divided by one less than the count: (100 - 0) / 4 = 25, and below (20 -
    // 4) / 4 = 4. A count of 1 would make that divisor zero, which is why one point is a case of
    // its own that gives the low value. The vectors are compared exactly, without a tolerance.
    EXPECT_EQ(SpreadValues(5, 0, 100), (std::vector<double>{0, 25, 50, 75, 100}));
    EXPECT_EQ(SpreadValues(5, 4, 20), (std::vector<double>{4, 8, 12, 16, 20}));
    EXPECT_EQ(SpreadValues(1, 7, 20), (std::vector<double>{7}));
    EXPECT_TRUE(SpreadValues(0, 0, 1).empty());
}

// Spot checks on both sides of the places where the numbering jumps. Up to index 117 the keyword
// and the field run in step, T118 with 1118. After that they do not: T121 belongs to 1134 and T130
// to 1129, so a field must be looked up in the table and not computed from its keyword.
TEST(TemplateTables, KeywordsAndStoredFields) {
    const auto& table = tpl::TemplateKeywordTable();
    ASSERT_EQ(table.size(), 134u);
    EXPECT_EQ(table[0].field, 1001);
    EXPECT_STREQ(table[0].keyword, "T001");
    EXPECT_STREQ(table[117].keyword, "T118");
    EXPECT_EQ(table[117].field, 1118);
    EXPECT_EQ(table[120].field, 1134);
    EXPECT_STREQ(table[120].keyword, "T121");
    EXPECT_STREQ(table[129].keyword, "NAME1");
    EXPECT_EQ(table[130].field, 1150);
    EXPECT_STREQ(table[133].keyword, "T130");
    EXPECT_EQ(table[133].field, 1129);
    // The theory column is written twice, as the record's list has it.
    EXPECT_EQ(tpl::InterfaceTextFields(true).size(), 59u);
    EXPECT_EQ(tpl::InterfaceTextFields(false).size(), 58u);
    EXPECT_EQ(tpl::HelpTexts().size(), 43u) << "statics 9166-9208";
}

// --- interface data files -------------------------------------------------------

class TemplateFiles : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time in separate folders.
    // The removal before creating matters because process ids are reused: files left by an earlier
    // run would upset tests that count what is in the folder.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("printtpl_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode keeps line ends and NUL bytes as stored, which the byte comparisons below need.
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next line can already read the file. What the file held before is replaced.
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path dir_;
};

// The ending is added only when ".tpl" occurs nowhere in the path. The search is case-sensitive,
// so ".TPL" gets a second ending, and it covers folder names, so a folder "a.tpl.d" is enough to
// leave the file without one.
TEST_F(TemplateFiles, InterfaceFileNameRule) {
    EXPECT_EQ(InterfaceFilePath("/a/record"), "/a/record.tpl");
    EXPECT_EQ(InterfaceFilePath("/a/record.tpl"), "/a/record.tpl");
    EXPECT_EQ(InterfaceFilePath("/a/record.TPL"), "/a/record.TPL.tpl") << "compared as written";
    EXPECT_EQ(InterfaceFilePath("/a.tpl.d/record"), "/a.tpl.d/record") << "anywhere in the path";
}

TEST_F(TemplateFiles, RoundTripKeepsChineseTextLineBreaksAndOtherKeys) {
    const std::string path = Path("r.tpl");
    // The file exists before the save, with one key that will be overwritten, one unknown key in
    // the same section and one foreign section. Saving has to merge into it: a writer that built
    // the file anew would lose 9999 and [MINE].
    Write(path, "[TEXT]\r\n1002=old\r\n9999=kept\r\n[MINE]\r\nx=1\r\n");
    InterfaceValues v;
    // The values cover the awkward cases: text outside ASCII, a line break, an empty text and -1
    // as a list without a selection. An empty text must come back empty, since only a missing key
    // reads as "0.000"; a missing list value reads as 0.
    v.texts = {{1002, "送检单位 ACME"}, {1003, "two\nlines"}, {1005, ""}};
    v.combos = {{1154, 2}, {1159, -1}};
    ASSERT_EQ(FieldGbkCannotHold(v), 0);
    ASSERT_TRUE(SaveInterfaceFile(path, v));
    EXPECT_EQ(ReadInterfaceText(path, 1002), "送检单位 ACME");
    EXPECT_EQ(ReadInterfaceText(path, 1003), "two\nlines");
    EXPECT_EQ(ReadInterfaceText(path, 1005), "");
    EXPECT_EQ(ReadInterfaceText(path, 9999), "kept");
    EXPECT_EQ(ReadInterfaceText(path, 1004), "0.000") << "a missing key";
    EXPECT_EQ(ReadInterfaceCombo(path, 1154), 2);
    EXPECT_EQ(ReadInterfaceCombo(path, 1159), -1);
    EXPECT_EQ(ReadInterfaceCombo(path, 1160), 0);
    // The raw bytes are searched as well, because a file wrongly written in UTF-8 could still
    // survive a round trip through the same code. The line break has to be stored as a backslash
    // and an n, or the second line would end up outside its key.
    const std::string bytes = Read(path);
    EXPECT_NE(bytes.find(Utf8ToGbk("送检单位")), std::string::npos) << "GBK in the file";
    EXPECT_NE(bytes.find("two\\nlines"), std::string::npos);
    EXPECT_NE(bytes.find("[MINE]"), std::string::npos);
}

// The check returns the id of the field that does not fit, or 0 when the texts fit, so that the
// page can name the field. The euro sign in 1004 passes; the emoji in 1003 does not.
TEST_F(TemplateFiles, TextGbkCannotHoldIsNamed) {
    InterfaceValues v;
    v.texts = {{1002, "ok"}, {1003, "emoji 😀"}, {1004, "€ too"}};
    EXPECT_EQ(FieldGbkCannotHold(v), 1003);
}

TEST_F(TemplateFiles, TruncatedOrForeignFilesLoadAsMissingKeys) {
    const std::string path = Path("bad.tpl");
    // None of these contents has a key 1003, so the default must come back whatever else is
    // broken. The explicit length 4 keeps the NUL byte in the string. For the list values only a
    // return without a crash is asked; the results are deliberately thrown away.
    for (const std::string& bytes : {std::string("[TEXT]\n1002=half"), std::string("[TEX"), std::string("\xff\xfe\x00\x01", 4),
                                    std::string("[COMBO]\n1154=abc\n1159=99999999999999999999\n")}) {
        Write(path, bytes);
        EXPECT_EQ(ReadInterfaceText(path, 1003), "0.000");
        (void)ReadInterfaceCombo(path, 1154);
        (void)ReadInterfaceCombo(path, 1159);
    }
    // A last line without a line end still counts: the value is read up to the end of the file.
    Write(path, "[TEXT]\n1002=half");
    EXPECT_EQ(ReadInterfaceText(path, 1002), "half");
}

// --- the .docx filler ------------------------------------------------------------------

const char* const kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// The body goes in as raw XML, which lets tests place tables, comments or empty paragraphs. The
// namespace declaration is needed, since a "w:" prefix without one is not valid namespaced XML.
std::string Document(const std::string& body) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") + kW +
           "><w:body>" + body + "</w:body></w:document>";
}
// Each string becomes a run with its own formatting, so passing "T0", "0", "1" builds a keyword
// split over three text elements, as word processors often leave it. The strings are not escaped:
// a caller must not pass "&" or "<".
std::string Para(std::initializer_list<const char*> runs) {
    std::string p = "<w:p>";
    for (const char* r : runs) p += std::string("<w:r><w:rPr><w:b/></w:rPr><w:t>") + r + "</w:t></w:r>";
    return p + "</w:p>";
}

// A zip with the given parts (name -> bytes).
std::string MakeZip(const std::string& path, const std::map<std::string, std::string>& parts) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, bytes] : parts) {
        // The last argument 0 leaves the bytes with the caller, and libzip reads them only in
        // zip_close. They must stay alive until then, which the reference to the map ensures. For
        // the same reason the return value of zip_close is the real test of whether the archive
        // was written.
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    return path;
}

std::string PartOf(const std::string& docx, const std::string& name) {
    int error = 0;
    zip_t* z = zip_open(docx.c_str(), ZIP_RDONLY, &error);
    // Failures come back as marker texts, so a failing comparison shows whether the archive or
    // only the part was absent.
    if (z == nullptr) return "<no zip>";
    zip_stat_t st;
    std::string out = "<no part>";
    if (zip_stat(z, name.c_str(), 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, name.c_str(), 0);
        // The buffer is sized from the archive's entry and filled by length, so parts with NUL
        // bytes such as the image come back whole.
        out.assign(st.size, '\0');
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

// Drops the ok flag and the error text; tests that need them call ReadDocxFile directly.
std::vector<std::string> ParagraphsOf(const std::string& docx) { return ReadDocxFile(docx).paragraphs; }

TEST_F(TemplateFiles, FillerFindsSplitKeywordsInTablesHeadersAndFooters) {
    const std::string body = Para({"Name: T0", "0", "1 end"}) +
                             "<w:tbl><w:tr><w:tc>" + Para({"cell T002"}) + "</w:tc></w:tr></w:tbl>" +
                             Para({"unit TUNIT and t001 stays"});
    const std::string header = std::string("<w:hdr ") + kW + ">" + Para({"head T", "003"}) + "</w:hdr>";
    const std::string footer = std::string("<w:ftr ") + kW + ">" + Para({"by NAME1"}) + "</w:ftr>";
    // The map hands the parts over in name order, so the footer precedes the header in the archive
    // although it is listed after it; the expected paragraphs below follow that order. The image
    // contains the bytes "T001" so that a filler working on every part would be caught damaging
    // it.
    const std::string tpl = MakeZip(Path("t.docx"), {{"[Content_Types].xml", "<Types/>"},
                                                     {"word/document.xml", Document(body)},
                                                     {"word/header1.xml", header},
                                                     {"word/footer2.xml", footer},
                                                     {"word/media/image1.png", std::string("\x89PNG\0T001", 9)}});
    const std::string before = Read(tpl);
    const std::vector<Replacement> reps{
        {"T001", "A&B <x>"}, {"T002", "测试"}, {"T003", "three"}, {"NAME1", "张三"}, {"TUNIT", "kPa"}};
    ASSERT_EQ(FillDocx(tpl, reps, Path("out.docx")), "");
    EXPECT_EQ(Read(tpl), before) << "the template never changes";
    EXPECT_EQ(ParagraphsOf(Path("out.docx")),
              (std::vector<std::string>{"Name: A&B <x> end", "cell 测试", "unit kPa and t001 stays", "by 张三",
                                        "head three"}));
    const std::string doc = PartOf(Path("out.docx"), "word/document.xml");
    EXPECT_NE(doc.find("A&amp;B &lt;x&gt;"), std::string::npos) << doc;
    EXPECT_NE(doc.find("<w:b"), std::string::npos) << "formatting kept";
    EXPECT_EQ(PartOf(Path("out.docx"), "word/media/image1.png"), std::string("\x89PNG\0T001", 9)) << "other parts as they were";
}

// Each replacement runs over the result of the ones before it. "[T001][T002]" first becomes "[x
// T002 y][T002]" and then "[x two y][two]", so a text typed into the form that contains a later
// keyword is replaced too. Within one replacement the search goes on after the inserted text, or
// "T001T001" would never finish.
TEST_F(TemplateFiles, FillerReplacesInTableOrderAlsoInsideEarlierReplacements) {
    const std::string tpl = MakeZip(Path("t.docx"), {{"word/document.xml", Document(Para({"[T001][T002]"}))}});
    ASSERT_EQ(FillDocx(tpl, {{"T001", "x T002 y"}, {"T002", "two"}}, Path("out.docx")), "");
    EXPECT_EQ(ParagraphsOf(Path("out.docx")), (std::vector<std::string>{"[x two y][two]"}));
    ASSERT_EQ(FillDocx(tpl, {{"T001", "T001T001"}}, Path("self.docx")), "") << "no endless replacement";
    EXPECT_EQ(ParagraphsOf(Path("self.docx")), (std::vector<std::string>{"[T001T001][T002]"}));
}

TEST_F(TemplateFiles, FillerWithoutKeywordsKeepsTheContent) {
    // The comment and the empty paragraph hold no text to replace, so they would be lost without
    // notice if the document were rebuilt from its paragraphs instead of edited in place.
    const std::string doc = Document(Para({"plain ", "text"}) + "<!-- note --><w:p/>");
    const std::string tpl = MakeZip(Path("t.docx"), {{"word/document.xml", doc}});
    ASSERT_EQ(FillDocx(tpl, {{"T001", "x"}}, Path("out.docx")), "");
    EXPECT_EQ(ParagraphsOf(Path("out.docx")), ParagraphsOf(tpl));
    EXPECT_NE(PartOf(Path("out.docx"), "word/document.xml").find("<!-- note -->"), std::string::npos);
}

TEST_F(TemplateFiles, BrokenTemplatesGiveAnErrorAndWriteNothing) {
    const std::string good = Document(Para({"T001"}));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The archives are built as files and read back as bytes, so that the loop can write any of
    // them under the one name bad.docx. The four files stay in the folder and count in the total
    // checked below.
    const std::string noDocument = Read(MakeZip(Path("nodoc.zip"), {{"word/other.xml", good}}));
    const std::string badXml = Read(MakeZip(Path("badxml.zip"), {{"word/document.xml", "<w:document><w:p>"}}));
    const std::string dtd = Read(MakeZip(
        Path("dtd.zip"), {{"word/document.xml", "<!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>"}}));
    const std::string whole = Read(MakeZip(Path("whole.zip"), {{"word/document.xml", good}}));
    const Case cases[] = {
        {"not a zip", "PK\x03\x04 not really"},
        {"a truncated zip", whole.substr(0, whole.size() / 2)},
        {"no document part", noDocument},
        {"malformed XML", badXml},
        {"a DTD", dtd},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        Write(Path("bad.docx"), c.bytes);
        // The target is filled anew for each case, so a case that damaged it cannot hide the next
        // one's result. It stands for an earlier report that a failed run must leave alone.
        Write(Path("out.docx"), "previous");
        EXPECT_NE(FillDocx(Path("bad.docx"), {{"T001", "x"}}, Path("out.docx")), "") << c.what;
        EXPECT_EQ(Read(Path("out.docx")), "previous") << c.what;
        EXPECT_FALSE(ReadDocxText(c.bytes).ok) << c.what;
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++files;
        // Six files are the four archives made above, bad.docx and out.docx. A seventh would be a
        // temporary that the failed run left behind.
        EXPECT_EQ(files, 6u) << c.what << ": no temporary file left";
    }
    EXPECT_NE(FillDocx(Path("missing.docx"), {}, Path("out2.docx")), "");
    EXPECT_FALSE(fs::exists(Path("out2.docx")));
}

TEST_F(TemplateFiles, KeywordsPresentUsesTheSameSearch) {
    // The runs join to "T121 and T001", with both keywords split between runs. The result has one
    // flag for each keyword asked, in the order asked, and case counts, as in the filler: "t121"
    // is not found.
    const std::string tpl = MakeZip(Path("t.docx"), {{"word/document.xml", Document(Para({"T1", "21 and T00", "1"}))}});
    const DocxText text = ReadDocxFile(tpl);
    ASSERT_TRUE(text.ok) << text.error;
    EXPECT_EQ(KeywordsPresent(text, {"T121", "T001", "T002", "t121"}), (std::vector<bool>{true, true, false, false}));
}

}  // namespace template_logic_test
