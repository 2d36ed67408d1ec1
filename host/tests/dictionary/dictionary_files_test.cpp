/*
 * Tests the dictionary on disk, from source text through the compiled file to the lookups. A test
 * writes its files into a scratch folder, runs InitDictionary and then asks the lookup functions
 * what was loaded. That dictionary, the paths and the implementation settings are shared state
 * outside the fixture, so Init has to come before a lookup or a write. WriteCompiledDictionary
 * stores only what an earlier load from the source left pending. Message boxes go to a recorder,
 * which lets a test compare both status and message.
 */
#include "dictionary/dct_records.h"
#include "dictionary/dictionary_files.h"
#include "dictionary/text_keys.h"
#include "settings/startup_paths.h"
#include "settings/startup_settings.h"

#include "platform/core.h"
#include "platform/implementation_settings.h"
#include "protocol/failure_cause.h"

#include "read_only_folder.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include <unistd.h>

namespace korvane {
namespace {

// One message box call as recorded. Tests also count these, since a failure must be reported once
// and a good load not at all.
struct Shown {
    std::string text;
    std::string caption;
    unsigned type;
};

// The start-up paths are global, so SetUp points them at this test's own folder before anything is
// written. Files and recorded boxes last for the whole test, and a test that runs several cases
// must clear shown_ itself.
class DictionaryFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test here, before start-up paths are made from an empty folder name.
        ASSERT_FALSE(dir_.Path().empty());
        settings::SetStartupPaths(settings::MakeStartupPaths(dir_.Path()));
    }

    const settings::StartupPaths& Paths() const { return settings::GetStartupPaths(); }

    // Writes standard.dict from UTF-8 text, stored in GBK as shipped.
    void WriteSource(const std::string& utf8) { WriteBytes(Paths().dictSource, Utf8ToGbk(utf8)); }
    // Writes a config file with just the language section. The new language counts from the next
    // Init(), so call this first.
    void WriteConfig(const std::string& language)
    {
        WriteBytes(Paths().configIni, "[LANGUAGE]\r\nTYPE=" + language + "\r\n");
    }

    DictStatus Init() { return InitDictionary(Recorder()); }
    DictStatus Write() { return WriteCompiledDictionary(Recorder()); }

    // The returned function keeps a pointer to the fixture and must not be called after the test
    // ends. Its answer is always 1.
    MessageBoxFn Recorder()
    {
        return [this](const std::string& text, const std::string& caption, unsigned type) {
            shown_.push_back({text, caption, type});
            return 1;
        };
    }

    ScratchDir dir_;
    std::vector<Shown> shown_;
};

// A shared source whose entries each serve a test: "\\n" reaches the file as a backslash and an n
// and must become a line break, dup appears twice to show that the first one wins, and only_cn has
// no English text. Keep note and multi as the first two entries, because a test below finds them
// by record number.
const char* const kSource =
    "; test dictionary\n"
    "[LANGUAGE]\nKEY=CN\n"
    "[note]\nCN=提示\nEN=Note\n"
    "[multi]\nCN=第一行\\n第二行\nEN=first\\nsecond\n"
    "[dup]\nCN=第一个\nEN=first\n"
    "[dup]\nCN=第二个\nEN=second\n"
    "[中文键]\nCN=中文值\nEN=Chinese value\n"
    "[only_cn]\nCN=只有中文\n"
    "[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n";

TEST_F(DictionaryFiles, CompilesLoadsAndLooksUpInBothLanguages)
{
    WriteSource(kSource);
    struct Case { const char* config; const char* key; int mode; const char* expected; };
    // Mode 1 adds a colon and mode 2 puts the error word of the language in front. A missing key
    // stays empty in both modes, unlike DialogItemText, which still gives a colon. Lower-case "en"
    // counts as English, while an unknown or empty language falls back to Chinese.
    const Case cases[] = {
        {"CN", "note", 0, "提示"}, {"CN", "note", 2, "错误: 提示"}, {"CN", "multi", 0, "第一行\n第二行"},
        {"CN", "dup", 0, "第一个"}, {"CN", "中文键", 1, "中文值:"}, {"CN", "missing", 2, ""},
        {"CN", "only_cn", 0, "只有中文"},
        {"en", "note", 0, "Note"}, {"en", "note", 2, "Error: Note"}, {"en", "multi", 0, "first\nsecond"},
        {"en", "dup", 0, "first"}, {"en", "中文键", 0, "Chinese value"}, {"en", "missing", 1, ""},
        {"en", "only_cn", 0, ""},
        {"xx", "note", 0, "提示"}, {"", "note", 0, "提示"},
    };
    for (const auto& c : cases) {
        WriteConfig(c.config);
        ASSERT_EQ(Init(), DictStatus::Loaded);
        EXPECT_EQ(LookupText(c.key, c.mode), c.expected) << c.config << " " << c.key;
    }
    // Missing keys and texts are no reason for a message box.
    EXPECT_TRUE(shown_.empty());
}

TEST_F(DictionaryFiles, CompiledFileIsWrittenOnlyWhenAskedAndThenUsedWithoutTheSource)
{
    WriteSource(kSource);
    WriteConfig("EN");
    ASSERT_EQ(Init(), DictStatus::Loaded);
    EXPECT_FALSE(std::filesystem::exists(Paths().dictCompiled)) << "a second instance must not write it";
    ASSERT_EQ(Write(), DictStatus::Loaded);
    ASSERT_TRUE(std::filesystem::exists(Paths().dictCompiled));
    EXPECT_EQ(Write(), DictStatus::Loaded);  // nothing pending any more

    // The record form: shifted bytes, GBK texts.
    const std::string bytes = ReadBytes(Paths().dictCompiled);
    const std::uint8_t shift = GetImplementationSettings().dictionaryShift;
    const auto records = dct::ReadAllRecords(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), shift);
    // Two header records come first, then three per entry, so entry n starts at 2 + 3n: note fills
    // 2 to 4 and multi fills 5 to 7. Its Chinese text is therefore record 6 and its English one
    // record 7.
    ASSERT_GE(records.size(), 5u);
    EXPECT_EQ(records[0], "LANGUAGE");
    EXPECT_EQ(records[1], "CN");
    EXPECT_EQ(records[2], "note");
    EXPECT_EQ(records[3], Utf8ToGbk("提示"));
    EXPECT_EQ(records[4], "Note");
    EXPECT_EQ(records.back(), "SUCCESS_END");
    EXPECT_EQ(records[7], "first\nsecond");
    EXPECT_EQ(records[6], "\xB5\xDA\xD2\xBB\xD0\xD0\n\xB5\xDA\xB6\xFE\xD0\xD0");  // line break stored as LF

    // From here on a successful Init can only have read the compiled file.
    std::filesystem::remove(Paths().dictSource);
    ASSERT_EQ(Init(), DictStatus::Loaded);
    EXPECT_EQ(LookupText("multi"), "first\nsecond");
    EXPECT_EQ(LookupText("中文键"), "Chinese value");
    EXPECT_EQ(Write(), DictStatus::Loaded);  // no source: nothing to write
    // The status alone cannot tell a write from none, so the bytes are compared as well.
    EXPECT_EQ(ReadBytes(Paths().dictCompiled), bytes);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(DictionaryFiles, UnwritableFolderKeepsTheDictionaryInMemory)
{
    WriteSource(kSource);
    WriteConfig("CN");
    // An existing compiled file of another content must survive a failed write.
    WriteBytes(Paths().dictCompiled, "old");
    // Loaded while the folder can still be written, so that the new dictionary is pending when the
    // write is refused.
    ASSERT_EQ(Init(), DictStatus::Loaded);

    // A folder the system refuses (read-only, also for root); where none can
    // be made here, a folder that cannot exist.
    settings::StartupPaths paths = Paths();
    // Held in an optional so that reset() can end the read-only state before the checks on the
    // files.
    std::optional<test_support::ReadOnlyFolder> readOnly(std::in_place, dir_.Path());
    int refusal = readOnly->Refusal();
    if (!readOnly->Made()) {
        readOnly.reset();
        // config.ini is a plain file, so no path can lead through it and the system answers
        // ENOTDIR, even for root.
        paths.dictCompiled = dir_ / "config.ini/standard.dct";
        settings::SetStartupPaths(paths);
        refusal = ENOTDIR;
    }
    EXPECT_EQ(Write(), DictStatus::CannotCreate);
    readOnly.reset();
    ASSERT_EQ(shown_.size(), 1u);
    // The fixed text, then the system's own reason ("Read-only file system").
    EXPECT_EQ(shown_[0].text, "错误: 文件" + paths.dictCompiled + "打开失败!\n" + std::strerror(refusal));
    // The caption is "Error" although CN is set, whereas the load errors in the next test are
    // captioned in Chinese.
    EXPECT_EQ(shown_[0].caption, "Error");
    EXPECT_EQ(shown_[0].type, kMessageBoxIconError);
    EXPECT_EQ(LookupText("note"), "提示");
    std::filesystem::permissions(dir_.Path(), std::filesystem::perms::owner_all);
    // The path is made afresh because the global one may still point below config.ini.
    EXPECT_EQ(ReadBytes(settings::MakeStartupPaths(dir_.Path()).dictCompiled), "old");
    // No temporary file may stay behind after the refused write.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "temporary file left";
    }
}

// One damaged compiled file with the status and the exact message it must lead to. An empty
// message goes with a good load, where no box appears.
struct CorruptCase {
    const char* name;
    std::string compiled;  // bytes of standard.dct; there is no source
    DictStatus status;
    const char* message;
};

// Builds a well-formed compiled file with the shift the loader will use, so that a case fails for
// its content and not for a wrong shift.
std::string Records(std::initializer_list<std::string_view> texts)
{
    std::vector<std::uint8_t> out;
    for (auto t : texts) dct::AppendRecord(out, t, GetImplementationSettings().dictionaryShift);
    return std::string(out.begin(), out.end());
}

TEST_F(DictionaryFiles, CorruptCompiledFilesAreReportedNeverCrash)
{
    std::string random(5000, '\0');
    unsigned x = 12345;
    // The seed is fixed, so the bytes are the same in each run. Unsigned overflow is well defined,
    // and the shift by 16 avoids the low bits, which repeat quickly in such a generator.
    for (char& c : random) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    const std::string good = Records({"LANGUAGE", "CN", "note", "\xCC\xE1\xCA\xBE", "Note", "FILE_END",
                                      "success_end", "SUCCESS_END"});
    // The three checks fail in the order of the end entry: check 1 without its key, check 2
    // without its Chinese text, check 3 without its English one. Cutting 3 bytes from good removes
    // "ND" and the terminator, so the last record never ends and check 3 fails. The first 20 bytes
    // hold LANGUAGE (9 with its terminator), CN (3), note (5) and 3 bytes of the Chinese text, so
    // the garbage starts inside a record.
    const std::vector<CorruptCase> cases = {
        {"empty", "", DictStatus::BadFormat, "错误: dct文件格式错误!"},
        {"random bytes", random, DictStatus::BadFormat, "错误: dct文件格式错误!"},
        {"no terminator at all", std::string(3000, 'A'), DictStatus::BadFormat, "错误: dct文件格式错误!"},
        {"header only", Records({"LANGUAGE", "CN"}), DictStatus::BadCheck1, "错误: 文件校验1错误!"},
        {"cut in the last record", good.substr(0, good.size() - 3), DictStatus::BadCheck3, "错误: 文件校验3错误!"},
        {"cut after the end key", Records({"LANGUAGE", "CN", "note", "x", "Note", "FILE_END"}),
         DictStatus::BadCheck2, "错误: 文件校验2错误!"},
        {"garbage after a good start", good.substr(0, 20) + std::string(2000, '\x01'), DictStatus::BadCheck1,
         "错误: 文件校验1错误!"},
        {"good", good, DictStatus::Loaded, ""},
    };
    WriteConfig("CN");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, and a box left from the previous one would spoil the count.
        shown_.clear();
        WriteBytes(Paths().dictCompiled, c.compiled);
        EXPECT_EQ(Init(), c.status);
        if (c.status == DictStatus::Loaded) {
            EXPECT_TRUE(shown_.empty());
            EXPECT_EQ(LookupText("note"), "提示");
        } else {
            ASSERT_EQ(shown_.size(), 1u);
            EXPECT_EQ(shown_[0].text, c.message);
            EXPECT_EQ(shown_[0].caption, "错误");
            // Lookups must still work after a failed load, and a missing key gets no error word
            // even in mode 2.
            EXPECT_EQ(LookupText("missing", 2), "");
        }
    }
}

TEST_F(DictionaryFiles, CorruptOrMissingSourcesAreReportedNeverCrash)
{
    WriteConfig("CN");
    // raw marks bytes that go to the file as they are, since WriteSource would convert them from
    // UTF-8 to GBK.
    struct Case { const char* name; std::string source; bool raw; DictStatus status; };
    std::string binary(4000, '\0');
    // 7 and 256 have no common factor, so each run of 256 bytes contains every byte value once,
    // with zeros and line ends among them.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
    const std::vector<Case> cases = {
        {"no end section", "[LANGUAGE]\nKEY=CN\n[note]\nCN=提示\nEN=Note\n", false, DictStatus::BadCheck1},
        {"end section with wrong texts", "[LANGUAGE]\nKEY=CN\n[FILE_END]\nCN=x\nEN=SUCCESS_END\n", false,
         DictStatus::BadCheck2},
        {"no header", "[note]\nCN=提示\nEN=Note\n[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n", false,
         DictStatus::BadFormat},
        {"empty", "", false, DictStatus::BadFormat},
        {"binary", binary, true, DictStatus::BadFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown_.clear();
        if (c.raw) WriteBytes(Paths().dictSource, c.source);
        else WriteSource(c.source);
        const DictStatus status = Init();
        // The binary case is not held to its listed status, only to the rule below that a box
        // appears exactly when loading fails.
        if (!c.raw) {
            EXPECT_EQ(status, c.status);
        }
        EXPECT_EQ(shown_.size(), status == DictStatus::Loaded ? 0u : 1u);
    }
    // Entries read before a failed check are used.
    WriteSource("[LANGUAGE]\nKEY=CN\n[note]\nCN=提示\nEN=Note\n");
    EXPECT_EQ(Init(), DictStatus::BadCheck1);
    EXPECT_EQ(LookupText("note"), "提示");

    std::filesystem::remove(Paths().dictSource);
    // Both files have to go: without a source Init would turn to the compiled file.
    std::filesystem::remove(Paths().dictCompiled);
    shown_.clear();
    EXPECT_EQ(Init(), DictStatus::NoCompiledFile);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "错误: 未找到dct文件!");
    // The entry loaded a few lines above is gone, so a failed Init does not keep the earlier
    // dictionary.
    EXPECT_EQ(LookupText("note"), "");
}

TEST_F(DictionaryFiles, BrokenSourceNeverReplacesTheCompiledFile)
{
    WriteConfig("EN");
    WriteSource(kSource);
    ASSERT_EQ(Init(), DictStatus::Loaded);
    ASSERT_EQ(Write(), DictStatus::Loaded);
    const std::string good = ReadBytes(Paths().dictCompiled);

    // The empty source fails at the header and the other one lacks its end section, so both an
    // early and a late failure are covered.
    for (const std::string& broken : {std::string(""), std::string("[LANGUAGE]\nKEY=CN\n[note]\nCN=x\nEN=y\n")}) {
        WriteSource(broken);
        shown_.clear();
        EXPECT_NE(Init(), DictStatus::Loaded);
        EXPECT_EQ(shown_.size(), 1u);
        // A failed load leaves nothing pending, so this call succeeds without touching the file,
        // as the next line proves.
        EXPECT_EQ(Write(), DictStatus::Loaded);  // nothing written
        EXPECT_EQ(ReadBytes(Paths().dictCompiled), good);
    }
    // With the broken source gone, the compiled file from the first load is used again.
    std::filesystem::remove(Paths().dictSource);
    EXPECT_EQ(Init(), DictStatus::Loaded);
    EXPECT_EQ(LookupText("note"), "Note");
}

TEST_F(DictionaryFiles, OverlongTextsAreCutToTheLimit)
{
    WriteConfig("CN");
    // The limit counts GBK bytes. The 600 letters of the first text are cut to 511. The 300
    // characters of the second take 600 bytes, of which 511 have room for 255 whole ones (510
    // bytes), and the odd byte left is not filled with half a character. Lookups return UTF-8,
    // where each takes three bytes.
    WriteSource("[LANGUAGE]\nKEY=CN\n[long]\nCN=" + std::string(300, 'a') + std::string(300, 'b') +
                "\nEN=" + std::string(200, 'x') + "\n[cjk]\nCN=" + [] {
                    std::string s;
                    for (int i = 0; i < 300; ++i) s += "字";
                    return s;
                }() + "\nEN=y\n[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n");
    ASSERT_EQ(Init(), DictStatus::Loaded);
    EXPECT_EQ(LookupText("long").size(), 511u);
    EXPECT_EQ(LookupText("cjk").size(), 255u * 3);  // 255 characters of two GBK bytes each
}

TEST_F(DictionaryFiles, AKeyTooLongForTheCompiledFormIsLeftOutAndTheRestLoads)
{
    // No record of the compiled form holds more than dct::kMaxRecordBytes:
    // a longer key, compiled as it stands, ended the reading there and lost
    // every key after it.
    WriteConfig("EN");
    // One byte more than a record may hold, the shortest key that has to be left out.
    const std::string longKey(dct::kMaxRecordBytes + 1, 'k');
    WriteSource("[LANGUAGE]\nKEY=CN\n[" + longKey + "]\nCN=a\nEN=b\n[note]\nCN=c\nEN=Note\n"
                "[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n");
    ASSERT_EQ(Init(), DictStatus::Loaded);
    EXPECT_EQ(LookupText("note"), "Note");
    EXPECT_EQ(LookupText(longKey), "");
    EXPECT_TRUE(shown_.empty());
}

TEST_F(DictionaryFiles, PageTextCopyCutsToTheBuffer)
{
    WriteSource(kSource);
    for (const char* config : {"CN", "EN"}) {
        WriteConfig(config);
        ASSERT_EQ(Init(), DictStatus::Loaded);
        const bool english = std::string(config) == "EN";
        struct Case { const char* key; int outLen; std::string expected; };
        // outLen includes the closing zero. With 4 there is room for three bytes, which is "Not"
        // in English and exactly one Chinese character in UTF-8, and with 1 only the zero fits.
        const Case cases[] = {
            {"note", 64, english ? "Note" : "提示"},
            {"note", 4, english ? "Not" : "提"},  // never half a character
            {"note", 1, ""},
            {"missing", 64, ""},
            {"velmora", 64, ""},
        };
        for (const auto& c : cases) {
            char out[64];
            // Filled with a visible letter so that an empty result proves the function wrote the
            // closing zero itself.
            std::fill(std::begin(out), std::end(out), 'Z');
            int flag = -1;
            // The result is 1 for a missing key as well, so it does not tell whether a text was
            // found.
            EXPECT_EQ(CopyTextForPage(c.key, out, c.outLen, &flag), 1);
            EXPECT_EQ(std::string(out), c.expected) << c.key << " " << c.outLen;
            EXPECT_EQ(flag, english ? 1 : 0);
        }
        int flag = -1;
        // With no buffer and length 0 the call still sets the flag, so the language can be asked
        // for alone.
        EXPECT_EQ(CopyTextForPage("note", nullptr, 0, &flag), 1);
        EXPECT_EQ(flag, english ? 1 : 0);
    }
}

TEST_F(DictionaryFiles, ShippedDictionaryHasEveryHostKeyInBothLanguages)
{
    // Copied byte for byte, because the shipped file is already in GBK and WriteSource would
    // convert it a second time.
    WriteBytes(Paths().dictSource, ReadBytes(KORVANE_SOURCE_DIR "/runtime/standard.dict"));
    // This list is kept by hand: a new host key is only covered once it is added here.
    std::vector<std::string_view> keys = {
        keys::kNote, keys::kError, keys::kProgramIsRunning, keys::kErrSetCom, keys::kErrConnectTransmitter,
        keys::kErrFileOpen, keys::kErrMenuFile, keys::kErrNotFindFile, keys::kErrNotLoadFile, keys::kErrTwoProgram,
        keys::kFormatConRemove, keys::kSuccComReconnect, keys::kErrComReconnect, keys::kFormatErrOpenCom,
        keys::kErrComInUse, keys::kErrComAbsent, keys::kErrComNotSerial, keys::kComStateInUse,
        keys::kComStateAbsent, keys::kComStateNotSerial, keys::kComStateCannotOpen, keys::kErrComLost,
        keys::kErrComLostReopen, keys::kErrNoComSet,
        keys::kCom, keys::kComPort, keys::kComSet, keys::kFormatCom, keys::kFormatComSetting,
        keys::kFormatComSetting1, keys::kNoteComSetting, keys::kHartDev, keys::kDeviceState, keys::kDeviceType,
        keys::kDeviceAddr, keys::kHartVer, keys::kOffline, keys::kUnknown, keys::kConnected, keys::kPolling0,
        keys::kNotePolling0, keys::kPolling0To15, keys::kNotePolling0To15, keys::kTitlePoll, keys::kPoll,
        keys::kStop, keys::kConnect, keys::kCancel, keys::kOk, keys::kShortAddr, keys::kSelTransmitter,
        keys::kLanguageProbe, keys::kFormatString1, keys::kFormatString2,
    };
    // Link error keys come from their codes, 1 to 36, the range outside which LinkErrorTextKey
    // gives an empty key.
    for (int code = 1; code <= 36; ++code) keys.push_back(hart::LinkErrorTextKey(code));
    for (const char* config : {"CN", "EN"}) {
        WriteConfig(config);
        // On failure the text of the first recorded box is printed, as it names the check that
        // failed.
        ASSERT_EQ(Init(), DictStatus::Loaded) << (shown_.empty() ? "" : shown_[0].text);
        for (auto key : keys) EXPECT_FALSE(LookupText(key).empty()) << config << " " << key;
    }
    // The home page colours its labels by these exact texts.
    WriteConfig("CN");
    Init();
    EXPECT_EQ(LookupText(keys::kOffline), "离线");
    EXPECT_EQ(LookupText(keys::kUnknown), "未知");
    WriteConfig("EN");
    Init();
    EXPECT_EQ(LookupText(keys::kOffline), "Offline");
    EXPECT_EQ(LookupText(keys::kUnknown), "Unknown");
    // Texts cut to 29 characters on the status bar fit whole.
    EXPECT_LE(LookupText(keys::kNoteComSetting).size(), 29u);
    EXPECT_LE(LookupText(keys::kComPort).size(), 29u);
}

// Two page kinds that add the same key would silently shadow each other's
// text (the first one wins), so the shipped source names each key once.
TEST_F(DictionaryFiles, ShippedDictionaryDefinesEachKeyOnce)
{
    const std::string source = ReadBytes(KORVANE_SOURCE_DIR "/runtime/standard.dict");
    std::set<std::string> seen;
    std::size_t at = 0;
    while (at < source.size()) {
        // Searching bytes is sound although the file is GBK: the second byte of a GBK character is
        // 0x40 or higher, so it cannot be a line end. A last line without one runs to the end of
        // the file.
        std::size_t end = source.find('\n', at);
        if (end == std::string::npos) end = source.size();
        std::string line = source.substr(at, end - at);
        // Without this a line ending in CR LF would not end in "]" and its key would go unnoticed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            EXPECT_TRUE(seen.insert(line).second) << line << " is defined twice";
        at = end + 1;
    }
    // Guards against an empty pass: with no sections found, the check for duplicates would succeed
    // without having compared anything.
    EXPECT_GT(seen.size(), 100u);
}

TEST_F(DictionaryFiles, ShiftIsASettingOfTheImplementation)
{
    WriteSource(kSource);
    WriteConfig("EN");
    ImplementationSettings& settings = MutableImplementationSettings();
    // A copy, since settings refers to the global object that the next line changes.
    const ImplementationSettings saved = settings;
    settings.dictionaryShift = 0x91;
    ASSERT_EQ(Init(), DictStatus::Loaded);
    ASSERT_EQ(Write(), DictStatus::Loaded);
    // Forces the next Init to read the compiled file, which was written with the shift 0x91.
    std::filesystem::remove(Paths().dictSource);
    EXPECT_EQ(Init(), DictStatus::Loaded);
    EXPECT_EQ(LookupText("note"), "Note");
    // Restores the global value for later tests and at the same time makes the file on disk
    // unreadable: its header no longer decodes to the expected text.
    settings = saved;
    EXPECT_EQ(Init(), DictStatus::BadFormat);  // written with another shift
    EXPECT_EQ(LookupText("note"), "");
}

TEST_F(DictionaryFiles, FormattedLookupsAndTranslation)
{
    // The entry broken takes %s in Chinese but %d in English, so the one argument "COM3" fits the
    // first and not the second.
    WriteSource("[LANGUAGE]\nKEY=CN\n[format_com]\nCN=COM%d\nEN=COM%d\n"
                "[err_file_open]\nCN=无法打开文件：%s\nEN=Cannot open the file %s.\n"
                "[broken]\nCN=端口%s\nEN=Port %d\n"
                "[FILE_END]\nCN=success_end\nEN=SUCCESS_END\n");
    struct Case { const char* config; const char* key; std::string expected; };
    for (const char* config : {"CN", "EN"}) {
        WriteConfig(config);
        ASSERT_EQ(Init(), DictStatus::Loaded);
        const bool en = std::string(config) == "EN";
        EXPECT_EQ(LookupFormatted("format_com", {3}), "COM3");
        EXPECT_EQ(LookupFormatted("err_file_open", {"/a/b.men"}),
                  en ? "Cannot open the file /a/b.men." : "无法打开文件：/a/b.men");
        // A translation whose conversion does not fit is shown as it stands.
        EXPECT_EQ(LookupFormatted("broken", {"COM3"}), en ? "Port %d" : "端口COM3");
        EXPECT_EQ(LookupFormatted("missing", {1}), "");
        // A text the dictionary does not hold comes back unchanged, whereas a missing key in the
        // line above gives an empty text.
        EXPECT_EQ(TranslateText("压力"), "压力");
    }
}

TEST_F(DictionaryFiles, StartUpReadsTheImplementationSettingsFromConfigIni)
{
    const ImplementationSettings saved = GetImplementationSettings();
    // Has to come before InitStartupSettings, which is passed no folder.
    SetProgramFolderForTesting(dir_.Path());
    WriteSource(kSource);
    // Written directly because WriteConfig has no place for the IMPLEMENTATION section.
    WriteBytes(Paths().configIni, "[LANGUAGE]\nTYPE=EN\n[IMPLEMENTATION]\nDICT_SHIFT=0x33\n");
    EXPECT_EQ(settings::InitStartupSettings(Recorder()), DictStatus::Loaded);
    EXPECT_EQ(GetImplementationSettings().dictionaryShift, 0x33);
    EXPECT_EQ(GetLanguage(), "EN");
    EXPECT_EQ(LookupText("note"), "Note");
    ASSERT_EQ(Write(), DictStatus::Loaded);
    const std::string bytes = ReadBytes(Paths().dictCompiled);
    ASSERT_FALSE(bytes.empty());
    // The file starts with the record LANGUAGE, so its first byte is 'L' plus the shift, 0x4C +
    // 0x33 = 0x7F. This shows that the value from config.ini is also used for writing.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>('L' + 0x33));
    // The shift is global, and later tests expect the earlier value.
    MutableImplementationSettings() = saved;
}

}  // namespace
}  // namespace korvane
