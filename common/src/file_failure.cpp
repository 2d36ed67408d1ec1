#include "common/file_failure.h"

#include "common/host_link.h"
#include "platform/checked_format.h"
#include "platform/text_key.h"
#include "platform/ui/msgbox.h"

#include <cerrno>
#include <system_error>

namespace page {

namespace {
thread_local int lastSaveError = 0;
}

int LastSaveError() { return lastSaveError; }
void NoteSaveError(int error) { lastSaveError = error != 0 ? error : EIO; }

std::string FileFailureReason(const TextLookup& text, int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return text(TEXT_KEY("file_reason_no_space"));
    case EROFS: return text(TEXT_KEY("file_reason_read_only"));
    case EACCES:
    case EPERM: return text(TEXT_KEY("file_reason_no_permission"));
    case ENOENT:
    case ENOTDIR: return text(TEXT_KEY("file_reason_not_found"));
    default: break;
    }
    // The system's own words, with the number a support call can look up.
    const std::string system = std::error_code(error, std::generic_category()).message();
    return korvane::CheckedFormat(text(TEXT_KEY("file_reason_other")), {error, std::string_view(system)});
}

std::string FileFailureReason(const HostLink& link, int error) {
    return FileFailureReason([&link](std::string_view key) { return link.GetLangText(key); }, error);
}

std::string FileWriteFailedText(const TextLookup& text, const std::string& path, int error) {
    const std::string reason = FileFailureReason(text, error);
    return korvane::CheckedFormat(text(TEXT_KEY("err_file_write")), {std::string_view(path), std::string_view(reason)});
}

std::string FileWriteFailedText(const HostLink& link, const std::string& path, int error) {
    return FileWriteFailedText([&link](std::string_view key) { return link.GetLangText(key); }, path, error);
}

void TellFileNotWritten(const HostLink& link, HWND owner, const std::string& path, int error) {
    ::MessageBox(owner, FileWriteFailedText(link, path, error), link.GetLangText(TEXT_KEY("error")), MB_ICONERROR);
}

}  // namespace page
