// What a failure box says after its text when the instrument did not answer:
// the unanswered command by its number, in the program's language.  The
// sweep reads each silent page's box whole with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sweep {

// The cause's line for `command` unanswered, in `language` ("CN" or "EN").
std::string UnansweredCause(const std::string& language, int command);

// The text before the cause when `box` ends with the cause of one of
// `commands` unanswered (the page's own failure text, not empty); nothing
// when it does not.
std::optional<std::string> TextBeforeUnanswered(const std::string& box, const std::string& language,
                                                const std::vector<int>& commands);

// Whether `box` is the link's own report of one of `commands` unanswered,
// which the pages that send through the report's call show in place of
// the failure box: it names the command and what failed itself.
bool IsUnansweredReport(const std::string& box, const std::string& language, const std::vector<int>& commands);

}  // namespace sweep
