/*
 * Words how much of a write the instrument took, in the language of the host link. The step names
 * are first joined into one string for what was taken and one for what was not, and which of the
 * two is empty picks the message; a table write is told by its point counts instead. Each message
 * hands FormatOr the dictionary's text, the values and an English sentence built from the same
 * values.
 */
#include "common/write_progress.h"

#include "common/host_link.h"
#include "common/str_printf.h"
#include "platform/text_key.h"

namespace page {

namespace {

// Fields of a step joined by the language's list mark, steps by its
// semicolon.
std::string Joined(const std::vector<StepNames>& steps, bool english) {
    std::string all;
    for (const StepNames& step : steps) {
        std::string names;
        for (const std::string& name : step) {
            if (name.empty()) continue;
            // The mark goes in front of each name but the first, so the steps {A, empty, B} and
            // {C} give "A, B; C" in English.
            if (!names.empty()) names += english ? ", " : "、";
            names += name;
        }
        // A step with only empty names adds nothing, not even a semicolon.
        if (names.empty()) continue;
        if (!all.empty()) all += english ? "; " : "；";
        all += names;
    }
    return all;
}

}  // namespace

std::string WriteProgressText(const HostLink& link, const std::vector<StepNames>& taken,
                              const std::vector<StepNames>& notWritten) {
    const bool english = link.GetLanguageCode() == "EN";
    const std::string took = Joined(taken, english);
    const std::string notDone = Joined(notWritten, english);
    // With nothing to report the text is empty. Past this check at least one list has text, so the
    // next branch can name notDone.
    if (took.empty() && notDone.empty()) return {};
    if (took.empty())
        return FormatOr(link.GetLangText(TEXT_KEY("write_progress_none")), {std::string_view(notDone)},
                        "The instrument took nothing. Not written: " + notDone + ".");
    if (notDone.empty())
        return FormatOr(link.GetLangText(TEXT_KEY("write_progress_all")), {std::string_view(took)},
                        "The instrument took: " + took + ".");
    return FormatOr(link.GetLangText(TEXT_KEY("write_progress")), {std::string_view(took), std::string_view(notDone)},
                    "The instrument took: " + took + ". Not written: " + notDone + ".");
}

std::string TableProgressText(const HostLink& link, const TableProgress& progress) {
    // Every other kind gets the trim wording below.
    if (progress.kind == TableProgress::Kind::CloneGroup)
        return FormatOr(link.GetLangText(TEXT_KEY("table_progress_group")), {progress.written, progress.total},
                        StrPrintf("The instrument took %d of %d points: its table is incomplete. Writing the group "
                                  "again completes it.",
                                  progress.written, progress.total));
    return FormatOr(link.GetLangText(TEXT_KEY("table_progress")), {progress.written, progress.total},
                    StrPrintf("The instrument switched its trim off and took %d of %d points: its table is "
                              "incomplete. Writing the table again completes it.",
                              progress.written, progress.total));
}

}  // namespace page
