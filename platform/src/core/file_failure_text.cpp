/*
 * Turns an errno value into text for the user through the caller's lookup. The reason goes into a
 * write-failure message, which the settings variant extends with a note.
 */
#include "platform/file_failure_text.h"

#include "platform/checked_format.h"

#include <cerrno>
#include <system_error>

namespace korvane {

std::string FileFailureReason(const TextLookup& text, int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return text(TEXT_KEY("file_reason_no_space"));
    case EROFS: return text(TEXT_KEY("file_reason_read_only"));
    case EACCES:
    case EPERM: return text(TEXT_KEY("file_reason_no_permission"));
    case ENOENT:
    case ENOTDIR: return text(TEXT_KEY("file_reason_not_found"));
    // Any other code, such as EIO, leaves the switch and is shown with its number and the system's
    // message.
    default: break;
    }
    // The system's own words, with the number a support call can look up.
    const std::string system = std::error_code(error, std::generic_category()).message();
    return CheckedFormat(text(TEXT_KEY("file_reason_other")), {error, std::string_view(system)});
}

std::string FileWriteFailedText(const TextLookup& text, const std::string& path, int error) {
    const std::string reason = FileFailureReason(text, error);
    return CheckedFormat(text(TEXT_KEY("err_file_write")), {std::string_view(path), std::string_view(reason)});
}

std::string SettingsNotWrittenText(const TextLookup& text, const std::string& path, int error) {
    std::string shown = FileWriteFailedText(text, path, error);
    const std::string held = text(TEXT_KEY("note_settings_held"));
    // An empty note adds nothing, so the message does not end in a bare line break.
    if (held.empty()) return shown;
    return shown + "\n" + held;
}

}  // namespace korvane
