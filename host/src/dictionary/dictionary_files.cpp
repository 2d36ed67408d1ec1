#include "dictionary/dictionary_files.h"

#include "dictionary/dct_records.h"
#include "settings/ini_values.h"
#include "settings/settings_files.h"

#include "platform/core.h"
#include "platform/implementation_settings.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace korvane {
namespace {

constexpr const char* kHeaderSection = "LANGUAGE";
constexpr const char* kHeaderKey = "KEY";
constexpr const char* kChineseKey = "CN";
constexpr const char* kEnglishKey = "EN";

// All section names together fit in this buffer (one byte is kept back).
constexpr DWORD kSectionNamesBuffer = 102400;
// A compiled file far larger than any dictionary is not read beyond this.
constexpr std::size_t kMaxCompiledFileBytes = 8u << 20;

// Compiled form of the source read at start-up, waiting to be written.
std::optional<std::vector<std::uint8_t>>& PendingCompiled()
{
    static std::optional<std::vector<std::uint8_t>> pending;
    return pending;
}

std::vector<std::string> SectionNames(const ProfileSnapshot& source)
{
    std::vector<char> buffer(kSectionNamesBuffer, '\0');
    const DWORD length = source.GetString(nullptr, nullptr, "", buffer.data(), kSectionNamesBuffer - 1);
    std::vector<std::string> names;
    std::size_t pos = 0;
    const std::size_t end = std::min<std::size_t>(length, kSectionNamesBuffer - 2);
    while (pos < end) {
        const std::string name(buffer.data() + pos);
        if (name.empty()) break;
        pos += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

// `reason`, when given, goes on a line of its own under the status text.
void Show(const MessageBoxFn& show, DictStatus status, const std::string& path = {}, const std::string& reason = {})
{
    if (status == DictStatus::Loaded || !show) return;
    std::string text = DictStatusText(status, path);
    if (!reason.empty()) text += "\n" + reason;
    show(text, DictStatusCaption(status), kMessageBoxIconError);
}

}  // namespace

std::vector<std::uint8_t> CompileDictionarySource(const std::string& sourcePath, std::uint8_t shift)
{
    std::vector<std::uint8_t> out;
    auto record = [&](std::string_view gbk) { dct::AppendRecord(out, gbk, shift); };
    // The whole source is read once: its thousands of values come from that
    // one reading.
    const ProfileSnapshot source(sourcePath.c_str());
    for (const std::string& name : SectionNames(source)) {
        // A key longer than a record holds would end the reading of the
        // compiled form there, losing every key after it; no text is looked
        // up by such a key, so its section is left out.
        const std::string gbkName = Utf8ToGbk(name);
        if (gbkName.size() > dct::kMaxRecordBytes) continue;
        record(gbkName);
        if (name == kHeaderSection) {
            record(Utf8ToGbk(settings::ReadIniString(name.c_str(), kHeaderKey, source)));
        } else {
            record(Utf8ToGbk(settings::ReadIniString(name.c_str(), kChineseKey, source)));
            record(Utf8ToGbk(settings::ReadIniString(name.c_str(), kEnglishKey, source)));
        }
    }
    return out;
}

bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes, int* error)
{
    const auto fail = [error](int why) {
        if (error != nullptr) *error = why != 0 ? why : EIO;
        return false;
    };
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        errno = 0;
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return fail(errno);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.flush();
        if (!file) {
            const int why = errno;
            file.close();
            std::remove(temp.c_str());
            return fail(why);
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int why = errno;
        std::remove(temp.c_str());
        return fail(why);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadCompiledFile(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char chunk[4096];
    while (bytes.size() < kMaxCompiledFileBytes && file.read(chunk, sizeof chunk).gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    }
    if (bytes.size() > kMaxCompiledFileBytes) bytes.resize(kMaxCompiledFileBytes);
    return bytes;
}

DictStatus LoadCompiledBytes(TextDictionary& dictionary, std::span<const std::uint8_t> bytes, std::uint8_t shift)
{
    std::vector<std::string> records = dct::ReadAllRecords(bytes, shift);
    for (std::string& text : records) text = GbkToUtf8(text);
    return dictionary.LoadRecords(records);
}

TextDictionary& HostDictionary()
{
    static TextDictionary dictionary;
    return dictionary;
}

DictStatus InitDictionary(const MessageBoxFn& show)
{
    const settings::StartupPaths& paths = settings::GetStartupPaths();
    const std::uint8_t shift = GetImplementationSettings().dictionaryShift;
    TextDictionary& dictionary = HostDictionary();
    dictionary = TextDictionary{};
    PendingCompiled().reset();
    dictionary.SetLanguage(settings::ReadLanguageValue(paths.configIni));

    std::error_code ec;
    DictStatus status;
    if (std::filesystem::exists(paths.dictSource, ec)) {
        PendingCompiled() = CompileDictionarySource(paths.dictSource, shift);
        status = LoadCompiledBytes(dictionary, *PendingCompiled(), shift);
        // A source that fails the checks (unreadable, cut short, not a
        // dictionary) must not replace a compiled file that may be good.
        if (status != DictStatus::Loaded) PendingCompiled().reset();
    } else if (const auto bytes = ReadCompiledFile(paths.dictCompiled)) {
        status = LoadCompiledBytes(dictionary, *bytes, shift);
    } else {
        status = DictStatus::NoCompiledFile;
    }
    Show(show, status);
    return status;
}

DictStatus WriteCompiledDictionary(const MessageBoxFn& show)
{
    auto& pending = PendingCompiled();
    if (!pending) return DictStatus::Loaded;
    const std::string& path = settings::GetStartupPaths().dictCompiled;
    int error = 0;
    const bool written = WriteFileReplacing(path, *pending, &error);
    pending.reset();
    if (written) return DictStatus::Loaded;
    // The box's text is fixed, whatever the language: the system's own words
    // for why the folder refused the file go with it.
    Show(show, DictStatus::CannotCreate, path, std::error_code(error, std::generic_category()).message());
    return DictStatus::CannotCreate;
}

std::string LookupText(std::string_view key, int mode)
{
    return HostDictionary().Lookup(key, mode);
}

std::string LookupFormatted(std::string_view key, std::initializer_list<FormatArg> args)
{
    return CheckedFormat(HostDictionary().Lookup(key, 0), args);
}

TextLookup HostTexts()
{
    return [](std::string_view key) { return HostDictionary().Lookup(key, 0); };
}

std::string TranslateText(std::string_view text)
{
    return HostDictionary().TranslateText(text);
}

std::string GetLanguage()
{
    return HostDictionary().Language();
}

int LangMessageBox(std::string_view textKey, std::string_view captionKey, unsigned type, const MessageBoxFn& show)
{
    return LangMessageBox(HostDictionary(), textKey, captionKey, type, show);
}

int CopyTextForPage(const char* key, char* out, int outLen, int* english)
{
    const TextDictionary& dictionary = HostDictionary();
    if (english != nullptr) *english = dictionary.Language() == kLanguageChinese ? 0 : 1;
    if (out == nullptr || outLen <= 0) return 1;
    const std::string* found = key != nullptr ? dictionary.Find(key) : nullptr;
    std::string_view text = found != nullptr ? std::string_view(*found) : std::string_view{};
    std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(outLen) - 1);
    // Never cut inside a UTF-8 character.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    text.copy(out, length);
    out[length] = '\0';
    return 1;
}

}  // namespace korvane
