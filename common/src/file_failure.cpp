/*
 * Turns error numbers from failed file, database and settings writes into messages for the user.
 * The texts come either from the host's dictionary through a HostLink or, where a fixed language
 * is given, from the table below; both go through the same lookup-based functions. The last save
 * error and a "first refusal" mark are kept between calls, so the code that notes a failure and
 * the code that reports it must run on the same thread.
 */
#include "common/file_failure.h"

#include "common/host_link.h"
#include "common/str_printf.h"
#include "platform/checked_format.h"
#include "platform/text_key.h"
#include "platform/ui/msgbox.h"

#include <cerrno>

namespace page {

namespace {
// Thread-local: a failure noted on one thread is invisible to LastSaveError on another.
thread_local int lastSaveError = 0;
thread_local bool lastRefusalFirst = false;

// The dictionary's texts of the reasons, for the pages that have none.
struct FixedReason {
    std::string_view key;
    const char* chinese;
    const char* english;
};
// The keys must match those that the lookup-based FileFailureReason asks for. The last text is a
// format that takes the error number first and the system's description second.
constexpr FixedReason kFixedReasons[] = {
    {"file_reason_no_space", "磁盘空间已满", "no space is left on the disk"},
    {"file_reason_read_only", "磁盘或文件为只读", "the disk or the file is read-only"},
    {"file_reason_no_permission", "没有访问权限", "there is no permission to access it"},
    {"file_reason_not_found", "文件或其所在的文件夹不存在", "the file or its folder does not exist"},
    {"file_reason_other", "系统错误 %d：%s", "system error %d: %s"},
};
}  // namespace

int LastSaveError() { return lastSaveError; }
// Zero would read as "no error", so a failure that left no number is kept as EIO.
void NoteSaveError(int error) { lastSaveError = error != 0 ? error : EIO; }

std::string FileFailureReason(const HostLink& link, int error) {
    return FileFailureReason([&link](std::string_view key) { return link.GetLangText(key); }, error);
}

std::string FileFailureReason(FixedLanguage language, int error) {
    return FileFailureReason(
        [language](std::string_view key) {
            for (const FixedReason& r : kFixedReasons)
                if (r.key == key) return std::string(language == FixedLanguage::Chinese ? r.chinese : r.english);
            // A key outside the table gives an empty text, the same sign of a missing entry that a
            // dictionary lookup gives.
            return std::string();
        },
        error);
}

std::string WithFileFailureReason(std::string_view text, FixedLanguage language, int error) {
    std::string reason = FileFailureReason(language, error);
    if (language == FixedLanguage::English) {
        // The reasons are written to stand inside a sentence; on a line of their own they need a
        // capital: "no space is left on the disk" becomes "No space is left on the disk." The
        // range test leaves a first character that is not a small ASCII letter as it is.
        if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
        return std::string(text) + "\n" + reason + ".";
    }
    return std::string(text) + "\n" + reason + "。";
}

std::string FileWriteFailedText(const HostLink& link, const std::string& path, int error) {
    return FileWriteFailedText([&link](std::string_view key) { return link.GetLangText(key); }, path, error);
}

std::string DatabaseFailedText(const TextLookup& text, const std::string& path, bool inUse, std::string_view reason) {
    // An occupied database gets advice instead of a reason, so `reason` is not used in this case.
    // In both cases the English text stands in when the dictionary's format does not fit.
    if (inUse)
        return FormatOr(text(TEXT_KEY("format_db_in_use")), {std::string_view(path)},
                        "The compensation database is in use by another program: " + path +
                            "\nClose that program and try again.");
    return FormatOr(text(TEXT_KEY("format_db_error")), {std::string_view(path), reason},
                    "Compensation database error: " + path + "\n" + std::string(reason));
}

std::string DatabaseFailedText(const HostLink& link, const std::string& path, bool inUse, std::string_view reason) {
    return DatabaseFailedText([&link](std::string_view key) { return link.GetLangText(key); }, path, inUse, reason);
}

void TellFileNotWritten(const HostLink& link, HWND owner, const std::string& path, int error) {
    ::MessageBox(owner, FileWriteFailedText(link, path, error), link.GetLangText(TEXT_KEY("error")), MB_ICONERROR);
}

// Call this before TellSettingNotWritten, on the same thread: it leaves behind both the error and
// the mark that decides whether a box is shown.
void NoteSettingRefused(int error, bool firstRefusal) {
    NoteSaveError(error);
    lastRefusalFirst = firstRefusal;
}

void TellSettingNotWritten(const HostLink& link, HWND owner, const std::string& path) {
    if (!lastRefusalFirst) return;
    // The mark is used up before the box opens, so a second call on this thread, even while the
    // box is still open, shows nothing until another first refusal is noted.
    lastRefusalFirst = false;
    const std::string text = korvane::SettingsNotWrittenText(
        [&link](std::string_view key) { return link.GetLangText(key); }, path, LastSaveError());
    ::MessageBox(owner, text, link.GetLangText(TEXT_KEY("error")), MB_ICONERROR);
}

}  // namespace page
