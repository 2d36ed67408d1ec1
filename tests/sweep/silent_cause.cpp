/*
 * Words the line that names an unanswered command and recognises box texts by exact comparison, so
 * one changed word or full stop makes a match fail.
 */
#include "silent_cause.h"

namespace sweep {

std::string UnansweredCause(const std::string& language, int command) {
    if (language == "CN") return "仪表没有应答命令" + std::to_string(command) + "。";
    return "The instrument did not answer command " + std::to_string(command) + ".";
}

std::optional<std::string> TextBeforeUnanswered(const std::string& box, const std::string& language,
                                                const std::vector<int>& commands) {
    // Splitting at the last newline lets the page's own text run over several lines.
    const std::size_t line = box.rfind('\n');
    if (line == std::string::npos || line == 0) return std::nullopt;
    const std::string cause = box.substr(line + 1);
    // The whole line must be equal, so command 1 does not match a line about command 14; an empty
    // list matches nothing.
    for (const int command : commands)
        if (cause == UnansweredCause(language, command)) return box.substr(0, line);
    return std::nullopt;
}

bool IsUnansweredReport(const std::string& box, const std::string& language, const std::vector<int>& commands) {
    for (const int command : commands) {
        const std::string n = std::to_string(command);
        if (box == (language == "CN" ? "设备无应答（命令" + n + "）." : "No response from the device (command " + n + ").")) return true;
    }
    return false;
}

}  // namespace sweep
